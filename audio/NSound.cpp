/*
 * Implements an in-memory sound that owns a list of instances, each playing its own duplicate of
 * the asset's buffer. Play starts one only if CanPlay allows it. Update deletes the finished ones,
 * and volume, pan and messages are forwarded to every instance still listed.
 */
#include "audio/NSound.h"

#include "audio/NSoundAsset.h"
#include "audio/NSoundInst.h"
#include "audio/TAZUAudioBuffer.h"
#include "core/NTimer.h"

NSound::~NSound()
{
    Stop();
    instances.free();
}

NAudioInterface* NSound::Play(bool loop)
{
    if (GetAsset() == nullptr || GetAsset()->GetBuffer() == nullptr || !CanPlay())
        return nullptr;
    NSoundInst* const instance = new NSoundInst(this, TAZUAudioBuffer::CreateDuplicate(GetAsset()->GetBuffer()));
    instance->Play(loop);
    instances.push(instance);
    return instance;
}

bool NSound::CanPlay()
{
    const float now = gTimer->getAbsoluteTime();
    // lastStartTime starts at -1, so the first request at time 0 passes. With a start at 1.00 s, a
    // request at 1.04 s is refused and one at 1.06 s is accepted. A refused request leaves the
    // last start time unchanged.
    if (now - lastStartTime <= MinRestartSeconds)
        return false;
    lastStartTime = now;
    return true;
}

void NSound::Pause()
{
    for (NSoundInst* instance : instances)
        instance->Pause();
}

void NSound::Stop()
{
    for (NSoundInst* instance : instances)
        delete instance;
    instances.clear();
}

void NSound::Update()
{
    // Compacts in place: survivors move down over deleted entries, so the list keeps its order
    // without a second array.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < instances.count; ++i) {
        NSoundInst* const instance = instances[i];
        if (instance->Finished())
            delete instance;
        else
            instances[kept++] = instance;
    }
    instances.setSize(kept);
}

void NSound::SetVolume(float value)
{
    volume = value;
    TouchVolume();
}

void NSound::TouchVolume()
{
    for (NSoundInst* instance : instances)
        instance->TouchVolume();
}

void NSound::SetPan(float value)
{
    pan = value;
    TouchPan();
}

void NSound::TouchPan()
{
    for (NSoundInst* instance : instances)
        instance->TouchPan();
}

void NSound::PassMsg(unsigned int message)
{
    for (NSoundInst* instance : instances)
        instance->PassMsg(message);
}
