/*
 * Runs a three-phase hand swing. Attack arms the phase durations, and OverrideMoveAttempt advances
 * the phase clocks and scales the owner's move. During the swing, Tick sweeps the hand sphere and
 * damages the first health component it hits. The drawing side (SetHandVars, GetWorldMat,
 * SetParam) reads the same phase and elapsed arrays, and PoseAt gives the one arc that both the
 * sweep and the drawn hand follow.
 */
#include "components/NMeleeComponent.h"

#include <cmath>

#include "audio/NAudioMgr.h"
#include "collision/NCollisionResult.h"
#include "collision/NCollisionSphere.h"
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NHealthComponent.h"
#include "components/NShieldComponent.h"
#include "core/NQuat.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"
#include "render/NRenderableInterface.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

namespace
{
// elapsed / duration within [0, 1]; 0 when the division gives no number.
float PhaseClock(float elapsed, float duration)
{
    // Example: elapsed 0.025 of 0.05 gives 0.5; 0 of 0 gives no number and so 0; any positive
    // elapsed over 0 gives infinity, clamped to 1.
    const float t = elapsed / duration;
    if (!(t >= 0.0f))
        return 0.0f;
    return t > 1.0f ? 1.0f : t;
}
} // namespace

NMeleeComponent::NMeleeComponent() : handSphere(new NCollisionSphere(HandRadius))
{
    handSphere->SetCollisionResponseType(CollisionResponse_PassThrough);
}

NMeleeComponent::~NMeleeComponent()
{
    DeleteHandRenderable();
    delete handSphere;
}

NHashedString NMeleeComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Melee");
    return tag;
}

void NMeleeComponent::CollateSerialData(NDefFileNode&) {}

NUtilVector<NCollisionResult>& NMeleeComponent::SweepResults()
{
    // One buffer serves every component; Tick resets its count before each sweep.
    static NUtilVector<NCollisionResult> results;
    return results;
}

NMeleeComponent::SwingPose NMeleeComponent::PoseAt(float t)
{
    if (!(t >= 0.0f))
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    SwingPose pose;
    // Example: t = 0.5 gives w ≈ 0.19, reach ≈ 0.94 and angle ≈ -0.18 rad; t = 0 gives w = -1,
    // reach 0.35 and angle ≈ +0.94 rad.
    pose.w = 2.0f * std::pow(t, 0.75f) - 1.0f;
    pose.reach = 0.35f + 0.65f * std::sqrt(1.0f - std::fabs(pose.w));
    pose.angle = -0.3f * 3.14159265f * pose.w;
    return pose;
}

NMeleeComponent::SwingPose NMeleeComponent::CurrentPose() const
{
    return PoseAt(PhaseClock(elapsed[Phase_Swing], durations[Phase_Swing]));
}

void NMeleeComponent::Attack()
{
    if (phase != Phase_Idle)
        return;
    phase = Phase_WindUp;
    // Durations are reloaded on every attack; durations[Phase_Idle] stays 0.
    durations[Phase_WindUp] = WindUpTime;
    durations[Phase_Swing] = SwingTime;
    durations[Phase_Recovery] = RecoveryTime;
    for (float& time : elapsed)
        time = 0.0f;
}

void NMeleeComponent::OverrideMoveAttempt(float dt, NVec3& move)
{
    if (phase == Phase_Idle)
        return;
    // elapsed is indexed by phase, so each phase keeps its own clock; time left over past a
    // duration is not carried into the next phase.
    elapsed[phase] += dt;
    if (elapsed[phase] >= durations[phase])
    {
        // Phases are consecutive integers, so the increment walks wind-up, swing, recovery, then
        // past recovery back to idle.
        ++phase;
        if (phase == Phase_Swing)
        {
            static const NHashedString throwSound("Throw");
            if (NAudioInterface* const sound = NAudioMgr::GetInstance()->PlaySound(throwSound, false))
                sound->SetVolume(ThrowVolume);
        }
        else if (phase > Phase_Recovery)
        {
            phase = Phase_Idle;
        }
    }
    float factor = 0.0f;
    switch (phase)
    {
    case Phase_WindUp:
        factor = PhaseClock(elapsed[Phase_WindUp], durations[Phase_WindUp]);
        break;
    case Phase_Swing:
        factor = 1.0f;
        break;
    case Phase_Recovery:
        factor = 1.0f - PhaseClock(elapsed[Phase_Recovery], durations[Phase_Recovery]);
        break;
    default:
        break;
    }
    // Example: a half-done wind-up gives factor 0.5 and half the move, and a swing gives no move.
    // Just after recovery begins its clock is 0, so the move is still 0; it grows back to whole as
    // recovery ends.
    move = move * (1.0f - factor);
}

void NMeleeComponent::Tick(float)
{
    if (phase != Phase_Swing)
        return;
    NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this);
    if (spatial == nullptr)
        return;
    const SwingPose pose = CurrentPose();
    // Example: at the swing's start, reach 0.35 gives length 1.05 and angle ≈ 0.94 rad, so the
    // offset is about 0.62 along the owner's x and 0.85 along its y.
    const float length = 3.0f * pose.reach;
    NVec3 x;
    NVec3 y;
    NVec3 z;
    NQuat rotation = spatial->current.rotation;
    rotation.toVectors(x, y, z);
    const NVec3 offset = x * (length * std::cos(pose.angle)) + y * (length * std::sin(pose.angle));
    const NVec3 start = spatial->current.position;

    NUtilVector<NCollisionResult>& results = SweepResults();
    results.setFixed(true);
    // The count is reset so that hits left by another component's sweep are not read.
    results.count = 0;
    const uint32_t flags = 1;
    const uint32_t mask = SweepMask;
    // A true result ends the step before results[0] is read.
    if (NGameOctree::GetInstance()->Sweep(results, handSphere, start, start + offset, flags, mask))
        return;
    NHealthComponent* const health = Resolve<NHealthComponent>(results[0].other);
    if (health == nullptr)
        return;
    NShieldComponent* const shield = Resolve<NShieldComponent>(health);
    const NSpatialComponent* const target = Resolve<NSpatialComponent>(health);
    NVec3 direction;
    if (target != nullptr)
    {
        // The direction points from the target toward the attacker, flattened to z = 0. Example:
        // an attacker at (3, 4, 2) and a target at the origin give (0.6, 0.8, 0). Without a target
        // spatial component the direction stays default-built.
        direction = start - target->current.position;
        direction.z = 0.0f;
        direction = Normalize(direction);
    }
    if (shield != nullptr && shield->Shields(direction))
        return;
    health->Damage(1, GetHandle());
}

void NMeleeComponent::SetHandVars(float& a, float& b, float& c) const
{
    // While idle, elapsed and durations of slot 0 are both 0, so the clock gives 0 and b = c = 0.
    // Example: a half-done swing gives a = 0, b = 0.5, c = 1; a quarter of recovery gives a =
    // 0.75, b = 0.25, c = 0.75.
    const float t = phase >= Phase_Idle && phase <= Phase_Recovery ? PhaseClock(elapsed[phase], durations[phase]) : 0.0f;
    b = t;
    c = t;
    switch (phase)
    {
    case Phase_WindUp:
        a = -t;
        break;
    case Phase_Swing:
        a = 2.0f * t - 1.0f;
        c = 1.0f;
        break;
    case Phase_Recovery:
        a = 1.0f - t;
        c = 1.0f - t;
        break;
    default:
        break;
    }
}

NMat4 NMeleeComponent::GetWorldMat()
{
    // Without a spatial component the hand hangs at the origin, unturned.
    NSpatialState placed;
    if (const NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this))
        placed = spatial->render;
    const SwingPose pose = CurrentPose();
    const float k = phase == Phase_Swing ? 1.0f : 0.0f;
    // The leftmost factor acts first. The mesh takes the owner's scale, moves one unit along x, is
    // stretched to (2, 0.8, 0.8), and is scaled by k and the reach. It then moves one more unit
    // along x, turns by the swing angle and the owner's rotation, and goes to the owner's
    // position.
    const NVec3 one(1.0f, 0.0f, 0.0f);
    // Row vectors: the turns are the transposes of the column forms, so that
    // both turn the way the sweep's offset turns.
    return CreateScaleMatrix(placed.scale) * CreateTranslationMatrix(one) *
           CreateScaleMatrix(NVec3(2.0f, 0.8f, 0.8f)) * CreateScaleMatrix(k) * CreateScaleMatrix(pose.reach) *
           CreateTranslationMatrix(one) * CreateRotationMatrixZ(-pose.angle) * placed.rotation.toMatrix(true) *
           CreateTranslationMatrix(placed.position);
}

bool NMeleeComponent::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString wvpMat("wvpMat");
    // A null mapping is also passed on to the base informant.
    if (mapping == nullptr || mapping->GetName() != wvpMat)
        return NShaderParamInformant::SetParam(mapping, passName, first);
    NMat4 value = GetWorldMat();
    const NCameraComponent* const camera = Resolve<NCameraComponent>(this);
    if (camera != nullptr && camera->camera != nullptr)
        value = value * camera->camera->getViewProjMatrix();
    mapping->SetMatrixValue(value);
    return true;
}

void NMeleeComponent::SetHandRenderable(NRenderableInterface* renderable)
{
    // Setting the renderable already held would otherwise delete it.
    if (renderable == handRenderable)
        return;
    DeleteHandRenderable();
    handRenderable = renderable;
    if (handRenderable != nullptr)
        handRenderable->SetDeferredSPI(this);
}

void NMeleeComponent::DeleteHandRenderable()
{
    NRenderableInterface* const renderable = handRenderable;
    // The member is cleared first, so it never points at a deleted renderable.
    handRenderable = nullptr;
    if (renderable == nullptr)
        return;
    if (NRenderer::Instance != nullptr)
        NRenderer::Instance->RemoveRenderableFromAll(renderable);
    delete renderable;
}
