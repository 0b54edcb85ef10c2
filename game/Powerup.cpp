/*
 * Maps a definition's subtype text to a kind, builds the entity's components with a default sprite
 * and box, and restarts its animation each time it ends.
 */
#include "game/Powerup.h"

#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "entity/NDeleteComponent.h"
#include "game/AdjustableSprite.h"

#include <cstring>

int Powerup::KindFromSubtype(const NString& subtype)
{
    static const char* const names[] = {"doublejump", "walljump", "redswitch", "blueswitch",
                                        "antiredswitch", "antiblueswitch", "winorb", "loseorb"};
    for (int i = 0; i < 8; ++i)
    {
        // The match is exact, since strcmp compares case-sensitively.
        if (strcmp(subtype.c_str(), names[i]) == 0)
            return i + 1;
    }
    return Other;
}

Powerup::Powerup() : GameEntity(-1)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(camera);
    AddRecorded(collision);
    AddRecorded(deletion);
    AddRecorded(anim);
    ShowSprite(new PowerupSprite());
    PlaceSpatial(NVec3(16.0f, 16.0f, 1.0f), &GameEntity::IgnoreCollision);
    AddBox(NVec3(8.0f, 8.0f, 1.0f), CollisionResponse_Bounce, &GameEntity::NeverBlocks, &GameEntity::AlwaysResponds);
    // Without this callback the animation would stop after one pass.
    anim->SetFinishedCallback(&Powerup::OnAnimFinished);
}

void Powerup::OnAnimFinished(NEntity* entity)
{
    if (Powerup* const powerup = Cast<Powerup>(entity))
        powerup->anim->Loop();
}
