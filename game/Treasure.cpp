/*
 * Maps a definition's subtype to a treasure kind, builds the treasure entity with its default
 * sprite and box, and picks the kind's quarter of the sprite sheet.
 */
#include "game/Treasure.h"

#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "entity/NDeleteComponent.h"
#include "game/AdjustableSprite.h"

int Treasure::KindFromSubtype(const NString& subtype)
{
    if (subtype == "red")
        return Red;
    if (subtype == "blue")
        return Blue;
    if (subtype == "heart")
        return Heart;
    // The text "gold" and an empty subtype both end up here.
    return Gold;
}

Treasure::Treasure() : GameEntity(-1)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(camera);
    AddRecorded(collision);
    AddRecorded(deletion);
    ShowSprite(new TreasureSprite());
    PlaceSpatial(NVec3(16.0f, 24.0f, 1.0f), &GameEntity::IgnoreCollision);
    AddBox(NVec3(8.0f, 12.0f, 1.0f), CollisionResponse_Bounce, &GameEntity::NeverBlocks, &GameEntity::AlwaysResponds);
}

NMat4 Treasure::TextureMatrix() const
{
    // For Heart (3) the offset is 0.75, so the sheet's last quarter shows; Blue (0) has offset 0
    // and shows the first.
    return CreateScaleMatrix(NVec3(0.25f, 1.0f, 1.0f)) * CreateTranslationMatrix(NVec3(0.25f * float(kind), 0.0f, 0.0f));
}
