#pragma once
// NCameraComponent: binds an entity to the camera it is drawn with and carries
// the program's one camera shake. Drawing code asks it for the camera's
// position and view-projection with the shake applied in view space.
//
// The shake is the static record Shake: whoever wants the screen to shake
// raises its magnitude (0.5 or more). Each fixed game step, the commit pass
// of the first camera component to tick lets it decay by min(1, elapsed ×
// rate) of its magnitude, drops it to 0 below 0.5, and turns it to a new
// random direction in the x-y plane drawn from the shared random source
// (NRandom). Without any camera component the shake keeps its magnitude.

#include "core/NMat4.h"
#include "core/NVecMath.h"
#include "core/NTickable.h"
#include "entity/NSerialComponent.h"

class NCamera;

class NCameraComponent : public NSerialComponent, public NTickableGameFixed
{
    N_RTTI_CLASS(NCameraComponent, NSerialComponent)

public:
    // The shared shake, with its values at program start.
    struct ShakeRecord
    {
        float LastUpdateTime = -1.0f; // game time of the last update
        float UpdateInterval = 0.0f;  // game time that must pass before the next
        float DirectionX = 0.0f;
        float DirectionY = 0.0f;
        float DirectionZ = 0.0f;      // never changed by the update
        float Magnitude = 0.0f;       // world units; below MinMagnitude no shake
        float DecayRate = 3.0f;       // fraction of the magnitude lost per second
    };
    static ShakeRecord Shake;
    static constexpr float MinMagnitude = 0.5f;

    NCameraComponent();
    ~NCameraComponent() override;

    // Event children, then the camera becomes the game's camera for
    // components. Saved data is applied the same way, so it rebinds too.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // The camera's position plus the shake offset; zero without a camera.
    NVec3 GetModifiedPos() const;
    // view × (translation by the shake offset in view space) × projection
    // while shaking, the camera's view-projection otherwise; the identity
    // without a camera.
    NMat4 GetModifiedViewProj() const;

    void Tick_CalcUpdate(float delta, unsigned char groups) override;
    // The game-step pass updates the shake; the render pass does nothing.
    void Tick_CommitUpdate(float delta, unsigned char groups) override;

    // One shake update at game time t (what every game-step commit does).
    static void UpdateShake(float t);
    // sin(theta) by linear interpolation in the 256-entry table; theta >= 0.
    static float SinLookup(float theta);

    NCamera* camera = nullptr; // not owned
};
