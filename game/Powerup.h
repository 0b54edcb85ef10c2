#pragma once
// A power-up grants an ability, flips a switch, or ends the game.

#include "game/GameEntity.h"

class Powerup : public GameEntity
{
    N_RTTI_CLASS(Powerup, GameEntity)

public:
    enum Kind
    {
        Other = 0,
        DoubleJump = 1,
        WallJump = 2,
        RedSwitch = 3,
        BlueSwitch = 4,
        AntiRedSwitch = 5,
        AntiBlueSwitch = 6,
        WinOrb = 7,
        LoseOrb = 8,
    };
    int kind = Other;
};
