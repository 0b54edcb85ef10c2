// The player leaving a demo room at each edge at 60 steps per second: it
// arrives on the far side of the neighbouring room (or of the room an exit
// is remapped to) with the motion it had at the edge, the room is compiled
// inside the player's own commit, and a position outside the room that no
// step crossed to (a respawn marker in row 0) is wrapped without a cut.

#include "PlayerScene.h"

#include "game/Hazard.h"
#include "game/WorldEntity.h"

#include <cmath>
#include <cstring>

namespace
{
using namespace PlayerPhysics;
namespace Controls = GameplayControls;

constexpr float Dt = 1.0f / 60.0f;
constexpr float FloorY = 168.0f - HalfHeight;

class PlayerRoomEdgeTest : public PlayerSceneTest
{
protected:
    // A player that has come down on the floor of the start room once, as
    // every player has before it runs anywhere.
    void SetUp() override
    {
        PlayerSceneTest::SetUp();
        // The Letter Hall's floor teleport stands under the column these
        // falls pass through; the edges, not the teleports, are tested here.
        NUtilVector<XMLDef_Entity>& hall = game.world.rooms[0][1].entities;
        for (uint32_t i = hall.count; i-- > 0;)
            if (hall[i].type == XMLDef_Entity::TypeTeleport)
                hall.erase(i, 1);
        Enter(0, 0);
        Place(40.0f, FloorY);
    }

    // The vertical motion before a step of constant acceleration a (the one
    // the controller set in the step before, which it sets again), and
    // where the step ends without an edge: the step's own integration.
    struct Fall
    {
        float y0, v0, a;
        float End() const { return y0 + v0 * Dt + 0.5f * a * Dt * Dt; }
        float EndSpeed() const { return v0 + a * Dt; }
        // The speed where the step passes y.
        float SpeedAt(float y) const { return v0 + (y - y0) / (End() - y0) * a * Dt; }
    };

    // Steps until the room changes; the motion before that step.
    Fall StepUntilTheRoomChanges(int most)
    {
        const int x = game.world.curRoomX;
        const int y = game.world.curRoomY;
        for (int step = 0; step < most; ++step)
        {
            const NSpatialComponent& spatial = *ThePlayer().spatial;
            const Fall before{PlayerAt().y, Velocity().y, spatial.current.acceleration.y};
            EXPECT_EQ(spatial.previous.acceleration.y, before.a) << "a steady fall";
            Steps(1);
            if (!InRoom(x, y))
                return before;
        }
        ADD_FAILURE() << "the room did not change";
        return {};
    }

    bool AllFinite()
    {
        const NSpatialComponent& s = *ThePlayer().spatial;
        for (const NVec3& v : {s.current.position, s.current.velocity, s.previous.position, s.render.position})
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return false;
        return true;
    }
};
} // namespace

TEST_F(PlayerRoomEdgeTest, RunningOutOnTheRightArrivesAtTheLeftOfTheNextRoom)
{
    // Rows 16 to 20 of room (0, 0) are open at its right edge. At 1.6
    // pixels a step from x 319.2 the step ends at 320.8: it crossed x 320
    // half-way.
    Enter(0, 0);
    Place(319.2f, FloorY);
    Hold(Controls::MoveRight());
    Steps(1);
    ASSERT_TRUE(InRoom(1, 0));
    EXPECT_EQ(PlayerAt().x, 0.0f);
    EXPECT_NEAR(PlayerAt().y, FloorY, 0.05f);
    EXPECT_NEAR(Velocity().x, 96.0f, 1e-3f) << "the velocity of the crossing";
    EXPECT_EQ(ThePlayer().spatial->previous.position, PlayerAt()) << "nothing drawn across the room";
    EXPECT_GT(CountDynamic<Hazard>(), 0) << "the room to the right, compiled, with its saw";
    // It goes on running in the new room, on its floor.
    Steps(30);
    EXPECT_TRUE(InRoom(1, 0));
    EXPECT_NEAR(PlayerAt().x, 30.0f * 1.6f, 0.01f);
    EXPECT_NEAR(PlayerAt().y, FloorY, 0.05f);
}

TEST_F(PlayerRoomEdgeTest, FallingOutOfTheBottomArrivesAtTheTopOfTheRoomBelow)
{
    // Under the one-way cover of cells 35 to 38 of room (0, 0) the pit is
    // open down to the room's bottom, and so is the top of room (0, 1)
    // under them; x 296 falls clear of that room's ledges.
    Enter(0, 0);
    Place(296.0f, 178.0f, true);
    Steps(2);
    const Fall before = StepUntilTheRoomChanges(120);
    ASSERT_TRUE(InRoom(0, 1));
    ASSERT_GT(before.End(), 192.0f);
    EXPECT_NEAR(PlayerAt().x, 296.0f, 1e-3f);
    EXPECT_EQ(PlayerAt().y, 0.0f);
    EXPECT_NEAR(Velocity().y, before.SpeedAt(192.0f), 0.01f) << "the speed at the edge, not the step's end";
    EXPECT_LT(Velocity().y, before.EndSpeed() - 0.5f);
    // And it falls on to the floor of the room below.
    Steps(120);
    EXPECT_TRUE(InRoom(0, 1));
    EXPECT_NEAR(PlayerAt().y, FloorY, 0.05f);
}

TEST_F(PlayerRoomEdgeTest, RisingOutOfTheTopArrivesAtTheBottomOfTheRoomAbove)
{
    Enter(0, 1);
    Place(296.0f, 24.0f, true);
    Steps(2);
    ThePlayer().spatial->current.velocity = NVec3(0.0f, -LaunchSpeed, 0.0f);
    const Fall before = StepUntilTheRoomChanges(60);
    ASSERT_TRUE(InRoom(0, 0));
    EXPECT_EQ(PlayerAt().y, 192.0f);
    EXPECT_NEAR(Velocity().y, before.SpeedAt(0.0f), 0.01f);
    EXPECT_LT(Velocity().y, 0.0f) << "still rising";
}

TEST_F(PlayerRoomEdgeTest, TheLeftExitOfTheLetterHallIsRemapped)
{
    // Room (0, 1) sends its left exit to room (3, 0).
    Enter(0, 1);
    Place(1.0f, FloorY);
    Hold(Controls::MoveLeft());
    Steps(1);
    EXPECT_TRUE(InRoom(3, 0));
    EXPECT_EQ(PlayerAt().x, 320.0f);
    EXPECT_NEAR(Velocity().x, -96.0f, 1e-3f);
}

TEST_F(PlayerRoomEdgeTest, APlayerPlacedAboveTheRoomWithoutVerticalMotionNeverBecomesNotANumber)
{
    // A respawn marker in row 0 gives y -4; nothing moves the player on
    // the first step, so the step did not cross the top edge.
    Enter(0, 1);
    Place(296.0f, -4.0f, true);
    Steps(1);
    EXPECT_TRUE(AllFinite());
    EXPECT_TRUE(InRoom(0, 0)) << "wrapped as it was into the room above";
    EXPECT_EQ(PlayerAt().y, 192.0f);
    for (int step = 0; step < 180; ++step)
    {
        Steps(1);
        ASSERT_TRUE(AllFinite()) << "step " << step;
    }
    EXPECT_TRUE(InRoom(0, 1)) << "it fell back";
    EXPECT_NEAR(PlayerAt().y, FloorY, 0.05f);
}

TEST_F(PlayerRoomEdgeTest, TenRoomsCrossedInARowEachCompiledInsideThePlayersCommit)
{
    // A column of open rooms below the demo's, each with moving platforms,
    // hazards and a spawner beside the fall: each crossing compiles the next
    // room from inside the player's commit, freeing tickable entities the
    // same pass has still to reach (or has passed). The address sanitizer
    // checks what happens to them.
    const char* const entities[] = {
        "<entity template=\"lift\" x=\"40\" y=\"60\" />",
        "<entity template=\"lift\" x=\"260\" y=\"120\" />",
        "<entity template=\"saw\" x=\"80\" y=\"140\" />",
        "<entity template=\"dropper\" x=\"240\" y=\"20\" />",
        "<entity template=\"checkpoint\" x=\"120\" y=\"100\" />",
    };
    for (int y = 10; y <= 21; ++y)
    {
        GrisumRoom& room = RoomFixtures::DrawRoom(game.world, 20, y, {});
        room.entities.clear();
        for (const char* xml : entities)
        {
            NXMLFile file;
            ASSERT_TRUE(file.ParseTreesFromText(file.Trees, xml, int(std::strlen(xml)), nullptr));
            XMLDef_Entity def;
            game.world.ParseEntityNode(*file.Trees[0], def);
            room.entities.push(def);
        }
    }
    Enter(20, 10);
    ASSERT_GE(game.dynamicEntities.count, 5u);
    Place(160.0f, 96.0f, true);
    int crossings = 0;
    for (int step = 0; step < 60 * 20 && crossings < 10; ++step)
    {
        const int before = game.world.curRoomY;
        Steps(1);
        if (game.world.curRoomY != before)
        {
            ++crossings;
            ASSERT_EQ(game.world.curRoomY, before + 1);
            ASSERT_EQ(PlayerAt().y, 0.0f);
            ASSERT_GE(game.dynamicEntities.count, 5u) << "the new room's entities";
        }
    }
    EXPECT_EQ(crossings, 10);
    EXPECT_TRUE(InRoom(20, 20));
    EXPECT_TRUE(AllFinite());
}
