#pragma once
// The shape every game entity built from a definition starts from: an entity
// with a spatial component, plus the sprite fields the factory hands over.
// The entities' own rules and drawables complete them.

#include "collision/NSpatialComponent.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NVecMath.h"
#include "entity/NEntity.h"

class GameEntity : public NEntity
{
    N_RTTI_CLASS(GameEntity, NEntity)

public:
    GameEntity() { spatial = AddComponent<NSpatialComponent>(); }

    // Owned by the entity; set at construction.
    NSpatialComponent* spatial = nullptr;

    // The sprite: its texture file bound under the parameter name, its scale.
    NString texfile;
    NHashedString texname;
    NVec3 scale{1.0f, 1.0f, 1.0f};
    // Half-extents of the collision box.
    NVec3 boxHalfExtents;
};
