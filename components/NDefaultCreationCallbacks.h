#pragma once
// NDefaultCreationCallbacks: the engine's creation callback. A definition
// child's tag names the component that takes its data; this table says which
// class each tag stands for (several short forms and synonyms may name one
// class) and puts that component on the entity. Every handler is get-or-add:
// it hands back the entity's component of its class when there is one, so a
// definition never makes two components of one class, and later children add
// their data to the one component in child order.
//
// The gameplay hooks register DefaultCreation with the definition applicator
// at start-up as its only creation callback. Main thread only.

#include "core/NHashedString.h"
#include "core/NUtilMap.h"

class NAIComponent;
class NAllegianceComponent;
class NAnimComponent;
class NAudioComponent;
class NBasingComponent;
class NCameraComponent;
class NCheckpointComponent;
class NCollectComponent;
class NCollisionComponent;
class NDataComponent;
class NDefinedComponent;
class NDeleteComponent;
class NDialogConsumerComponent;
class NDialogProviderComponent;
class NEntity;
class NFacingComponent;
class NFrobComponent;
class NGUIDComponent;
class NHealthComponent;
class NInventoryComponent;
class NKnockbackComponent;
class NLifetimeComponent;
class NLightComponent;
class NLocProxyComponent;
class NManaComponent;
class NMeleeComponent;
class NNameComponent;
class NPhysicsComponent;
class NPickupComponent;
class NPopupComponent;
class NPusherComponent;
class NRenderableComponent;
class NRespawnComponent;
class NScriptComponent;
class NShadowComponent;
class NShieldComponent;
class NSpatialComponent;
class NSpawnComponent;
class NSPIComponent;
class NSpriteComponent;
class NTimerComponent;
class NWalkComponent;

class NDefaultCreationCallbacks
{
public:
    using Handler = NDefinedComponent* (*)(NEntity* entity);

    // Creation tag (interned without case) to handler; filled on the first
    // lookup and kept until exit.
    static NUtilMap<Handler, NHashedString> TagMap;

    // The creation callback: the component the tag stands for, got or added on
    // entity; null for a tag the table does not hold or a null entity.
    static NDefinedComponent* DefaultCreation(NEntity* entity, NHashedString tag);
    // Fills TagMap when it is empty; a filled table is left alone.
    static void TryInitMap();
    // Empties TagMap so that the next lookup fills it afresh (tests).
    static void ResetMap();

    static NAIComponent* HandleAI(NEntity* entity);
    static NAllegianceComponent* HandleAllegiance(NEntity* entity);
    static NAnimComponent* HandleAnim(NEntity* entity);
    static NAudioComponent* HandleAudio(NEntity* entity);
    static NBasingComponent* HandleBasing(NEntity* entity);
    static NCameraComponent* HandleCamera(NEntity* entity);
    static NCheckpointComponent* HandleCheckpoint(NEntity* entity);
    // No tag leads here: definitions never make a collect component.
    static NCollectComponent* HandleCollect(NEntity* entity);
    static NCollisionComponent* HandleCollision(NEntity* entity);
    static NDataComponent* HandleData(NEntity* entity);
    static NDeleteComponent* HandleDelete(NEntity* entity);
    static NDialogConsumerComponent* HandleDialogConsumer(NEntity* entity);
    static NDialogProviderComponent* HandleDialogProvider(NEntity* entity);
    static NFacingComponent* HandleFacing(NEntity* entity);
    static NFrobComponent* HandleFrob(NEntity* entity);
    static NGUIDComponent* HandleGUID(NEntity* entity);
    static NHealthComponent* HandleHealth(NEntity* entity);
    static NInventoryComponent* HandleInventory(NEntity* entity);
    static NKnockbackComponent* HandleKnockback(NEntity* entity);
    static NLifetimeComponent* HandleLifetime(NEntity* entity);
    static NLightComponent* HandleLight(NEntity* entity);
    static NLocProxyComponent* HandleLocProxy(NEntity* entity);
    static NManaComponent* HandleMana(NEntity* entity);
    static NMeleeComponent* HandleMelee(NEntity* entity);
    static NNameComponent* HandleName(NEntity* entity);
    static NPhysicsComponent* HandlePhysics(NEntity* entity);
    static NPickupComponent* HandlePickup(NEntity* entity);
    static NPopupComponent* HandlePopup(NEntity* entity);
    static NPusherComponent* HandlePusher(NEntity* entity);
    static NRenderableComponent* HandleRenderable(NEntity* entity);
    static NRespawnComponent* HandleRespawn(NEntity* entity);
    static NScriptComponent* HandleScript(NEntity* entity);
    static NShadowComponent* HandleShadow(NEntity* entity);
    static NShieldComponent* HandleShield(NEntity* entity);
    static NSpatialComponent* HandleSpatial(NEntity* entity);
    static NSpawnComponent* HandleSpawn(NEntity* entity);
    static NSPIComponent* HandleSPI(NEntity* entity);
    static NSpriteComponent* HandleSprite(NEntity* entity);
    static NTimerComponent* HandleTimer(NEntity* entity);
    static NWalkComponent* HandleWalk(NEntity* entity);
};
