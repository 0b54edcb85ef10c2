#pragma once
// NInventoryComponent: the carrier's small ordered store of items, with a
// selection that cycles through the stored items and the empty hand.
//
// The hand is the list of entities the carrier holds, the item in hand
// first; the carrier's basing children follow the same items, so the owner
// passes that list. Cycling stores the item in hand (at the slot it came
// from, or at the end going forward and the front going back when it came
// from the world) and takes out the next item in the direction. While the
// store holds at most capacity items the empty hand is one more position,
// before the first item and after the last; a store made overfull by the
// item put back forces an item out instead.
//
// The selection is -1 while the hand holds nothing taken from the store;
// otherwise it is the slot the item in hand belongs to.
//
// The store owns its items, kept by handle: one destroyed by other means
// while stored is dropped from the store, never touched. The destructor
// saves each item that is still there under its GUID (as the entity
// factory's SaveEntity does) and deletes it.

#include <cstdint>

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"
#include "entity/NSerialComponent.h"

class NEntity;

class NInventoryComponent : public NSerialComponent
{
    N_RTTI_CLASS(NInventoryComponent, NSerialComponent)

public:
    NInventoryComponent();
    // Saves and deletes the items still stored.
    ~NInventoryComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    void CycleNext(NUtilVector<NEntity*>& hand) { Cycle(hand, +1); }
    void CyclePrev(NUtilVector<NEntity*>& hand) { Cycle(hand, -1); }
    // Stores the item in hand (the first entry of hand, if any) and takes out
    // the next one in the direction (+1 forward, -1 back). An item in hand without a
    // pickup component cannot be stored, and nothing happens.
    void Cycle(NUtilVector<NEntity*>& hand, int direction);
    // The owner calls it after throwing the item in hand: the next cycle
    // starts from the empty hand.
    void ThrewCarried() { selection = -1; }

    // For debugging: per slot 0 to capacity - 1 a line break, the slot number,
    // " [", the item's handle key as "0x%08x" or "Empty", and "]".
    NString HACK_GetInvString() const;

    // The stored items in slot order; a destroyed one resolves to null until
    // the next cycle drops it.
    const NUtilVector<NHandle>& GetStoredItems() const { return storedItems; }

    int32_t capacity = 4;
    int32_t selection = -1;

private:
    // Drops the handles of items destroyed elsewhere; the selection keeps
    // pointing at the same neighbours.
    void DropDeadItems();
    // Removes slot i from the store and puts its item back into the world, in
    // the owner's hand; the selection becomes i.
    void TakeOut(int32_t i);

    NUtilVector<NHandle> storedItems;
};
