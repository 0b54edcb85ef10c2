/*
 * Implements both sides of frobbing. Update calls FindBestFrobbable, which sweeps the seeker's
 * named probe primitive through the shared octree and keeps the first contact's entity only when
 * it has a frob component and both CanFrob on the seeker and CanBeFrobbedBy on the candidate
 * agree. The result is kept as a handle in target, which Frob and Render resolve again, so a
 * target destroyed between steps gives false or draws nothing. Probe result lists come from a
 * scratch stack, one per nesting depth, so a callback that probes again never overwrites the list
 * a running probe is using.
 */
#include "components/NFrobComponent.h"

#include <cmath>

#include "app/NBaseGame.h"
#include "collision/NCollisionComponent.h"
#include "collision/NCollisionResult.h"
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NFacingComponent.h"
#include "core/NColor.h"
#include "core/NScratchStack.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"
#include "render/NFont.h"

namespace
{
// One result list per nesting depth of running probes: a callback or a
// controller reached from inside a probe may start another one, which then
// works on a list of its own. Kept for reuse, so probes stop allocating once
// the deepest nesting has been seen.
NScratchStack<NUtilVector<NCollisionResult>>& ProbeLists()
{
    // A function-local static, built on first use and shared by every frob component.
    static NScratchStack<NUtilVector<NCollisionResult>> lists;
    return lists;
}

// The entity a contact belongs to: the primitive's controller's collision
// owner's entity; null at any missing link.
NEntity* ContactEntity(const NCollisionResult& contact)
{
    // Each link is checked because a contact may come from a primitive without a controller, or
    // from a controller whose collision owner is not a component.
    if (contact.other == nullptr)
        return nullptr;
    NCollisionInterfaceController* const controller = contact.other->GetController();
    NRTTIBase* const collisionOwner = controller != nullptr ? controller->GetCollisionOwner() : nullptr;
    const NComponent* const component = Cast<NComponent>(collisionOwner);
    return component != nullptr ? component->owner : nullptr;
}

const NHashedString& OnFrobbedEvent()
{
    // Built once and returned by reference, so FrobbedBy does not build the name again on each
    // call.
    static const NHashedString name("OnFrobbed");
    return name;
}
} // namespace

NFrobComponent::NFrobComponent() = default;
NFrobComponent::~NFrobComponent() = default;

NHashedString NFrobComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Frob");
    return tag;
}

void NFrobComponent::CollateSerialData(NDefFileNode&) {}

bool NFrobComponent::CanFrob(NHandle candidate)
{
    // No callback means permission; with one, the owner entity (possibly null) and the candidate
    // handle are passed as given.
    return canFrob == nullptr || canFrob(owner, candidate);
}

bool NFrobComponent::CanBeFrobbedBy(NHandle seeker)
{
    return canBeFrobbedBy == nullptr || canBeFrobbedBy(owner, seeker);
}

void NFrobComponent::FrobbedBy(NHandle seeker)
{
    // The callback runs before the event, so the event's handlers see whatever it changed.
    if (onFrobbed != nullptr)
        onFrobbed(owner, seeker);
    NRTTIBase* const other = seeker.Get();
    // Self is this component's handle, not the entity's; the seeker is resolved and its handle
    // rebuilt, so a seeker destroyed meanwhile arrives as the null handle.
    RunEvent(OnFrobbedEvent(), GetHandle(), other != nullptr ? other->GetHandle() : NHandle());
}

NHandle NFrobComponent::FindBestFrobbable()
{
    NCollisionComponent* const collision = Resolve<NCollisionComponent>(this);
    NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this);
    const NFacingComponent* const facing = Resolve<NFacingComponent>(this);
    // Without a collision component, or without a primitive filed under probeName, there is
    // nothing to sweep and no target is found.
    NCollisionInterface* const probe = collision != nullptr ? collision->GetPrimitiveByName(probeName) : nullptr;
    if (spatial == nullptr || facing == nullptr || probe == nullptr)
        return NHandle();
    // along is a sign: -1 for left, +1 for right, 0 for none or any other value, which makes the
    // sweep end where it starts.
    float along = 0.0f;
    if (facing->facing == NFacingComponent::Facing_Left)
        along = -1.0f;
    else if (facing->facing == NFacingComponent::Facing_Right)
        along = 1.0f;

    // The lease holds one list from the scratch stack for this call and gives it back when it
    // leaves scope, on each early return too.
    NScratchStack<NUtilVector<NCollisionResult>>::Lease lease(ProbeLists());
    NUtilVector<NCollisionResult>& results = lease.Get();
    results.setFixed(true);
    // The leased list may still hold contacts from an earlier probe at this depth, so it is
    // emptied first.
    results.count = 0;
    NGameOctree* const world = NGameOctree::GetInstance();
    const NVec3 start = spatial->current.position;
    const uint32_t flags = 1;
    const uint32_t mask = probeBlockMask;
    // Example: reach 1.0 facing left sweeps from start to start + (-1, 0, 0). When Sweep answers
    // true, its results are discarded and the overlap at the start position decides; with no
    // overlap there either, there is no target.
    if (world->Sweep(results, probe, start, start + NVec3(reach * along, 0.0f, 0.0f), flags, mask))
    {
        results.count = 0;
        if (!world->Intersects(results, probe, start, flags, mask))
            return NHandle();
    }
    // Only the first contact is read; anything behind it is ignored.
    NEntity* const candidate = ContactEntity(results[0]);
    // Emptied as soon as the contact is read, so the list is left empty for the next probe at this
    // depth.
    results.count = 0;
    NFrobComponent* const other = candidate != nullptr ? candidate->GetComponent<NFrobComponent>() : nullptr;
    if (other == nullptr)
        return NHandle();
    // Handles, not pointers, are carried into the callbacks; the seeker's handle is null when this
    // component has no owner.
    const NHandle candidateHandle = candidate->GetHandle();
    const NHandle seekerHandle = owner != nullptr ? owner->GetHandle() : NHandle();
    // The seeker's callback may end the candidate: its component is looked up again.
    if (!CanFrob(candidateHandle))
        return NHandle();
    // A candidate that CanFrob destroyed resolves to null here and gives no target.
    NEntity* const stillThere = Cast<NEntity>(candidateHandle.Get());
    NFrobComponent* const asked = stillThere != nullptr ? stillThere->GetComponent<NFrobComponent>() : nullptr;
    if (asked == nullptr || !asked->CanBeFrobbedBy(seekerHandle))
        return NHandle();
    return candidateHandle;
}

void NFrobComponent::Update()
{
    // The whole probe runs on each call; a null result clears the previous target.
    target = FindBestFrobbable();
}

bool NFrobComponent::Frob()
{
    NEntity* const entity = Cast<NEntity>(target.Get());
    if (entity == nullptr)
        return false;
    // A live target that has lost its frob component is not told, yet Frob still answers true.
    if (NFrobComponent* const reacting = entity->GetComponent<NFrobComponent>())
        reacting->FrobbedBy(owner != nullptr ? owner->GetHandle() : NHandle());
    return true;
}

void NFrobComponent::Render()
{
    NEntity* const entity = Cast<NEntity>(target.Get());
    if (entity == nullptr)
        return;
    // The camera comes from the seeker's side, the position from the target's spatial component.
    const NCameraComponent* const cameraComponent = Resolve<NCameraComponent>(this);
    const NCamera* const camera = cameraComponent != nullptr ? cameraComponent->camera : nullptr;
    const NSpatialComponent* const spatial = Resolve<NSpatialComponent>(entity);
    NBaseGame* const game = NBaseGame::GetInstance();
    NFont* const font = game != nullptr ? game->GetDefaultInGameFont() : nullptr;
    if (camera == nullptr || spatial == nullptr || font == nullptr)
        return;
    static const NHashedString group("Gameplay");
    static const NHashedString control("Interact");
    // Set on every drawn frame before reading, so the text follows the "Interact" control of the
    // "Gameplay" group.
    prompt.Set(group, control, false);
    const NString& text = prompt.GetString(nullptr);
    const int length = text.GetLength();
    // An empty prompt draws nothing and is never measured.
    if (length <= 0)
        return;
    float width = 0.0f;
    float height = 0.0f;
    // width and height receive the measured size, which then centres the text.
    font->MeasureText(text.c_str(), length, width, height, 1.0f, 1.0f, 0.0f, 0.0f, length);
    const NVec3& at = spatial->render.position;
    const NVec3& eye = camera->getPos();
    // Positions are taken relative to the camera, offset by fixed amounts and floored; example:
    // at.x 300, eye.x 200, width 40 gives floor(100 + 128 - 20) = 208, and at.y 150, eye.y 100,
    // height 8 gives floor(50 + 112 - 16 - 4) = 142.
    const float x = std::floor(at.x - eye.x + 128.0f - width * 0.5f);
    const float y = std::floor(at.y - eye.y + 112.0f - 16.0f - height * 0.5f);
    const NColor8 white(255, 255, 255, 255);
    font->DrawShadowedText(text.c_str(), length, x, y, 1.0f, 1.0f, white, white, false, 0.0f, 0.0f, 1.0f, 1.0f);
}
