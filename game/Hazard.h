#pragma once
// Hazards kill the player on touch. A Hazard is a room entity with a looping
// animation that may move in a straight line; a SpawnedHazard is launched by
// a HazardSpawner (HazardSpawner.h), flies, bounces a limited number of times
// and removes itself. So far both have their shape and sprite: their motion
// and their touch come with the hazards' rules.

#include "game/GameEntity.h"

class Hazard : public GameEntity
{
    N_RTTI_CLASS(Hazard, NEntity)

public:
    // Renderable, spatial, camera, collision and animation components; at
    // (160, 48) moving down at 32 pixels per second, a box of no size: the
    // definition replaces them.
    Hazard();

    // The hazard's own touch.
    static void OnCollision(NEntity* self, const NCollisionResult& result);
    // Keeps the sequence running pass after pass.
    static void OnAnimFinished(NEntity* entity);
};

class SpawnedHazard : public Hazard
{
    N_RTTI_CLASS(SpawnedHazard, Hazard)

public:
    // A hazard with a delete component, its own touch, 8 s to live and 2
    // bounces.
    SpawnedHazard();

    static void OnSpawnedHazardCollision(NEntity* self, const NCollisionResult& result);

    float lifetime = 8.0f;
    int bounces = 2;
};
