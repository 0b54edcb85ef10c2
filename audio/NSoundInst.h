#pragma once
// NSoundInst: one playing of an in-memory sound, on its own copy of the
// sound's mixer buffer, so that a sound can overlap itself.

#include "audio/NAudioInterface.h"

class NSound;
class TAZUAudioBuffer;

class NSoundInst : public NAudioInterface
{
public:
    // Takes ownership of the buffer.
    NSoundInst(NSound* owner, TAZUAudioBuffer* buffer);
    // Releases its buffer.
    ~NSoundInst() override;

    // Plays its buffer and pushes volume and pan; returns itself.
    NAudioInterface* Play(bool loop) override;
    // Halts the buffer where it is.
    void Pause() override;
    // Releases the buffer: the instance is finished and does nothing more.
    void Stop() override;
    void SetVolume(float volume) override;
    // The buffer's volume: master x group x sound x instance.
    void TouchVolume() override;
    void SetPan(float pan) override;
    void TouchPan() override;
    virtual bool CanPlay();
    // True once its buffer no longer plays (ended, paused or released).
    bool Finished() const;

    TAZUAudioBuffer* GetBuffer() const { return buffer; }
    float GetVolume() const { return volume; }
    float GetPan() const { return pan; }

private:
    NSound* owner;
    TAZUAudioBuffer* buffer;
    float volume = 1.0f;
    float pan = 0.0f;
};
