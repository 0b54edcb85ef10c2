/*
 * Sets up the player entity and picks its sprite frame. The constructor records the components,
 * places the sprite at the checkpoint, sets world up to -y, configures the platformer physics and
 * its callbacks, and adds a box that blocks nothing. PoseFrame chooses a frame on the 8 x 8 sheet
 * from the death timer, the physics state, the velocity and the pose fields, with the first
 * matching case winning. TextureMatrix turns that frame into a 1/8 scale and an offset.
 */
#include "game/Player.h"

#include "collision/NBasingComponent.h"
#include "collision/NCollisionComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NPhysicsGlobals.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "core/NCore.h"
#include "game/GrisumGame.h"
#include "game/PlayerSprite.h"
#include "input/NPlayerControllerComponent.h"

#include <cmath>

namespace
{
// trunc(value) mod count, for a value the conversion to int can hold; a
// value it cannot (infinite, not a number, beyond the int range) gives 0.
int TruncMod(float value, int count)
{
    // The test is written so a NaN fails it as well as an out-of-range value, so the cast below
    // never sees a value it cannot hold.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return static_cast<int>(value) % count;
}
} // namespace

Player::Player() : GameEntity(0)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(physics);
    AddRecorded(camera);
    AddRecorded(collision);
    AddRecorded(basing);
    AddRecorded(controller);
    ShowSprite(new PlayerSprite());
    spatial->current.position = NVec3(checkpointPos[0], checkpointPos[1], checkpointPos[2]);
    PlaceSpatial(NVec3(16.0f, 16.0f, 16.0f), &Player::OnCollision);

    // This sets a shared physics value, so every entity's physics sees up as -y from here on.
    NPhysicsGlobals::WorldUp = NVec3(0.0f, -1.0f, 0.0f);
    static const float jumpHeights[2] = {33.6f, 21.6f};
    // Two heights are passed, but maxJumps is then set to 1, so only the first is in use until
    // SetUpJumpComp allows more.
    physics->InitConstants(96.0f, jumpHeights, 2, 0.325f, 0.5f, 0.0f);
    physics->SetJumpCallback(&Player::OnJump);
    physics->SetLandCallback(&Player::OnLand);
    physics->SetUngroundCallback(&Player::OnLift);
    physics->SetWallHugCallback(&Player::OnWallHug);

    AddBox(NVec3(4.0f, 6.0f, 1.0f), CollisionResponse_Slide, &Player::BlocksOther, &Player::PingsOther);

    physics->maxJumps = 1;
    physics->wallJumpEnabled = false;
    if (GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance))
    {
        game->livesTextTimer = 4.0f;
        // The lives text counts down from 9: with 2 deaths it shows 7.
        game->livesShown = 9 - deaths;
    }
}

bool Player::BlocksOther(NCollisionInterface*, NCollisionInterface*) { return false; }
bool Player::PingsOther(NCollisionInterface*, NCollisionInterface*) { return true; }

Player::Frame Player::PoseFrame() const
{
    // Rows of the right-facing poses; the left-facing ones are 0.5 below.
    const float turn = facingLeft ? 0.5f : 0.0f;
    if (deathTimer > 0.0f)
    {
        // The rate doubles near the end. A timer of 0.5 gives 7.5, which is odd and shows frame 1.
        // A timer of 0.2 gives 6, which is even and shows frame 0.
        const float f = deathTimer * (deathTimer <= 0.3f ? 30.0f : 15.0f);
        return {0.125f * float(TruncMod(f, 2)), 0.125f + turn};
    }
    const NVec3 velocity = spatial->current.velocity;
    if (!physics->grounded)
    {
        if (physics->touchingWall && physics->wallJumpEnabled)
            return {0.25f, 0.125f + turn};
        // With up at -y, s is the velocity divided by 80. A velocity of -100 gives -1.25 and the
        // rising frame, +100 gives the falling frame, and anything between shows the top frame.
        const float s = velocity.y * 0.125f * 0.1f;
        return {s < -1.0f ? 0.125f : (s > 1.0f ? 0.25f : 0.0f), 0.375f + turn};
    }
    if (landTimer > 0.0f)
        return {0.375f, 0.375f + turn};
    // The small threshold keeps tiny leftover speeds from starting the run cycle. The cycle's
    // frame is runPhase truncated, modulo 6.
    if (std::fabs(velocity.x) > 0.01f)
        return {0.125f * float(TruncMod(runPhase, 6)), 0.25f + turn};
    return {lookingDown ? 0.125f : 0.0f, turn};
}

NMat4 Player::TextureMatrix() const
{
    const Frame frame = PoseFrame();
    // The scale cuts the sheet to one 1/8 cell, and the offset moves to the frame's u and v.
    return CreateScaleMatrix(0.125f) * CreateTranslationMatrix(NVec3(frame.u, frame.v, 0.0f));
}
