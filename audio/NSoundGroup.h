#pragma once
// NSoundGroup: a named volume factor shared by a set of sounds (the effects,
// the music). A sound belongs to at most one group and is listed once; a
// volume change reaches every member at once.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"

class NAudioInterface;

class NSoundGroup
{
public:
    explicit NSoundGroup(NHashedString name);
    // Detaches the members (they no longer refer to a group).
    ~NSoundGroup();
    NSoundGroup(const NSoundGroup&) = delete;
    NSoundGroup& operator=(const NSoundGroup&) = delete;

    // Stores the volume, then pushes it to every member in order.
    void SetVolume(float volume);
    float GetVolume() const { return volume; }
    // Makes this the sound's group, taking it out of any other group first; a
    // member is never listed twice.
    void AddSound(NAudioInterface* sound);
    // Takes the sound out; a sound of another group stays there.
    void RemoveSound(NAudioInterface* sound);

    NHashedString GetName() const { return name; }
    const NUtilVector<NAudioInterface*>& GetMembers() const { return members; }

private:
    float volume = 1.0f;
    NUtilVector<NAudioInterface*> members;
    NHashedString name;
};
