#pragma once
// The definition tags of the engine's creation callback, each with the
// component class it makes and the tag under which that class files its
// saved state, written out independently of the callback's own table.

namespace creation_tags
{
struct TagCase
{
    const char* tag;
    const char* className;
    const char* serialTag; // null: not a serial component
};

// Every creation tag with the class it gives and that class's serial tag.
inline const TagCase Tags[] = {
    {"AI", "NAIComponent", "AI"},
    {"Allegiance", "NAllegianceComponent", "Allegiance"},
    {"Alleg", "NAllegianceComponent", "Allegiance"},
    {"Anim", "NAnimComponent", "Anim"},
    {"Animate", "NAnimComponent", "Anim"},
    {"Animation", "NAnimComponent", "Anim"},
    {"Audio", "NAudioComponent", "Audio"},
    {"Base", "NBasingComponent", "Basing"},
    {"Basing", "NBasingComponent", "Basing"},
    {"Cam", "NCameraComponent", "Camera"},
    {"Camera", "NCameraComponent", "Camera"},
    {"Check", "NCheckpointComponent", "Checkpoint"},
    {"Checkpoint", "NCheckpointComponent", "Checkpoint"},
    {"Coll", "NCollisionComponent", "Collision"},
    {"Collision", "NCollisionComponent", "Collision"},
    {"Collide", "NCollisionComponent", "Collision"},
    {"Data", "NDataComponent", "Data"},
    {"Delete", "NDeleteComponent", "Delete"},
    {"Deletion", "NDeleteComponent", "Delete"},
    {"DialogConsumer", "NDialogConsumerComponent", "DialogConsumer"},
    {"DialogProvider", "NDialogProviderComponent", "DialogProvider"},
    {"Facing", "NFacingComponent", "Facing"},
    {"Frob", "NFrobComponent", "Frob"},
    {"GUID", "NGUIDComponent", nullptr},
    {"Health", "NHealthComponent", "Health"},
    {"Inventory", "NInventoryComponent", "Inventory"},
    {"Knockback", "NKnockbackComponent", "Knockback"},
    {"Lifetime", "NLifetimeComponent", "Lifetime"},
    {"Light", "NLightComponent", "Light"},
    {"Loc", "NLocProxyComponent", "LocProxy"},
    {"LocProxy", "NLocProxyComponent", "LocProxy"},
    {"Mana", "NManaComponent", "Mana"},
    {"Melee", "NMeleeComponent", "Melee"},
    {"Name", "NNameComponent", "Name"},
    {"Physics", "NPhysicsComponent", "Physics"},
    {"Jump", "NPhysicsComponent", "Physics"},
    {"Gravity", "NPhysicsComponent", "Physics"},
    {"Pickup", "NPickupComponent", "Pickup"},
    {"Popup", "NPopupComponent", "Popup"},
    {"Pusher", "NPusherComponent", "Pusher"},
    {"Renderable", "NRenderableComponent", "Renderable"},
    {"Render", "NRenderableComponent", "Renderable"},
    {"Respawn", "NRespawnComponent", "Respawn"},
    {"Script", "NScriptComponent", "Script"},
    {"Shadow", "NShadowComponent", "Shadow"},
    {"Shield", "NShieldComponent", "Shield"},
    {"Space", "NSpatialComponent", "Spatial"},
    {"Spatial", "NSpatialComponent", "Spatial"},
    {"Spawn", "NSpawnComponent", "Spawn"},
    {"SPI", "NSPIComponent", "SPI"},
    {"Sprite", "NSpriteComponent", "Sprite"},
    {"Timer", "NTimerComponent", "Timer"},
    {"Walk", "NWalkComponent", "Walk"},
};

} // namespace creation_tags
