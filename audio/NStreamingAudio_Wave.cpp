/*
 * Streams a WAVE asset through a file handle of its own. MsT_InitStream opens the container past
 * the bytes the ring already holds. MsT_InitialBufferFill rewinds to the data start and refills
 * from there. Each region is filled by the asset's FillBuffer; when the data ends, MsT_FillRegion
 * reports how many of the region's bytes are data. MsT_UpdateStream refills what was consumed
 * unless the stream has stopped.
 */
#include "audio/NStreamingAudio_Wave.h"

#include "audio/NAudioMgr.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/NWaveFile.h"
#include "audio/TAZUAudioBuffer.h"
#include "core/NFileIO.h"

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
    file = OpenRegularFile(wave->GetContainerPath());
    const TAZUAudioBuffer* const ring = GetRing();
    // With the data at 44 and a 32768-byte ring, reading resumes at 32812.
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

std::optional<uint32_t> NStreamingAudio_Wave::MsT_FillRegion(void* region, unsigned int bytes)
{
    if (region == nullptr || bytes == 0 || wave == nullptr)
        return std::nullopt;
    // Measured before the fill, because FillBuffer rewinds to the data start at the end. With 300
    // left and a 1024-byte region, the answer is 300.
    const int64_t left = wave->DataLeft(file);
    if (!wave->FillBuffer(static_cast<char*>(region), int(bytes), stopAtEnd, file))
        return std::nullopt;
    return uint32_t(left < int64_t(bytes) ? left : int64_t(bytes));
}

void NStreamingAudio_Wave::MsT_UpdateStream()
{
    NStreamingAudio::MsT_UpdateStream();
    if (Stopped())
        return;
    MsT_RefillConsumed();
}

void NStreamingAudio_Wave::MsT_InitialBufferFill(void* region, unsigned int bytes)
{
    // The first fill must start at the beginning of the data wherever the handle was left.
    if (file != nullptr && wave != nullptr)
        std::fseek(file, wave->GetDataStart(), SEEK_SET);
    if (const std::optional<uint32_t> data = MsT_FillRegion(region, bytes)) {
        // The region starts the stream, so its data is the whole of it.
        MsT_NoteEnd(*data);
        MsT_Pause();
        MsT_Play(!stopAtEnd, true);
    }
}
