#pragma once
// NBasingComponent: which entity stands on which. A base (a moving platform,
// a holder) keeps the list of entities based on it; a child keeps its base.
// Landing on a base makes the link, the base's fixed step carries its
// children, and jumping, landing elsewhere, spawning and deletion end it.
// Held items are children with the held flag set: they are pulled to the hold
// distance instead of being swept along.
//
// The links are plain pointers kept on both sides: an entity is on its base's
// children exactly while its base is that entity. Destroying either side's
// component unlinks both sides (without events), so no link outlives an entity.

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NCollisionResult;
class NEntity;

class NBasingComponent : public NSerialComponent
{
    N_RTTI_CLASS(NBasingComponent, NSerialComponent)

public:
    // (owner entity, its base): called by PostBaseMoved.
    using BaseMovedCallback = void (*)(NEntity* owner, NEntity* base);

    // A surface bases a child only when its normal points this close to up.
    static constexpr float BasingCosine = 0.8f;

    NBasingComponent();
    // Takes this entity off its base and its children off it, silently.
    ~NBasingComponent() override;

    // Event children first; then "Role" ("parent" or "child", any case) and
    // "Impart" (a number).
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Appends e and runs "OnBased" (this, e) unless e is already a child.
    void TryAddChild(NEntity* e);
    // Removes e and runs "OnUnbased" (this, e) when e is a child.
    void TryRemoveChild(NEntity* e);
    // Leaves the base when there is one and (force or not held); answers
    // whether it left.
    bool TryUnbase(bool force);
    // Every child present when the call starts leaves as by TryUnbase(force).
    void TryUnbaseChildren(bool force);
    // child rests on parent when both roles allow it and normal (from the
    // parent's surface towards the child) points up by more than
    // BasingCosine. Answers whether the pair qualified; a parent that is gone
    // or marked for deletion changes nothing.
    static bool TryBasingCollision(NBasingComponent* child, NBasingComponent* parent, const NVec3& normal);
    // Tries a on b along the contact's response normal, then b on a along
    // its reverse.
    static void ResolveBasingCollision(NBasingComponent* a, NBasingComponent* b, const NCollisionResult& result);
    // Bases this entity on the target's entity without the role and normal tests.
    void TryBaseOn(NHandle target);
    // Calls the base-moved callback with (owner, base) when set.
    void PostBaseMoved();

    void SetBaseMovedCallback(BaseMovedCallback callback) { baseMovedCallback = callback; }
    BaseMovedCallback GetBaseMovedCallback() const { return baseMovedCallback; }

    // Entities based on this one; not owning.
    NUtilVector<NEntity*> children;
    // The entity this one is based on; not owning.
    NEntity* base = nullptr;
    // Carried at a distance (a held item): detached only by a forced unbase,
    // pulled to the hold distance instead of swept.
    bool held = false;
    // For a held entity, its length is the distance kept from the base.
    NVec3 holdOffset;
    // May serve as a base.
    bool isParent = false;
    // May be based on another entity.
    bool isChild = false;
    // Share of this base's upward velocity given to an entity jumping off it.
    float impart = 0.0f;
    BaseMovedCallback baseMovedCallback = nullptr;

private:
    // Makes the parent's entity this entity's base (the steps after the tests).
    static void LinkToParent(NBasingComponent* child, NBasingComponent* parent);
};
