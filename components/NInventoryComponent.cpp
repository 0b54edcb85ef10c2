/*
 * Keeps a carrier's stored items as handles and moves items between the hand and the store. Cycle
 * first drops handles of destroyed items, stores the held item through its pickup component, then
 * picks the next slot from the selection and direction and calls TakeOut, which removes that slot
 * and hands the item back through its pickup component. The selection is shared by Cycle, TakeOut
 * and DropDeadItems, and each keeps it aligned with the slot order.
 */
#include "components/NInventoryComponent.h"

#include <cstdio>

#include "components/NPickupComponent.h"
#include "core/NCore.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"

NInventoryComponent::NInventoryComponent() = default;

NInventoryComponent::~NInventoryComponent()
{
    // Taken out of the store before any goes: deleting one item cannot
    // change the list under the walk.
    NUtilVector<NHandle> items = storedItems;
    storedItems.free();
    for (const NHandle& handle : items)
    {
        NEntity* const item = Cast<NEntity>(handle.Get());
        if (item == nullptr)
            continue;
        // Saved before the delete, while the entity is still whole.
        NEntityFactory::SaveEntity(item);
        delete item;
    }
    items.free();
}

NHashedString NInventoryComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Inventory");
    return tag;
}

void NInventoryComponent::CollateSerialData(NDefFileNode&) {}

void NInventoryComponent::DropDeadItems()
{
    uint32_t i = 0;
    while (i < storedItems.count)
    {
        // i advances only past live handles; after an erase the next item has moved into slot i.
        if (storedItems[i].Get() != nullptr)
        {
            ++i;
            continue;
        }
        storedItems.erase(i, 1);
        // Example: selection 3 and a dead item at 1: after the erase the selected item sits at 2,
        // so the selection follows it. A dead item at the selected slot leaves the selection on
        // its successor.
        if (selection > static_cast<int32_t>(i))
            --selection;
    }
}

void NInventoryComponent::TakeOut(int32_t i)
{
    // Copied before the erase, since the erase shifts the slots.
    const NHandle handle = storedItems[static_cast<uint32_t>(i)];
    storedItems.erase(static_cast<uint32_t>(i), 1);
    // The selection becomes the slot the item came from even when the item turns out to be
    // destroyed and nothing comes out.
    selection = i;
    NEntity* const item = Cast<NEntity>(handle.Get());
    if (item == nullptr)
        return;
    if (NPickupComponent* const pickup = item->GetComponent<NPickupComponent>())
    {
        pickup->RetrievedFromInventoryBy(owner);
    }
    else if (NCore* const core = NCore::GetInstance())
    {
        // Lost its pickup component while stored: it still goes back to the
        // world's list, which owns it from now on.
        core->dynamicEntities.push(item);
    }
}

void NInventoryComponent::Cycle(NUtilVector<NEntity*>& hand, int direction)
{
    DropDeadItems();
    NEntity* const held = hand.count > 0 ? hand[0] : nullptr;
    if (held != nullptr)
    {
        NPickupComponent* const pickup = held->GetComponent<NPickupComponent>();
        // Only an item the pickup component took out of the world may be
        // owned by the store; anything else would have two owners.
        if (pickup == nullptr)
            return;
        pickup->SentToInventoryBy(owner);
        const NHandle item = held->GetHandle();
        // n is the count before storing; a selection past the end stores at the end.
        const int32_t n = static_cast<int32_t>(storedItems.count);
        if (selection >= 0)
            storedItems.insert(item, static_cast<uint32_t>(selection < n ? selection : n));
        else if (direction > 0)
            storedItems.push(item);
        else
            storedItems.insert(item, 0);
        const int32_t stored = static_cast<int32_t>(storedItems.count);
        // Example: capacity 4 with four stored and a world item in hand going forward: it is
        // pushed as slot 4, the count 5 exceeds 4, the selection becomes 0, and the step below
        // takes out slot 1.
        if (selection == -1 && stored > capacity)
            selection = direction > 0 ? 0 : stored - 1;
    }

    const int32_t n = static_cast<int32_t>(storedItems.count);
    if (n == 0)
    {
        // Nothing to take out, whatever the selection said.
        selection = -1;
        return;
    }
    // With no selection and an empty hand, the first item comes out going forward or the last
    // going back; after a world item is stored without overfilling the store, nothing comes out.
    if (selection < 0)
    {
        if (held != nullptr)
            return;
        TakeOut(direction > 0 ? 0 : n - 1);
        return;
    }
    // Example: capacity 4, three items, selection 2, going forward: 3 >= 3 gives selection -1, the
    // empty hand; an overfull store wraps to the other end instead.
    selection += direction;
    if (selection < 0)
    {
        if (n <= capacity)
        {
            selection = -1;
            return;
        }
        selection = n - 1;
    }
    else if (selection >= n)
    {
        if (n <= capacity)
        {
            selection = -1;
            return;
        }
        selection = 0;
    }
    TakeOut(selection);
}

NString NInventoryComponent::HACK_GetInvString() const
{
    NString text;
    uint32_t next = 0;
    // Exactly capacity lines are written; live items beyond the last slot are not shown.
    for (int32_t slot = 0; slot < capacity; ++slot)
    {
        // Items destroyed while stored take no slot.
        while (next < storedItems.count && storedItems[next].Get() == nullptr)
            ++next;
        // snprintf keeps each line within this buffer.
        char line[48];
        if (next < storedItems.count)
        {
            std::snprintf(line, sizeof line, "\n%d [0x%08x]", static_cast<int>(slot),
                          static_cast<unsigned>(storedItems[next].GetKey()));
            ++next;
        }
        else
        {
            std::snprintf(line, sizeof line, "\n%d [Empty]", static_cast<int>(slot));
        }
        text += line;
    }
    return text;
}
