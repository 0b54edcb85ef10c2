// The one shape of the game's entities: for each class built with its
// defaults, its bases' answers, its components in the order added, tick
// priority, scale, collision box with its response and blocking and
// responding answers, callbacks, and its sprite's class, group, template,
// material, informant and camera; and what destruction gives back.

#include "EntityFixture.h"

#include "collision/NBasingComponent.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "entity/NDeleteComponent.h"
#include "game/AdjustableSprite.h"
#include "game/Checkpoint.h"
#include "game/Effect.h"
#include "game/Hazard.h"
#include "game/HazardSpawner.h"
#include "game/Platform.h"
#include "game/PlayerSprite.h"
#include "game/Powerup.h"
#include "game/Teleport.h"
#include "game/Treasure.h"
#include "input/NPlayerControllerComponent.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace
{
using AnimFinished = NAnimComponent::FinishedCallback;
using Touch = NSpatialComponent::CollisionCallback;

// One expected row per entity class, compared field by field with a freshly built entity; the
// field order is the order the table's braced rows use.
struct Shape
{
    // Both the trace label and, hashed, the run-time class name the entity must report.
    const char* name;
    // Returns a new entity the test then owns and deletes.
    std::function<GameEntity*()> make;
    // Class names in the order the components were added, as Names reads them.
    std::vector<const char*> components;
    int priority;
    NVec3 scale;
    // The box's half-size and response; no box when hasBox is false.
    bool hasBox;
    NVec3 half;
    CollisionResponse response;
    // Blocks and pings the player's box; blocks and pings a plain box.
    bool blocksPlayer, pingsPlayer, blocksPlain, pingsPlain;
    // The dynamic type of the entity's sprite, compared through typeid.
    std::type_index sprite;
    // The spatial component's collision callback; checked for every class, even one without a box.
    Touch touch;
    // The animation's finished callback; nullptr stands for no animation component as well as for
    // none set.
    AnimFinished finished;
};

// Reads the added array up to addedCount rather than the components collection, so the result
// keeps the order of addition; the test checks the collection's count separately.
std::vector<std::string> Names(const GameEntity& entity)
{
    std::vector<std::string> names;
    for (int i = 0; i < entity.addedCount; ++i)
        names.emplace_back(entity.added[i]->GetClassName().getString());
    return names;
}

// Linear search of the tick manager's list for that group; only pointer values are compared, so a
// pointer to a deleted object may be passed.
bool Ticked(NTickableBase* tickable, NTickGroup group)
{
    const NUtilVector<NTickableBase*>& list = NTickableManager::GetInstance()->GetList(group);
    return std::find(list.begin(), list.end(), tickable) != list.end();
}

// Every shape's blocking and pinging answers are measured against the player made here and against
// the plain entity's box.
class GameEntityShapeTest : public EntityTest
{
protected:
    void SetUp() override
    {
        // The base fixture runs first; the player and plain entity are built after it.
        EntityTest::SetUp();
        game.player = new Player();
        // The spatial component exists before the box, so SetController has a controller to take.
        plain.spatial = plain.AddComponent<NSpatialComponent>();
        plainBox = new NCollisionBox(NVec3(2.0f, 2.0f, 1.0f));
        plainBox->SetController(plain.spatial);
        // Filed under gNullStr, the same name each entity's main primitive is looked up by.
        plain.AddComponent<NCollisionComponent>()->AddPrimitive(plainBox, gNullStr);
    }

    // A bare NEntity with no game class, so its box is a reference that is not the player's.
    struct PlainEntity : NEntity
    {
        NSpatialComponent* spatial = nullptr;
    } plain;
    NCollisionBox* plainBox = nullptr;
};
} // namespace

TEST_F(GameEntityShapeTest, EveryClassIsBuiltInItsShape)
{
    // The components shared by most classes, in order; Player and Effect list theirs in full.
    const std::vector<const char*> passive = {"NRenderableComponent", "NSpatialComponent", "NCameraComponent",
                                              "NCollisionComponent"};
    // Appends after the shared four; with({"NAnimComponent"}) gives five names with the animation
    // last.
    auto with = [&](std::initializer_list<const char*> more) {
        std::vector<const char*> list = passive;
        list.insert(list.end(), more);
        return list;
    };
    // Hazard and SpawnedHazard expect zero half-extents and answer false to every blocking and
    // pinging question; Effect alone expects no box.
    const Shape shapes[] = {
        {"Player", [] { return new Player(); },
         {"NRenderableComponent", "NSpatialComponent", "NPhysicsComponent", "NCameraComponent", "NCollisionComponent",
          "NBasingComponent", "NPlayerControllerComponent"},
         0, NVec3(16, 16, 16), true, NVec3(4, 6, 1), CollisionResponse_Slide, false, true, false, true,
         typeid(PlayerSprite), &Player::OnCollision, nullptr},
        {"Checkpoint", [] { return new Checkpoint(); }, with({"NAnimComponent"}), -1, NVec3(16, 24, 1), true,
         NVec3(8, 12, 1), CollisionResponse_Bounce, false, true, false, true, typeid(CheckpointSprite),
         &GameEntity::IgnoreCollision, &Checkpoint::OnAnimFinished},
        {"Effect", [] { return new Effect(); },
         {"NRenderableComponent", "NSpatialComponent", "NCameraComponent", "NDeleteComponent", "NAnimComponent"}, -1,
         NVec3(16, 24, 1), false, NVec3(), CollisionResponse_Slide, false, false, false, false, typeid(EffectSprite),
         &GameEntity::IgnoreCollision, &Effect::OnAnimFinished},
        {"Hazard", [] { return new Hazard(); }, with({"NAnimComponent"}), 0, NVec3(1, 1, 1), true, NVec3(0, 0, 0),
         CollisionResponse_Bounce, false, false, false, false, typeid(HazardSprite), &Hazard::OnCollision,
         &Hazard::OnAnimFinished},
        {"SpawnedHazard", [] { return new SpawnedHazard(); }, with({"NAnimComponent", "NDeleteComponent"}), 0,
         NVec3(1, 1, 1), true, NVec3(0, 0, 0), CollisionResponse_Bounce, false, false, false, false,
         typeid(HazardSprite), &SpawnedHazard::OnSpawnedHazardCollision, &Hazard::OnAnimFinished},
        {"Platform", [] { return new Platform(); }, with({"NBasingComponent", "NDeleteComponent"}), -1,
         NVec3(32, 8, 1), true, NVec3(16, 4, 1), CollisionResponse_Bounce, true, true, false, true,
         typeid(PlatformSprite), &Platform::OnCollision, nullptr},
        {"Powerup", [] { return new Powerup(); }, with({"NDeleteComponent", "NAnimComponent"}), -1, NVec3(16, 16, 1),
         true, NVec3(8, 8, 1), CollisionResponse_Bounce, false, true, false, true, typeid(PowerupSprite),
         &GameEntity::IgnoreCollision, &Powerup::OnAnimFinished},
        {"Teleport", [] { return new Teleport(); }, with({"NAnimComponent"}), -1, NVec3(16, 24, 1), true,
         NVec3(8, 12, 1), CollisionResponse_Bounce, false, true, false, true, typeid(TeleportSprite),
         &GameEntity::IgnoreCollision, &Teleport::OnAnimFinished},
        {"Treasure", [] { return new Treasure(); }, with({"NDeleteComponent"}), -1, NVec3(16, 24, 1), true,
         NVec3(8, 12, 1), CollisionResponse_Bounce, false, true, false, true, typeid(TreasureSprite),
         &GameEntity::IgnoreCollision, nullptr},
    };
    // The game's eight classes checked with IsA; SpawnedHazard is not among them, so its only
    // expected true answer here is for Hazard.
    const NHashedString classNames[] = {NHashedString("Player"),   NHashedString("Checkpoint"),
                                        NHashedString("Effect"),   NHashedString("Hazard"),
                                        NHashedString("Platform"), NHashedString("Powerup"),
                                        NHashedString("Teleport"), NHashedString("Treasure")};
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        // The unique_ptr deletes each entity at the end of its pass, before the next one is built.
        const std::unique_ptr<GameEntity> entity(shape.make());
        const NHashedString name(shape.name);

        // Run-time class: its own name and the entity's line; a spawned
        // hazard is a hazard too, and nothing is another of the classes.
        EXPECT_EQ(entity->GetClassName(), name);
        EXPECT_TRUE(entity->IsA(NHashedString("NEntity")));
        EXPECT_TRUE(entity->IsA(NHashedString("NRTTIBase")));
        // For Player only "Player" may answer true; for SpawnedHazard only "Hazard" does.
        for (const NHashedString& other : classNames)
            EXPECT_EQ(entity->IsA(other), other == name || (name == NHashedString("SpawnedHazard") &&
                                                            other == NHashedString("Hazard")))
                << other.getString();

        // Components in the order added, each filed in the entity.
        EXPECT_EQ(Names(*entity), std::vector<std::string>(shape.components.begin(), shape.components.end()));
        // A component filed in the collection but not in the added array, or the reverse, makes
        // the counts differ.
        EXPECT_EQ(entity->components.count, shape.components.size());

        // Ticked in the game-step and render groups at its priority.
        EXPECT_EQ(entity->GetTickMask(), TickGroup_GameFixed | TickGroup_Render);
        // Player and both hazard classes expect 0; every other class expects -1.
        EXPECT_EQ(entity->GetPriority(), shape.priority);
        // Construction alone must have registered the entity in both groups.
        EXPECT_TRUE(Ticked(entity.get(), TickGroup_GameFixed));
        EXPECT_TRUE(Ticked(entity.get(), TickGroup_Render));

        // Scale, with the spatial state started from it.
        EXPECT_EQ(entity->spatial->current.scale, shape.scale);
        // Both the current and render states must start at the class's scale.
        EXPECT_EQ(entity->spatial->render.scale, shape.scale);
        EXPECT_EQ(entity->spatial->GetCollisionCallback(), shape.touch);

        // The box: the main primitive, on the spatial controller.
        ASSERT_EQ(entity->box != nullptr, shape.hasBox);
        if (shape.hasBox)
        {
            EXPECT_EQ(entity->collision->GetPrimitiveByName(gNullStr), entity->box);
            EXPECT_EQ(entity->box->GetHalfExtents(), shape.half);
            EXPECT_EQ(entity->box->GetCollisionResponseType(), shape.response);
            EXPECT_EQ(entity->box->GetController(), entity->spatial);
            // Platform, for one, blocks and pings the player's box but only pings the plain box.
            EXPECT_EQ(entity->box->BlocksOther(game.player->box), shape.blocksPlayer);
            EXPECT_EQ(entity->box->PingsOther(game.player->box), shape.pingsPlayer);
            EXPECT_EQ(entity->box->BlocksOther(plainBox), shape.blocksPlain);
            EXPECT_EQ(entity->box->PingsOther(plainBox), shape.pingsPlain);
        }
        else
        {
            // A class without a box carries no collision component at all.
            EXPECT_EQ(entity->GetComponent<NCollisionComponent>(), nullptr);
        }
        // Player, Platform and Treasure have no animation component, so nullptr is compared with
        // their expected nullptr.
        EXPECT_EQ(entity->anim != nullptr ? entity->anim->GetFinishedCallback() : nullptr, shape.finished);

        // The sprite: its class, on the quad with the sprite material, in
        // the sprite group, filed in the renderable component, asking the
        // entity for what it does not answer, drawn through the room camera.
        ASSERT_NE(entity->sprite, nullptr);
        // typeid on the dereferenced sprite yields its dynamic type, not the pointer's static
        // type.
        EXPECT_EQ(std::type_index(typeid(*entity->sprite)), shape.sprite);
        EXPECT_EQ(entity->sprite->GetTemplate(), game.spriteTemplate);
        EXPECT_EQ(entity->sprite->material, game.spriteMaterial);
        EXPECT_TRUE(entity->sprite->visible);
        EXPECT_TRUE(InSpriteGroup(entity->sprite));
        EXPECT_EQ(entity->renderable->GetRenderableByName(gNullStr), entity->sprite);
        // The entity itself must answer the parameters its sprite does not.
        EXPECT_EQ(entity->sprite->GetDeferredSPI(), static_cast<NShaderParamInformant*>(entity.get()));
        EXPECT_EQ(entity->camera->camera, game.roomCamera);
    }
    // The player's physics: one jump of its first height, no wall jumps.
    EXPECT_EQ(game.player->physics->maxJumps, 1);
    EXPECT_FALSE(game.player->physics->wallJumpEnabled);
    EXPECT_FLOAT_EQ(game.player->physics->firstJumpHeight, 33.6f);
    // Compared exactly, so any start-up movement of the player fails this check.
    EXPECT_EQ(game.player->spatial->current.position, NVec3(160.0f, 100.0f, 0.0f));
    EXPECT_EQ(game.livesShown, 9);
    EXPECT_FLOAT_EQ(game.livesTextTimer, 4.0f);
}

TEST_F(GameEntityShapeTest, TheSpawnerIsAnInvisiblePointOfItsOwn)
{
    // Built on the stack; only its class, component, tick and texture-file answers are checked.
    HazardSpawner spawner;
    EXPECT_EQ(spawner.GetClassName(), NHashedString("HazardSpawner"));
    EXPECT_FALSE(spawner.IsA(NHashedString("Hazard")));
    // A single component, the spatial one, and none of the collision or render components.
    EXPECT_EQ(spawner.components.count, 1u);
    EXPECT_EQ(spawner.GetComponent<NSpatialComponent>(), spawner.spatial);
    EXPECT_EQ(spawner.GetPriority(), 0);
    EXPECT_EQ(spawner.GetTickMask(), TickGroup_GameFixed | TickGroup_Render);
    // The expected file name is NString(""), with no texture loaded.
    EXPECT_EQ(spawner.texFile, NString(""));
}

TEST_F(GameEntityShapeTest, DestructionGivesBackTheSpriteTheBoxAndTheTicks)
{
    // Baselines are taken first so that the fixture's player and plain entity cancel out of every
    // later comparison.
    const uint32_t primitivesBefore = NGameOctree::GetInstance()->GetPrimitives().count;
    const int spritesBefore = GameSprite::LiveCount();
    const int instancesBefore = game.spriteTemplate->GetInstanceCount();
    const TextureCounts texturesBefore = CountTextures();

    // Built with new so that the moment of deletion is the test's own.
    Teleport* const teleport = new Teleport();
    // Each of the two names counted after this load must appear once.
    teleport->GetAdjustableSprite()->LoadTex(NString("teleport.bmp"), NHashedString("Texture_TeleportPad"));
    // Kept as a plain pointer so that the lookups after deletion compare addresses only.
    NTickableBase* const ticked = teleport;
    // Kept to ask about sprite-group membership once the teleport is gone.
    const NRenderableInterface* const sprite = teleport->sprite;
    // One primitive, one live sprite and one template instance are added by construction.
    EXPECT_EQ(NGameOctree::GetInstance()->GetPrimitives().count, primitivesBefore + 1);
    EXPECT_EQ(GameSprite::LiveCount(), spritesBefore + 1);
    EXPECT_EQ(game.spriteTemplate->GetInstanceCount(), instancesBefore + 1);
    EXPECT_EQ(CountTextures()["Texture_TeleportPad"], 1);
    EXPECT_EQ(CountTextures()["EGA_Texture_TeleportPad"], 1);

    // Everything counted above must be given back by this deletion alone.
    delete teleport;
    EXPECT_EQ(NGameOctree::GetInstance()->GetPrimitives().count, primitivesBefore);
    EXPECT_EQ(GameSprite::LiveCount(), spritesBefore);
    EXPECT_EQ(game.spriteTemplate->GetInstanceCount(), instancesBefore);
    EXPECT_FALSE(InSpriteGroup(sprite));
    EXPECT_FALSE(Ticked(ticked, TickGroup_GameFixed));
    EXPECT_FALSE(Ticked(ticked, TickGroup_Render));
    // The whole texture count table must match, not only the two names loaded.
    EXPECT_EQ(CountTextures(), texturesBefore);
}
