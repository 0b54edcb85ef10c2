#pragma once
// A platform that moves along its direction, and may crumble.

#include "game/GameEntity.h"

class Platform : public GameEntity
{
    N_RTTI_CLASS(Platform, GameEntity)

public:
    bool crumbles = false;
    int animframes = 0;
    float animtime = 0.0f;
};
