#pragma once
// NWalkComponent: turns the distance an entity travels into a walk cycle and
// footstep sounds. The cycle runs through 6 distance units for animating legs;
// a footstep falls every 3 units, alternately right and left, picked at random
// from four variants and growing quieter over a long walk (never below 0.7).
// Its owner calls Walk once per fixed step and Landed on landing. Main thread only.
//
// Sound belongs to a higher layer than this one, so footsteps go out through
// the FootstepSound hook, which the program installs (the audio manager's
// NAudioMgr::PlayOnceAtVolume has its shape); without it every step is silent.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NWalkComponent : public NSerialComponent
{
    N_RTTI_CLASS(NWalkComponent, NSerialComponent)

public:
    // Plays the named sound once at the volume; answers whether a sound of
    // that name was there to play.
    using FootstepSoundFn = bool (*)(NHashedString name, float volume);
    static FootstepSoundFn FootstepSound;

    // Distance units of one whole walk cycle, and between two footsteps.
    static constexpr float CycleLength = 6.0f;
    static constexpr float StepLength = 3.0f;
    // Each footstep is this much quieter than the one before, down to the floor.
    static constexpr float VolumeDecay = 0.95f;
    static constexpr float MinimumVolume = 0.7f;
    // The radius of a wheel that rolls StepLength per turn: 3 / (2 pi).
    static constexpr float CycleRadius = 0.47746482f;
    static constexpr int FootstepVariants = 4;

    NWalkComponent();
    ~NWalkComponent() override;

    // The event children only; the component reads no keys of its own.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Advances the cycle by the distance travelled in dt at velocity and
    // plays the footsteps that fall due (only while the entity's physics
    // component is grounded).
    void Walk(float dt, const NVec3& velocity);
    // The next step sounds at once, at full volume.
    void Landed();
    // The leg swing angle for the current phase, between -pi/2 and pi/2.
    float GetCycleAngle() const;
    float GetCycleRadius() const { return CycleRadius; }

    // Footstep variant 1..4 for a number drawn from the shared random source
    // (0 .. RAND_MAX); numbers outside that range pick the nearest end.
    static int PickFootstepVariant(int randomNumber);
    // sin(2 pi i / 256) rounded to six decimals, for i = 0 .. 255.
    static const float* SineTable();

    // Distance left until the next footstep.
    float stepTimer = -1.0f;
    // Distance into the current walk cycle, in [0, CycleLength).
    float cyclePhase = 0.0f;
    // Distance travelled in the previous Walk call.
    float lastDistance = 0.0f;
    // Volume of the next footstep.
    float volumeFactor = 1.0f;
    // 0: the right foot steps next; otherwise the left.
    int nextFoot = 0;

private:
    void PlayFootstep();
};
