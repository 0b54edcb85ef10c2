#include "entity/NDeleteComponent.h"

#include "core/NHandle.h"
#include "core/NText.h"
#include "entity/NEntity.h"

namespace
{
const NHashedString& DeadKey()
{
    static const NHashedString key("Dead");
    return key;
}

// The delete component of an entity, or null.
NDeleteComponent* DeleteComponentOf(NEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<NDeleteComponent>() : nullptr;
}
} // namespace

NDeleteComponent::NDeleteComponent() = default;

NDeleteComponent::~NDeleteComponent()
{
    if (owner == nullptr)
        return;
    // The other side of every link names this entity; take it out there. A
    // follower or leader whose own delete component is already gone took its
    // links with it, so a missing component here means nothing to undo.
    for (NEntity* follower : followers)
    {
        if (follower == owner)
            continue;
        if (NDeleteComponent* other = DeleteComponentOf(follower))
            other->following.removeElement(owner);
    }
    for (NEntity* leader : following)
    {
        if (leader == owner)
            continue;
        if (NDeleteComponent* other = DeleteComponentOf(leader))
            other->followers.removeElement(owner);
    }
}

void NDeleteComponent::MarkDeleted(bool permanentDeletion)
{
    deleted = true;
    permanent = permanentDeletion;
    if (owner != nullptr)
        owner->SetRenderableVisibility(false);
}

void NDeleteComponent::TryDelete(bool permanentDeletion)
{
    if (!deletable)
        return;
    MarkDeleted(permanentDeletion);
}

void NDeleteComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    const auto* dead = node.KeyValues.find(DeadKey());
    if (dead != nullptr && CompareIgnoringCase(dead->value.c_str(), "true") == 0 && deletable)
        MarkDeleted(true);
}

NHashedString NDeleteComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Delete");
    return tag;
}

void NDeleteComponent::CollateSerialData(NDefFileNode& node)
{
    if (deleted && permanent)
        node.KeyValues[DeadKey()] = NString("true");
}

void NDeleteComponent::AddFollower(NEntity* entity)
{
    NDeleteComponent* const other = DeleteComponentOf(entity);
    if (other == nullptr || other->deleteNotifyCallback == nullptr)
        return;
    followers.push(entity);
    other->following.push(owner);
}

void NDeleteComponent::RemoveFollower(NEntity* entity)
{
    NDeleteComponent* const other = DeleteComponentOf(entity);
    if (other == nullptr || other->deleteNotifyCallback == nullptr)
        return;
    followers.removeElement(entity);
    other->following.removeElement(owner);
}

void NDeleteComponent::NotifyFollowers()
{
    // A callback may run logic that destroys entities, this one included, so
    // the followers are held by handle and everything is found again after
    // every call.
    const NHandle self = GetHandle();
    NEntity* const deletedEntity = owner;
    NUtilVector<NHandle> toNotify;
    for (NEntity* follower : followers)
        toNotify.push(follower != nullptr ? follower->GetHandle() : NHandle());
    for (const NHandle& handle : toNotify)
    {
        if (self.Get() == nullptr)
            return;
        NEntity* const follower = Cast<NEntity>(handle.Get());
        NDeleteComponent* const other = DeleteComponentOf(follower);
        if (other != nullptr && other->deleteNotifyCallback != nullptr)
            other->deleteNotifyCallback(follower, deletedEntity);
    }
    if (self.Get() == nullptr)
        return;
    for (NEntity* leader : following)
    {
        if (NDeleteComponent* other = DeleteComponentOf(leader))
            other->followers.removeElement(owner);
    }
    // Both sides of those links are undone.
    following.clear();
}
