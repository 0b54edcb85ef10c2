#pragma once
// NDeleteComponent: how an entity is asked to go. A request only marks the
// entity and hides it; the application's sweep at the end of the fixed step
// destroys marked entities. A permanent deletion is written into the entity's
// saved state, so the same entity is not built again. The component also keeps
// follower links: entities that want a callback when this one is deleted.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "entity/NSerialComponent.h"

class NEntity;

class NDeleteComponent : public NSerialComponent
{
    N_RTTI_CLASS(NDeleteComponent, NSerialComponent)

public:
    // (follower, deleted entity): told that an entity the follower follows is deleted.
    using DeleteNotifyCallback = void (*)(NEntity* follower, NEntity* deleted);

    NDeleteComponent();
    // Unlinks this entity from every entity it follows or is followed by, so
    // no link to it outlives it (however the entity is destroyed).
    ~NDeleteComponent() override;

    // Marks the entity for the next sweep and hides it; `permanent` decides
    // whether the deletion is remembered in the saved state. Ignored while
    // the component is not deletable.
    void TryDelete(bool permanent);

    // Event children first, then "Dead" = "true" (any letter case) marks the
    // entity permanently deleted.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // "Dead" = "true" when the deletion is permanent; nothing otherwise.
    void CollateSerialData(NDefFileNode& node) override;

    virtual void SetDeleteNotifyCallback(DeleteNotifyCallback callback) { deleteNotifyCallback = callback; }
    virtual DeleteNotifyCallback GetDeleteNotifyCallback() const { return deleteNotifyCallback; }

    // Links entity as a follower of this component's entity. Needs a follower
    // with a delete component whose callback is set; duplicates are allowed.
    void AddFollower(NEntity* entity);
    // Undoes one such link.
    void RemoveFollower(NEntity* entity);
    // Calls every follower's callback, then unlinks this entity from the
    // entities it follows. The sweep calls it just before destroying the entity.
    void NotifyFollowers();

    bool IsDeleted() const { return deleted; }
    bool IsPermanent() const { return permanent; }

    // Entities to notify when this entity is deleted, and entities in whose
    // followers this entity stands. Not owning; every entry is removed on
    // both sides before either entity's delete component goes away.
    NUtilVector<NEntity*> followers;
    NUtilVector<NEntity*> following;
    DeleteNotifyCallback deleteNotifyCallback = nullptr;
    // Marked for destruction by the next sweep; never cleared.
    bool deleted = false;
    // Requests are honoured only while set; nothing in the engine clears it.
    bool deletable = true;
    // The deletion is remembered in the saved state.
    bool permanent = false;

private:
    void MarkDeleted(bool permanentDeletion);
};
