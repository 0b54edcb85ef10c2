#pragma once
// The player: so far the run's fields the world reads (ranks, switches and
// abilities) and the down-jump timer; movement and rules complete it.

#include "core/NUtilVector.h"
#include "game/GameEntity.h"

#include <cstdint>

// A room by its coordinates.
struct POINT
{
    int32_t x = 0;
    int32_t y = 0;
};

class Player : public GameEntity
{
    N_RTTI_CLASS(Player, GameEntity)

public:
    // Ranks granted by rooms: they reveal hint tiles and titles.
    int wordRank = 0;
    int symbolRank = 0;
    int sigilRank = 0;
    // Abilities and the two switch colours.
    bool hasDoubleJump = false;
    bool hasWallJump = false;
    bool redOn = false;
    bool blueOn = false;
    float downJumpTimer = 0.0f;
    // The treasure collected, by number, and the rooms entered, as room
    // compilation records them.
    NUtilVector<int> treasureIds;
    NUtilVector<POINT> visitedRooms;
};
