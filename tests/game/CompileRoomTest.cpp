// Room compilation without a window: the visit and its achievements, the
// respawn point, the collision lines as the world entity holds them, whom
// each line stops, the room's entities (collected treasure left out), the
// puzzle prompt and the ranks; on the demo campaign, on rooms drawn as text,
// and many compilations in a row. The collision world's early-out on the
// lines' tight extents is checked against its plain scan on compiled rooms.

#include "RoomFixtures.h"

#include "app/NConsoleOutput.h"
#include "app/RegisteredGameTest.h"
#include "collision/NBasingComponent.h"
#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NCollisionSphere.h"
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "game/CollisionLineDef.h"
#include "game/GrisumGame.h"
#include "game/Platform.h"
#include "game/Player.h"
#include "game/Treasure.h"
#include "game/WorldEntity.h"

#include "support/RecordingAchievements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace RoomFixtures;

namespace
{
// Keeps every console line. SetUp installs it, so a test can read what a compilation printed.
class RecordingConsole : public NConsoleOutputSink
{
public:
    void Line(const char* line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// An entity with a spatial component at `at` and a box of half size `half`
// placed by it: a mover for sweeps. The entity is a Player or a platform.
struct Mover
{
    // The box is controlled by the entity's spatial component, so a sweep sees a Player or a
    // Platform as its owner; the line rules tested below differ by owner. The position is set
    // before Init so the entity starts at `at`.
    Mover(bool isPlayer, const NVec3& at, const NVec3& half)
    {
        entity.reset(isPlayer ? static_cast<GameEntity*>(new Player()) : new Platform());
        entity->spatial->current.position = at;
        entity->spatial->Init();
        box = std::make_unique<NCollisionBox>(half);
        box->SetController(entity->spatial);
    }
    // Where a straight move from `from` to `to` ends.
    NVec3 Sweep(const NVec3& from, const NVec3& to)
    {
        NUtilVector<NCollisionResult> results;
        // Sweeps are made with flags 0 and a mask with every bit set.
        NGameOctree::GetInstance()->Sweep(results, box.get(), from, to, 0u, 0xFFFFFFFFu);
        // The last result is where the move stopped. An empty result list means nothing was met
        // and the move reached `to`.
        return results.count > 0 ? results[results.count - 1].position : to;
    }

    std::unique_ptr<GameEntity> entity;
    std::unique_ptr<NCollisionBox> box;
};

class CompileRoomTest : public RegisteredGameTest<GrisumGame>
{
protected:
    // The base SetUp runs first. The content folder is added so the campaign and bitmap loads find
    // their files. The console sink is swapped in, and the previous one is kept for TearDown. A
    // fresh player, world entity and dynamic world entity are made for every test, before any
    // compilation.
    void SetUp() override
    {
        RegisteredGameTest<GrisumGame>::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
        previousSink = NConsoleOutput::SetSink(&console);
        game.player = new Player();
        game.worldEntity = new WorldEntity();
        game.dynWorldEntity = new DynWorldEntity();
    }
    // Undoes SetUp in reverse. The sink is restored first. The player is deleted and its pointer
    // cleared so the game keeps no dangling pointer. The stream manager is destroyed before the
    // base TearDown.
    void TearDown() override
    {
        NConsoleOutput::SetSink(previousSink);
        delete game.player;
        game.player = nullptr;
        game.DeleteAssets();
        NStreamMgr::DestroyInstance();
        RegisteredGameTest<GrisumGame>::TearDown();
    }

    void OpenDemo() { OpenCampaign(game, "demo.gam"); }
    // The demo's own thumbnail sheet, as the game's assets load it.
    void LoadDemoThumbs() { ASSERT_TRUE(game.world.thumbs.loadBMP("tiles_thumbs.bmp")); }

    // Rooms that do not exist are compiled this way too, as with (9, 9) and (4, 4) below.
    void Compile(int x, int y)
    {
        game.world.curRoomX = x;
        game.world.curRoomY = y;
        game.CompileRoom();
    }

    // The world entity's lines in "LD_n" order.
    std::vector<CollisionLineDef*> Primitives()
    {
        std::vector<CollisionLineDef*> out;
        NCollisionComponent* const collision = game.worldEntity->GetComponent<NCollisionComponent>();
        // Names are looked up as LD_0, LD_1, and so on, until the first one missing. A gap
        // therefore ends the list early, which the count check below catches by comparing with
        // every primitive the component holds.
        for (int i = 0;; ++i)
        {
            const std::string name = "LD_" + std::to_string(i);
            NCollisionInterface* const primitive = collision->GetPrimitiveByName(NHashedString(name.c_str()));
            if (primitive == nullptr)
                break;
            out.push_back(Cast<CollisionLineDef>(primitive));
        }
        EXPECT_EQ(out.size(), size_t(collision->primitives.count)) << "every line filed by its number";
        return out;
    }

    std::vector<NEntity*> DynamicEntities()
    {
        // Copies the current pointers, so later compilations that replace the list leave the
        // returned vector as it was.
        return std::vector<NEntity*>(game.dynamicEntities.begin(), game.dynamicEntities.end());
    }

    template <class T>
    int CountDynamic()
    {
        int n = 0;
        // Empty slots are skipped before casting.
        for (NEntity* entity : game.dynamicEntities)
            n += entity != nullptr && Cast<T>(entity) != nullptr ? 1 : 0;
        return n;
    }

    RecordingConsole console;
    NConsoleOutputSink* previousSink = nullptr;
    RecordingAchievements achievements;
};
} // namespace

TEST_F(CompileRoomTest, TheRespawnPointIsTheFirstMarkerElseTheLastFallbackElseTheMiddle)
{
    MakeThumbs(game.world.thumbs);
    // Each cell is ((column, row), type). x and y are the expected respawn point.
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, int>> cells;
        float x, y;
    };
    const Case cases[] = {
        {"two markers: the smaller x", {{{12, 3}, 4}, {{5, 20}, 4}}, 44.0f, 156.0f},
        {"two markers in one column: the smaller y", {{{5, 20}, 4}, {{5, 10}, 4}}, 44.0f, 76.0f},
        {"a marker beats fallbacks before and after it", {{{1, 1}, 3}, {{7, 7}, 4}, {{30, 2}, 3}}, 60.0f, 52.0f},
        {"fallbacks only: the last in column order", {{{30, 1}, 3}, {{3, 3}, 3}, {{30, 0}, 3}}, 244.0f, 4.0f},
        {"a marker at the corner", {{{0, 0}, 4}}, 4.0f, -4.0f},
        {"none", {{{6, 6}, 1}}, 160.0f, 96.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a room drawn with no cells and then sets only its own cells.
        DrawRoom(game.world, 0, 0, {});
        for (const auto& [at, type] : c.cells)
            SetCell(game.world, 0, 0, at.first, at.second, type);
        Compile(0, 0);
        // A chosen cell (c, r) gives the point (c * 8 + 4, r * 8 - 4). For example, the marker at
        // (5, 20) gives (44, 156), and the last fallback in column order, (30, 1), gives (244, 4).
        // With no such cell the point is (160, 96).
        EXPECT_EQ(std::vector<float>(game.respawnPoint, game.respawnPoint + 3), (std::vector<float>{c.x, c.y, 0.0f}));
    }
    // A room that does not exist has the middle, and the walls of tile (0, 0)
    // everywhere around it: no lines.
    Compile(9, 9);
    EXPECT_EQ(std::vector<float>(game.respawnPoint, game.respawnPoint + 3), (std::vector<float>{160.0f, 96.0f, 0.0f}));
    EXPECT_TRUE(Primitives().empty());
    EXPECT_TRUE(DynamicEntities().empty());
}

TEST_F(CompileRoomTest, EveryDemoRoomGetsTheReferenceMergeAsItsCollisionLines)
{
    OpenDemo();
    LoadDemoThumbs();
    int hazardLines = 0;
    for (const auto& [x, y] : AllRooms(game.world))
    {
        SCOPED_TRACE(testing::Message() << "room " << x << "," << y);
        GrisumLineList reference;
        GrisumRoomCells cells;
        // The reference comes from the room's cells through the fixtures' own line builder and
        // merge. It is checked against both the stored room lines and the compiled primitives, in
        // LD order.
        cells.Read(game.world, x, y);
        BuildRoomLines(cells, reference);
        ReferenceMergeLines(reference);
        EXPECT_EQ(RoomLinesOf(game.world, x, y, true), ToVector(reference));

        Compile(x, y);
        const std::vector<CollisionLineDef*> primitives = Primitives();
        ASSERT_EQ(primitives.size(), size_t(reference.count));
        for (uint32_t i = 0; i < reference.count; ++i)
        {
            const GrisumLineDef& line = reference[i];
            const CollisionLineDef& primitive = *primitives[i];
            EXPECT_EQ(primitive.type, int(line.type)) << i;
            NVec3 start(float(line.x0), float(line.y0), 0.0f);
            NVec3 end(float(line.x1), float(line.y1), 0.0f);
            if (line.type == GrisumTile_Hazard)
            {
                // 2 pixels into the hazard cell (to the line's right) and 2
                // short at each end.
                ++hazardLines;
                // Worked: the spike top from (80, 160) to (160, 160) has d = (1, 0) and inward (0,
                // 1), so it becomes (82, 162) to (158, 162).
                const NVec3 d = Normalize(end - start);
                const NVec3 inward(-d.y, d.x, 0.0f);
                start = start + inward * 2.0f + d * 2.0f;
                end = end + inward * 2.0f - d * 2.0f;
            }
            EXPECT_EQ(primitive.start, start) << i;
            EXPECT_EQ(primitive.end, end) << i;
        }
    }
    // More than eight hazard lines over the demo make sure the inset branch was really checked.
    EXPECT_GT(hazardLines, 8) << "the demo has spikes";
}

TEST_F(CompileRoomTest, HazardLinesLieInsideTheirCellsAndStopOnlyWhatIsNotThePlayer)
{
    MakeThumbs(game.world.thumbs);
    // A floor of spikes, x 10-19, y 20; above and around it, nothing.
    for (int x = 10; x < 20; ++x)
        SetCell(game.world, 0, 0, x, 20, GrisumTile_Hazard);
    Compile(0, 0);
    const std::vector<CollisionLineDef*> primitives = Primitives();
    // The ten-cell strip gives four outline lines, the first of them its top.
    ASSERT_EQ(primitives.size(), 4u);
    EXPECT_EQ(primitives[0]->start, NVec3(82.0f, 162.0f, 0.0f)) << "the top, 2 pixels down and in";
    EXPECT_EQ(primitives[0]->end, NVec3(158.0f, 162.0f, 0.0f));

    // Falling onto the spikes from above: the player goes through (its rules
    // see the touch), anything else comes to rest on the inset top.
    for (const bool isPlayer : {true, false})
    {
        SCOPED_TRACE(isPlayer ? "player" : "platform");
        Mover mover(isPlayer, NVec3(120.0f, 100.0f, 0.0f), NVec3(4.0f, 6.0f, 1.0f));
        // The platform's box has a half height of 6, so it rests with its centre 6 above the inset
        // top: 162 - 6 = 156.
        const NVec3 end = mover.Sweep(NVec3(120.0f, 100.0f, 0.0f), NVec3(120.0f, 180.0f, 0.0f));
        if (isPlayer)
            EXPECT_FLOAT_EQ(end.y, 180.0f);
        else
            EXPECT_NEAR(end.y, 162.0f - 6.0f, 0.05f);
    }
}

TEST_F(CompileRoomTest, EachLineTypeStopsWhomItShould)
{
    MakeThumbs(game.world.thumbs);
    Player player;
    Platform platform;
    // Both boxes are the same size, so only their owner differs. The sphere has no controller, so
    // it belongs to no entity.
    NCollisionBox playerBox(NVec3(4.0f, 6.0f, 1.0f));
    playerBox.SetController(player.spatial);
    NCollisionBox platformBox(NVec3(4.0f, 6.0f, 1.0f));
    platformBox.SetController(platform.spatial);
    NCollisionSphere loose(2.0f);

    struct Case
    {
        int type;
        float downJump;
        bool player, platform, unowned;
    };
    // A positive down-jump timer lets the player through a one-way line, while zero or a negative
    // one does not. In every case pinging and blocking agree.
    const Case cases[] = {
        {GrisumTile_Solid, 0.0f, true, true, true},
        {GrisumTile_OneWay, 0.0f, true, true, true},
        {GrisumTile_OneWay, 0.2f, false, true, true},
        {GrisumTile_OneWay, -0.1f, true, true, true},
        {GrisumTile_Hazard, 0.0f, false, true, false},
        {GrisumTile_PlayerOnly, 0.0f, false, true, false},
        {GrisumTile_Empty, 0.0f, false, false, false},
        {GrisumTile_FallbackRespawn, 0.0f, false, false, false},
        {GrisumTile_Respawn, 0.0f, false, false, false},
        {GrisumTile_Red, 0.0f, false, false, false},
        {GrisumTile_Blue, 0.0f, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " down-jump timer " << c.downJump);
        CollisionLineDef line(NVec3(0.0f, 8.0f, 0.0f), NVec3(8.0f, 8.0f, 0.0f), c.type, nullptr);
        // The timer is set before the queries because the player's one-way result follows it
        // through the box's controller.
        player.downJumpTimer = c.downJump;
        EXPECT_EQ(line.PingsOther(&playerBox), c.player);
        EXPECT_EQ(line.BlocksOther(&playerBox), c.player);
        EXPECT_EQ(line.PingsOther(&platformBox), c.platform);
        EXPECT_EQ(line.BlocksOther(&platformBox), c.platform);
        EXPECT_EQ(line.PingsOther(&loose), c.unowned) << "a primitive of no entity";
    }

    // One-way floor in the room: the player drops through only while its
    // down-jump timer runs.
    for (int x = 10; x < 14; ++x)
        SetCell(game.world, 0, 0, x, 20, GrisumTile_OneWay);
    Compile(0, 0);
    // x = 96 lies over cells 10 to 13 (x 80 to 112). With the timer at 0 the fall stops at 154,
    // which is the floor at 160 less the half height of 6. With 0.3 the player reaches 180.
    Mover mover(true, NVec3(96.0f, 100.0f, 0.0f), NVec3(4.0f, 6.0f, 1.0f));
    Player& walker = *Cast<Player>(mover.entity.get());
    walker.downJumpTimer = 0.0f;
    EXPECT_NEAR(mover.Sweep(NVec3(96.0f, 100.0f, 0.0f), NVec3(96.0f, 180.0f, 0.0f)).y, 154.0f, 0.05f);
    walker.downJumpTimer = 0.3f;
    EXPECT_FLOAT_EQ(mover.Sweep(NVec3(96.0f, 100.0f, 0.0f), NVec3(96.0f, 180.0f, 0.0f)).y, 180.0f);
}

TEST(CollisionLineDefTest, LinesGrowByABoxAndMeetAnythingElseAsTheBareLine)
{
    CollisionLineDef line(NVec3(80.0f, 40.0f, 0.0f), NVec3(120.0f, 40.0f, 0.0f), GrisumTile_Solid, nullptr);
    NCollisionBox box(NVec3(4.0f, 6.0f, 1.0f));
    NCollisionSphere sphere(3.0f);
    NUtilVector<NExpandedCollision> out;
    // Each call appends one entry. Only the box grows the line; the sphere and a null query get
    // the bare line.
    EXPECT_TRUE(line.GatherExpandedGeometry(out, &box, &box));
    EXPECT_TRUE(line.GatherExpandedGeometry(out, &sphere, &sphere));
    EXPECT_TRUE(line.GatherExpandedGeometry(out, nullptr, nullptr));
    ASSERT_EQ(out.count, 3u);
    for (uint32_t i = 0; i < out.count; ++i)
        EXPECT_EQ(out[i].kind, NExpandedCollision::Kind_Line);
    // Up by the half height, out by the half width at both ends.
    EXPECT_EQ(out[0].line.p0, NVec3(76.0f, 34.0f, 0.0f));
    EXPECT_EQ(out[0].line.p1, NVec3(124.0f, 34.0f, 0.0f));
    for (uint32_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(out[i].line.p0, NVec3(80.0f, 40.0f, 0.0f));
        EXPECT_EQ(out[i].line.p1, NVec3(120.0f, 40.0f, 0.0f));
    }
    // The other sides: a left edge (bottom to top) faces left.
    CollisionLineDef left(NVec3(80.0f, 48.0f, 0.0f), NVec3(80.0f, 40.0f, 0.0f), GrisumTile_Solid, nullptr);
    // The vector is emptied by count so it can be reused.
    out.count = 0;
    left.GatherExpandedGeometry(out, &box, &box);
    EXPECT_EQ(out[0].line.p0, NVec3(76.0f, 54.0f, 0.0f));
    EXPECT_EQ(out[0].line.p1, NVec3(76.0f, 34.0f, 0.0f));
    // Nothing overlaps a line, and it reaches everywhere for the plain scan.
    EXPECT_FALSE(line.Intersects(&box, NVec3(), &box));
    // Any bounds test passes against the whole world, so the plain scan always considers every
    // line. The culled-versus-plain test below checks the octree's early-out against this.
    EXPECT_EQ(line.GetBoundingAABB(), NAABB::WholeWorld());
    EXPECT_STREQ(line.GetClassName().getString(), "CollisionLineDef");
}

TEST_F(CompileRoomTest, VisitsCountOncePerTitledRoomAndAllRoomsIsSetAtTheLastOne)
{
    OpenDemo();
    LoadDemoThumbs();
    const GrisumWorld& world = game.world;
    ASSERT_EQ(world.roomCount, 10);
    std::vector<std::pair<int, int>> counted;
    std::vector<std::pair<int, int>> others;
    for (const auto& [x, y] : AllRooms(game.world))
    {
        const GrisumRoom& room = *world.FindRoom(x, y);
        (room.title.IsEmpty() || room.secret ? others : counted).emplace_back(x, y);
    }
    ASSERT_EQ(counted.size(), 10u);
    // Uncounted rooms first: they record nothing.
    for (const auto& [x, y] : others)
        Compile(x, y);
    EXPECT_EQ(game.player->visitedRooms.count, 0u);
    for (size_t i = 0; i < counted.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "room " << counted[i].first << "," << counted[i].second);
        Compile(counted[i].first, counted[i].second);
        // Each room is compiled twice, so that a repeat visit is checked not to add an entry.
        Compile(counted[i].first, counted[i].second);
        EXPECT_EQ(game.player->visitedRooms.count, uint32_t(i + 1)) << "a second visit adds nothing";
        const bool all = std::count(achievements.Set.begin(), achievements.Set.end(), "ACH_ALL_ROOMS") > 0;
        // ACH_ALL_ROOMS must appear exactly when the last counted room is first compiled, and not
        // before.
        EXPECT_EQ(all, i + 1 == counted.size());
    }
    // Visiting every counted room again must not set either achievement a second time.
    for (const auto& [x, y] : counted)
        Compile(x, y);
    EXPECT_EQ(std::count(achievements.Set.begin(), achievements.Set.end(), "ACH_ALL_ROOMS"), 1);
    EXPECT_EQ(std::count(achievements.Set.begin(), achievements.Set.end(), "ACH_CATS"), 1)
        << "the cat room, on its first visit";
    // Visits are kept in the order of first visit, so entry 9 is the tenth room, the last one
    // counted.
    const POINT& last = game.player->visitedRooms[9];
    EXPECT_EQ(std::make_pair(last.x, last.y), counted.back());
}

TEST_F(CompileRoomTest, RedBlocksTurnSolidAtTheNextCompilationAfterTheSwitch)
{
    OpenDemo();
    LoadDemoThumbs();
    const auto countType = [&](int type) {
        int n = 0;
        for (const CollisionLineDef* line : Primitives())
            n += line->type == type ? 1 : 0;
        return n;
    };
    // Room (2, 0) of the demo holds both red and blue lines.
    Compile(2, 0);
    const int red = countType(GrisumTile_Red);
    const int blue = countType(GrisumTile_Blue);
    const int solid = countType(GrisumTile_Solid);
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);

    // Only redOn changes here. The primitives already built are kept until the room is compiled
    // again.
    game.player->redOn = true;
    EXPECT_EQ(countType(GrisumTile_Red), red) << "nothing changes until the room is compiled";
    Compile(2, 0);
    EXPECT_EQ(countType(GrisumTile_Red), 0);
    EXPECT_EQ(countType(GrisumTile_Blue), blue);
    // The red lines become solid ones, and the blue lines are untouched.
    EXPECT_GT(countType(GrisumTile_Solid), solid);
    // The red cells now read exactly as walls drawn there would.
    std::vector<GrisumLineDef> asWalls;
    {
        // The reference is built from the same room's cells and merged as the first test does.
        // Only the types are then compared, pair by pair in LD order.
        GrisumRoomCells cells;
        cells.Read(game.world, 2, 0);
        GrisumLineList lines;
        BuildRoomLines(cells, lines);
        ReferenceMergeLines(lines);
        asWalls = ToVector(lines);
    }
    const std::vector<CollisionLineDef*> primitives = Primitives();
    ASSERT_EQ(primitives.size(), asWalls.size());
    for (size_t i = 0; i < asWalls.size(); ++i)
        EXPECT_EQ(primitives[i]->type, int(asWalls[i].type));
}

TEST_F(CompileRoomTest, RoomEntitiesComeInOrderAndCollectedTreasureStaysAway)
{
    OpenDemo();
    LoadDemoThumbs();
    const GrisumRoom& start = *game.world.FindRoom(0, 0);
    Compile(0, 0);
    // The start room places one dynamic entity per entry in its list, exactly one of them a
    // treasure.
    ASSERT_EQ(game.dynamicEntities.count, start.entities.count);
    ASSERT_EQ(CountDynamic<Treasure>(), 1);
    int treasureId = -1;
    for (uint32_t i = 0; i < start.entities.count; ++i)
    {
        NEntity* const entity = game.dynamicEntities[i];
        if (Treasure* const treasure = Cast<Treasure>(entity))
        {
            // Entities keep the room's order, so slot i matches entry i, and the treasure takes
            // its id from that entry's treasureNumber.
            EXPECT_EQ(treasure->id, start.entities[i].treasureNumber);
            treasureId = treasure->id;
        }
    }
    // Compiling again replaces the entities rather than adding to them.
    Compile(0, 0);
    EXPECT_EQ(game.dynamicEntities.count, start.entities.count);

    // Recording the id as collected makes each later compilation leave that treasure out, one
    // entity fewer.
    game.player->treasureIds.push(treasureId);
    Compile(0, 0);
    EXPECT_EQ(CountDynamic<Treasure>(), 0);
    EXPECT_EQ(game.dynamicEntities.count, start.entities.count - 1);
    Compile(0, 0);
    EXPECT_EQ(CountDynamic<Treasure>(), 0) << "not on a later visit either";

    // Another room's treasure is still placed.
    Compile(1, 0);
    EXPECT_EQ(CountDynamic<Treasure>(), 1);
}

TEST_F(CompileRoomTest, ThePlayerLeavesItsPlatformAndGetsTheRoomsRanks)
{
    MakeThumbs(game.world.thumbs);
    Player& player = *game.player;
    // The player is based on the lift before any compilation; the check after the loop expects the
    // base to be cleared.
    NBasingComponent* const basing = player.AddComponent<NBasingComponent>();
    Platform lift;
    lift.AddComponent<NBasingComponent>()->isParent = true;
    basing->TryBaseOn(lift.GetHandle());
    ASSERT_EQ(basing->base, &lift);

    struct Case
    {
        int roomWord, roomSymbol, roomSigil;
        int word, symbol, sigil;
        int wantWord, wantSymbol, wantSigil;
    };
    // Worked: a room word rank of 2 lifts a player at 0 to 1. A room symbol rank of 7 lifts a
    // player at 0 to 3. A room sigil rank of 3 leaves a player at 1 where it is. A negative room
    // rank, or one not above the player's, never lowers the player's rank.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},  {2, 0, 0, 0, 0, 0, 1, 0, 0},  {0, 0, 0, 1, 0, 0, 1, 0, 0},
        {-3, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 1, 0, 0, 2, 0},  {0, 1, 0, 0, 2, 0, 0, 2, 0},
        {0, 7, 0, 0, 0, 0, 0, 3, 0},  {0, -2, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0, 0, 1},
        {0, 0, 3, 0, 0, 1, 0, 0, 1},  {0, 0, 2, 0, 0, 1, 0, 0, 2},  {0, 0, 1, 0, 0, 2, 0, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "room " << c.roomWord << "," << c.roomSymbol << "," << c.roomSigil
                                        << " player " << c.word << "," << c.symbol << "," << c.sigil);
        // DrawRoom returns the fresh room, so the ranks are set on the room this case compiles.
        GrisumRoom& room = DrawRoom(game.world, 0, 0, {});
        room.wordrank = c.roomWord;
        room.symbolrank = c.roomSymbol;
        room.sigilrank = c.roomSigil;
        player.wordRank = c.word;
        player.symbolRank = c.symbol;
        player.sigilRank = c.sigil;
        Compile(0, 0);
        EXPECT_EQ(player.wordRank, c.wantWord);
        EXPECT_EQ(player.symbolRank, c.wantSymbol);
        EXPECT_EQ(player.sigilRank, c.wantSigil);
    }
    EXPECT_EQ(basing->base, nullptr) << "off the lift";

    // A room that does not exist changes no rank.
    player.wordRank = 0;
    player.symbolRank = 1;
    // No room exists at (4, 4), so the symbol rank stays at 1.
    Compile(4, 4);
    EXPECT_EQ(player.symbolRank, 1);
}

TEST_F(CompileRoomTest, AListeningRoomPromptsOnTheConsole)
{
    MakeThumbs(game.world.thumbs);
    NLocMgr::GetInstance()->AddStringFile("GrisumGame.txt", false);
    // The prompt is read from the loaded string file. It must be non-empty, or the comparison
    // below would prove nothing.
    const NString prompt = NLocMgr::GetInstance()->GetString(NHashedString("GrisumGame"),
                                                             NHashedString("ConsoleMessages"),
                                                             NHashedString("Puzzle_Prompt"));
    ASSERT_FALSE(prompt.IsEmpty());
    GrisumRoom& room = DrawRoom(game.world, 0, 0, {});
    Compile(0, 0);
    // A room that is not listening prints nothing.
    EXPECT_TRUE(console.lines.empty());
    room.listening = true;
    Compile(0, 0);
    ASSERT_FALSE(console.lines.empty());
    // Only as many characters of the prompt as the first console line holds are compared, so a
    // prompt printed over several lines still matches.
    EXPECT_EQ(console.lines.front(), std::string(prompt.c_str()).substr(0, console.lines.front().size()));
}

TEST_F(CompileRoomTest, ManyCompilationsLeaveEachLineInTheCollisionWorldOnce)
{
    OpenDemo();
    LoadDemoThumbs();
    const std::vector<std::pair<int, int>> rooms = AllRooms(game.world);
    // A reference to the octree's own list, so every count read below is the current one.
    const NUtilVector<NCollisionInterface*>& world = NGameOctree::GetInstance()->GetPrimitives();
    const uint32_t before = world.count;
    for (int n = 0; n < 50; ++n)
    {
        // A stride of 7 through the room list makes many compilations in a row over varying rooms.
        const auto& [x, y] = rooms[size_t(n * 7) % rooms.size()];
        Compile(x, y);
        const std::vector<CollisionLineDef*> lines = Primitives();
        const std::set<CollisionLineDef*> distinct(lines.begin(), lines.end());
        // No line appears twice in the world entity.
        ASSERT_EQ(distinct.size(), lines.size());
        std::map<NCollisionInterface*, int> registered;
        for (uint32_t i = 0; i < world.count; ++i)
            ++registered[world[i]];
        int lineEntries = 0;
        for (const auto& [primitive, times] : registered)
        {
            // Any primitive registered twice in the octree fails here.
            ASSERT_EQ(times, 1) << "compilation " << n;
            lineEntries += Cast<CollisionLineDef>(primitive) != nullptr ? 1 : 0;
        }
        for (CollisionLineDef* line : lines)
            ASSERT_EQ(registered.count(line), 1u);
        // The octree's CollisionLineDef entries must match exactly the current room's lines.
        EXPECT_EQ(lineEntries, int(lines.size())) << "no line of an earlier room is left";
    }
    // After the primitives are deleted and the dynamic entities cleared, the octree must be back
    // at the count it had before the loop.
    game.worldEntity->GetComponent<NCollisionComponent>()->DeletePrimitives();
    game.ClearDynamicEntities(false);
    EXPECT_EQ(world.count, before);
}

TEST_F(CompileRoomTest, CulledAndPlainScansAgreeOnCompiledRooms)
{
    OpenDemo();
    LoadDemoThumbs();
    NGameOctree& octree = *NGameOctree::GetInstance();
    // A fixed seed makes every run sweep the same moves.
    std::mt19937 random(11);
    // Starts reach 20 past 0 to 320 in x and 0 to 192 in y, so some moves begin outside the room.
    std::uniform_real_distribution<float> x(-20.0f, 340.0f);
    std::uniform_real_distribution<float> y(-20.0f, 212.0f);
    std::uniform_real_distribution<float> step(-40.0f, 40.0f);
    std::uniform_real_distribution<float> graze(0.0f, 0.03f);
    int contacts = 0;
    for (const auto& [rx, ry] : AllRooms(game.world))
    {
        Compile(rx, ry);
        const std::vector<CollisionLineDef*> lines = Primitives();
        for (int n = 0; n < 150; ++n)
        {
            // Every third move belongs to a player, so both kinds of owner are swept.
            const bool isPlayer = n % 3 == 0;
            Mover mover(isPlayer, NVec3(), NVec3(4.0f, 6.0f, 1.0f));
            // In braces the draws run left to right whatever the compiler.
            NVec3 from{x(random), y(random), 0.0f};
            NVec3 to = from + NVec3{step(random), step(random), 0.0f};
            // One move in four grazes a line from 6 to 6.03 outside it. It starts 10 before the
            // line's start and moves 12 along it.
            if (n % 4 == 1 && !lines.empty())
            {
                // Along a line just outside its grown outline, where the
                // skin reports contacts past the end of the move.
                const CollisionLineDef& line = *lines[size_t(n) % lines.size()];
                const NVec3 d = Normalize(line.end - line.start);
                // This is the side opposite the hazard inset: for a line running right, d = (1, 0)
                // gives outward (0, -1), that is, up.
                const NVec3 outward(d.y, -d.x, 0.0f);
                from = line.start + outward * (6.0f + graze(random)) - d * 10.0f;
                to = from + d * 12.0f;
            }
            mover.entity->spatial->current.position = from;
            // Every fifth move uses flags 1, and the rest use 0.
            const uint32_t flags = n % 5 == 0 ? 1u : 0u;
            NUtilVector<NCollisionResult> plain;
            NUtilVector<NCollisionResult> culled;
            // The same sweep is made twice, first with tight culling off and then on.
            octree.SetTightCulling(false);
            const bool plainAnswer = octree.Sweep(plain, mover.box.get(), from, to, flags, 0xFFFFFFFFu);
            octree.SetTightCulling(true);
            const bool culledAnswer = octree.Sweep(culled, mover.box.get(), from, to, flags, 0xFFFFFFFFu);
            SCOPED_TRACE(testing::Message() << "room " << rx << "," << ry << " move " << n);
            ASSERT_EQ(plainAnswer, culledAnswer);
            ASSERT_EQ(plain.count, culled.count);
            for (uint32_t i = 0; i < plain.count; ++i)
            {
                EXPECT_EQ(plain[i].other, culled[i].other);
                // memcmp demands the same bits, not just floats that compare equal.
                EXPECT_EQ(std::memcmp(&plain[i].position, &culled[i].position, sizeof(NVec3)), 0);
                EXPECT_EQ(std::memcmp(&plain[i].responseNormal, &culled[i].responseNormal, sizeof(NVec3)), 0);
                EXPECT_EQ(std::memcmp(&plain[i].fraction, &culled[i].fraction, sizeof(float)), 0);
            }
            // Only moves with more than one result count as meeting a line.
            contacts += plain.count > 1 ? 1 : 0;
        }
    }
    EXPECT_GT(contacts, 200) << "the moves meet the rooms' lines";
}
