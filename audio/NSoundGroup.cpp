#include "audio/NSoundGroup.h"

#include "audio/NAudioInterface.h"

NSoundGroup::NSoundGroup(NHashedString groupName) : name(groupName)
{
}

NSoundGroup::~NSoundGroup()
{
    for (NAudioInterface* member : members)
        member->group = nullptr;
}

void NSoundGroup::SetVolume(float value)
{
    volume = value;
    for (NAudioInterface* member : members)
        member->TouchVolume();
}

void NSoundGroup::AddSound(NAudioInterface* sound)
{
    if (sound == nullptr)
        return;
    // A sound left listed in its old group would be touched there after it
    // was freed; it moves instead.
    if (sound->group != nullptr && sound->group != this)
        sound->group->RemoveSound(sound);
    sound->group = this;
    members.pushUniqueElement(sound);
}

void NSoundGroup::RemoveSound(NAudioInterface* sound)
{
    if (sound == nullptr)
        return;
    if (sound->group == this)
        sound->group = nullptr;
    members.removeElement(sound);
}
