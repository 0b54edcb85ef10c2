#pragma once
// A teleport: a room entity that animates in a loop and, touched by the
// player, moves it to its destination room and position; its letter, taken
// in turn with others, may spell a hidden room's code. The player's rules
// do the moving; the teleport only carries the data.

#include "core/NString.h"
#include "game/GameEntity.h"

class Teleport : public GameEntity
{
    N_RTTI_CLASS(Teleport, NEntity)

public:
    // Renderable, spatial, camera, collision and animation components; the
    // sprite (16, 24) and box half-size (8, 12) that the definition replaces.
    Teleport();

    // Keeps the sequence running pass after pass.
    static void OnAnimFinished(NEntity* entity);

    // The room and the position in it the teleport leads to.
    int destRoom[2] = {0, 0};
    float destPos[3] = {0.0f, 0.0f, 0.0f};
    // The letter it adds to the player's letters; " " clears them.
    NString dynChar;
    // The destination is chosen by the letters collected.
    bool dynDest = false;
};
