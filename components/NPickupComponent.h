#pragma once
// NPickupComponent: makes its entity an item a carrier can pick up, throw,
// put into its inventory and take out again. Called on the item, with the
// carrier as argument.
//
// An item in hand rides latched on the carrier (the carrier's basing
// children hold it, its base is the carrier, held, 1.8 units above along
// +z). A stored item is out of the world: 10000 units away along +z, its
// tick suppressed, out of the application's dynamic-entity list; the
// inventory owns it until it is taken out, which puts it back into that list
// and into the holder's hand, one unit ahead of the holder.
//
// Each step whose sibling component is missing (spatial, basing, physics,
// shadow on the item; basing on the carrier) is skipped; missing sounds are
// skipped silently.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NEntity;

class NPickupComponent : public NSerialComponent
{
    N_RTTI_CLASS(NPickupComponent, NSerialComponent)

public:
    static constexpr float PickupVolume = 0.8f;
    static constexpr float ThrowVolume = 0.45f;
    static constexpr float ThrowPerForce = 3.0f;
    static constexpr float RisePerForce = 1.5f;
    static constexpr float ThrowLift = 0.1f;
    // How far along +z a stored item is put: out of every room.
    static constexpr float StoredHeight = 10000.0f;
    // Where a latched item rides relative to its carrier.
    static NVec3 CarryOffset() { return NVec3(0.0f, 0.0f, 1.8f); }

    NPickupComponent();
    ~NPickupComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Latches the item on the carrier: its motion starts afresh (Init), it
    // joins the carrier's children once, rests, and its shadow follows it.
    // Plays "Pickup".
    void PickedUpBy(NEntity* carrier);
    // Launches the item along the thrower's facing (the x axis turned by its
    // current rotation) at 3 x force, with 1.5 x force along +z whatever the
    // world's up, 0.1 higher; frees it from the carrier, lets it bounce once.
    // Plays "Throw".
    void ThrownBy(NEntity* thrower, float force);
    // Takes the item out of the world into a store.
    void SentToInventoryBy(NEntity* holder);
    // Brings the item back into the world, latched in the holder's hand.
    void RetrievedFromInventoryBy(NEntity* holder);

private:
    // Makes the holder the item's base, latched at the carry offset.
    void LatchOn(NEntity* holder);
    // Suppresses or resumes the item's tick when the item is ticked at all.
    void SuppressTick(bool suppress);
};
