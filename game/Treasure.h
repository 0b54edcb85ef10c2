#pragma once
// A treasure the player collects; its kind picks its colour.

#include "game/GameEntity.h"

class Treasure : public GameEntity
{
    N_RTTI_CLASS(Treasure, GameEntity)

public:
    enum Kind
    {
        Blue = 0,
        Red = 1,
        Gold = 2,
        Heart = 3,
    };
    int kind = Gold;
    // The treasure's number in the world, given when its room is compiled.
    int id = 0;
};
