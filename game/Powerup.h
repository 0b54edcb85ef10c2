#pragma once
// A power-up: a room entity that animates in a loop until the player takes
// it. Its kind says what taking it does (the player's rules): an ability, a
// switch colour, or one of the two endings.

#include "core/NString.h"
#include "game/GameEntity.h"

class Powerup : public GameEntity
{
    N_RTTI_CLASS(Powerup, NEntity)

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

    // The kind a definition's subtype names, matched exactly (case
    // included); Other for any other text.
    static int KindFromSubtype(const NString& subtype);

    // Renderable, spatial, camera, collision, delete and animation
    // components; the sprite (16, 16) and box half-size (8, 8) that the
    // definition replaces.
    Powerup();

    // Keeps the sequence running pass after pass.
    static void OnAnimFinished(NEntity* entity);

    int kind = Other;
};
