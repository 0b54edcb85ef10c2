#pragma once
// A checkpoint: a room entity that, touched by the player while ready, sets
// the respawn point and saves (the player's rules). Its cycle:
//   ready (not active, rearm timer run out)
//     -> touched: Activate (active, rearm timer 0.6 s, one pass of its
//        animation from the start)
//     -> the pass ends: not active, back to frame 0
//     -> ready again once the rearm timer has also run out.
// An animation of no duration never ends its pass, so such a checkpoint
// stays active until the room is built again.

#include "game/GameEntity.h"

class Checkpoint : public GameEntity
{
    N_RTTI_CLASS(Checkpoint, NEntity)

public:
    static constexpr float RearmTime = 0.6f;

    // Renderable, spatial, camera, collision and animation components; the
    // sprite (16, 24) and box half-size (8, 12) that the definition replaces.
    Checkpoint();

    // Whether a touch counts now.
    bool IsReady() const { return !active && rearmTimer <= 0.0f; }
    // The touch: active, the rearm timer started, the animation's one pass
    // played from its start.
    void Activate();

    // Game steps: the rearm timer runs down (it may end a little below 0).
    void Tick_CalcUpdate(float delta, unsigned char groups) override;

    // The pass has ended: no longer active, back to its first frame.
    static void OnAnimFinished(NEntity* entity);

    bool active = false;
    float rearmTimer = -1.0f;
};
