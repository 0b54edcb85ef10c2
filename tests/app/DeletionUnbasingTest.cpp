// The deletion sweep takes a deleted entity off its base and its riders off
// it, with the usual events, before destroying it; the survivors then move on
// cleanly.

#include "app/NBaseGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collision/NBasingComponent.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "content/DefFileTestSupport.h"
#include "entity/NDefinedComponent.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"

using def_test::MakeNode;

namespace
{
// These are the texts of all definition actions, in firing order. RecordAction replaces the Logic
// dispatch's Action, so events are recorded instead of run.
std::vector<std::string> Actions;
void RecordAction(const NString& text, NHandle, NHandle)
{
    Actions.emplace_back(text.c_str());
}

class DeletionUnbasingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Actions.clear();
        // Put back afterwards: later tests run the real logic through it.
        savedLogic = NDefinedComponent::Logic;
        // The dispatch is saved before its Action is swapped, so TearDown can restore all of it.
        NDefinedComponent::Logic.Action = &RecordAction;
        NCore::Instance = game = new NBaseGame();
        ASSERT_NE(game, nullptr);
        // Integrate later steps by this, so one step is 1/60 of a second.
        game->stepDelta = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        // The game is deleted while RecordAction is still installed, so any actions during its
        // destruction are only recorded. The octree singleton is deleted and nulled so no later
        // test reaches a deleted instance.
        delete NCore::Instance;
        NDefinedComponent::Logic = savedLogic;
        delete NGameOctree::Instance;
        NGameOctree::Instance = nullptr;
    }

    NDefinedComponent::LogicDispatch savedLogic;

    // A dynamic entity with a delete component, a body and a basing
    // component whose events report "<name> based" / "<name> unbased".
    NEntity* Spawn(const std::string& name, const NVec3& position)
    {
        NEntity* const entity = new NEntity();
        entity->AddComponent<NDeleteComponent>();
        NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
        spatial->current.position = position;
        spatial->Init();
        NCollisionBox* const box = new NCollisionBox(NVec3(1, 1, 1));
        box->SetController(spatial);
        box->SetBlocksCallback(&NCollisionComponent::BlocksOther);
        NCollisionComponent* const collision = entity->AddComponent<NCollisionComponent>();
        collision->blocker = true;
        collision->AddPrimitive(box, gNullStr);
        NBasingComponent* const basing = entity->AddComponent<NBasingComponent>();
        const std::string based = name + " based";
        const std::string unbased = name + " unbased";
        // Each entity's OnBased and OnUnbased events carry one action whose text names the entity,
        // which is how Actions tells whose event fired.
        basing->ApplyDefinitionData(MakeNode(
            "Basing", {},
            {MakeNode("Event", {{"Name", "OnBased"}}, {MakeNode("Action", {{"Text", based.c_str()}})}),
             MakeNode("Event", {{"Name", "OnUnbased"}}, {MakeNode("Action", {{"Text", unbased.c_str()}})})}));
        // Only entities in dynamicEntities are reached by update_game's deletion sweep.
        game->dynamicEntities.push(entity);
        return entity;
    }

    NBaseGame* game = nullptr;
};
} // namespace

TEST_F(DeletionUnbasingTest, ADeletedBaseLetsItsRidersGoFirst)
{
    NEntity* const lift = Spawn("lift", NVec3(0, 0, 0));
    NEntity* const crate = Spawn("crate", NVec3(0, 3, 0));
    NEntity* const rider = Spawn("rider", NVec3(0, 6, 0));
    // This builds a chain with the lift at the bottom, the crate on it and the rider on the crate.
    crate->GetComponent<NBasingComponent>()->TryBaseOn(lift->GetHandle());
    rider->GetComponent<NBasingComponent>()->TryBaseOn(crate->GetHandle());
    crate->GetComponent<NBasingComponent>()->held = true;  // forced off all the same
    // Events from the basing above are dropped so that only those of the deletion are compared.
    Actions.clear();

    crate->GetComponent<NDeleteComponent>()->TryDelete(false);
    game->update_game();

    EXPECT_EQ(game->dynamicEntities.count, 2u);
    // The sweep removes only the crate, so three entities become two. Exactly two events fire, the
    // crate's and then the lift's. The rider is left with no base, and the lift is left with no
    // riders.
    EXPECT_EQ(Actions, (std::vector<std::string>{"crate unbased", "lift unbased"}));
    EXPECT_EQ(rider->GetComponent<NBasingComponent>()->base, nullptr);
    EXPECT_EQ(lift->GetComponent<NBasingComponent>()->children.count, 0u);

    // The survivors move through where the crate was.
    NSpatialComponent* const s = rider->GetComponent<NSpatialComponent>();
    s->current.velocity = NVec3(0, -120, 0);
    // -120 × 1/60 moves the rider 2 units down, from 6 to 4, which is the full step, so the
    // crate's box is gone. Likewise 60 × 1/60 moves the lift from x 0 to 1.
    s->Init();
    s->Integrate(game->stepDelta);
    EXPECT_NEAR(s->current.position.y, 4.0f, 1e-5f) << "nothing left in the way";
    NSpatialComponent* const l = lift->GetComponent<NSpatialComponent>();
    l->current.velocity = NVec3(60, 0, 0);
    l->Init();
    l->Integrate(game->stepDelta);
    EXPECT_NEAR(l->current.position.x, 1.0f, 1e-5f);
}
