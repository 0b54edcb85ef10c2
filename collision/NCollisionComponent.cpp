/*
 * Builds, wires, switches and deletes an entity's collision primitives. ApplyDefinitionData reads
 * the entity-wide mask and blocker flag, then may build the main box under the null name and hook
 * its callbacks to the static PingsOther, BlocksOther and OnHitByOther, which get back to the
 * component from the primitive alone. SetCollision walks the primitives by handle because those
 * callbacks run entity logic. DeletePrimitives and the destructor free what the map holds, each
 * distinct primitive once.
 */
#include "collision/NCollisionComponent.h"

#include "collision/NCollisionBox.h"
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "core/NColor.h"
#include "core/NHandle.h"
#include "core/NUtilVector.h"
#include "entity/NEntity.h"

namespace
{
// Callers treat a null answer as the primitive being gone and test it after every lookup.
NCollisionInterface* ResolvePrimitive(const NHandle& handle)
{
    return Cast<NCollisionInterface>(handle.Get());
}

CollisionResponse ResponseFromText(const NString& text)
{
    if (text ^ "bounce")
        return CollisionResponse_Bounce;
    // "slide" and every other word.
    return CollisionResponse_Slide;
}
} // namespace

NCollisionComponent::NCollisionComponent() = default;

NCollisionComponent::~NCollisionComponent()
{
    // A primitive left behind would stay in the collision world with a
    // controller that is about to die with the rest of the entity.
    DeletePrimitives();
}

// Built once on first call; every call returns the same tag.
NHashedString NCollisionComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Collision");
    return tag;
}

void NCollisionComponent::CollateSerialData(NDefFileNode&) {}

void NCollisionComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    static const NHashedString primitiveName("Primitive");
    static const NHashedString sweepName("Sweep");
    static const NHashedString blockerName("Blocker");
    static const NHashedString typeName("Type");
    static const NHashedString extentsName("Extents");
    static const NHashedString vectorName("Vector");
    static const NHashedString filterName("Filter");
    static const NHashedString responseName("Response");

    NSerialComponent::ApplyDefinitionData(node);

    // With no Primitive child this yields a node marked bInvalid, tested only after Sweep and
    // Blocker are read, so those two still apply to an entity without a primitive.
    const NDefFileNode& prim = node.GetChildByName(primitiveName);
    // A missing key keeps the mask already set, 0xFFFFFFFF by default.
    if (node.KeyValues.exists(sweepName))
        sweepMask = static_cast<uint32_t>(atox(node.GetKeyValue(sweepName).c_str()));
    if (node.KeyValues.exists(blockerName))
        blocker = node.GetKeyValue(blockerName) ^ "True";
    if (prim.bInvalid)
        return;

    // Null when nothing is filed under the null name; if no box is built below, Filter and
    // Response adjust this existing primitive instead.
    NCollisionInterface* box = GetPrimitiveByName(gNullStr);
    if (prim.KeyValues.exists(typeName) && (prim.GetKeyValue(typeName) ^ "Box"))
    {
        const NVec3 e = GetVector(prim.GetChildByName(extentsName).GetChildByName(vectorName));
        // A zero or negative z falls back to 1, since z only lifts the outline: Extents (4, 2, 0)
        // gives half extents (4, 2, 1).
        NCollisionBox* const made = new NCollisionBox(NVec3(e.x, e.y, e.z > 0.0f ? e.z : 1.0f));
        made->SetCollisionResponseType(CollisionResponse_Slide);
        made->SetCollisionFilterType(1);
        made->SetCollision(true);
        // Without a spatial component the box has no controller, so it stays a trace primitive
        // that queries never find.
        if (NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this))
            made->SetController(spatial);

        // The box this definition replaces is ours: delete it rather than
        // leave it registered in the world with nobody to remove it.
        NCollisionInterface* const replaced = box;
        // The insert overwrites the old null-name entry before the old box is considered for
        // deletion.
        primitives.insert(made, gNullStr);
        if (replaced != nullptr && replaced != made)
        {
            // If the old box is still filed under another name, deleting it would leave that entry
            // pointing at freed memory, so it is kept.
            bool filedElsewhere = false;
            for (NUtilMapIter<NCollisionInterface*, NHashedString> it(primitives); it.onEntry(); it.next())
                filedElsewhere = filedElsewhere || it.current->value == replaced;
            if (!filedElsewhere)
                delete replaced;
        }

        // Both directions go to the same handler, so a touch from either side runs OnTouch on this
        // entity.
        made->SetIHitOtherCallback(&NCollisionComponent::OnHitByOther);
        made->SetOtherHitMeCallback(&NCollisionComponent::OnHitByOther);
        made->SetBlocksCallback(&NCollisionComponent::BlocksOther);
        made->SetRespondsCallback(&NCollisionComponent::PingsOther);
        box = made;
    }

    if (box == nullptr)
        return;
    if (prim.KeyValues.exists(filterName))
        box->SetCollisionFilterType(static_cast<uint32_t>(atox(prim.GetKeyValue(filterName).c_str())));
    if (prim.KeyValues.exists(responseName))
        box->SetCollisionResponseType(ResponseFromText(prim.GetKeyValue(responseName)));
}

void NCollisionComponent::SetCollision(bool enable)
{
    // The touches run logic, which may delete primitives, this component or
    // its whole entity: everything is held by handle and looked up again
    // after every callback.
    const NHandle self = GetHandle();
    // Handles are gathered before any callback runs, so the map may change during the walk without
    // it being read again.
    NUtilVector<NHandle> filed;
    for (NUtilMapIter<NCollisionInterface*, NHashedString> it(primitives); it.onEntry(); it.next())
    {
        if (it.current->value != nullptr)
            filed.push(it.current->value->GetHandle());
    }

    for (const NHandle& handle : filed)
    {
        // Checked before each primitive because an earlier touch may have destroyed this
        // component.
        if (self.Get() == nullptr)
            return;
        NCollisionInterface* primitive = ResolvePrimitive(handle);
        if (primitive == nullptr)
            continue;
        primitive->SetCollision(enable);
        NCollisionInterfaceController* const controller = primitive->GetController();
        // Disabling reports nothing, and a primitive without a controller has no position to test
        // from.
        if (!enable || controller == nullptr)
            continue;

        // A list of this call's own: a touch may switch collision again.
        NUtilVector<NCollisionResult> results;
        const uint32_t flags = 0;
        const uint32_t mask = sweepMask;
        // The flags go in as 0; only the mask decides which primitives take part.
        if (!NGameOctree::GetInstance()->Intersects(results, primitive, controller->GetPosition(), flags, mask))
            continue;

        // Handles of the touched primitives are taken before any callback, so a deleted other is
        // seen as null instead of being used.
        NUtilVector<NHandle> touched;
        for (const NCollisionResult& result : results)
            touched.push(result.other != nullptr ? result.other->GetHandle() : NHandle());

        for (uint32_t i = 0; i < results.count; ++i)
        {
            // Re-resolved before each callback: if this primitive is gone its remaining overlaps
            // are dropped, while a vanished other skips only its own entry.
            primitive = ResolvePrimitive(handle);
            NCollisionInterface* other = ResolvePrimitive(touched[i]);
            if (primitive == nullptr)
                break;
            if (other == nullptr)
                continue;
            // The stored pointer is refreshed from the handle so the callback gets the live
            // object.
            results[i].other = other;
            if (NCollisionHitCallback hit = primitive->GetIHitOtherCallback())
                hit(primitive, other, results[i]);

            primitive = ResolvePrimitive(handle);
            other = ResolvePrimitive(touched[i]);
            if (primitive == nullptr)
                break;
            if (other == nullptr)
                continue;
            // Roles swap here: the touched primitive is self and this primitive is other.
            if (NCollisionHitCallback hitMe = other->GetOtherHitMeCallback())
                hitMe(other, primitive, results[i]);
            if (self.Get() == nullptr)
                return;
        }
    }
}

void NCollisionComponent::SetCollisionResponse(CollisionResponse type)
{
    for (NUtilMapIter<NCollisionInterface*, NHashedString> it(primitives); it.onEntry(); it.next())
    {
        if (it.current->value != nullptr)
            it.current->value->SetCollisionResponseType(type);
    }
}

void NCollisionComponent::AddPrimitive(NCollisionInterface* primitive, NHashedString name)
{
    // The primitive displaced from this name is neither deleted nor unregistered; it stays in the
    // world unless the caller deletes it.
    primitives.insert(primitive, name);
}

NCollisionInterface* NCollisionComponent::GetPrimitiveByName(NHashedString name)
{
    // This lookup adds no entry; a missing name gives null.
    NCollisionInterface** const filed = primitives(name);
    return filed != nullptr ? *filed : nullptr;
}

void NCollisionComponent::DeletePrimitives()
{
    // The map is emptied before any primitive goes, and a primitive filed
    // under several names is deleted once.
    NUtilVector<NCollisionInterface*> distinct;
    for (NUtilMapIter<NCollisionInterface*, NHashedString> it(primitives); it.onEntry(); it.next())
    {
        if (it.current->value != nullptr)
            distinct.pushUniqueElement(it.current->value);
    }
    primitives.clear();
    for (NCollisionInterface* primitive : distinct)
        delete primitive;
}

bool NCollisionComponent::PingsOther(NCollisionInterface*, NCollisionInterface*)
{
    return true;
}

bool NCollisionComponent::BlocksOther(NCollisionInterface* self, NCollisionInterface*)
{
    const NCollisionComponent* const component = Resolve<NCollisionComponent>(self);
    // Blocking is entity-wide: every primitive of a component gives the same answer, and false
    // when self does not resolve to a collision component.
    return component != nullptr && component->blocker;
}

bool NCollisionComponent::OnHitByOther(NCollisionInterface* self, NCollisionInterface* other,
                                       const NCollisionResult&)
{
    static const NHashedString touchEvent("OnTouch");
    if (NCollisionComponent* const component = Resolve<NCollisionComponent>(self))
        component->RunEvent(touchEvent, component->GetHandle(), other != nullptr ? other->GetHandle() : NHandle());
    return true;
}
