#pragma once
// A hazard kills the player on touch; a spawner launches hazards of its own
// sprite and motion at a fixed rate.

#include "game/GameEntity.h"

class Hazard : public GameEntity
{
    N_RTTI_CLASS(Hazard, GameEntity)
};

class HazardSpawner : public GameEntity
{
    N_RTTI_CLASS(HazardSpawner, GameEntity)

public:
    // What each spawned hazard starts with.
    NVec3 launchVelocity;
    float grav = 0.0f;
    float lifetime = 0.0f;
    int bounces = 0;
    int animframes = 0;
    float animtime = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Seconds between spawns, and until the first one.
    float rate = 0.0f;
    float delay = 0.0f;
};
