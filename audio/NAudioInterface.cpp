/*
 * Holds a sound's group link, its owned asset and the reference count kept in that asset. It also
 * works out the volume factor from the master and group volumes. The playback calls here are empty
 * and Play returns null.
 */
#include "audio/NAudioInterface.h"

#include "audio/NAudioMgr.h"
#include "audio/NSoundAsset.h"
#include "audio/NSoundGroup.h"

NAudioInterface::~NAudioInterface()
{
    // Leaving the group first means the group keeps no pointer to a deleted sound.
    if (group != nullptr)
        group->RemoveSound(this);
    delete asset;
}

NAudioInterface* NAudioInterface::Play(bool)
{
    return nullptr;
}

void NAudioInterface::Pause()
{
}

void NAudioInterface::Stop()
{
}

void NAudioInterface::Update()
{
}

void NAudioInterface::SetVolume(float)
{
}

void NAudioInterface::TouchVolume()
{
}

void NAudioInterface::SetPan(float)
{
}

void NAudioInterface::TouchPan()
{
}

void NAudioInterface::PassMsg(unsigned int)
{
}

NStreamingAudio* NAudioInterface::GetStreamingSound()
{
    return nullptr;
}

void NAudioInterface::OptGetMutex()
{
}

void NAudioInterface::OptReleaseMutex()
{
}

float NAudioInterface::GetVolumeMod() const
{
    const float master = NAudioMgr::GetInstance()->GetMasterVolume();
    // With master 0.8 and group 0.5 the factor is 0.4; a sound in no group gets the master volume
    // alone.
    return group != nullptr ? master * group->GetVolume() : master;
}

void NAudioInterface::IncRefCt()
{
    if (asset != nullptr)
        asset->AddRef();
}

int32_t NAudioInterface::DecRefCt()
{
    // Without an asset there is nothing counted, so 0 is returned.
    return asset != nullptr ? asset->DropRef() : 0;
}
