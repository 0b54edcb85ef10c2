/*
 * Builds a teleport entity with its default sprite and box, and makes its animation repeat by
 * restarting it whenever it finishes.
 */
#include "game/Teleport.h"

#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "game/AdjustableSprite.h"

Teleport::Teleport() : GameEntity(-1)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(camera);
    AddRecorded(collision);
    AddRecorded(anim);
    ShowSprite(new TeleportSprite());
    PlaceSpatial(NVec3(16.0f, 24.0f, 1.0f), &GameEntity::IgnoreCollision);
    AddBox(NVec3(8.0f, 12.0f, 1.0f), CollisionResponse_Bounce, &GameEntity::NeverBlocks, &GameEntity::AlwaysResponds);
    anim->SetFinishedCallback(&Teleport::OnAnimFinished);
}

void Teleport::OnAnimFinished(NEntity* entity)
{
    // The callback belongs to the class; Cast yields null for any entity that is not a Teleport,
    // and such an entity is left alone.
    if (Teleport* const teleport = Cast<Teleport>(entity))
        teleport->anim->Loop();
}
