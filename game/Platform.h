#pragma once
// A platform: a solid block the player stands on, that moves in a straight
// line and may crumble a set time after the player first stands on it. It is
// solid for the player and for other platforms only. Its sheet holds the
// crumbling frames one under another. So far it has its shape, its sprite
// and its blocking answers; motion, pushing and crumbling come with the
// platforms' rules.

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
    static void OnCollision(NEntity* self, const NCollisionResult& result);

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
