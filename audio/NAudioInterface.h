#pragma once
// NAudioInterface: the common face of a playable sound, as the audio manager
// registers it under a name: play, pause, stop, volume, pan and messages. The
// manager owns what it registers; callers adjust sounds and never delete them.

#include <cstdint>

class NSoundAsset;
class NSoundGroup;
class NStreamingAudio;

class NAudioInterface
{
public:
    NAudioInterface() = default;
    // Leaves its group and deletes its asset.
    virtual ~NAudioInterface();
    NAudioInterface(const NAudioInterface&) = delete;
    NAudioInterface& operator=(const NAudioInterface&) = delete;

    // Starts playing (looping when asked); what plays, or null. Null here.
    virtual NAudioInterface* Play(bool loop);
    virtual void Pause();
    virtual void Stop();
    virtual void Update();
    // Volume factor of this sound: 0 silent, 1 as recorded.
    virtual void SetVolume(float volume);
    // Pushes the effective volume to what plays.
    virtual void TouchVolume();
    virtual void SetPan(float pan);
    virtual void TouchPan();
    virtual void PassMsg(unsigned int message);
    // The sound as a stream, or null when it plays from memory.
    virtual NStreamingAudio* GetStreamingSound();
    virtual void OptGetMutex();
    virtual void OptReleaseMutex();

    // Master volume times the group's volume (1 when in no group).
    float GetVolumeMod() const;

    // The reference count kept in the asset: LoadSound calls less UnloadSound calls.
    void IncRefCt();
    // The count after dropping one; 0 without an asset.
    int32_t DecRefCt();

    NSoundGroup* GetGroup() const { return group; }
    NSoundAsset* GetAsset() const { return asset; }
    // Takes ownership of the asset.
    void SetAsset(NSoundAsset* owned) { asset = owned; }

private:
    friend class NSoundGroup;

    NSoundGroup* group = nullptr; // not owned; kept by the group
    NSoundAsset* asset = nullptr; // owned
};
