#pragma once
// NMeleeComponent: a hand swing. Attack starts three timed phases: wind-up
// (0.05 s), swing (0.125 s) and recovery (0.1 s). The owner drives them once
// per game step: OverrideMoveAttempt advances at most one phase per call and
// scales the owner's wanted move (slowing to a stop in the wind-up, none in
// the swing, back to whole in the recovery); Tick, during the swing only,
// sweeps the hand sphere along the arc in front of the owner and takes one
// hit point from the first thing it touches, unless that thing's shield
// faces the attacker. The "Throw" sound starts once per swing, as the swing
// begins.
//
// The arc, from the swing's clock t in [0, 1]: w = 2 t^0.75 - 1 runs from -1
// to +1, the reach 0.35 + 0.65 sqrt(1 - |w|) is longest mid-swing, and the
// hand points at phi = -0.3 pi w about z (counter-clockwise, +54 degrees at
// the start), turned further by the owner's rotation. The sweep and the
// drawn hand ("wvpMat") follow the same arc.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NMat4.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"
#include "render/NShaderParamInformant.h"

#include <cstdint>

class NCollisionResult;
class NCollisionSphere;
class NRenderableInterface;

class NMeleeComponent : public NSerialComponent, public NShaderParamInformant
{
    N_RTTI_CLASS(NMeleeComponent, NSerialComponent)

public:
    enum Phase : int32_t
    {
        Phase_Idle = 0,
        Phase_WindUp = 1,
        Phase_Swing = 2,
        Phase_Recovery = 3,
    };
    static constexpr float WindUpTime = 0.05f;
    static constexpr float SwingTime = 0.125f;
    static constexpr float RecoveryTime = 0.1f;
    static constexpr float HandRadius = 0.8f;
    static constexpr float ThrowVolume = 0.45f;
    // Every filter bit but those of value 2 and 16.
    static constexpr uint32_t SweepMask = 0xFFFFFFEDu;

    // Where the hand is on its arc at one moment of the swing.
    struct SwingPose
    {
        float w = -1.0f;
        float reach = 0.35f;
        float angle = 0.0f; // radians about z, counter-clockwise
    };
    // The pose at the swing's clock t (clamped to [0, 1]; no number counts as 0).
    static SwingPose PoseAt(float t);

    // Makes the hand sphere (radius 0.8, passing through what it touches, no
    // controller), which belongs to the collision world while it exists.
    NMeleeComponent();
    // Takes the hand out of every render group and deletes it, then the sphere.
    ~NMeleeComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Starts a swing unless one runs.
    void Attack();
    // One step of dt seconds: the phase clock, at most one phase change, and
    // the wanted move scaled down. Nothing while idle.
    void OverrideMoveAttempt(float dt, NVec3& move);
    // During the swing: the sweep and the hit. Without a spatial component
    // the owner is nowhere and nothing is swept.
    void Tick(float dt);
    // Three drawing values for the current phase (a is left alone while idle).
    void SetHandVars(float& a, float& b, float& c) const;
    // The hand's world matrix: collapsed to a point outside the swing.
    NMat4 GetWorldMat();

    // "wvpMat": the hand's world matrix times the view-projection of the
    // owner's camera component when it has a camera, the world matrix alone
    // otherwise; anything else goes to the deferred informant.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // Takes ownership of the hand's renderable (deleting one held before, out
    // of its groups) and becomes its deferred informant.
    void SetHandRenderable(NRenderableInterface* renderable);
    NRenderableInterface* GetHandRenderable() const { return handRenderable; }
    NCollisionSphere* GetHandSphere() const { return handSphere; }

    int32_t phase = Phase_Idle;
    float durations[4] = {};
    float elapsed[4] = {};

private:
    // The pose from the swing phase's own clock.
    SwingPose CurrentPose() const;
    void DeleteHandRenderable();
    // The sweep's results, shared by every melee component and never shrunk.
    static NUtilVector<NCollisionResult>& SweepResults();

    NRenderableInterface* handRenderable = nullptr;
    NCollisionSphere* handSphere = nullptr;
};
