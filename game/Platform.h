#pragma once
// A platform: a solid block the player stands on. Each game step it moves
// by its velocity through the collision world and rebounds from what stops
// it (walls by their type, other platforms); what it runs into that does not
// stop it and is the player is pushed out of the way by the part of the step
// the platform did not travel. It carries the player standing on it (the
// player's rules make the link). A crumbling platform, once first stood on,
// counts down in drawn-frame time, then vanishes, drops its riders and plays
// its tune. Its sheet holds the crumbling frames one under another.

#include "game/GameEntity.h"

class Platform : public GameEntity
{
    N_RTTI_CLASS(Platform, NEntity)

public:
    // Renderable, spatial, camera, collision, basing and delete components;
    // 32 x 8 at (160, 48) moving down at 32 pixels per second, a box of
    // half-size (16, 4): the definition replaces them.
    Platform();

    // Solid for the player and for platforms; not without a controller or owner.
    static bool BlocksOther(NCollisionInterface* self, NCollisionInterface* other);
    // Always.
    static bool PingsOther(NCollisionInterface* self, NCollisionInterface* other);
    // For each hit of the platform's own move whose other side pings it: the
    // player is swept by -n (1 - t) step |v| (n the hit normal, t the hit's
    // fraction, v the platform's velocity); anything else is left alone.
    static void OnCollision(NEntity* self, const NCollisionResult& result);

    // Drawn frames: the crumble countdown.
    void Tick_CalcUpdate(float delta, unsigned char groups) override;
    // Game steps: the move; drawn frames: the interpolation.
    void Tick_CommitUpdate(float delta, unsigned char groups) override;
    // One drawn frame of the countdown while crumbling: at its end the
    // platform is marked for deletion and hidden, its riders are let go and
    // the collapse tune plays, once.
    void AdvanceCrumbling(float delta);

    // The whole sheet unless it crumbles; then the crumbling frame, from the
    // top, advancing with the countdown (the first before it starts, the
    // first too when frames or time are missing).
    NMat4 TextureMatrix() const override;

    bool crumbles = false;
    bool crumbling = false;
    int crumbleFrames = 0;
    float crumbleTime = 0.0f;
    float crumbleElapsed = 0.0f;
};
