/*
 * Turns a definition's component tag into a component on an entity. A static table links each tag
 * word to a typed handler, wrapped by AsDefined so the map can store every handler under one
 * signature. DefaultCreation fills TagMap on first use, looks the tag up and runs the handler,
 * which gets the entity's component of its class or attaches a new one. Repeated or synonymous
 * tags on one entity therefore share a single component rather than stacking. An unknown tag or a
 * null entity yields null.
 */
#include "components/NDefaultCreationCallbacks.h"

#include "collision/NBasingComponent.h"
#include "collision/NCollisionComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NPusherComponent.h"
#include "collision/NSpatialComponent.h"
#include "collision/NWalkComponent.h"
#include "components/NAIComponent.h"
#include "components/NAllegianceComponent.h"
#include "components/NAnimComponent.h"
#include "components/NAudioComponent.h"
#include "components/NCameraComponent.h"
#include "components/NCheckpointComponent.h"
#include "components/NCollectComponent.h"
#include "components/NDialogConsumerComponent.h"
#include "components/NFacingComponent.h"
#include "components/NFrobComponent.h"
#include "components/NGUIDComponent.h"
#include "components/NHealthComponent.h"
#include "components/NInventoryComponent.h"
#include "components/NKnockbackComponent.h"
#include "components/NLifetimeComponent.h"
#include "components/NLightComponent.h"
#include "components/NManaComponent.h"
#include "components/NMeleeComponent.h"
#include "components/NNameComponent.h"
#include "components/NPickupComponent.h"
#include "components/NPopupComponent.h"
#include "components/NRenderableComponent.h"
#include "components/NRespawnComponent.h"
#include "components/NSPIComponent.h"
#include "components/NScriptComponent.h"
#include "components/NShadowComponent.h"
#include "components/NShieldComponent.h"
#include "components/NSpawnComponent.h"
#include "components/NSpriteComponent.h"
#include "components/NTimerComponent.h"
#include "entity/NDataComponent.h"
#include "entity/NDeleteComponent.h"
#include "entity/NDialogComponent.h"
#include "entity/NLocProxyComponent.h"
#include "entity/NEntity.h"

// Empty until the first DefaultCreation or TryInitMap fills it from Tags; ResetMap clears it.
NUtilMap<NDefaultCreationCallbacks::Handler, NHashedString> NDefaultCreationCallbacks::TagMap;

namespace
{
// Get-or-add: AddComponent hands back the entity's component of the class
// when it has one and attaches a new one otherwise.
template <class T>
T* GetOrAdd(NEntity* entity)
{
    // Because of that rule, a definition listing both "Physics" and "Jump" ends with one physics
    // component, and both calls return the same pointer.
    return entity != nullptr ? entity->AddComponent<T>() : nullptr;
}

// Each table handler as the map stores it: returning the defined-component base.
template <class T, T* (*handler)(NEntity*)>
NDefinedComponent* AsDefined(NEntity* entity)
{
    // The return converts T* to NDefinedComponent* implicitly, so listing a class that does not
    // derive from NDefinedComponent fails to compile rather than failing at run time.
    return handler(entity);
}

// One row of the tag table: the word and its wrapped handler.
struct TagEntry
{
    const char* tag;
    // Always an AsDefined instantiation, never a typed handler itself.
    NDefaultCreationCallbacks::Handler handler;
};

using C = NDefaultCreationCallbacks;

// The creation tags; several may name one component class.
const TagEntry Tags[] = {
    {"AI", &AsDefined<NAIComponent, &C::HandleAI>},
    {"Allegiance", &AsDefined<NAllegianceComponent, &C::HandleAllegiance>},
    {"Alleg", &AsDefined<NAllegianceComponent, &C::HandleAllegiance>},
    {"Anim", &AsDefined<NAnimComponent, &C::HandleAnim>},
    {"Animate", &AsDefined<NAnimComponent, &C::HandleAnim>},
    {"Animation", &AsDefined<NAnimComponent, &C::HandleAnim>},
    {"Audio", &AsDefined<NAudioComponent, &C::HandleAudio>},
    {"Base", &AsDefined<NBasingComponent, &C::HandleBasing>},
    {"Basing", &AsDefined<NBasingComponent, &C::HandleBasing>},
    {"Cam", &AsDefined<NCameraComponent, &C::HandleCamera>},
    {"Camera", &AsDefined<NCameraComponent, &C::HandleCamera>},
    {"Check", &AsDefined<NCheckpointComponent, &C::HandleCheckpoint>},
    {"Checkpoint", &AsDefined<NCheckpointComponent, &C::HandleCheckpoint>},
    {"Coll", &AsDefined<NCollisionComponent, &C::HandleCollision>},
    {"Collision", &AsDefined<NCollisionComponent, &C::HandleCollision>},
    {"Collide", &AsDefined<NCollisionComponent, &C::HandleCollision>},
    {"Data", &AsDefined<NDataComponent, &C::HandleData>},
    {"Delete", &AsDefined<NDeleteComponent, &C::HandleDelete>},
    {"Deletion", &AsDefined<NDeleteComponent, &C::HandleDelete>},
    {"DialogConsumer", &AsDefined<NDialogConsumerComponent, &C::HandleDialogConsumer>},
    {"DialogProvider", &AsDefined<NDialogProviderComponent, &C::HandleDialogProvider>},
    {"Facing", &AsDefined<NFacingComponent, &C::HandleFacing>},
    {"Frob", &AsDefined<NFrobComponent, &C::HandleFrob>},
    {"GUID", &AsDefined<NGUIDComponent, &C::HandleGUID>},
    {"Health", &AsDefined<NHealthComponent, &C::HandleHealth>},
    {"Inventory", &AsDefined<NInventoryComponent, &C::HandleInventory>},
    {"Knockback", &AsDefined<NKnockbackComponent, &C::HandleKnockback>},
    {"Lifetime", &AsDefined<NLifetimeComponent, &C::HandleLifetime>},
    {"Light", &AsDefined<NLightComponent, &C::HandleLight>},
    {"Loc", &AsDefined<NLocProxyComponent, &C::HandleLocProxy>},
    {"LocProxy", &AsDefined<NLocProxyComponent, &C::HandleLocProxy>},
    {"Mana", &AsDefined<NManaComponent, &C::HandleMana>},
    {"Melee", &AsDefined<NMeleeComponent, &C::HandleMelee>},
    {"Name", &AsDefined<NNameComponent, &C::HandleName>},
    {"Physics", &AsDefined<NPhysicsComponent, &C::HandlePhysics>},
    {"Jump", &AsDefined<NPhysicsComponent, &C::HandlePhysics>},
    {"Gravity", &AsDefined<NPhysicsComponent, &C::HandlePhysics>},
    {"Pickup", &AsDefined<NPickupComponent, &C::HandlePickup>},
    {"Popup", &AsDefined<NPopupComponent, &C::HandlePopup>},
    {"Pusher", &AsDefined<NPusherComponent, &C::HandlePusher>},
    {"Renderable", &AsDefined<NRenderableComponent, &C::HandleRenderable>},
    {"Render", &AsDefined<NRenderableComponent, &C::HandleRenderable>},
    {"Respawn", &AsDefined<NRespawnComponent, &C::HandleRespawn>},
    {"Script", &AsDefined<NScriptComponent, &C::HandleScript>},
    {"Shadow", &AsDefined<NShadowComponent, &C::HandleShadow>},
    {"Shield", &AsDefined<NShieldComponent, &C::HandleShield>},
    {"Space", &AsDefined<NSpatialComponent, &C::HandleSpatial>},
    {"Spatial", &AsDefined<NSpatialComponent, &C::HandleSpatial>},
    {"Spawn", &AsDefined<NSpawnComponent, &C::HandleSpawn>},
    {"SPI", &AsDefined<NSPIComponent, &C::HandleSPI>},
    {"Sprite", &AsDefined<NSpriteComponent, &C::HandleSprite>},
    {"Timer", &AsDefined<NTimerComponent, &C::HandleTimer>},
    {"Walk", &AsDefined<NWalkComponent, &C::HandleWalk>},
};
} // namespace

NDefinedComponent* NDefaultCreationCallbacks::DefaultCreation(NEntity* entity, NHashedString tag)
{
    // The map is filled before the entity check, so even a call with a null entity leaves the
    // table ready.
    TryInitMap();
    if (entity == nullptr)
        return nullptr;
    // A word outside the table gives null and leaves the entity unchanged.
    const Handler* const handler = TagMap(tag);
    if (handler == nullptr || *handler == nullptr)
        return nullptr;
    // The pointer comes back as the defined-component base, whether the component is new or was
    // already on the entity.
    return (*handler)(entity);
}

void NDefaultCreationCallbacks::TryInitMap()
{
    // Any entry counts as filled, so the rows are inserted only once until ResetMap.
    if (TagMap.count > 0)
        return;
    // Synonyms such as Cam and Camera insert the same handler under separate keys.
    for (const TagEntry& entry : Tags)
        TagMap.insert(entry.handler, NHashedString(entry.tag, false));
}

// After clearing, the next DefaultCreation refills the table, so a reset never leaves creation
// without tags.
void NDefaultCreationCallbacks::ResetMap() { TagMap.clear(); }

// Each handler below is the same get-or-add for its class; with a null entity it returns null and
// attaches nothing.
NAIComponent* NDefaultCreationCallbacks::HandleAI(NEntity* entity) { return GetOrAdd<NAIComponent>(entity); }
// Reached from both "Allegiance" and "Alleg".
NAllegianceComponent* NDefaultCreationCallbacks::HandleAllegiance(NEntity* entity) { return GetOrAdd<NAllegianceComponent>(entity); }
// Anim, Animate and Animation all land here; the "anim" action later plays animations through this
// component.
NAnimComponent* NDefaultCreationCallbacks::HandleAnim(NEntity* entity) { return GetOrAdd<NAnimComponent>(entity); }
NAudioComponent* NDefaultCreationCallbacks::HandleAudio(NEntity* entity) { return GetOrAdd<NAudioComponent>(entity); }
// The "pickup" action needs this component on the carrier, and "spawn" unbases every coin that has
// one.
NBasingComponent* NDefaultCreationCallbacks::HandleBasing(NEntity* entity) { return GetOrAdd<NBasingComponent>(entity); }
// Reached from "Cam" and "Camera"; only the component is attached here, and applying its
// definition data binds the camera.
NCameraComponent* NDefaultCreationCallbacks::HandleCamera(NEntity* entity) { return GetOrAdd<NCameraComponent>(entity); }
// The "checkpoint" action finds this component on the entity its line names.
NCheckpointComponent* NDefaultCreationCallbacks::HandleCheckpoint(NEntity* entity) { return GetOrAdd<NCheckpointComponent>(entity); }
NCollectComponent* NDefaultCreationCallbacks::HandleCollect(NEntity* entity) { return GetOrAdd<NCollectComponent>(entity); }
// Coll, Collision and Collide all create this; the "collision" action toggles it.
NCollisionComponent* NDefaultCreationCallbacks::HandleCollision(NEntity* entity) { return GetOrAdd<NCollisionComponent>(entity); }
NDataComponent* NDefaultCreationCallbacks::HandleData(NEntity* entity) { return GetOrAdd<NDataComponent>(entity); }
// Without this component the "delete" action leaves the entity alone.
NDeleteComponent* NDefaultCreationCallbacks::HandleDelete(NEntity* entity) { return GetOrAdd<NDeleteComponent>(entity); }
// The "initdialog" action shows conversations through this consumer.
NDialogConsumerComponent* NDefaultCreationCallbacks::HandleDialogConsumer(NEntity* entity) { return GetOrAdd<NDialogConsumerComponent>(entity); }
// Self's provider is what "initdialog" starts; without it the line stops.
NDialogProviderComponent* NDefaultCreationCallbacks::HandleDialogProvider(NEntity* entity) { return GetOrAdd<NDialogProviderComponent>(entity); }
NFacingComponent* NDefaultCreationCallbacks::HandleFacing(NEntity* entity) { return GetOrAdd<NFacingComponent>(entity); }
NFrobComponent* NDefaultCreationCallbacks::HandleFrob(NEntity* entity) { return GetOrAdd<NFrobComponent>(entity); }
NGUIDComponent* NDefaultCreationCallbacks::HandleGUID(NEntity* entity) { return GetOrAdd<NGUIDComponent>(entity); }
// The "damage" action reaches the entity only through this component.
NHealthComponent* NDefaultCreationCallbacks::HandleHealth(NEntity* entity) { return GetOrAdd<NHealthComponent>(entity); }
NInventoryComponent* NDefaultCreationCallbacks::HandleInventory(NEntity* entity) { return GetOrAdd<NInventoryComponent>(entity); }
NKnockbackComponent* NDefaultCreationCallbacks::HandleKnockback(NEntity* entity) { return GetOrAdd<NKnockbackComponent>(entity); }
NLifetimeComponent* NDefaultCreationCallbacks::HandleLifetime(NEntity* entity) { return GetOrAdd<NLifetimeComponent>(entity); }
NLightComponent* NDefaultCreationCallbacks::HandleLight(NEntity* entity) { return GetOrAdd<NLightComponent>(entity); }
// Reached from "Loc" and "LocProxy".
NLocProxyComponent* NDefaultCreationCallbacks::HandleLocProxy(NEntity* entity) { return GetOrAdd<NLocProxyComponent>(entity); }
NManaComponent* NDefaultCreationCallbacks::HandleMana(NEntity* entity) { return GetOrAdd<NManaComponent>(entity); }
NMeleeComponent* NDefaultCreationCallbacks::HandleMelee(NEntity* entity) { return GetOrAdd<NMeleeComponent>(entity); }
NNameComponent* NDefaultCreationCallbacks::HandleName(NEntity* entity) { return GetOrAdd<NNameComponent>(entity); }
// Physics, Jump and Gravity all resolve to this one component; "initphysics" sets its constants,
// "rest" marks it carried and "spawn" sets a coin's bounce count.
NPhysicsComponent* NDefaultCreationCallbacks::HandlePhysics(NEntity* entity) { return GetOrAdd<NPhysicsComponent>(entity); }
// The "pickup" action finds the item through self's pickup component.
NPickupComponent* NDefaultCreationCallbacks::HandlePickup(NEntity* entity) { return GetOrAdd<NPickupComponent>(entity); }
NPopupComponent* NDefaultCreationCallbacks::HandlePopup(NEntity* entity) { return GetOrAdd<NPopupComponent>(entity); }
NPusherComponent* NDefaultCreationCallbacks::HandlePusher(NEntity* entity) { return GetOrAdd<NPusherComponent>(entity); }
// Renderable and Render both land here; the "render" action shows or hides it.
NRenderableComponent* NDefaultCreationCallbacks::HandleRenderable(NEntity* entity) { return GetOrAdd<NRenderableComponent>(entity); }
// The "respawn" action passes this component to the static Respawn.
NRespawnComponent* NDefaultCreationCallbacks::HandleRespawn(NEntity* entity) { return GetOrAdd<NRespawnComponent>(entity); }
// The "run" action calls functions by name on this component.
NScriptComponent* NDefaultCreationCallbacks::HandleScript(NEntity* entity) { return GetOrAdd<NScriptComponent>(entity); }
// The "rest" action makes this shadow static.
NShadowComponent* NDefaultCreationCallbacks::HandleShadow(NEntity* entity) { return GetOrAdd<NShadowComponent>(entity); }
NShieldComponent* NDefaultCreationCallbacks::HandleShield(NEntity* entity) { return GetOrAdd<NShieldComponent>(entity); }
// Space and Spatial both land here; "spawn" positions and launches coins through this component.
NSpatialComponent* NDefaultCreationCallbacks::HandleSpatial(NEntity* entity) { return GetOrAdd<NSpatialComponent>(entity); }
NSpawnComponent* NDefaultCreationCallbacks::HandleSpawn(NEntity* entity) { return GetOrAdd<NSpawnComponent>(entity); }
NSPIComponent* NDefaultCreationCallbacks::HandleSPI(NEntity* entity) { return GetOrAdd<NSPIComponent>(entity); }
NSpriteComponent* NDefaultCreationCallbacks::HandleSprite(NEntity* entity) { return GetOrAdd<NSpriteComponent>(entity); }
// The "timer" action starts, stops, resets and pauses timers on this component.
NTimerComponent* NDefaultCreationCallbacks::HandleTimer(NEntity* entity) { return GetOrAdd<NTimerComponent>(entity); }
// Last row of the table; a definition's "Walk" tag adds one here.
NWalkComponent* NDefaultCreationCallbacks::HandleWalk(NEntity* entity) { return GetOrAdd<NWalkComponent>(entity); }
