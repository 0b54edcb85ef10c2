#include "audio/NSoundInst.h"

#include "audio/NSound.h"
#include "audio/TAZUAudioBuffer.h"

NSoundInst::NSoundInst(NSound* soundOwner, TAZUAudioBuffer* ownedBuffer) : owner(soundOwner), buffer(ownedBuffer)
{
}

NSoundInst::~NSoundInst()
{
    TAZUAudioBuffer::Release(buffer);
}

NAudioInterface* NSoundInst::Play(bool loop)
{
    // Volume and pan first: the mixer may take the buffer's next frames the
    // moment it plays, and must not hear them at the duplicate's full volume.
    TouchVolume();
    TouchPan();
    if (buffer != nullptr)
        buffer->Play(loop);
    return this;
}

void NSoundInst::Pause()
{
    if (buffer != nullptr)
        buffer->Stop();
}

void NSoundInst::Stop()
{
    TAZUAudioBuffer::Release(buffer);
    buffer = nullptr;
}

void NSoundInst::SetVolume(float value)
{
    volume = value;
    TouchVolume();
}

void NSoundInst::TouchVolume()
{
    if (buffer != nullptr && owner != nullptr)
        buffer->SetVolume(owner->GetVolumeMod() * volume * owner->GetVolume());
}

void NSoundInst::SetPan(float value)
{
    pan = value;
    TouchPan();
}

void NSoundInst::TouchPan()
{
    if (buffer != nullptr)
        buffer->SetPan(pan);
}

bool NSoundInst::CanPlay()
{
    return true;
}

bool NSoundInst::Finished() const
{
    return buffer == nullptr || !buffer->IsPlaying();
}
