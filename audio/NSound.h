#pragma once
// NSound: an in-memory sound. Every accepted Play starts a new instance on a
// copy of the asset's buffer; one sound starts at most once per 50 ms of the
// frame clock, later requests inside that window are dropped.

#include "audio/NAudioInterface.h"
#include "core/NUtilVector.h"

class NSoundInst;

class NSound : public NAudioInterface
{
public:
    // Seconds that must pass between two accepted starts.
    static constexpr float MinRestartSeconds = 0.05f;

    NSound() = default;
    // Deletes every instance, then leaves its group and deletes its asset.
    ~NSound() override;

    // A new playing instance (owned by this sound), or null when refused.
    NAudioInterface* Play(bool loop) override;
    // Halts every instance; halted instances are finished.
    void Pause() override;
    // Deletes every instance.
    void Stop() override;
    // Deletes the finished instances, keeping the others in order.
    void Update() override;
    void SetVolume(float volume) override;
    void TouchVolume() override;
    // Stored only: instances play at their own pan.
    void SetPan(float pan) override;
    void TouchPan() override;
    void PassMsg(unsigned int message) override;
    // Accepts at most one start per MinRestartSeconds of the frame clock.
    virtual bool CanPlay();

    float GetVolume() const { return volume; }
    float GetPan() const { return pan; }
    const NUtilVector<NSoundInst*>& GetInstances() const { return instances; }

private:
    float lastStartTime = -1.0f;
    NUtilVector<NSoundInst*> instances;
    float volume = 1.0f;
    float pan = 0.0f;
};
