#pragma once
// A teleport moves the player to a room and position; its letter may spell a
// hidden room's code.

#include "game/GameEntity.h"

class Teleport : public GameEntity
{
    N_RTTI_CLASS(Teleport, GameEntity)

public:
    int destwx = 0;
    int destwy = 0;
    float destrx = 0.0f;
    float destry = 0.0f;
    int spare = 0;
    NString dynchar;
    bool dyndest = false;
};
