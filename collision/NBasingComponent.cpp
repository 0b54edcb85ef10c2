/*
 * Keeps the links between entities that stand on one another: each component holds base (the
 * entity it rides) and children (the entities riding it), and the functions here update both sides
 * together. Adding or removing a child raises "OnBased" or "OnUnbased". A link comes from a
 * collision whose normal points far enough up, tried both ways round, or from TryBaseOn; TryUnbase
 * and TryUnbaseChildren break links, and held blocks an unforced unbase. Since events may end
 * entities, components are fetched again by handle after them. The destructor unlinks both sides
 * without raising events.
 */
#include "collision/NBasingComponent.h"

#include <cstdlib>

#include "collision/NCollisionResult.h"
#include "collision/NPhysicsGlobals.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"

namespace
{
const NHashedString& BasedEvent()
{
    static const NHashedString name("OnBased");
    return name;
}

const NHashedString& UnbasedEvent()
{
    static const NHashedString name("OnUnbased");
    return name;
}

NBasingComponent* BasingOf(NEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<NBasingComponent>() : nullptr;
}
} // namespace

NBasingComponent::NBasingComponent() = default;

NBasingComponent::~NBasingComponent()
{
    // Silent unlinking: a destructor runs no logic. Whichever side goes
    // first, the other side is left without a pointer to it.
    if (base != nullptr)
    {
        if (NBasingComponent* const baseBasing = BasingOf(base); baseBasing != nullptr && baseBasing != this)
            baseBasing->children.removeElement(owner);
        base = nullptr;
    }
    // Iterates a copy taken before the list is freed. A rider is cleared only if its base still
    // points at this owner.
    const NUtilVector<NEntity*> riders = children;
    children.free();
    for (NEntity* rider : riders)
    {
        NBasingComponent* const riderBasing = BasingOf(rider);
        if (riderBasing != nullptr && riderBasing != this && riderBasing->base == owner)
        {
            riderBasing->base = nullptr;
            riderBasing->held = false;
        }
    }
}

NHashedString NBasingComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Basing");
    return tag;
}

// Writes nothing; only definition data is read in.
void NBasingComponent::CollateSerialData(NDefFileNode&) {}

void NBasingComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    static const NHashedString roleName("Role");
    static const NHashedString impartName("Impart");

    NSerialComponent::ApplyDefinitionData(node);
    if (node.KeyValues.exists(roleName))
    {
        const NString& role = node.GetKeyValue(roleName);
        // Each flag is only ever set here, never cleared. A Role other than "parent" or "child"
        // changes neither flag.
        if (role ^ "parent")
            isParent = true;
        else if (role ^ "child")
            isChild = true;
    }
    if (node.KeyValues.exists(impartName))
        impart = static_cast<float>(std::atof(node.GetKeyValue(impartName).c_str()));
}

void NBasingComponent::TryAddChild(NEntity* e)
{
    // A duplicate is ignored and raises no second "OnBased".
    if (children.find(e) >= 0)
        return;
    children.push(e);
    RunEvent(BasedEvent(), GetHandle(), e != nullptr ? e->GetHandle() : NHandle());
}

void NBasingComponent::TryRemoveChild(NEntity* e)
{
    const int32_t at = children.find(e);
    if (at < 0)
        return;
    children.erase(static_cast<uint32_t>(at), 1);
    RunEvent(UnbasedEvent(), GetHandle(), e != nullptr ? e->GetHandle() : NHandle());
}

bool NBasingComponent::TryUnbase(bool force)
{
    // Returns false when there is no base, or when the link is held and not forced. A successful
    // unbase clears held too.
    if (base == nullptr || (held && !force))
        return false;
    NEntity* const oldBase = base;
    // Cleared before the event runs, so logic it starts sees this entity off
    // the base already.
    base = nullptr;
    held = false;
    if (NBasingComponent* const baseBasing = BasingOf(oldBase))
        baseBasing->TryRemoveChild(owner);
    return true;
}

void NBasingComponent::TryUnbaseChildren(bool force)
{
    // The events may change the list (or end this entity): the riders are
    // taken by handle first and looked up one by one.
    NUtilVector<NHandle> riders;
    for (NEntity* rider : children)
    {
        if (rider != nullptr)
            riders.push(rider->GetHandle());
    }
    for (const NHandle& handle : riders)
    {
        NBasingComponent* const riderBasing = BasingOf(Cast<NEntity>(handle.Get()));
        // The held check is made here, so the call below forces the unbase to skip checking it
        // again.
        if (riderBasing != nullptr && riderBasing->base != nullptr && (force || !riderBasing->held))
            riderBasing->TryUnbase(true);
    }
}

bool NBasingComponent::TryBasingCollision(NBasingComponent* child, NBasingComponent* parent, const NVec3& normal)
{
    if (child == nullptr || parent == nullptr || !child->isChild || !parent->isParent)
        return false;
    // Written as a negated > so that a NaN normal is rejected too. A normal exactly at the limit
    // also fails.
    if (!(normal.dot(NPhysicsGlobals::WorldUp) > BasingCosine))
        return false;
    LinkToParent(child, parent);
    return true;
}

void NBasingComponent::LinkToParent(NBasingComponent* child, NBasingComponent* parent)
{
    NBasingComponent* parentBasing = Cast<NBasingComponent>(parent->GetHandle().Get());
    if (parentBasing == nullptr)
        return;
    NEntity* const b = Resolve<NEntity>(parentBasing);
    NEntity* const childEntity = child->owner;
    // An entity never stands on itself.
    if (b == nullptr || b == childEntity)
        return;
    // A parent already marked deleted is not linked to.
    if (const NDeleteComponent* const deletion = Resolve<NDeleteComponent>(parentBasing);
        deletion != nullptr && deletion->IsDeleted())
        return;

    // Handles are taken before any event runs, so both sides can be looked up again afterwards.
    const NHandle childHandle = child->GetHandle();
    const NHandle parentHandle = parentBasing->GetHandle();
    // A child already on b skips the unlinking. TryAddChild then ignores the duplicate, so no
    // repeated "OnBased" is raised.
    if (child->base != nullptr && child->base != b)
    {
        NEntity* const oldBase = child->base;
        child->base = nullptr;
        child->held = false;
        if (NBasingComponent* const oldBasing = BasingOf(oldBase))
            oldBasing->TryRemoveChild(childEntity);
        // "OnUnbased" may have ended either side.
        child = Cast<NBasingComponent>(childHandle.Get());
        parentBasing = Cast<NBasingComponent>(parentHandle.Get());
        if (child == nullptr || parentBasing == nullptr)
            return;
    }
    // The base is set before TryAddChild raises "OnBased", so logic it starts sees the child
    // already based.
    child->base = b;
    parentBasing->TryAddChild(childEntity);
}

void NBasingComponent::ResolveBasingCollision(NBasingComponent* a, NBasingComponent* b, const NCollisionResult& result)
{
    const NHandle aHandle = a != nullptr ? a->GetHandle() : NHandle();
    const NHandle bHandle = b != nullptr ? b->GetHandle() : NHandle();
    if (TryBasingCollision(a, b, result.responseNormal))
        return;
    // The handles were taken first because the first attempt's events may end either side. The
    // roles are swapped here, b riding a, so the normal is negated.
    TryBasingCollision(Cast<NBasingComponent>(bHandle.Get()), Cast<NBasingComponent>(aHandle.Get()),
                       -result.responseNormal);
}

void NBasingComponent::TryBaseOn(NHandle target)
{
    NBasingComponent* const parent = Resolve<NBasingComponent>(target.Get());
    if (parent != nullptr && parent != this)
        LinkToParent(this, parent);
}

void NBasingComponent::PostBaseMoved()
{
    // base may be null here; the callback receives it as it stands.
    if (baseMovedCallback != nullptr)
        baseMovedCallback(owner, base);
}
