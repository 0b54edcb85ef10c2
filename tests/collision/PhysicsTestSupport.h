#pragma once
// A small platformer world for the physics and walk tests: entities made of
// the real spatial, collision, basing and physics components, a fixture with a
// fresh collision world, the game's up vector (0, -1, 0) and a game step of
// 1/60 s, and one step of a player-like owner driving its controller in the
// documented order.

#include <gtest/gtest.h>

#include "collision/CollisionTestSupport.h"

#include <vector>

#include "collision/NBasingComponent.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NGameOctree.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NPhysicsGlobals.h"
#include "collision/NSpatialComponent.h"
#include "core/NCore.h"
#include "entity/NEntity.h"

namespace physics_test
{
constexpr float Dt = 1.0f / 60.0f;
const NVec3 GameUp(0.0f, -1.0f, 0.0f);

// The player's designer numbers.
constexpr float PlayerPushOff = 96.0f;
constexpr float PlayerHeights[] = {33.6f, 21.6f};
constexpr float PlayerTimeToApex = 0.325f;
constexpr float PlayerRatio = 0.5f;
constexpr float PlayerRunSpeed = 96.0f;
// The player's box: half extents 4 x 6.
constexpr float PlayerHalfX = 4.0f;
constexpr float PlayerHalfY = 6.0f;

class PhysicsWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetWorld();
        NPhysicsGlobals::WorldUp = GameUp;
        NCore* const app = NCore::GetInstance();
        app->stepTime = 0.0f;
        app->stepDelta = Dt;
    }

    void TearDown() override
    {
        for (const NHandle& handle : Entities)
            delete Cast<NEntity>(handle.Get());
        Entities.clear();
        delete NCore::Instance;
        NCore::Instance = nullptr;
        ResetWorld();
    }

    static void ResetWorld() { ResetCollisionWorld(); }

    // An entity with a spatial component at position, a basing component and
    // a main box of the given half extents.
    NEntity* MakeBody(const NVec3& position, float halfX, float halfY, bool blocker)
    {
        NEntity* const entity = new NEntity();
        Entities.push_back(entity->GetHandle());
        NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
        spatial->current.position = position;
        spatial->Init();
        NCollisionComponent* const collision = entity->AddComponent<NCollisionComponent>();
        collision->blocker = blocker;
        NCollisionBox* const box = new NCollisionBox(NVec3(halfX, halfY, 1.0f));
        box->SetController(spatial);
        box->SetBlocksCallback(&NCollisionComponent::BlocksOther);
        box->SetRespondsCallback(&NCollisionComponent::PingsOther);
        collision->AddPrimitive(box, gNullStr);
        entity->AddComponent<NBasingComponent>();
        return entity;
    }

    // A still block that stops movers: floors, walls.
    NEntity* MakeBlock(const NVec3& centre, float halfX, float halfY)
    {
        return MakeBody(centre, halfX, halfY, true);
    }

    // The player's body and controller, configured with the player's numbers.
    NPhysicsComponent* MakePlayer(const NVec3& position)
    {
        NEntity* const entity = MakeBody(position, PlayerHalfX, PlayerHalfY, false);
        NPhysicsComponent* const physics = entity->AddComponent<NPhysicsComponent>();
        physics->InitConstants(PlayerPushOff, PlayerHeights, 2, PlayerTimeToApex, PlayerRatio, 0.0f);
        return physics;
    }

    static NSpatialComponent* SpatialOf(NPhysicsComponent* physics)
    {
        return physics->owner->GetComponent<NSpatialComponent>();
    }

    // Height along up above a reference position.
    static float HeightAbove(const NVec3& position, float referenceY)
    {
        return referenceY - position.y;
    }

    // One fixed game step of an owner that reads a jump press, a held jump
    // button and a run direction, in the controller's order.
    static void Step(NPhysicsComponent* physics, bool pressed, bool held,
                     const NVec3& move = NVec3())
    {
        NCore::GetInstance()->stepTime += Dt;
        physics->Function1_NeedsName(held);
        physics->Function1_5_LOL_ApplyMoveAttempt(move, pressed, held);
        physics->Function2_NeedsName(pressed);
        physics->Function3_Commit_Upkeep(Dt);
        physics->Function3_5_Integrate(Dt);
        physics->Function4_Apply_Terminal_Velocity();
        physics->Function5_TickGracePeriods(Dt);
    }

    // Steps without input until the controller stands on something (at most
    // a second); answers whether it did.
    static bool Settle(NPhysicsComponent* physics)
    {
        for (int i = 0; i < 60; ++i) {
            Step(physics, false, false);
            if (physics->grounded)
                return true;
        }
        return false;
    }

    std::vector<NHandle> Entities;
};

}  // namespace physics_test
