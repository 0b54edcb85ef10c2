#pragma once
// NAudioInterface: one playing sound, as the audio manager hands it out. The
// manager owns it; callers adjust it while it plays and never delete it.

class NAudioInterface
{
public:
    virtual ~NAudioInterface() = default;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Update() = 0;
    // Volume factor of this instance: 0 silent, 1 as recorded.
    virtual void SetVolume(float volume) = 0;
};
