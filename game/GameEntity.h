#pragma once
// GameEntity: the one shape of the game's entities that are built in code
// and drawn (the player, checkpoints, effects, hazards, platforms, power-ups,
// teleports and treasure). An entity that is also ticked in the game-step
// and render groups and answers its sprite's shader parameters. Each class's
// constructor builds it in this order:
//   1. the bases, ticking registered for both groups, the class's priority;
//   2. its components, in the class's order (AddRecorded);
//   3. its sprite on the game's sprite quad and sprite material, asking the
//      entity for what it does not answer, in "World Sprites Group", the
//      camera component on the game's room camera (ShowSprite);
//   4. the spatial scale (and default motion), Init, the collision callback
//      (PlaceSpatial);
//   5. its collision box as the main primitive (AddBox);
//   6. its own fields and the animation's finished callback.
// Destruction deletes the sprite (through the renderable component) and the
// collision box, then the tick registration ends, then the components go.
//
// Parameters: "wvpMat" is the spatial world matrix through the room camera,
// "uvMat" the class's TextureMatrix (the animation's frame by default), the
// rest goes on down the informant chain. On drawn frames the spatial state
// is interpolated by the game's step fraction.

#include "collision/NCollisionInterface.h"
#include "core/NMat4.h"
#include "core/NTickable.h"
#include "core/NVecMath.h"
#include "entity/NEntity.h"
#include "render/NShaderParamInformant.h"

#include <cstdint>

class AdjustableSprite;
class GameSprite;
class NAnimComponent;
class NBasingComponent;
class NCameraComponent;
class NCollisionBox;
class NCollisionComponent;
class NCollisionResult;
class NDeleteComponent;
class NPhysicsComponent;
class NPlayerControllerComponent;
class NRenderableComponent;
class NSpatialComponent;

class GameEntity : public NEntity, public NTickableGameFixed, public NShaderParamInformant
{
    // No run-time class of its own: each class answers IsA for its own name
    // and the entity's, as an entity built in code always has.
public:
    // The render group every entity sprite is drawn in.
    static const NHashedString& SpriteGroupName();

    ~GameEntity() override;
    GameEntity(const GameEntity&) = delete;
    GameEntity& operator=(const GameEntity&) = delete;

    void Tick_CalcUpdate(float delta, unsigned char groups) override;
    // Drawn frames: the spatial state is interpolated.
    void Tick_CommitUpdate(float delta, unsigned char groups) override;
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // What "uvMat" answers: the animation's frame, the identity without one.
    virtual NMat4 TextureMatrix() const;

    // The sprite as the room entities' two-look sprite; null for the player.
    AdjustableSprite* GetAdjustableSprite() const;
    // Shows or hides the sprite.
    void SetSpriteVisible(bool visible);

    // The application's step fraction for drawn frames; 1 without one.
    static float StepFraction();

    // The callbacks shared by the classes whose touch does nothing by
    // itself (the toucher's rules react) and the two fixed answers.
    static void IgnoreCollision(NEntity* self, const NCollisionResult& result);
    static bool NeverBlocks(NCollisionInterface* self, NCollisionInterface* other);
    static bool AlwaysResponds(NCollisionInterface* self, NCollisionInterface* other);
    static bool NeverResponds(NCollisionInterface* self, NCollisionInterface* other);

    // The components in the order they were added; null where a class adds none.
    static constexpr int MaxComponents = 8;
    NComponent* added[MaxComponents] = {};
    int addedCount = 0;

    // Owned by the entity, through its component map.
    NRenderableComponent* renderable = nullptr;
    NSpatialComponent* spatial = nullptr;
    NPhysicsComponent* physics = nullptr;
    NCameraComponent* camera = nullptr;
    NCollisionComponent* collision = nullptr;
    NBasingComponent* basing = nullptr;
    NDeleteComponent* deletion = nullptr;
    NAnimComponent* anim = nullptr;
    NPlayerControllerComponent* controller = nullptr;
    // Owned by the renderable component.
    GameSprite* sprite = nullptr;
    // The main primitive, owned by the collision component; null for effects.
    NCollisionBox* box = nullptr;

protected:
    explicit GameEntity(int tickPriority);

    // Adds the component and records it as the next one.
    template <class T>
    T* AddRecorded(T*& field)
    {
        field = AddComponent<T>();
        if (addedCount < MaxComponents)
            added[addedCount++] = field;
        return field;
    }

    void ShowSprite(GameSprite* newSprite);
    void PlaceSpatial(const NVec3& scale, void (*collisionCallback)(NEntity*, const NCollisionResult&));
    NCollisionBox* AddBox(const NVec3& halfExtents, CollisionResponse response, NCollisionPairTest blocks,
                          NCollisionPairTest responds);
};
