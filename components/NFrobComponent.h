#pragma once
// NFrobComponent: interaction ("frob") with the entity in front. The same
// class serves both sides. On the seeker, Update probes a short way ahead
// along the facing (or, facing nowhere, only where the seeker stands) and
// remembers the entity the first contact belongs to when that entity can be
// frobbed and both sides agree; Frob makes that target react, and Render
// draws the "Interact" prompt above it. On the target, the callbacks decide
// and react, then its "OnFrobbed" event runs.
//
// The probe sweeps the seeker's own primitive from where it stands, reach
// units along x toward the facing; when nothing is touched on the way, what
// overlaps the seeker where it stands counts. The first contact decides: a
// wall in between hides everything behind it.
//
// The owner drives it: Update once per game step, Frob when asked, Render
// once per drawn frame. The target is kept by handle, so one destroyed in
// between is simply gone.

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "entity/NSerialComponent.h"
#include "input/NCachedControlString.h"

#include <cstdint>

class NEntity;

class NFrobComponent : public NSerialComponent
{
    N_RTTI_CLASS(NFrobComponent, NSerialComponent)

public:
    // (owner, target): may the owner frob the target?
    using CanFrobCallback = bool (*)(NEntity* owner, NHandle target);
    // (owner, seeker): may the seeker frob the owner?
    using CanBeFrobbedByCallback = bool (*)(NEntity* owner, NHandle seeker);
    // (owner, seeker): the owner was frobbed.
    using OnFrobbedCallback = void (*)(NEntity* owner, NHandle seeker);

    // Every filter bit but those of value 2, 16 and 2048.
    static constexpr uint32_t DefaultBlockMask = 0xFFFFF7EDu;

    NFrobComponent();
    ~NFrobComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    virtual void SetCanFrobCallback(CanFrobCallback callback) { canFrob = callback; }
    virtual CanFrobCallback GetCanFrobCallback() const { return canFrob; }
    virtual void SetCanBeFrobbedByCallback(CanBeFrobbedByCallback callback) { canBeFrobbedBy = callback; }
    virtual CanBeFrobbedByCallback GetCanBeFrobbedByCallback() const { return canBeFrobbedBy; }
    virtual void SetOnFrobbedCallback(OnFrobbedCallback callback) { onFrobbed = callback; }
    virtual OnFrobbedCallback GetOnFrobbedCallback() const { return onFrobbed; }

    // The callbacks' answers; true without a callback.
    bool CanFrob(NHandle target);
    bool CanBeFrobbedBy(NHandle seeker);
    // The reaction of a frobbed entity: the on-frobbed callback, then the
    // "OnFrobbed" event with this component as self and the seeker's object
    // (null when it is gone) as other.
    void FrobbedBy(NHandle seeker);

    // The entity the probe finds (see above), or the null handle.
    NHandle FindBestFrobbable();
    // target = FindBestFrobbable().
    void Update();
    // When the target still exists, it reacts as FrobbedBy with the seeker's
    // owner entity; answers whether it still exists.
    bool Frob();
    // The prompt for the "Interact" control, centred 32 units above the
    // target in the camera of the owner's camera component, in the game's
    // in-game font. Nothing without a live target with a spatial component,
    // a camera or a font.
    void Render();

    NHandle GetTarget() const { return target; }

    float reach = 1.0f;
    // The seeker's collision component files the probe primitive under it.
    NHashedString probeName;
    uint32_t probeBlockMask = DefaultBlockMask;

private:
    NHandle target;
    NCachedControlString prompt;
    CanFrobCallback canFrob = nullptr;
    CanBeFrobbedByCallback canBeFrobbedBy = nullptr;
    OnFrobbedCallback onFrobbed = nullptr;
};
