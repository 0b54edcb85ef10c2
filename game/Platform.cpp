/*
 * Sets up a moving platform entity. The constructor records its components, places a 32 x 8 sprite
 * and a bouncing box. During game steps the spatial integration moves it, and its collision
 * callback pushes the player aside by the part of the step it did not travel. On drawn frames it
 * interpolates. A crumbling platform counts down on drawn frames. At the end of the countdown it
 * deletes itself once, hides, frees its riders and plays a tune. The countdown also picks the
 * sheet frame TextureMatrix shows.
 */
#include "game/Platform.h"

#include "collision/NBasingComponent.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "core/NCore.h"
#include "entity/NDeleteComponent.h"
#include "game/AdjustableSprite.h"
#include "game/GrisumGame.h"
#include "game/Player.h"

#include <cmath>

Platform::Platform() : GameEntity(-1)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(camera);
    AddRecorded(collision);
    AddRecorded(basing);
    AddRecorded(deletion);
    ShowSprite(new PlatformSprite());
    spatial->current.position = NVec3(160.0f, 48.0f, 0.0f);
    spatial->current.velocity = NVec3(0.0f, 32.0f, 0.0f);
    // OnCollision is the handler for the platform's own moves. The box below uses Bounce, so what
    // blocks it reflects its velocity.
    PlaceSpatial(NVec3(32.0f, 8.0f, 1.0f), &Platform::OnCollision);
    AddBox(NVec3(16.0f, 4.0f, 1.0f), CollisionResponse_Bounce, &Platform::BlocksOther, &Platform::PingsOther);
}

bool Platform::BlocksOther(NCollisionInterface*, NCollisionInterface* other)
{
    NRTTIBase* const owner = NSpatialDetail::OwnerEntityOfPrimitive(other);
    // Only players and other platforms stop a platform. Everything else is passed through and may
    // still be pushed in OnCollision.
    return Cast<Player>(owner) != nullptr || Cast<Platform>(owner) != nullptr;
}

bool Platform::PingsOther(NCollisionInterface*, NCollisionInterface*) { return true; }

void Platform::OnCollision(NEntity* self, const NCollisionResult& result)
{
    Platform* const platform = Cast<Platform>(self);
    NCollisionInterface* const other = result.other;
    // Each early return leaves the other object untouched: no platform, no other object, no box,
    // or the other side does not ping this box.
    if (platform == nullptr || other == nullptr || platform->box == nullptr || !other->PingsOther(platform->box))
        return;
    Player* const player = Cast<Player>(NSpatialDetail::OwnerEntityOfPrimitive(other));
    if (player == nullptr || player->spatial == nullptr)
        return;
    const NCore* const core = NCore::Instance;
    // With no core the step is 0, so the push has zero length.
    const float step = core != nullptr ? core->stepDelta : 0.0f;
    // Only the speed is used. The push direction comes from the hit normal, not the velocity.
    // Example: speed 32, step 1/60, fraction 0.25 gives a push of 0.4 units along -normal.
    const float speed = platform->spatial->current.velocity.length();
    const NVec3 from = player->spatial->current.position;
    // The player's move runs the player's rules inside this one; the swept
    // moves keep their working lists per call, so the nesting is safe.
    player->spatial->DoSweptMove(from, from - result.responseNormal * ((1.0f - result.fraction) * step * speed));
}

void Platform::Tick_CalcUpdate(float delta, unsigned char groups)
{
    // The countdown runs on drawn frames, so its length is in real time rather than game steps.
    if ((groups & TickGroup_Render) != 0 && crumbling)
        AdvanceCrumbling(delta);
}

void Platform::Tick_CommitUpdate(float delta, unsigned char groups)
{
    // The same call can carry both groups, and then the platform both moves and interpolates.
    if ((groups & TickGroup_GameFixed) != 0)
        spatial->Integrate(delta);
    if ((groups & TickGroup_Render) != 0)
        spatial->Interpolate(StepFraction());
}

void Platform::AdvanceCrumbling(float delta)
{
    crumbleElapsed += delta;
    // A time of 0 collapses on the first frame of crumbling.
    if (!(crumbleElapsed >= crumbleTime) || deletion->IsDeleted())
        return;
    // The IsDeleted check above makes this run once, even though drawn frames keep arriving after
    // it.
    deletion->TryDelete(false);
    SetSpriteVisible(false);
    // Each rider's base is cleared, so none is carried by the deleted platform. The list is then
    // emptied in one go.
    for (NEntity* const rider : basing->children)
    {
        if (NBasingComponent* const riderBasing = rider != nullptr ? rider->GetComponent<NBasingComponent>() : nullptr)
            riderBasing->base = nullptr;
    }
    basing->children.count = 0;
    GrisumGame::PlayTune("64E3 D C B2", 2);
}

NMat4 Platform::TextureMatrix() const
{
    if (!crumbles)
        return NMat4();
    if (crumbleFrames < 1)
        return NMat4();
    const float frames = float(crumbleFrames);
    int frame = 0;
    if (crumbleTime > 0.0f)
    {
        // With 4 frames and a time of 2 s, 1.3 s elapsed gives trunc(2.6) = 2 and shows frame 2.
        // At 2.1 s the value is 4, past the end, and frame 3 is kept. The matrix cuts the sheet's
        // v range to 1/frames and offsets it by frame/frames.
        const float at = std::trunc(frames * crumbleElapsed / crumbleTime);
        // Past the last frame (the collapse's own step) the last one stays.
        if (at > 0.0f)
            frame = at < frames ? int(at) : crumbleFrames - 1;
    }
    return CreateScaleMatrix(NVec3(1.0f, 1.0f / frames, 1.0f)) *
           CreateTranslationMatrix(NVec3(0.0f, float(frame) / frames, 0.0f));
}
