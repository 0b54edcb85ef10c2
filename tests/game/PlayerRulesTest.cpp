// The player's rules at 60 steps per second: teleports and their letters and
// codes, power-ups, checkpoints, treasure, standing on platforms, death and
// respawn in each difficulty, room changes asked for inside a move, and the
// two endings' finish.

#include "PlayerScene.h"

#include "app/NSubroutineMgr.h"
#include "collision/NBasingComponent.h"
#include "components/NAnimComponent.h"
#include "entity/NDeleteComponent.h"
#include "game/Checkpoint.h"
#include "game/EndingCinematic.h"
#include "game/Effect.h"
#include "game/FailureCinematic.h"
#include "game/Powerup.h"
#include "game/SaveRecord.h"
#include "game/Teleport.h"
#include "game/Treasure.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Reads the whole file into a string. If the file cannot be opened, the stream copy inserts
// nothing and the result is an empty string, which the later comparisons simply fail on.
std::string FileBytes(const std::string& path)
{
    // Binary mode keeps the save bytes exactly as written, with no newline translation, so they
    // can be decoded or compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Rules on hand-made entities in a walled box room (inside x 8 to 312, y 8
// to the floor at 160).
class PlayerRulesTest : public RoomSceneTest
{
protected:
    // Each rule test starts in the walled box room. It records where the save file lives, so tests
    // can check whether a rule wrote it.
    void SetUp() override
    {
        RoomSceneTest::SetUp();
        BoxRoom();
        NString path;
        // The test stops here if the save path cannot be resolved, because the checkpoint and
        // ending tests depend on it.
        ASSERT_TRUE(SaveRecord::Path(path));
        savePath = path.c_str();
    }
    // Cinematics that an orb or a test started are finished before the base fixture tears down.
    // Otherwise a running subroutine would outlive the test that started it.
    void TearDown() override
    {
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        RoomSceneTest::TearDown();
    }

    // The player swept from one point to another, as its own move does.
    void Sweep(const NVec3& from, const NVec3& to)
    {
        // Places the player at from, at rest, and resets its spatial state before the sweep. The
        // swept move then starts from exactly that point, so the touch rules fire as they would
        // during the player's own step.
        NSpatialComponent& spatial = *game.player->spatial;
        spatial.current.position = from;
        spatial.current.velocity = NVec3();
        spatial.Init();
        spatial.DoSweptMove(from, to);
    }
    // Sweeps the player through the entity from 20 pixels to its left.
    void SweepThrough(NEntity* entity)
    {
        // A horizontal sweep at the entity's own height, from 20 pixels left of its position to 2
        // pixels past it. For a power-up at (200, 100), it runs from (180, 100) to (202, 100).
        const NVec3 at = Cast<GameEntity>(entity)->spatial->current.position;
        Sweep(NVec3(at.x - 20.0f, at.y, 0.0f), NVec3(at.x + 2.0f, at.y, 0.0f));
    }

    // Fixed art and an 8 by 8 touch box; the caller appends position, destination and any dynchar
    // attributes.
    Teleport* MakeTeleport(const std::string& attributes)
    {
        return Make<Teleport>("<entity type=\"teleport\" texfile=\"teleport.bmp\" texname=\"Texture_TeleportPad\" "
                              "width=\"16\" height=\"24\" boxwidth=\"8\" boxheight=\"8\" animframes=\"8\" "
                              "animtime=\"0.5\" " +
                              attributes + " />");
    }
    // The position is written with std::to_string, for example x="200.000000", so the default
    // power-up sits at (200, 100).
    Powerup* MakePowerup(const char* subtype, float x = 200.0f, float y = 100.0f)
    {
        return Make<Powerup>(std::string("<entity type=\"powerup\" subtype=\"") + subtype +
                             "\" texfile=\"powerup_boots.bmp\" texname=\"Texture_Boots\" width=\"16\" height=\"16\" "
                             "boxwidth=\"12\" boxheight=\"12\" animframes=\"4\" animtime=\"0.6\" x=\"" +
                             std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" />");
    }

    // Returns the first dynamic entity of type T, skipping empty slots, or nullptr when there is
    // none.
    template <class T>
    T* FindDynamic()
    {
        for (NEntity* entity : game.dynamicEntities)
            if (T* const found = entity != nullptr ? Cast<T>(entity) : nullptr)
                return found;
        return nullptr;
    }
    // True when the achievement name is in the set the fake achievements service has recorded.
    bool Achieved(const char* name) const
    {
        return std::find(achievements.Set.begin(), achievements.Set.end(), name) != achievements.Set.end();
    }
    // Puts -1 into respawnPoint[0] as a marker. Compiled then reports true once a room compile has
    // written a different value there. Call it just before the action whose compile is being
    // checked.
    void MarkCompilation() { game.respawnPoint[0] = -1.0f; }
    bool Compiled() const { return game.respawnPoint[0] != -1.0f; }

    // Kept as a std::string so the std::filesystem and fstream calls can use it directly.
    std::string savePath;
};

// The demo campaign's rooms.
class PlayerDemoRulesTest : public PlayerSceneTest
{
protected:
    // Same save-path lookup as the box-room fixture, but in the demo campaign's rooms.
    void SetUp() override
    {
        PlayerSceneTest::SetUp();
        NString path;
        ASSERT_TRUE(SaveRecord::Path(path));
        savePath = path.c_str();
    }
    void TearDown() override
    {
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        PlayerSceneTest::TearDown();
    }
    // Returns the first teleport whose destination depends on the player's letters, or nullptr if
    // there is none. In the Letter Hall, room (0, 1), the letters test requires one to exist.
    Teleport* DynamicDestinationTeleport()
    {
        for (NEntity* entity : game.dynamicEntities)
            if (Teleport* const teleport = entity != nullptr ? Cast<Teleport>(entity) : nullptr)
                if (teleport->dynDest)
                    return teleport;
        return nullptr;
    }
    // Steps until the player's death timer has run out; the steps taken.
    int StepsUntilAlive()
    {
        for (int step = 1; step <= 120; ++step)
        {
            Steps(1);
            if (ThePlayer().deathTimer <= 0.0f)
                return step;
        }
        return -1;
    }
    std::string savePath;
};
} // namespace

TEST_F(PlayerRulesTest, ATeleportAddsOneLetterAndABlankClearsThemAndASixthIsRefused)
{
    // before is the player's letters, dynChar is the teleport's dynchar attribute, and after is
    // the letters the rule should leave.
    struct Case
    {
        const char* before;
        const char* dynChar;
        const char* after;
    };
    // A single character is appended with a trailing space, kept in its own case ("l" stays
    // lowercase). The fifth letter is still taken, but a sixth ("B") is refused. A single blank
    // clears the letters. A two-character value, two blanks or an empty value leave the letters
    // unchanged.
    const Case cases[] = {
        {"", "K", "K "},
        {"K ", "l", "K l "},
        {"K L O V ", "A", "K L O V A "},
        {"K L O V A ", "B", "K L O V A "},
        {"K L ", " ", ""},
        {"K L ", "LO", "K L "},
        {"K L ", "  ", "K L "},
        {"K L ", "", "K L "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.before + "' + '" + c.dynChar + "'");
        // Removes the previous case's teleport, so each case has only its own.
        game.ClearDynamicEntities(false);
        Teleport* const teleport =
            MakeTeleport(std::string("x=\"100\" y=\"100\" destwx=\"0\" destwy=\"0\" destrx=\"250\" destry=\"60\" "
                                     "dynchar=\"") +
                         c.dynChar + "\"");
        // The letters are set directly, so each case starts from its own before string rather than
        // the previous result.
        ThePlayer().teleportLetters = c.before;
        ThePlayer().spatial->current.velocity = NVec3(30.0f, -20.0f, 0.0f);
        // TeleportWith is called directly, outside any move. The destination (250, 60) must be
        // applied at once, and the velocity (30, -20) must survive the jump.
        ThePlayer().TeleportWith(teleport);
        EXPECT_STREQ(ThePlayer().teleportLetters.c_str(), c.after);
        EXPECT_EQ(PlayerAt(), NVec3(250.0f, 60.0f, 0.0f));
        EXPECT_EQ(ThePlayer().spatial->current.velocity, NVec3(30.0f, -20.0f, 0.0f)) << "the velocity is kept";
        EXPECT_FALSE(ThePlayer().HasPendingRoomChange()) << "the same room";
    }
}

// KLOVA in any letter case leads to room (-1, -2) at (200, 104), and VOLKA leads to (3, -4) at
// (60, 88). Any other sequence, including four letters, a wrong order or none at all, leads to
// (-1, -3). The letters are emptied every time.
TEST_F(PlayerDemoRulesTest, TheLettersChooseTheHiddenRoomsAndAreEmptiedEachTime)
{
    struct Case
    {
        const char* letters;
        int roomX, roomY;
        float x, y;
    };
    const Case cases[] = {
        {"K L O V A ", -1, -2, 200.0f, 104.0f},
        {"k l o v a ", -1, -2, 200.0f, 104.0f},
        {"V O L K A ", 3, -4, 60.0f, 88.0f},
        {"v o L k A ", 3, -4, 60.0f, 88.0f},
        {"K L O V ", -1, -3, 200.0f, 104.0f},
        {"A K L O V ", -1, -3, 200.0f, 104.0f},
        {"", -1, -3, 200.0f, 104.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.letters);
        // Re-entering the Letter Hall recompiles it, so each case meets a fresh teleport whose
        // destination has not been set by an earlier case.
        Enter(0, 1);
        Teleport* const teleport = DynamicDestinationTeleport();
        ASSERT_NE(teleport, nullptr);
        const NVec3 at = teleport->spatial->current.position;
        ThePlayer().teleportLetters = c.letters;
        // Cleared so TunesAt(11) sees only this teleport's tune.
        audio.Tunes.clear();
        // Into the teleport from its left, inside a move as the player's own.
        NSpatialComponent& spatial = *ThePlayer().spatial;
        spatial.current.position = NVec3(at.x - 20.0f, at.y, 0.0f);
        spatial.current.velocity = NVec3();
        spatial.Init();
        // The sweep ends on the teleport's centre. Inside the move, the position and the
        // teleport's chosen destination are already set, but the room change waits, which is why
        // the room is still (0, 1).
        spatial.DoSweptMove(spatial.current.position, NVec3(at.x, at.y, 0.0f));
        EXPECT_EQ(PlayerAt(), NVec3(c.x, c.y, 0.0f));
        EXPECT_EQ(teleport->destRoom[0], c.roomX);
        EXPECT_EQ(teleport->destRoom[1], c.roomY);
        EXPECT_EQ(teleport->destPos[0], c.x);
        EXPECT_EQ(teleport->destPos[1], c.y);
        EXPECT_STREQ(ThePlayer().teleportLetters.c_str(), "");
        EXPECT_TRUE(InRoom(0, 1)) << "not inside the move";
        EXPECT_EQ(TunesAt(11), std::vector<std::vector<int>>{Pitches("64G1 G2 G3 G4 G5 G6 G7 G6 G5 G4 G3 G2 G1")});

        // The next step carries out the pending room change.
        Steps(1);
        EXPECT_TRUE(InRoom(c.roomX, c.roomY));
        EXPECT_NEAR(PlayerAt().x, c.x, 0.01f);
        // The y tolerance of one pixel allows for the step's own motion after arrival.
        EXPECT_NEAR(PlayerAt().y, c.y, 1.0f);
        // The flash is in the new room, where the player arrived.
        const Effect* flash = nullptr;
        // Keeps the last Effect in the dynamic list, which must be the arrival flash at depth -4
        // and 16 pixels square.
        for (NEntity* entity : game.dynamicEntities)
            flash = entity != nullptr && Cast<Effect>(entity) != nullptr ? Cast<Effect>(entity) : flash;
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(flash->spatial->current.position, NVec3(c.x, c.y, -4.0f));
        EXPECT_EQ(flash->spatial->current.scale, NVec3(16.0f, 16.0f, 1.0f));
    }
}

TEST_F(PlayerRulesTest, PowerUpsByKind)
{
    struct Case
    {
        // The Before fields are the colours before the pickup. The fields after them are the
        // expected state, the achievement, whether a compile happened, whether a priority-12 tune
        // played, and which cinematic runs.
        const char* subtype;
        bool redBefore, blueBefore;
        bool doubleJump, wallJump, red, blue;
        int maxJumps;
        bool wallJumps;
        const char* achievement;
        bool compiled;
        bool tune;
        const char* subroutine;
    };
    // Before each: no abilities, one jump left; a switch is offered only
    // when it changes its colour.
    const Case cases[] = {
        {"doublejump", true, true, true, false, true, true, 2, false, "ACH_BOOTS", false, true, nullptr},
        {"walljump", true, true, false, true, true, true, 1, true, "ACH_GLOVES", false, true, nullptr},
        {"redswitch", false, true, false, false, true, true, 1, false, "ACH_GHOST_RED", true, true, nullptr},
        {"blueswitch", true, false, false, false, true, true, 1, false, "ACH_GHOST_BLUE", true, true, nullptr},
        {"antiredswitch", true, true, false, false, false, true, 1, false, nullptr, true, true, nullptr},
        {"antiblueswitch", true, true, false, false, true, false, 1, false, nullptr, true, true, nullptr},
        {"winorb", true, true, false, false, true, true, 1, false, nullptr, false, false, EndingCinematic::Name},
        {"loseorb", true, true, false, false, true, true, 1, false, nullptr, false, false, FailureCinematic::Name},
        {"sparkle", true, true, false, false, true, true, 1, false, nullptr, false, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.subtype);
        // Ends the previous case's cinematic, so IsSubroutineRunning reflects only this pickup.
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        game.world.curRoomX = 0;
        game.world.curRoomY = 0;
        // Recompiling room (0, 0) gives each case a fresh set of dynamic entities. The abilities
        // are set only after it, because the compile comes first.
        game.CompileRoom();
        Player& p = ThePlayer();
        p.hasDoubleJump = false;
        p.hasWallJump = false;
        p.redOn = c.redBefore;
        p.blueOn = c.blueBefore;
        // Rebuilds the jump component from the abilities just cleared, so maxJumps starts at 1 and
        // wall jumps start disabled.
        p.SetUpJumpComp();
        p.physics->jumpsLeft = 1;
        Powerup* const powerup = MakePowerup(c.subtype);
        ASSERT_NE(powerup, nullptr);
        // The handle outlives the power-up. It lets the test see that the pickup deleted it (Get
        // returns nullptr).
        const NHandle handle = powerup->GetHandle();
        audio.Tunes.clear();
        achievements.Set.clear();
        // Marked last, so Compiled sees only a compile caused by the pickup. For example,
        // redswitch with red off turns red on and compiles, while antiredswitch with red on turns
        // it off and compiles.
        MarkCompilation();

        SweepThrough(powerup);
        // One step lets any queued compile, deletion and cinematic start take effect.
        Steps(1);

        EXPECT_EQ(p.hasDoubleJump, c.doubleJump);
        EXPECT_EQ(p.hasWallJump, c.wallJump);
        EXPECT_EQ(p.redOn, c.red);
        EXPECT_EQ(p.blueOn, c.blue);
        EXPECT_EQ(p.physics->maxJumps, c.maxJumps);
        EXPECT_EQ(p.physics->wallJumpEnabled, c.wallJumps);
        // Each of the four achievements must be present only when it is this case's achievement,
        // so a pickup cannot award a wrong one.
        for (const char* name : {"ACH_BOOTS", "ACH_GLOVES", "ACH_GHOST_RED", "ACH_GHOST_BLUE"})
            EXPECT_EQ(Achieved(name), c.achievement != nullptr && std::string(name) == c.achievement) << name;
        EXPECT_EQ(Compiled(), c.compiled);
        EXPECT_EQ(TunesOfPriority(12), c.tune ? 1 : 0);
        for (const char* name : {EndingCinematic::Name, FailureCinematic::Name})
            EXPECT_EQ(NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString(name)),
                      c.subroutine != nullptr && std::string(name) == c.subroutine)
                << name;
        EXPECT_EQ(handle.Get(), nullptr) << "taken";
        // The grab shows where the power-up was, after any compile.
        const Effect* const grab = FindDynamic<Effect>();
        ASSERT_NE(grab, nullptr);
        EXPECT_EQ(grab->spatial->current.position, NVec3(200.0f, 100.0f, 4.0f));
    }
}

TEST_F(PlayerRulesTest, TheBootsGiveBackOneJumpAtMostToTwoAndKeepTheWallJumps)
{
    // jumpsLeft goes from 0 to 1, 1 to 2, and 2 stays 2. The boots add one jump but never exceed
    // the new maximum of two.
    for (const int left : {0, 1, 2})
    {
        SCOPED_TRACE(left);
        game.ClearDynamicEntities(false);
        ThePlayer().hasDoubleJump = false;
        // With the gloves already held, rebuilding the jump component must keep wall jumps enabled
        // after the boots are taken.
        ThePlayer().hasWallJump = true;
        ThePlayer().SetUpJumpComp();
        ThePlayer().physics->jumpsLeft = left;
        Powerup* const boots = MakePowerup("doublejump");
        SweepThrough(boots);
        EXPECT_EQ(ThePlayer().physics->jumpsLeft, std::min(left + 1, 2));
        EXPECT_EQ(ThePlayer().physics->maxJumps, 2);
        EXPECT_TRUE(ThePlayer().physics->wallJumpEnabled) << "the gloves' wall jumps stay";
    }
}

TEST_F(PlayerRulesTest, ACheckpointSavesOnceAndAgainOnlyAfterItsPassAndTheRearmTime)
{
    game.world.curRoomX = 0;
    game.world.curRoomY = 0;
    Checkpoint* const checkpoint =
        Make<Checkpoint>("<entity type=\"checkpoint\" texfile=\"checkpoint.bmp\" texname=\"Texture_Checkpoint\" "
                         "width=\"16\" height=\"24\" boxwidth=\"12\" boxheight=\"16\" animframes=\"8\" "
                         "animtime=\"0.6\" x=\"150\" y=\"140\" />");
    ASSERT_NE(checkpoint, nullptr);
    // A room of (7, 7) that the checkpoint cannot produce, so the change to (0, 0) proves the
    // touch stored the current room.
    ThePlayer().checkpointRoom[0] = 7;
    ThePlayer().checkpointRoom[1] = 7;
    SweepThrough(checkpoint);
    EXPECT_EQ(ThePlayer().checkpointPos[0], 150.0f);
    EXPECT_EQ(ThePlayer().checkpointPos[1], 140.0f);
    EXPECT_EQ(ThePlayer().checkpointRoom[0], 0);
    EXPECT_EQ(ThePlayer().checkpointRoom[1], 0);
    EXPECT_TRUE(checkpoint->active);
    ASSERT_TRUE(std::filesystem::exists(savePath));
    EXPECT_EQ(TunesOfPriority(8), 1);

    // Removing the file means that only a new save could make it exist again.
    std::filesystem::remove(savePath);
    SweepThrough(checkpoint);
    EXPECT_FALSE(std::filesystem::exists(savePath)) << "a second touch saves nothing";
    EXPECT_EQ(TunesOfPriority(8), 1);

    // Its pass (0.6 s of drawn frames) and the rearm time (0.6 s of steps).
    int step = 0;
    // Each step is also drawn, because the checkpoint's pass runs on drawn frames while the rearm
    // time runs on steps. At 60 steps per second, 0.6 s is 36 steps, and the bound of 35 leaves
    // one step of slack.
    for (; step < 120 && !checkpoint->IsReady(); ++step)
    {
        Steps(1);
        Draw(Step);
    }
    ASSERT_TRUE(checkpoint->IsReady());
    EXPECT_GE(step, 35);
    SweepThrough(checkpoint);
    EXPECT_TRUE(std::filesystem::exists(savePath));
    EXPECT_EQ(TunesOfPriority(8), 2);
}

TEST_F(PlayerRulesTest, TreasureIsCollectedOnceAndTheLastBringsAllTheLoot)
{
    // Two treasures in the world, so the second collected is the last and must award ACH_ALL_LOOT.
    game.world.treasureCount = 2;
    const char* const gold = "<entity type=\"treasure\" subtype=\"gold\" texfile=\"treasure.bmp\" "
                             "texname=\"Texture_Treasure\" width=\"8\" height=\"8\" boxwidth=\"8\" boxheight=\"8\" ";
    Treasure* const first = Make<Treasure>(std::string(gold) + "x=\"100\" y=\"100\" />");
    Treasure* const second = Make<Treasure>(std::string(gold) + "x=\"200\" y=\"120\" />");
    // The ids are set after creation, so the collected ids are known values (5, then 8).
    first->id = 5;
    second->id = 8;

    SweepThrough(first);
    // A second sweep through the same treasure must not add its id again or play another tune.
    SweepThrough(first);
    ASSERT_EQ(ThePlayer().treasureIds.count, 1u);
    EXPECT_EQ(ThePlayer().treasureIds[0], 5);
    EXPECT_TRUE(first->deletion->IsDeleted());
    EXPECT_FALSE(Achieved("ACH_ALL_LOOT"));
    EXPECT_EQ(TunesOfPriority(9), 1);
    const Effect* const grab = FindDynamic<Effect>();
    ASSERT_NE(grab, nullptr);
    // The grab effect sits 4 pixels above the treasure at (100, 100), and is 8 wide and 16 high.
    EXPECT_EQ(grab->spatial->current.position, NVec3(100.0f, 96.0f, 4.0f));
    EXPECT_EQ(grab->spatial->current.scale, NVec3(8.0f, 16.0f, 1.0f));

    SweepThrough(second);
    ASSERT_EQ(ThePlayer().treasureIds.count, 2u);
    EXPECT_EQ(ThePlayer().treasureIds[1], 8);
    EXPECT_TRUE(Achieved("ACH_ALL_LOOT"));
    EXPECT_EQ(TunesOfPriority(9), 2);
}

TEST_F(PlayerRulesTest, ACrumblingPlatformStartsOnceFromAboveAndNeverFromTheSide)
{
    Platform* const platform = MakePlatform(100.0f, 100.0f, 0.0f, 0.0f, 0.0f,
                                            "crumbles=\"true\" animframes=\"4\" animtime=\"5\"");
    // From the side: the player's right edge runs into its left edge.
    Sweep(NVec3(70.0f, 100.0f, 0.0f), NVec3(90.0f, 100.0f, 0.0f));
    EXPECT_EQ(ThePlayer().basing->base, nullptr);
    EXPECT_FALSE(platform->crumbling);
    EXPECT_EQ(TunesOfPriority(3), 0);

    Land(NVec3(100.0f, 89.0f, 0.0f));
    // A second landing on the same platform must not add the player as a second rider or restart
    // the crumble, so there is one rider and one note (4).
    Land(NVec3(104.0f, 89.0f, 0.0f));
    EXPECT_EQ(ThePlayer().basing->base, platform);
    EXPECT_EQ(std::count(platform->basing->children.begin(), platform->basing->children.end(), &ThePlayer()), 1);
    EXPECT_TRUE(platform->crumbling);
    EXPECT_EQ(NotesOfPriority(3), std::vector<int>{4});
}

TEST_F(PlayerRulesTest, SteppingFromOnePlatformOntoAnotherLeavesTheFirstsRiders)
{
    // A crumbles a second after it is stood on; B stays.
    Platform* const a =
        MakePlatform(100.0f, 100.0f, 0.0f, 0.0f, 0.0f, "crumbles=\"true\" animframes=\"4\" animtime=\"1\"");
    Platform* const b = MakePlatform(200.0f, 100.0f, 0.0f, 0.0f, 0.0f);
    const NHandle aHandle = a->GetHandle();
    Land(NVec3(100.0f, 89.0f, 0.0f));
    ASSERT_EQ(ThePlayer().basing->base, a);
    Land(NVec3(200.0f, 89.0f, 0.0f));
    ASSERT_EQ(ThePlayer().basing->base, b);
    EXPECT_EQ(std::count(a->basing->children.begin(), a->basing->children.end(), &ThePlayer()), 0);
    EXPECT_EQ(std::count(b->basing->children.begin(), b->basing->children.end(), &ThePlayer()), 1);

    // A crumbles one second after it is stood on. The loop steps and draws for up to 120 frames
    // until its handle is empty.
    for (int frame = 0; frame < 120 && aHandle.Get() != nullptr; ++frame)
    {
        Steps(1);
        Draw(Step);
    }
    ASSERT_EQ(aHandle.Get(), nullptr) << "A has crumbled";
    EXPECT_EQ(ThePlayer().basing->base, b);
    EXPECT_EQ(std::count(b->basing->children.begin(), b->basing->children.end(), &ThePlayer()), 1);
}

// A room change a rule asks for inside a move is made once the move has
// returned; under AddressSanitizer nothing the sweep walks is used after the
// compile frees it.
TEST_F(PlayerRulesTest, TeleportsAndSwitchesTouchedInsideAStepCompileAfterTheMove)
{
    // Room (1, 0) is a copy of room (0, 0) without entities, so the teleport's destination exists
    // and compiles to an empty room.
    game.world.rooms[1][0] = game.world.rooms[0][0];
    game.world.rooms[1][0].entities.clear();
    struct Case
    {
        const char* what;
        int roomX;
        bool red;
    };
    // The teleport changes rooms to (1, 0). The red switch stays in (0, 0) but recompiles it with
    // red turned on.
    for (const Case c : {Case{"teleport", 1, false}, Case{"switch", 0, true}})
    {
        SCOPED_TRACE(c.what);
        game.world.curRoomX = 0;
        game.world.curRoomY = 0;
        game.CompileRoom();
        ThePlayer().redOn = false;
        if (c.red)
            MakePowerup("redswitch", 100.0f, 140.0f);
        else
            MakeTeleport("x=\"100\" y=\"140\" destwx=\"1\" destwy=\"0\" destrx=\"50\" destry=\"100\"");
        // Falls onto it from above.
        ThePlayer().spatial->current.position = NVec3(100.0f, 100.0f, 0.0f);
        ThePlayer().spatial->Init();
        // Starting from (100, 100), the player falls onto the entity at (100, 140) during its own
        // steps, not during a test sweep.
        ThePlayer().physics->OnSpawn(true);
        MarkCompilation();
        // Steps until the touched entity's compile has happened, for at most two seconds.
        for (int step = 0; step < 120 && !Compiled(); ++step)
            Steps(1);
        ASSERT_TRUE(Compiled());
        EXPECT_FALSE(ThePlayer().HasPendingRoomChange());
        EXPECT_EQ(game.world.curRoomX, c.roomX);
        EXPECT_EQ(ThePlayer().redOn, c.red);
        // Running on for 30 steps lets the sanitizer see any use of an entity that the compile
        // freed.
        Steps(30);
    }
}

TEST_F(PlayerRulesTest, APlatformPushingThePlayerIntoATeleportChangesTheRoomAfterItsMove)
{
    game.world.rooms[1][0] = game.world.rooms[0][0];
    game.world.rooms[1][0].entities.clear();
    // The player stands at (150, 153) and the teleport is at (172, 150), so only a push to the
    // right carries the player into it.
    Land(NVec3(150.0f, 153.0f, 0.0f));
    MakeTeleport("x=\"172\" y=\"150\" destwx=\"1\" destwy=\"0\" destrx=\"50\" destry=\"100\"");
    // Runs right along the floor into the player's left side.
    Platform* const platform = MakePlatform(120.0f, 155.0f, 1.0f, 0.0f, 90.0f);
    const NHandle handle = platform->GetHandle();
    // The player's own steps do not reach the teleport. The room changes only when the platform's
    // move pushes the player there, and the change must wait until that move has returned.
    for (int step = 0; step < 120 && game.world.curRoomX == 0; ++step)
        Steps(1);
    EXPECT_EQ(game.world.curRoomX, 1);
    // Compiling room (1, 0) removes the old room's platform, so its handle is empty.
    EXPECT_EQ(handle.Get(), nullptr) << "the old room's platform went with its room";
    EXPECT_FALSE(ThePlayer().HasPendingRoomChange());
    Steps(30);
}

TEST_F(PlayerDemoRulesTest, AHazardCellKillsOnceAndThePlayerReturnsAtItsCheckpointAfterSixTenths)
{
    // The checkpoint is in room (0, 0), so respawning there is visibly different from dying in
    // room (1, 0).
    ThePlayer().checkpointRoom[0] = 0;
    ThePlayer().checkpointRoom[1] = 0;
    ThePlayer().checkpointPos[0] = 180.0f;
    ThePlayer().checkpointPos[1] = 160.0f;
    Enter(1, 0);
    // Above the spikes (cells 8 to 14 of row 20).
    Place(90.0f, 140.0f, true);
    int step = 0;
    // The player falls onto the spikes, and the loop stops at the first death.
    for (; step < 120 && ThePlayer().deaths == 0; ++step)
        Steps(1);
    ASSERT_EQ(ThePlayer().deaths, 1);
    EXPECT_TRUE(InRoom(1, 0));
    EXPECT_EQ(TunesAt(7).size(), 1u);
    const NVec3 diedAt = PlayerAt();
    // Dying again while already dying must not count a second death or play a second death tune.
    ThePlayer().Die();
    // Dying for 0.6 s: still, on the spikes, dead once.
    Steps(35);
    EXPECT_GT(ThePlayer().deathTimer, 0.0f);
    EXPECT_EQ(PlayerAt(), diedAt);
    EXPECT_EQ(ThePlayer().deaths, 1);
    EXPECT_EQ(TunesAt(7).size(), 1u);
    EXPECT_TRUE(InRoom(1, 0));
    Steps(2);
    EXPECT_LE(ThePlayer().deathTimer, 0.0f);
    EXPECT_TRUE(InRoom(0, 0));
    EXPECT_EQ(PlayerAt(), NVec3(180.0f, 160.0f, 0.0f));
    // After one death the lives display shows 8, and the lives text stays up for 4 seconds.
    EXPECT_EQ(game.livesShown, 8);
    EXPECT_EQ(game.livesTextTimer, 4.0f);
}

TEST_F(PlayerDemoRulesTest, TheNinthDeathInLessHardRestartsInTheStartRoomWithNineLivesAndSaves)
{
    game.lessHardMode = true;
    Enter(1, 0);
    ThePlayer().checkpointRoom[0] = 1;
    ThePlayer().checkpointRoom[1] = 0;
    ThePlayer().hasDoubleJump = true;
    ThePlayer().treasureIds.push(3);
    // In less-hard mode, each of the first eight deaths respawns the player in the checkpoint room
    // (1, 0), shows 9 minus the death count, and writes no save. The ninth death restarts the run.
    for (int death = 1; death <= 9; ++death)
    {
        SCOPED_TRACE(death);
        ThePlayer().Die();
        ASSERT_GT(StepsUntilAlive(), 0);
        if (death < 9)
        {
            EXPECT_TRUE(InRoom(1, 0));
            EXPECT_EQ(game.livesShown, 9 - death);
            EXPECT_FALSE(std::filesystem::exists(savePath));
        }
    }
    // The ninth death resets the run: start room and respawn point, nine lives, no deaths, no
    // boots, no treasure, and a checkpoint at the start. The save it writes has 0 deaths and
    // less-hard mode set.
    EXPECT_TRUE(InRoom(game.world.startRoomX, game.world.startRoomY));
    EXPECT_EQ(game.livesShown, 9);
    EXPECT_EQ(ThePlayer().deaths, 0);
    EXPECT_FALSE(ThePlayer().hasDoubleJump);
    EXPECT_EQ(ThePlayer().treasureIds.count, 0u);
    EXPECT_EQ(ThePlayer().checkpointRoom[0], game.world.startRoomX);
    EXPECT_EQ(ThePlayer().checkpointRoom[1], game.world.startRoomY);
    EXPECT_EQ(ThePlayer().checkpointPos[0], game.respawnPoint[0]);
    EXPECT_EQ(ThePlayer().checkpointPos[1], game.respawnPoint[1]);
    EXPECT_EQ(PlayerAt(), NVec3(game.respawnPoint[0], game.respawnPoint[1], game.respawnPoint[2]));
    ASSERT_TRUE(std::filesystem::exists(savePath));
    SaveRecord saved;
    const std::string bytes = FileBytes(savePath);
    NString error;
    ASSERT_TRUE(saved.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error)) << error.c_str();
    EXPECT_EQ(saved.deaths, 0);
    EXPECT_TRUE(saved.lessHardMode);
}

TEST_F(PlayerDemoRulesTest, ADeathInHardClearsTheRunAndLeavesTheSaveFileAlone)
{
    // The file holds marker text, so unchanged bytes show that the hard-mode death wrote no save.
    std::ofstream(savePath, std::ios::binary) << "an earlier run";
    game.hardMode = true;
    Enter(1, 0);
    ThePlayer().checkpointRoom[0] = 1;
    ThePlayer().checkpointRoom[1] = 0;
    ThePlayer().hasWallJump = true;
    ThePlayer().SetUpJumpComp();
    ThePlayer().treasureIds.push(3);
    ThePlayer().playTime = 50.0f;
    // In hard mode a single death clears the run: deaths, the gloves, wall jumps and treasure. The
    // player respawns in the checkpoint room (1, 0).
    ThePlayer().Die();
    ASSERT_GT(StepsUntilAlive(), 0);
    EXPECT_TRUE(InRoom(1, 0));
    EXPECT_EQ(ThePlayer().deaths, 0);
    EXPECT_FALSE(ThePlayer().hasWallJump);
    EXPECT_FALSE(ThePlayer().physics->wallJumpEnabled);
    EXPECT_EQ(ThePlayer().treasureIds.count, 0u);
    EXPECT_EQ(FileBytes(savePath), "an earlier run");
}

TEST_F(PlayerDemoRulesTest, TheEndingsCountTheResultResetToTheStartRoomAndSave)
{
    for (const bool win : {true, false})
    {
        SCOPED_TRACE(win ? "ending" : "failure");
        Enter(1, 0);
        Player& p = ThePlayer();
        p.wins = 1;
        p.losses = 1;
        p.sigilRank = 2;
        p.hasDoubleJump = true;
        p.redOn = true;
        p.SetUpJumpComp();
        p.checkpointRoom[0] = 1;
        // The cinematic is started directly. The input block must last through ten steps, and the
        // room is unchanged until FinishAllSubroutines ends the cinematic.
        NSubroutine* const cinematic = win ? static_cast<NSubroutine*>(new EndingCinematic())
                                           : static_cast<NSubroutine*>(new FailureCinematic());
        const NHashedString name(win ? EndingCinematic::Name : FailureCinematic::Name);
        NSubroutineMgr::GetInstance()->RunSubroutine(cinematic, name, 0);
        ASSERT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(name));
        EXPECT_TRUE(NSubroutineMgr::GetInstance()->IsBlockingInput());
        Steps(10);
        EXPECT_TRUE(InRoom(1, 0)) << "it lasts until it is ended";
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();

        // A win adds to wins and a failure adds to losses. Both reset sigilRank to 0. A win keeps
        // the boots, the red colour and two jumps, while a failure clears them. Both move the
        // player to the start room and save the counts and checkpoint.
        EXPECT_EQ(p.wins, win ? 2 : 1);
        EXPECT_EQ(p.losses, win ? 1 : 2);
        EXPECT_EQ(p.sigilRank, 0);
        EXPECT_EQ(p.hasDoubleJump, win);
        EXPECT_EQ(p.redOn, win);
        EXPECT_EQ(p.physics->maxJumps, win ? 2 : 1);
        EXPECT_TRUE(InRoom(game.world.startRoomX, game.world.startRoomY));
        EXPECT_EQ(p.checkpointRoom[0], game.world.startRoomX);
        EXPECT_EQ(PlayerAt(), NVec3(game.respawnPoint[0], game.respawnPoint[1], game.respawnPoint[2]));
        const std::string bytes = FileBytes(savePath);
        SaveRecord saved;
        NString error;
        ASSERT_TRUE(saved.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error));
        EXPECT_EQ(saved.wins, p.wins);
        EXPECT_EQ(saved.losses, p.losses);
        EXPECT_EQ(saved.checkpointRoom[0], game.world.startRoomX);
        EXPECT_EQ(saved.checkpointPos[0], game.respawnPoint[0]);
    }
}

TEST_F(PlayerRulesTest, ASecondOrbTakenWhileItsCinematicRunsIsDroppedAndTheFirstRunsOn)
{
    // The refused cinematic is deleted by the rule; with the address
    // sanitizer a leaked one fails the run at exit.
    for (const char* subtype : {"winorb", "loseorb"})
    {
        SCOPED_TRACE(subtype);
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        game.world.curRoomX = 0;
        game.world.curRoomY = 0;
        game.CompileRoom();
        // Each orb subtype starts its own cinematic, looked up by that cinematic's name.
        const NHashedString name(std::string(subtype) == "winorb" ? EndingCinematic::Name : FailureCinematic::Name);
        SweepThrough(MakePowerup(subtype));
        Steps(1);
        NSubroutine* const first = NSubroutineMgr::GetInstance()->GetSubroutine(name);
        ASSERT_NE(first, nullptr);
        // A second orb of the same kind at (100, 100). It is taken while the first cinematic still
        // runs, so the manager must keep one record holding the first cinematic.
        SweepThrough(MakePowerup(subtype, 100.0f, 100.0f));
        Steps(1);
        EXPECT_EQ(NSubroutineMgr::GetInstance()->GetSubroutine(name), first);
        EXPECT_EQ(NSubroutineMgr::GetInstance()->records.count, 1u);
    }
}
