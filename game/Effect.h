#pragma once
// Effect: the one-shot picture behind every visual flourish of the game
// (landing dust, the teleport flash, pickups, the save icon, a hazard
// breaking). It shows exactly one pass of its animation, then hides and
// marks itself for the game's sweep at the end of the next fixed step. It
// takes no part in collisions.
//
// Every effect is made by Spawn from one of the looks below and lives in
// the game's dynamic entities, so a room change removes it too.

#include "core/NVecMath.h"
#include "game/GameEntity.h"

class Effect : public GameEntity
{
    N_RTTI_CLASS(Effect, NEntity)

public:
    // What an effect shows: its sheet (and the "ega_" twin beside it), the
    // texture name, its size in pixels, and one pass of so many frames in so
    // many seconds.
    struct Look
    {
        const char* file;
        const char* textureName;
        NVec3 scale;
        int frames;
        float seconds;
    };
    static const Look LandingDust;
    static const Look TeleportFlash;
    static const Look Pickup;
    static const Look TreasureGrab;
    static const Look SaveIcon;
    static const Look HazardBreak;

    // A new effect of that look at the position, playing, appended to the
    // game's dynamic entities (which own it); null without a game.
    static Effect* Spawn(const Look& look, const NVec3& position);

    // Renderable, spatial, camera, delete and animation components; the
    // sprite (16, 24) that Spawn replaces; no collision box.
    Effect();

    // The pass has ended: hidden and marked for deletion.
    static void OnAnimFinished(NEntity* entity);
};
