/*
 * Builds the checkpoint entity and runs its cycle. The constructor adds its components and hooks
 * the animation's end to OnAnimFinished; Activate marks it active, starts the rearm timer and
 * starts the pass; each fixed game step counts the timer down; the end of the pass clears active.
 * A touch counts again only when both the pass and the timer are done.
 */
#include "game/Checkpoint.h"

#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "game/AdjustableSprite.h"

Checkpoint::Checkpoint() : GameEntity(-1)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(camera);
    AddRecorded(collision);
    AddRecorded(anim);
    ShowSprite(new CheckpointSprite());
    PlaceSpatial(NVec3(16.0f, 24.0f, 1.0f), &GameEntity::IgnoreCollision);
    AddBox(NVec3(8.0f, 12.0f, 1.0f), CollisionResponse_Bounce, &GameEntity::NeverBlocks, &GameEntity::AlwaysResponds);
    // The callback is static and gets only the entity, so OnAnimFinished must cast it back to a
    // Checkpoint.
    anim->SetFinishedCallback(&Checkpoint::OnAnimFinished);
}

void Checkpoint::Activate()
{
    active = true;
    rearmTimer = RearmTime;
    anim->Play(gNullStr);
}

void Checkpoint::Tick_CalcUpdate(float delta, unsigned char groups)
{
    // Only the fixed-step group counts. Steps stop once the timer is at or below 0, so with 0.01
    // left and a delta of 1/60 it ends near -0.0067.
    if ((groups & TickGroup_GameFixed) != 0 && rearmTimer > 0.0f)
        rearmTimer -= delta;
}

void Checkpoint::OnAnimFinished(NEntity* entity)
{
    if (Checkpoint* const checkpoint = Cast<Checkpoint>(entity))
    {
        checkpoint->active = false;
        checkpoint->anim->Reset();
    }
}
