#include "game/Hazard.h"

#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "entity/NDeleteComponent.h"
#include "game/AdjustableSprite.h"

Hazard::Hazard() : GameEntity(0)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(camera);
    AddRecorded(collision);
    AddRecorded(anim);
    ShowSprite(new HazardSprite());
    spatial->current.position = NVec3(160.0f, 48.0f, 0.0f);
    spatial->current.velocity = NVec3(0.0f, 32.0f, 0.0f);
    PlaceSpatial(spatial->current.scale, &Hazard::OnCollision);
    AddBox(NVec3(0.0f, 0.0f, 0.0f), CollisionResponse_Bounce, &GameEntity::NeverBlocks, &GameEntity::NeverResponds);
    anim->SetFinishedCallback(&Hazard::OnAnimFinished);
}

// Killing the player on touch belongs to the player's death, which the
// player's rules bring; until then a touch changes nothing.
void Hazard::OnCollision(NEntity*, const NCollisionResult&) {}

void Hazard::OnAnimFinished(NEntity* entity)
{
    if (Hazard* const hazard = Cast<Hazard>(entity))
        hazard->anim->Loop();
}

SpawnedHazard::SpawnedHazard()
{
    AddRecorded(deletion);
    spatial->SetCollisionCallback(&SpawnedHazard::OnSpawnedHazardCollision);
}

// Bouncing and breaking come with the hazards' rules.
void SpawnedHazard::OnSpawnedHazardCollision(NEntity*, const NCollisionResult&) {}
