#include "audio/NStreamingAudio_Wave.h"

#include "audio/NAudioMgr.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/NWaveFile.h"
#include "audio/TAZUAudioBuffer.h"

NStreamingAudio_Wave::NStreamingAudio_Wave(NWaveFile* asset) : wave(asset)
{
    SetAsset(asset);
}

NStreamingAudio_Wave::~NStreamingAudio_Wave()
{
    MsT_DeinitStream();
}

void NStreamingAudio_Wave::MsT_InitStream()
{
    MsT_DeinitStream();
    if (wave == nullptr || *wave->GetContainerPath() == '\0')
        return; // no file: refills read nothing
    file = std::fopen(wave->GetContainerPath(), "rb");
    const TAZUAudioBuffer* const ring = GetRing();
    const long start = long(wave->GetDataStart()) + long(ring != nullptr ? ring->GetSize() : 0);
    if (file != nullptr)
        std::fseek(file, start, SEEK_SET);
}

void NStreamingAudio_Wave::MsT_DeinitStream()
{
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
}

bool NStreamingAudio_Wave::Fill(void* region, unsigned int bytes)
{
    if (region == nullptr || bytes == 0 || wave == nullptr)
        return false;
    return wave->FillBuffer(static_cast<char*>(region), int(bytes), stopAtEnd, file);
}

void NStreamingAudio_Wave::MsT_UpdateStream()
{
    NStreamingAudio::MsT_UpdateStream();
    if (Stopped())
        return;
    const std::lock_guard<std::recursive_mutex> lock(GetStreamingAssetMutex());
    TAZUAudioBuffer* const ring = GetRing();
    if (ring == nullptr)
        return;
    unsigned int play = 0;
    ring->GetCurrentPosition(&play, nullptr);
    const uint32_t size = ring->GetSize();
    uint32_t consumed = 0;
    if (play > lastFillPosition)
        consumed = play - lastFillPosition;
    else if (play < lastFillPosition)
        consumed = size - lastFillPosition + play;
    const float share = NStreamingAudioMgr::GetSettings().GetStreamUpdatePercent();
    if (consumed <= uint32_t(float(size) * share))
        return;
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0;
    unsigned int secondBytes = 0;
    if (!ring->Lock(lastFillPosition, consumed, &first, &firstBytes, &second, &secondBytes, 0))
        return;
    for (const auto& [region, bytes] : {std::pair{first, firstBytes}, std::pair{second, secondBytes}}) {
        if (Fill(region, bytes)) {
            endReached = true;
            MsT_Pause();
            MsT_Play(false, true);
        }
    }
    ring->Unlock(first, firstBytes, second, secondBytes);
    lastFillPosition = play;
}

void NStreamingAudio_Wave::MsT_InitialBufferFill(void* region, unsigned int bytes)
{
    if (file != nullptr && wave != nullptr)
        std::fseek(file, wave->GetDataStart(), SEEK_SET);
    if (Fill(region, bytes)) {
        MsT_Pause();
        MsT_Play(!stopAtEnd, true);
    }
}
