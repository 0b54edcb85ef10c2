#include "audio/NStreamingAudio.h"

#include "audio/NSoundAsset.h"
#include "audio/TAZUAudioBuffer.h"
#include "audio/TAZUAudioMixer.h"

#include <cstring>

namespace
{
using StreamLock = std::lock_guard<std::recursive_mutex>;
}

MusicMsgWrapper MusicMsgWrapper::WithFloat(int32_t type, float value)
{
    MusicMsgWrapper message;
    message.type = type;
    std::memcpy(&message.argument, &value, sizeof value);
    return message;
}

float MusicMsgWrapper::AsFloat() const
{
    float value;
    std::memcpy(&value, &argument, sizeof value);
    return value;
}

NStreamingAudio::NStreamingAudio()
{
    GetStreamingAssetMutex();
    // The queue keeps its storage: commands queued every frame allocate nothing.
    messages.setFixed(true);
}

NStreamingAudio::~NStreamingAudio()
{
    messages.free();
}

std::recursive_mutex& NStreamingAudio::GetStreamingAssetMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

TAZUAudioBuffer* NStreamingAudio::GetRing() const
{
    return GetAsset() != nullptr ? GetAsset()->GetBuffer() : nullptr;
}

void NStreamingAudio::Queue(const MusicMsgWrapper& message)
{
    const StreamLock lock(GetStreamingAssetMutex());
    messages.push(message);
}

uint32_t NStreamingAudio::GetQueuedCount()
{
    const StreamLock lock(GetStreamingAssetMutex());
    return messages.count;
}

NAudioInterface* NStreamingAudio::Play(bool loop)
{
    MusicMsgWrapper message;
    message.type = MusicMsgWrapper::PlayMsg;
    message.argument = loop ? 1u : 0u;
    Queue(message);
    TouchVolume();
    TouchPan();
    return this;
}

void NStreamingAudio::Pause()
{
    MusicMsgWrapper message;
    message.type = MusicMsgWrapper::PauseMsg;
    Queue(message);
}

void NStreamingAudio::Stop()
{
    MusicMsgWrapper message;
    message.type = MusicMsgWrapper::StopMsg;
    Queue(message);
}

void NStreamingAudio::SetVolume(float value)
{
    volume = value;
    TouchVolume();
}

void NStreamingAudio::TouchVolume()
{
    Queue(MusicMsgWrapper::WithFloat(MusicMsgWrapper::VolumeMsg, GetVolumeMod() * volume));
}

void NStreamingAudio::SetPan(float value)
{
    pan = value;
    TouchPan();
}

void NStreamingAudio::TouchPan()
{
    Queue(MusicMsgWrapper::WithFloat(MusicMsgWrapper::PanMsg, pan));
}

void NStreamingAudio::PassMsg(unsigned int value)
{
    MusicMsgWrapper message;
    message.type = MusicMsgWrapper::PassMsgMsg;
    message.argument = value;
    Queue(message);
}

NStreamingAudio* NStreamingAudio::GetStreamingSound()
{
    return this;
}

void NStreamingAudio::OptGetMutex()
{
    GetStreamingAssetMutex().lock();
}

void NStreamingAudio::OptReleaseMutex()
{
    GetStreamingAssetMutex().unlock();
}

void NStreamingAudio::MsT_InitStream()
{
}

void NStreamingAudio::MsT_DeinitStream()
{
}

void NStreamingAudio::MsT_UpdateStream()
{
    const StreamLock lock(GetStreamingAssetMutex());
    for (const MusicMsgWrapper& message : messages) {
        switch (message.type) {
        case MusicMsgWrapper::PlayMsg: MsT_Play(message.argument != 0, false); break;
        case MusicMsgWrapper::PauseMsg: MsT_Pause(); break;
        case MusicMsgWrapper::StopMsg: MsT_Stop(); break;
        case MusicMsgWrapper::VolumeMsg: MsT_SetVolume(message.AsFloat()); break;
        case MusicMsgWrapper::PanMsg: MsT_SetPan(message.AsFloat()); break;
        case MusicMsgWrapper::PassMsgMsg: MsT_PassMsg(message.argument); break;
        default: break;
        }
    }
    messages.clear();
}

bool NStreamingAudio::Stopped()
{
    const StreamLock lock(GetStreamingAssetMutex());
    TAZUAudioBuffer* const ring = GetRing();
    return ring == nullptr || !ring->IsPlaying();
}

bool NStreamingAudio::CanPlay()
{
    return true;
}

void NStreamingAudio::MsT_Play(bool loop, bool once)
{
    stopAtEnd = !loop;
    const StreamLock lock(GetStreamingAssetMutex());
    if (TAZUAudioBuffer* const ring = GetRing())
        ring->Play(!once);
}

void NStreamingAudio::MsT_Pause()
{
    const StreamLock lock(GetStreamingAssetMutex());
    if (TAZUAudioBuffer* const ring = GetRing())
        ring->Stop();
}

void NStreamingAudio::MsT_Stop()
{
    endReached = false;
    {
        const StreamLock lock(GetStreamingAssetMutex());
        TAZUAudioBuffer* const ring = GetRing();
        if (ring != nullptr) {
            // The whole ring is rewritten while the mixer may be reading any
            // of it, so the mixer waits for the fill rather than playing a
            // half-written ring.
            const std::lock_guard<std::recursive_mutex> mixing(TAZUAudioMixer::GetMixerMutex());
            ring->SetCurrentPosition(0);
            void* first = nullptr;
            void* second = nullptr;
            unsigned int firstBytes = 0;
            unsigned int secondBytes = 0;
            if (ring->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, TAZUAudioBuffer::LockEntireBuffer)) {
                MsT_InitialBufferFill(first, firstBytes);
                ring->Unlock(first, firstBytes, second, secondBytes);
            }
        }
    }
    lastFillPosition = 0;
}

void NStreamingAudio::MsT_SetVolume(float value)
{
    const StreamLock lock(GetStreamingAssetMutex());
    if (TAZUAudioBuffer* const ring = GetRing())
        ring->SetVolume(value);
}

void NStreamingAudio::MsT_SetPan(float value)
{
    const StreamLock lock(GetStreamingAssetMutex());
    if (TAZUAudioBuffer* const ring = GetRing())
        ring->SetPan(value);
}

void NStreamingAudio::MsT_PassMsg(unsigned int)
{
}

void NStreamingAudio::MsT_InitialBufferFill(void*, unsigned int)
{
}
