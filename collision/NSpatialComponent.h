#pragma once
// NSpatialComponent: where an entity is and how it moves. It keeps the motion
// state in four copies (current, previous, render, last render), advances it
// by one fixed step with velocity Verlet, and moves the entity's main
// collision primitive through the collision world with DoSweptMove, turning
// each hit into callbacks, basing, the velocity response, landing and wall
// contact, and push attempts. It is also the collision controller of the
// entity's primitives: the world asks it where they are and who owns them.

#include <cstdint>

#include "collision/NCollisionInterface.h"
#include "collision/NCollisionResult.h"
#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NMat4.h"
#include "core/NQuat.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NEntity;

// One copy of an entity's motion state.
struct NSpatialState
{
    NVec3 position;
    NQuat rotation;  // w first; the identity at construction
    NVec3 scale{1.0f, 1.0f, 1.0f};
    NVec3 velocity;
    NVec3 acceleration;
};

class NSpatialComponent : public NSerialComponent, public NCollisionInterfaceController
{
    N_RTTI_CLASS(NSpatialComponent, NSerialComponent)

public:
    // Called once for every hit of a swept move with the owner and the contact.
    using CollisionCallback = void (*)(NEntity* owner, const NCollisionResult& result);
    // Called once for every hit of any swept move, with the mover and the
    // entity hit, when a program sets it.
    using GlobalHitCallback = void (*)(NEntity* mover, NEntity* hit);
    static GlobalHitCallback MyGlobalCallback;

    // Sines a wall or a landing are measured against: surfaces whose normal is
    // within 15 degrees of horizontal count as walls.
    static constexpr float WallSine = 0.258819f;
    // How fast a held child closes the gap to its hold distance, per second.
    static constexpr float HoldPullRate = 20.0f;

    NSpatialComponent();
    // Leaves no primitive pointing at this component as its controller.
    ~NSpatialComponent() override;

    // Copies the current state into the previous, render and last-render
    // states (every field), so that nothing is blended or swept from stale
    // values. Game code calls it after teleports and respawns.
    NSpatialComponent* Init();
    // Tells the collision world that this component's primitives stand
    // somewhere else now: whoever writes current.position calls it before
    // the next query (Init does).
    void PositionChanged();

    // Event children first; then the children "Position", "Velocity",
    // "Acceleration" and "Scale" (each through its "Vector" child, only the
    // axes named) and "Rotation" (axis and angle); then Init().
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // The state is not saved: nothing is written.
    void CollateSerialData(NDefFileNode& node) override;

    // Render-tick blend: the render state becomes previous + fraction ×
    // (current − previous) for position, velocity, acceleration and scale;
    // rotation is not blended. The old render state moves to last render.
    void Interpolate(float fraction);
    // Scale then translation of the render state; rotation is not applied.
    NMat4 GetWorldMatrix() const;
    // Scale, the render rotation, m, then translation.
    NMat4 GetWorldMatrixRotInj(NMat4 m);

    // One fixed step of dt seconds: Verlet integration (the position uses the
    // previous step's acceleration, the velocity the average of the previous
    // and current), the swept move, then the queued pushes and the riders.
    // A step that does not move skips everything after the integration.
    void Integrate(float dt);

    // Moves the entity's main primitive (filed under the null name) from
    // `from` to `to` through the collision world and reacts to the hits in
    // the order they happened. Without a collision component or a main
    // primitive nothing happens at all. Safe against callbacks that destroy
    // what was hit, or the mover itself.
    void DoSweptMove(const NVec3& from, const NVec3& to);

    virtual void SetCollisionCallback(CollisionCallback callback) { collisionCallback = callback; }
    virtual CollisionCallback GetCollisionCallback() const { return collisionCallback; }

    // The collision controller: the current position, rotation and scale.
    NVec3 GetPosition() override { return current.position; }
    NQuat GetRotation() override { return current.rotation; }
    NVec3 GetScale() override { return current.scale; }
    // This component; the world goes from it to the owning entity.
    NRTTIBase* GetCollisionOwner() override { return this; }
    // Both are handed on to the entity's physics component, when it has one.
    void OverrideCollisionResult(NCollisionResult& result) override;
    void OverrideSlideAlphas(float& horizontal, float& vertical, bool fromVelocityResponse) override;

    // The pieces of one integration step, exposed for their own checks.
    // Displacement of a step: v·dt + aOld·dt²/2.
    static NVec3 VerletDisplacement(const NVec3& velocity, const NVec3& previousAcceleration, float dt);
    // Velocity after a step: v + (aOld + aNew)·dt/2.
    static NVec3 VerletVelocity(const NVec3& velocity, const NVec3& previousAcceleration,
                                const NVec3& acceleration, float dt);
    // The velocity after sliding along a surface of normal n: the part along
    // the surface, with the horizontal and vertical slide factors (split by
    // up) blending back towards the incoming velocity.
    static NVec3 SlideVelocity(const NVec3& velocity, const NVec3& normal, const NVec3& up,
                               float horizontal, float vertical);
    // A held child's distance from its holder after one step: the gap to the
    // hold distance closes by HoldPullRate·dt (at most all of it).
    static float HoldDistanceStep(float distance, float holdDistance, float dt);

    // The state after the latest fixed step: what everyone reads and writes.
    NSpatialState current;
    // The state at the start of the latest fixed step.
    NSpatialState previous;
    // The state blended for drawing, and the one of the previous render tick.
    NSpatialState render;
    NSpatialState lastRender;

    // When a swept move hit something, the current position becomes the
    // sweep's final position.
    bool applyResolvedPosition = true;
    // The velocity response of each blocking hit is applied.
    bool applyVelocityResponse = true;
    CollisionCallback collisionCallback = nullptr;

private:
    void CarryChildren(float dt);
    void ApplyPushes();
};

namespace NSpatialDetail
{
// The owner entity of the primitive's controller's collision owner, or null.
NRTTIBase* OwnerEntityOfPrimitive(NCollisionInterface* primitive);
} // namespace NSpatialDetail

// The entity a collision primitive belongs to (through its controller's
// collision owner) as a T; null when any link on the way is missing or the
// entity is not a T.
template <class T>
T* ResolveEntityFromCollisionInterface(NCollisionInterface* primitive)
{
    return Cast<T>(NSpatialDetail::OwnerEntityOfPrimitive(primitive));
}
