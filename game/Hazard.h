#pragma once
// Hazards kill the player on touch. A Hazard is a room entity with a looping
// animation that moves in a straight line by its velocity and rebounds from
// what stops it (room lines by their type); touching the player kills it. A
// SpawnedHazard is launched by a HazardSpawner (HazardSpawner.h): it flies
// under gravity, uses up one bounce on every wall, platform or player it
// touches, breaks with a hit effect when none are left, and removes itself
// without one when its lifetime ends or it leaves the room.

#include "game/GameEntity.h"

class Hazard : public GameEntity
{
    N_RTTI_CLASS(Hazard, NEntity)

public:
    // Renderable, spatial, camera, collision and animation components; at
    // (160, 48) moving down at 32 pixels per second, a box of no size: the
    // definition replaces them.
    Hazard();

    // For each hit of the hazard's own move: a player whose box pings the
    // hazard's dies; room lines and anything else are left alone.
    static void OnCollision(NEntity* self, const NCollisionResult& result);
    // Keeps the sequence running pass after pass.
    static void OnAnimFinished(NEntity* entity);

    // Game steps: the move; drawn frames: the interpolation.
    void Tick_CommitUpdate(float delta, unsigned char groups) override;
};

class SpawnedHazard : public Hazard
{
    N_RTTI_CLASS(SpawnedHazard, Hazard)

public:
    // A hazard with a delete component, its own touch, 8 s to live and 2
    // bounces.
    SpawnedHazard();

    // For each hit of its own move whose other side pings its box: the
    // player's touch first (a living player takes every bounce left and
    // dies; a dying one costs none), then one bounce. Once the hazard is
    // marked for deletion its hits do nothing.
    static void OnSpawnedHazardCollision(NEntity* self, const NCollisionResult& result);
    // Uses up one bounce; below 1 the hazard is marked for deletion and a hit
    // effect shows where it broke. Nothing once it is marked.
    void OnBounce();

    // The hazard's step; then, on game steps, the lifetime and the room's
    // bounds grown by the hazard's own scale.
    void Tick_CommitUpdate(float delta, unsigned char groups) override;

    float lifetime = 8.0f;
    int bounces = 2;
};
