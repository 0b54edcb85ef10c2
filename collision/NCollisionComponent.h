#pragma once
// NCollisionComponent: an entity's collision primitives, filed by name (the
// main one, which the swept move moves, under the null name), and its
// entity-wide collision settings: the filter mask its queries sweep with and
// whether its primitives block others. It builds a box from a definition,
// wires the primitives so that a touch runs the entity's "OnTouch" event, and
// switches them on and off together, reporting the overlaps found when
// collision comes on to both sides as touches.
//
// The component owns the primitives filed in it: they are deleted on
// DeletePrimitives, when a definition replaces the main box, and at the
// latest when the component is destroyed, so none is left in the collision
// world once its entity is gone.

#include <cstdint>

#include "collision/NCollisionInterface.h"
#include "collision/NCollisionResult.h"
#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NUtilMap.h"
#include "entity/NSerialComponent.h"

class NCollisionComponent : public NSerialComponent
{
    N_RTTI_CLASS(NCollisionComponent, NSerialComponent)

public:
    NCollisionComponent();
    // Deletes the primitives still filed here.
    ~NCollisionComponent() override;

    // Event children first; then "Sweep" (hexadecimal mask), "Blocker"
    // ("True" in any case) and the first "Primitive" child: "Type" "Box"
    // builds the main box from "Extents"/"Vector" (replacing and deleting the
    // one filed before), then "Filter" and "Response" adjust the main primitive.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Enables or disables every primitive, in key order. On enabling, every
    // overlap of a primitive that has a controller is reported to both sides
    // as a touch (hit-other on this side, hit-me on the other).
    void SetCollision(bool enable);
    // The response type of every primitive, in key order.
    void SetCollisionResponse(CollisionResponse type);
    // Files the primitive under the name, replacing (not deleting) the one
    // filed there before. The component owns it from now on.
    void AddPrimitive(NCollisionInterface* primitive, NHashedString name);
    // The primitive filed under the name, or null; adds no entry.
    NCollisionInterface* GetPrimitiveByName(NHashedString name);
    // Deletes every primitive (each leaves the collision world) and empties the map.
    void DeletePrimitives();

    // Responds callback of the component's primitives: always true.
    static bool PingsOther(NCollisionInterface* self, NCollisionInterface* other);
    // Blocks callback: the blocker flag of self's collision component.
    static bool BlocksOther(NCollisionInterface* self, NCollisionInterface* other);
    // Hit-other and hit-me callback: runs "OnTouch" on self's collision
    // component with the touching primitive as other. Answers true.
    static bool OnHitByOther(NCollisionInterface* self, NCollisionInterface* other,
                             const NCollisionResult& result);

    // Filter mask of the entity's queries: its swept moves and the overlap
    // test of SetCollision.
    uint32_t sweepMask = 0xFFFFFFFFu;
    // Whether the component's primitives block movers.
    bool blocker = false;
    // Name to primitive, owned; walked in ascending key order.
    NUtilMap<NCollisionInterface*, NHashedString> primitives;
};
