// The road into a game, run in the real game: New Game from the title screen
// with one, two or no campaign files, the three difficulties, continuing a
// saved run (or, from a save Continue may not load, going back to the title),
// the pause key in rooms with and without a sigil, the edit mode switched on
// and off, and campaigns whose files are damaged.

#include "game/GameHarness.h"

#include "app/NConsoleOutput.h"
#include "app/NSubroutineMgr.h"
#include "collision/NSpatialComponent.h"
#include "content/NStreamMgr.h"
#include "game/CampaignMenu.h"
#include "game/Checkpoint.h"
#include "game/DifficultyMenu.h"
#include "game/GameFont.h"
#include "game/GameSprite.h"
#include "game/GrisumRenderNames.h"
#include "game/IntroCinematic.h"
#include "game/GrisumTitleScreenMenu.h"
#include "game/Player.h"
#include "game/SaveRecord.h"
#include "game/SigilMenu.h"
#include "game/WorldEntity.h"
#include "game/WorldMesh.h"
#include "render/NMesh.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuMgr.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderer.h"

#include "support/ChildProcess.h"
#include "support/RecordingConsoleLines.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace Names = GrisumRenderNames;

// Each test runs the game through RunGame with this fixture's data home; the lambdas push
// "key=value" lines that Reported and AllReported read back, while the "started", "status" and
// "shutdown" keys checked below are never pushed by a lambda here and come from RunGame.
class CampaignFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body, so a run without a display is reported as
        // skipped rather than failed.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        // Stopping here keeps every content folder and save from being made under a folder that
        // does not exist.
        ASSERT_TRUE(user.IsValid());
    }

    // A content folder holding everything the build wrote except its
    // campaign files, and then only the campaign files named.
    std::string ContentWith(const std::string& name, const std::vector<std::string>& campaigns)
    {
        const fs::path folder = user.Path(name);
        fs::create_directories(folder);
        // Every non-.gam entry of the built content is linked rather than copied, so a test that
        // changes one of them must unlink it first; the campaign files named are copies and can be
        // changed directly.
        for (const fs::directory_entry& entry : fs::directory_iterator(GRISUM_CONTENT_DIR))
        {
            if (entry.path().extension() != ".gam")
                fs::create_symlink(entry.path(), folder / entry.path().filename());
        }
        // Links and copies throw if their names already exist, so each call needs a new folder
        // name, which callers make from the campaign count or a running number.
        for (const std::string& campaign : campaigns)
            fs::copy_file(fs::path(GRISUM_CONTENT_DIR) / campaign, folder / campaign);
        // The trailing slash lets file names be joined with a plain +.
        return folder.string() + "/";
    }

    TempUserFolder user{"grisum-flow"};
};

// The class of a menu on the stack, as the report names it.
std::string MenuKind(NGameMenu* menu)
{
    if (menu == nullptr)
        return "none";
    // Casts are tried in order and the first match names the menu; any other class reads "other".
    if (dynamic_cast<DifficultyMenu*>(menu) != nullptr)
        return "difficulty";
    if (dynamic_cast<CampaignMenu*>(menu) != nullptr)
        return "campaign";
    if (dynamic_cast<SigilMenu*>(menu) != nullptr)
        return "sigil";
    if (dynamic_cast<NDefaultPauseMenu*>(menu) != nullptr)
        return "pause";
    return "other";
}

// Every menu on the stack, bottom first, with the title screen named.
std::string Stack(NGameMenu* title)
{
    std::string out;
    for (NGameMenu* menu : NMenuMgr::GetInstance()->MenuStack)
        out += (out.empty() ? "" : " ") + (menu == title ? std::string("title") : MenuKind(menu));
    // An empty stack reads "empty"; with nullptr as title no entry is named "title".
    return out.empty() ? "empty" : out;
}

// The game's title screen opened on its own, settled.
NGameMenu* OpenTitle(GameHarness& harness)
{
    NGameMenu* const title = harness.Game().GetTitleScreenMenu(false);
    NMenuMgr::GetInstance()->OpenMenu(title, MenuNav_Forward);
    // Settling lets the opening finish, so the stack read next shows the title on top.
    harness.SettleMenus();
    return title;
}
} // namespace

TEST_F(CampaignFlowTest, NewGameWithTheTitleOpenOpensTheRightMenuAboveTheTitle)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> campaigns;
        const char* stack;
        const char* campaignPath; // the path's file name, when one is taken
    };
    const Case cases[] = {
        {"demo alone", {"demo.gam"}, "title difficulty", "demo.gam"},
        {"demo and mini", {"demo.gam", "mini.gam"}, "title campaign", ""},
        {"none", {}, "title", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HarnessOptions options;
        // The folder name carries the campaign count, which is 1, 2 and 0 across the cases, so no
        // name is made twice.
        options.contentFolder = ContentWith(std::string("content-") + std::to_string(c.campaigns.size()), c.campaigns);
        const std::vector<std::string> lines =
            RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
                // Closing everything first leaves the stack holding only what the test opens.
                ASSERT_TRUE(harness.CloseEverything());
                GrisumGame& game = harness.Game();
                NGameMenu* const title = OpenTitle(harness);
                report.push_back("before=" + Stack(title));
                // Boxes from before the press are skipped below, so only boxes New Game opened are
                // reported.
                const size_t boxesBefore = harness.Boxes.Boxes.size();
                // New Game is the selected entry of a title without a save.
                NMenuMgr::GetInstance()->MessageTopMenu(MenuMsg_Accept, nullptr);
                harness.SettleMenus();
                report.push_back("after=" + Stack(title));
                // The path carries its folder, so only the file name is compared; an empty path
                // gives "".
                report.push_back("path=" + fs::path(game.campaignPath.c_str()).filename().string());
                // Each case expects the continue flag to stay off after New Game.
                report.push_back(std::string("continue=") + (game.continueCampaign ? "yes" : "no"));
                for (size_t i = boxesBefore; i < harness.Boxes.Boxes.size(); ++i)
                    report.push_back("newbox=" + BoxLine(harness.Boxes.Boxes[i]));
            });
        EXPECT_EQ(Reported(lines, "started"), "yes");
        EXPECT_EQ(Reported(lines, "before"), "title");
        EXPECT_EQ(Reported(lines, "after"), c.stack);
        EXPECT_EQ(Reported(lines, "path"), c.campaignPath);
        EXPECT_EQ(Reported(lines, "continue"), "no");
        const std::vector<std::string> boxes = AllReported(lines, "newbox");
        // With no campaign file the stack stays "title" and a single box mentioning a campaign
        // appears; with one or two files no box appears.
        if (c.campaigns.empty())
        {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find("campaign"), std::string::npos) << boxes[0];
        }
        else
        {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
    }
}

namespace
{
// The path the content listing gives for the campaign file of that name.
NString ListedCampaign(const char* file)
{
    NUtilVector<NString> found;
    // The path is returned as the listing spells it, folder included, not rebuilt from the name.
    NStreamMgr::GetInstance()->ListFiles(found, "*.gam", false);
    for (const NString& path : found)
    {
        if (fs::path(path.c_str()).filename() == file)
            return path;
    }
    // An empty path when no listed campaign has that file name.
    return NString();
}

// The difficulty menu's choice, as that menu makes it: the nine-lives flag
// set by the menu, then the campaign started.
void ChooseDifficulty(GameHarness& harness, bool hard, bool lessHard)
{
    GrisumGame& game = harness.Game();
    // The campaign and the continue flag are set first; OnSelectedDifficulty below starts whatever
    // campaignPath then names.
    game.campaignPath = ListedCampaign("demo.gam");
    game.continueCampaign = false;
    NMenuMgr::GetInstance()->OpenMenu(new DifficultyMenu(), MenuNav_Forward);
    // The menu is settled on top before the choice, as a player would see it when choosing.
    harness.SettleMenus();
    // The nine-lives flag goes in before OnSelectedDifficulty, which takes only the hard flag.
    game.lessHardMode = lessHard;
    game.OnSelectedDifficulty(hard);
    // The tests that call this expect the stack to be empty once this settle is done.
    harness.SettleMenus();
}

// Pair(3, 2) gives "3,2", the form every room and position is reported in.
std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

std::string Where(const Player& player)
{
    const NVec3& at = player.spatial->current.position;
    // int() cuts the fraction toward zero, so 40.0f reads "40" and 5.9f would read "5".
    return Pair(int(at.x), int(at.y));
}

int CountCheckpoints(GrisumGame& game)
{
    int count = 0;
    for (NEntity* entity : game.dynamicEntities)
        count += dynamic_cast<Checkpoint*>(entity) != nullptr ? 1 : 0;
    return count;
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// Whether the room's tiles, the player and the text line are shown.
std::string Shown(GrisumGame& game)
{
    // Three yes/no words joined in the order tiles, player, text: "yesyesyes" is all shown,
    // "nonono" none.
    return YesNo(game.worldEntity->GetMesh()->visible) + YesNo(game.player->sprite->visible) +
           YesNo(game.gameFont->visible);
}
} // namespace

TEST_F(CampaignFlowTest, EachDifficultyStartsTheCampaignWithItsFlagsInTheStartRoomWithTheIntro)
{
    struct Case
    {
        const char* what;
        bool hard;
        bool lessHard;
        const char* checkpoints; // in the start room, which has one
    };
    const Case cases[] = {
        {"Normal", false, false, "1"},
        {"Hard", true, false, "0"},
        {"LessHard", false, true, "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = RunGame(
            user.DataHome(), HarnessOptions(), [&c](GameHarness& harness, std::vector<std::string>& report) {
                ASSERT_TRUE(harness.CloseEverything());
                GrisumGame& game = harness.Game();
                // A run played before: its statistics and its checkpoint must
                // not carry over.
                game.player->deaths = 4;
                game.player->visitedRooms.push(POINT{3, 3});
                // A checkpoint in room (3, 2) at (300, 20), far from the start room's, so a value
                // kept from this run would show in the report.
                game.player->checkpointRoom[0] = 3;
                game.player->checkpointRoom[1] = 2;
                game.player->checkpointPos[0] = 300.0f;
                game.player->checkpointPos[1] = 20.0f;
                // The player stands at that checkpoint, so "at" matching "respawn" below shows the
                // player was moved.
                game.player->spatial->current.position = NVec3(300.0f, 20.0f, 0.0f);
                ChooseDifficulty(harness, c.hard, c.lessHard);
                report.push_back("menus=" + Stack(nullptr));
                report.push_back("hard=" + YesNo(game.hardMode));
                report.push_back("lesshard=" + YesNo(game.lessHardMode));
                report.push_back("room=" + Pair(game.world.curRoomX, game.world.curRoomY));
                report.push_back("start=" + Pair(game.world.startRoomX, game.world.startRoomY));
                report.push_back("rooms=" + std::to_string(game.world.totalRoomCount));
                report.push_back("checkpoints=" + std::to_string(CountCheckpoints(game)));
                report.push_back("at=" + Where(*game.player));
                // The respawn point is reported so that position and checkpoint can be compared
                // with it without fixing its numbers here.
                report.push_back("respawn=" + Pair(int(game.respawnPoint[0]), int(game.respawnPoint[1])));
                report.push_back("checkpoint=" + Pair(game.player->checkpointRoom[0], game.player->checkpointRoom[1]) +
                                 " " + Pair(int(game.player->checkpointPos[0]), int(game.player->checkpointPos[1])));
                report.push_back("deaths=" + std::to_string(game.player->deaths));
                report.push_back("visited=" + std::to_string(game.player->visitedRooms.count));
                report.push_back(std::string("title=") + game.world.fullTitle.c_str());
                report.push_back("campaign=" + fs::path(game.world.campaignFile.c_str()).filename().string());
                report.push_back("xml=" + std::to_string(game.tilesetsXML.Trees.count > 0) +
                                 std::to_string(game.entitiesXML.Trees.count > 0) +
                                 std::to_string(game.roomsXML.Trees.count > 0));
                // The pointer converts to bool, true while the intro subroutine is registered.
                const bool intro = NSubroutineMgr::GetInstance()->GetSubroutine(NHashedString(IntroCinematic::Name));
                report.push_back("intro=" + YesNo(intro));
                // Read while the intro runs; finishing every subroutine ends it before the second
                // reading.
                report.push_back("shown during=" + Shown(game));
                NSubroutineMgr::GetInstance()->FinishAllSubroutines();
                report.push_back("shown after=" + Shown(game));
            });
        EXPECT_EQ(Reported(lines, "started"), "yes");
        EXPECT_EQ(Reported(lines, "menus"), "empty") << "the difficulty menu is closed";
        EXPECT_EQ(Reported(lines, "hard"), YesNo(c.hard));
        EXPECT_EQ(Reported(lines, "lesshard"), YesNo(c.lessHard));
        EXPECT_EQ(Reported(lines, "room"), "0,0");
        EXPECT_EQ(Reported(lines, "start"), "0,0");
        EXPECT_EQ(Reported(lines, "rooms"), "16");
        // Hard expects no checkpoint in the start room, while Normal and LessHard expect its one.
        EXPECT_EQ(Reported(lines, "checkpoints"), c.checkpoints);
        EXPECT_EQ(Reported(lines, "at"), Reported(lines, "respawn"));
        // The checkpoint moves to the start room (0, 0) at the respawn point, replacing (3, 2) at
        // (300, 20).
        EXPECT_EQ(Reported(lines, "checkpoint"), "0,0 " + Reported(lines, "respawn"));
        // Deaths go from the 4 set before the choice back to 0.
        EXPECT_EQ(Reported(lines, "deaths"), "0");
        // The start room is recorded as visited by its compilation.
        EXPECT_EQ(Reported(lines, "visited"), "1");
        EXPECT_EQ(Reported(lines, "title"), "The Grisum Demo Caverns");
        EXPECT_EQ(Reported(lines, "campaign"), "demo.gam");
        EXPECT_EQ(Reported(lines, "xml"), "111");
        EXPECT_EQ(Reported(lines, "intro"), "yes");
        EXPECT_EQ(Reported(lines, "shown during"), "nonono") << "the intro hides the game";
        EXPECT_EQ(Reported(lines, "shown after"), "yesyesyes");
        EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
    }
}

TEST_F(CampaignFlowTest, ContinuingRestoresTheSavedRunAtItsCheckpointAndNeverRunsHard)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            ASSERT_TRUE(harness.CloseEverything());
            GrisumGame& game = harness.Game();
            // A LessHard run, so the save written below carries that flag.
            ChooseDifficulty(harness, false, true);
            // The intro is finished so the run is playing when the save is written.
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            // Play on: a checkpoint in another room, a treasure, a death; the
            // game's own checkpoint save writes the run.
            Player& player = *game.player;
            player.checkpointRoom[0] = 1;
            player.checkpointRoom[1] = 0;
            player.checkpointPos[0] = 40.0f;
            player.checkpointPos[1] = 150.0f;
            // One treasure, which continuing must bring back as a count of 1.
            player.treasureIds.push(2);
            player.visitedRooms.push(POINT{1, 0});
            player.deaths = 3;
            // Writes the run with the checkpoint, treasure, visited room and deaths set above.
            player.SaveGame();

            // Back at the title, where another run left everything else.
            game.lessHardMode = false;
            game.hardMode = true;
            // Stats cleared and the player and world moved to room 4, so the restored treasure,
            // deaths and room show they come from the save.
            player.ClearStatsForNewGame();
            player.checkpointRoom[0] = 4;
            player.checkpointPos[0] = 300.0f;
            game.world.curRoomX = 4;
            game.CompileRoom();
            // Assets hidden, so "yesyesyes" below shows continuing shows them again.
            game.ToggleGameAssetVisibility(false);
            // The true argument makes this a continue, as the checks below bear out: no intro, and
            // the saved room and position.
            game.OnSelectedCampaign(ListedCampaign("demo.gam"), true);
            harness.SettleMenus();
            report.push_back("hard=" + YesNo(game.hardMode));
            report.push_back("lesshard=" + YesNo(game.lessHardMode));
            report.push_back("room=" + Pair(game.world.curRoomX, game.world.curRoomY));
            report.push_back("start=" + Pair(game.world.startRoomX, game.world.startRoomY));
            report.push_back("at=" + Where(player));
            report.push_back("treasure=" + std::to_string(player.treasureIds.count));
            report.push_back("deaths=" + std::to_string(player.deaths));
            report.push_back("intro=" + YesNo(NSubroutineMgr::GetInstance()->GetSubroutine(
                                            NHashedString(IntroCinematic::Name)) != nullptr));
            report.push_back("shown=" + Shown(game));
            report.push_back("menus=" + Stack(nullptr));
            report.push_back(std::string("title=") + game.world.fullTitle.c_str());
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "hard"), "no");
    EXPECT_EQ(Reported(lines, "lesshard"), "yes") << "from the save";
    // The checkpoint room (1, 0) and position (40, 150) come from the save, while the start room
    // stays the campaign's (0, 0).
    EXPECT_EQ(Reported(lines, "room"), "1,0");
    EXPECT_EQ(Reported(lines, "start"), "0,0");
    EXPECT_EQ(Reported(lines, "at"), "40,150");
    EXPECT_EQ(Reported(lines, "treasure"), "1");
    EXPECT_EQ(Reported(lines, "deaths"), "3");
    // A continued run gets no intro, unlike each difficulty's new run.
    EXPECT_EQ(Reported(lines, "intro"), "no");
    EXPECT_EQ(Reported(lines, "shown"), "yesyesyes");
    EXPECT_EQ(Reported(lines, "menus"), "empty");
    EXPECT_EQ(Reported(lines, "title"), "The Grisum Demo Caverns");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

TEST_F(CampaignFlowTest, ThePauseKeyOpensARoomsSigilPictureAndElseThePauseMenu)
{
    // The cases expect the end sigil's name matched without regard to case but as a whole name:
    // "sigil_ends" opens a plain sigil.
    struct Case
    {
        int x, y;
        const char* onpause; // null: as the campaign has it
        const char* opened;
    };
    // (2, 2) shows its sigil, (3, 2) the end sigil; (0, 0) has none. The
    // end sigil is known by its name in any case.
    const Case cases[] = {{2, 2, nullptr, "sigil"},       {3, 2, nullptr, "end sigil"},
                          {3, 2, "SIGIL_END", "end sigil"}, {3, 2, "Sigil_End", "end sigil"},
                          {3, 2, "sigil_ends", "sigil"},  {0, 0, nullptr, "pause"}};
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [&cases](GameHarness& harness, std::vector<std::string>& report) {
            ASSERT_TRUE(harness.CloseEverything());
            GrisumGame& game = harness.Game();
            ChooseDifficulty(harness, false, false);
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            for (const Case& c : cases)
            {
                // The room is set and its onpause overridden before CompileRoom, so the compiled
                // room uses the override.
                game.world.curRoomX = c.x;
                game.world.curRoomY = c.y;
                if (c.onpause != nullptr)
                    game.world.FindRoom(c.x, c.y)->onpause = c.onpause;
                game.CompileRoom();
                // Pressed for one step, then released, like a single tap of the key.
                harness.SetControl("General", "Pause", true);
                harness.Step(1);
                harness.SetControl("General", "Pause", false);
                harness.SettleMenus();
                std::string opened = Stack(nullptr);
                // Stack names every SigilMenu "sigil"; a sigil menu on top is then told apart by
                // IsEnd.
                if (auto* const sigil = dynamic_cast<SigilMenu*>(NMenuMgr::GetInstance()->TopMenu()))
                    opened = sigil->IsEnd() ? "end sigil" : "sigil";
                // onpause is part of the key, so the four (3, 2) cases report under different
                // keys.
                report.push_back("opened " + Pair(c.x, c.y) + " " + (c.onpause ? c.onpause : "") + "=" + opened);
                // Closing here makes each case start with no menu open.
                ASSERT_TRUE(harness.CloseEverything());
            }
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    for (const Case& c : cases)
    {
        const std::string key = "opened " + Pair(c.x, c.y) + " " + (c.onpause ? c.onpause : "");
        EXPECT_EQ(Reported(lines, key), c.opened) << key;
    }
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

namespace
{
// The enabled flags, as 1 and 0, of the passes named, then of the group
// the edit mode switches.
std::string States(std::initializer_list<const char*> passes, bool withGroup)
{
    NRenderer* const renderer = NRenderer::Instance;
    std::string out;
    for (const char* pass : passes)
    {
        const NRenderPass* const found = renderer->GetRenderPass(NHashedString(pass));
        // "?" marks a pass not found, so a missing pass shows in the string instead of being read
        // through a null pointer.
        out += found == nullptr ? "?" : found->enabled ? "1" : "0";
    }
    if (!withGroup)
        return out;
    const NRenderGroup* const group = renderer->GetRenderGroup(NHashedString(Names::PostprocessObjects));
    // For example "1111110 1": six passes on, the editor's pass off, then the group on.
    return out + " " + (group == nullptr ? "?" : group->enabled ? "1" : "0");
}

// The passes that follow the edit mode, and the group: the room, sprite
// and text passes; the quad, screen and wedge passes; the editor's pass.
std::string PassStates()
{
    // Seven passes in this order, then the group, so each expected string has seven digits, a
    // space and one digit.
    return States({Names::WorldBackgroundPass, Names::WorldSpritesPass, Names::HUDPass, Names::QuadPass,
                   Names::ScreenPass, Names::CarouselWedgePass, Names::EditorPass},
                  true);
}

std::string BloomStates()
{
    // Only the bloom passes' flags, without the group.
    return States({Names::BloomPass1, Names::BloomPass1Paused, Names::BloomPass2, Names::BloomPass2Paused}, false);
}
} // namespace

TEST_F(CampaignFlowTest, TheEditModeSwitchesThePassesAndLeavingItAutosavesReloadsAndRespawns)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            ASSERT_TRUE(harness.CloseEverything());
            GrisumGame& game = harness.Game();
            ChooseDifficulty(harness, false, false);
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            Player& player = *game.player;
            // Expected "1111110 1": every listed pass on except the editor's, and the group on.
            report.push_back("playing=" + PassStates());

            // Both definitions are cleared first, so "stock xml" below shows that entering the
            // edit mode fills them again.
            game.tilesetsXML.Clear();
            game.entitiesXML.Clear();
            // Entering the edit mode; its bloom flags are read at once, before the menus settle.
            game.ToggleEditMode();
            // The bloom passes as entering leaves them (the menus' pause
            // count, which the edit mode's pause joins, may change them later).
            report.push_back("bloom editing=" + BloomStates());
            harness.SettleMenus();
            // Expected "0000001 0": only the editor's pass on, the group off.
            report.push_back("editing=" + PassStates());
            report.push_back("edit flag=" + YesNo(game.editMode));
            report.push_back("stock xml=" + YesNo(game.tilesetsXML.Trees.count > 0 && game.entitiesXML.Trees.count > 0));
            // No autosave exists yet, so the name read after leaving comes from leaving.
            report.push_back("autosave before=" + std::string(game.world.GetLastAutosaveFilename().c_str()));

            // What the editor would do: a room changed, the player elsewhere.
            game.world.curRoomX = 1;
            game.world.curRoomY = 0;
            // Two values written into room (1, 0)'s cells, read again after the autosave is read
            // back.
            game.world.FindRoom(1, 0)->cells[3][4][0] = 9;
            game.world.FindRoom(1, 0)->cells[3][4][1] = 2;
            // The player moved away and deaths raised, so the respawn on leaving has something to
            // reset.
            player.spatial->current.position = NVec3(5.0f, 5.0f, 0.0f);
            player.deaths = 2;
            // Without the CRT the screen passes stay off.
            game.CRTSim = false;
            // Leaving the edit mode, which the checks below show autosaves, reads the autosave
            // back and respawns.
            game.ToggleEditMode();
            harness.SettleMenus();
            // Expected "1110000 1": room, sprite and text passes on, the screen passes and the
            // editor's off, the group on.
            report.push_back("left=" + PassStates());
            report.push_back("edit flag after=" + YesNo(game.editMode));
            const NString autosave = game.world.GetLastAutosaveFilename();
            report.push_back("autosave=" + fs::path(autosave.c_str()).filename().string());
            // Only the autosave's file name and its folder's name are compared, since the rest of
            // the path depends on the data home.
            report.push_back("autosave folder=" + fs::path(autosave.c_str()).parent_path().filename().string());
            report.push_back("rooms=" + std::to_string(game.world.totalRoomCount));
            const GrisumRoom* const edited = game.world.FindRoom(1, 0);
            // "no room" when room (1, 0) is gone after the reload; otherwise whether both edited
            // values survived it.
            report.push_back("edit kept=" + std::string(edited == nullptr ? "no room" : edited->cells[3][4][0] == 9 &&
                                                                                    edited->cells[3][4][1] == 2
                                                                                ? "yes"
                                                                                : "no"));
            report.push_back("room=" + Pair(game.world.curRoomX, game.world.curRoomY));
            report.push_back("at=" + Where(player));
            report.push_back("respawn=" + Pair(int(game.respawnPoint[0]), int(game.respawnPoint[1])));
            report.push_back("checkpoint=" + Pair(player.checkpointRoom[0], player.checkpointRoom[1]) + " " +
                             Pair(int(player.checkpointPos[0]), int(player.checkpointPos[1])));
            report.push_back("deaths=" + std::to_string(player.deaths));
            report.push_back("shown=" + Shown(game));
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "playing"), "1111110 1");
    EXPECT_EQ(Reported(lines, "editing"), "0000001 0");
    EXPECT_EQ(Reported(lines, "bloom editing"), "0000");
    EXPECT_EQ(Reported(lines, "edit flag"), "yes");
    EXPECT_EQ(Reported(lines, "stock xml"), "yes");
    EXPECT_EQ(Reported(lines, "autosave before"), "");
    EXPECT_EQ(Reported(lines, "left"), "1110000 1");
    EXPECT_EQ(Reported(lines, "edit flag after"), "no");
    EXPECT_EQ(Reported(lines, "autosave"), "Autosave0000.map");
    EXPECT_EQ(Reported(lines, "autosave folder"), "MapsAutosaves");
    EXPECT_EQ(Reported(lines, "rooms"), "16") << "the autosave is read back";
    EXPECT_EQ(Reported(lines, "edit kept"), "yes");
    // The current room stays (1, 0), and the checkpoint moves there at the respawn point, with
    // deaths back to 0.
    EXPECT_EQ(Reported(lines, "room"), "1,0");
    EXPECT_EQ(Reported(lines, "at"), Reported(lines, "respawn"));
    EXPECT_EQ(Reported(lines, "checkpoint"), "1,0 " + Reported(lines, "respawn"));
    EXPECT_EQ(Reported(lines, "deaths"), "0");
    EXPECT_EQ(Reported(lines, "shown"), "yesyesyes");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

TEST_F(CampaignFlowTest, ACampaignWithoutItsFilesStartsInAnEmptyWorld)
{
    HarnessOptions options;
    // The demo campaign is present so a normal run can be started before the broken one.
    options.contentFolder = ContentWith("content-broken", {"demo.gam"});
    // Only a title, and a map outside the content sources (a real one, that
    // a path taken from the campaign's own folder would reach).
    fs::copy_file(fs::path(GRISUM_CONTENT_DIR) / "demo.map", user.Path("demo.map"));
    // Only a title, a Map that climbs out, and StartX=2; there is no Content or Rooms key.
    std::ofstream(options.contentFolder + "broken.gam") << "FullTitle=Broken\r\nMap=../demo.map\r\nStartX=2\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
            ASSERT_TRUE(harness.CloseEverything());
            GrisumGame& game = harness.Game();
            ChooseDifficulty(harness, false, false);
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            // A world of 16 rooms is loaded first, so 0 rooms below shows the broken campaign
            // replaced it.
            report.push_back("demo rooms=" + std::to_string(game.world.totalRoomCount));

            // Started without the menu, straight from the listing's path.
            game.campaignPath = ListedCampaign("broken.gam");
            game.OnSelectedDifficulty(false);
            harness.SettleMenus();
            report.push_back("rooms=" + std::to_string(game.world.totalRoomCount));
            report.push_back("room=" + Pair(game.world.curRoomX, game.world.curRoomY));
            report.push_back("xml=" + std::to_string(game.tilesetsXML.Trees.count + game.entitiesXML.Trees.count +
                                                     game.roomsXML.Trees.count));
            report.push_back(std::string("title=") + game.world.fullTitle.c_str());
            report.push_back("entities=" + std::to_string(game.dynamicEntities.count));
            report.push_back("intro=" + YesNo(NSubroutineMgr::GetInstance()->GetSubroutine(
                                            NHashedString(IntroCinematic::Name)) != nullptr));
            // Steps and frames both while the intro runs and after it, in a world with no rooms,
            // before the shutdown RunGame reports.
            harness.Step(30);
            harness.DrawFrame();
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            harness.Step(30);
            harness.DrawFrame();
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "demo rooms"), "16");
    EXPECT_EQ(Reported(lines, "rooms"), "0") << "nothing of the campaign played before";
    // StartX=2 puts the player in room (2, 0) though no room was read.
    EXPECT_EQ(Reported(lines, "room"), "2,0");
    EXPECT_EQ(Reported(lines, "xml"), "0");
    EXPECT_EQ(Reported(lines, "title"), "Broken");
    EXPECT_EQ(Reported(lines, "entities"), "0");
    EXPECT_EQ(Reported(lines, "intro"), "yes");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

namespace
{
// Keeps each line it is given; it is installed with SetSink and the previous sink is put back
// afterwards.
class RecordingConsole : public NConsoleOutputSink
{
public:
    void Line(const char* line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Where the demo map's record of room (x, y) starts, or 0.
size_t RecordOf(const std::string& map, int x, int y)
{
    // Walks fixed-size records from the end of the header and stops when a whole record no longer
    // fits.
    for (size_t at = GrisumWorld::MapHeaderSize; at + GrisumWorld::RecordSize11 <= map.size();
         at += GrisumWorld::RecordSize11)
    {
        // Each record starts with two 32-bit ints, x then y, copied in the host's byte order.
        int32_t rx = 0, ry = 0;
        std::memcpy(&rx, map.data() + at, 4);
        std::memcpy(&ry, map.data() + at + 4, 4);
        if (rx == x && ry == y)
            return at;
    }
    // 0 stands for not found, which the caller asserts against.
    return 0;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced; a missing text fails the test and the text comes back
    // unchanged.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}
} // namespace

TEST_F(CampaignFlowTest, EachDamagedCampaignFileSaysWhatIsWrongAndWhatIsUsedInOneLineAndTheGameStarts)
{
    const fs::path built(GRISUM_CONTENT_DIR);
    const std::string map = ReadFile(built / "demo.map");
    const std::string gam = ReadFile(built / "demo.gam");
    const std::string rooms = ReadFile(built / "demo_rooms.xml");
    const std::string entities = ReadFile(built / "Entities.xml");
    // The map must hold at least one whole record past its header.
    ASSERT_GT(map.size(), GrisumWorld::MapHeaderSize + GrisumWorld::RecordSize11);
    const size_t start = RecordOf(map, 0, 0);
    // The start record's offsets below are counted from this record of room (0, 0).
    ASSERT_NE(start, 0u);
    // Each flip XORs the given bits into one byte of a copy, so the built map itself is untouched.
    auto flipped = [&map](std::vector<std::pair<size_t, int>> flips) {
        std::string out = map;
        for (const auto& [at, bits] : flips)
            out[at] = char(uint8_t(out[at]) ^ uint8_t(bits));
        return out;
    };
    struct Case
    {
        const char* what;
        const char* file;              // the file replaced, or none
        std::string bytes;             // its bytes
        int rooms;                     // the rooms the world then holds
        std::vector<std::string> said; // in the one line; none: no line
    };
    // The labels say what each change is meant to cause; the checks use only the listed fragments
    // and the room count.
    const Case cases[] = {
        {"as built", nullptr, "", 16, {}},
        {"a map of version 0.9", "demo.map", flipped({{0, 0x01}, {1, 0x08}}), 0,
         {"Map \"demo.map\"", "version is 0.9", "no rooms were read"}},
        {"no Map key", "demo.gam", Replaced(gam, "Map=demo.map\n", ""), 0,
         {"demo.gam\" names no map", "the world starts with no rooms"}},
        {"a garbled Map key", "demo.gam", Replaced(gam, "Map=demo.map", "Mcp=demo.map"), 0,
         {"demo.gam\" names no map", "the world starts with no rooms"}},
        {"a Map key naming no file", "demo.gam", Replaced(gam, "Map=demo.map", "Map=demo.mbp"), 0,
         {"Map \"demo.mbp\" was not found", "the world has no rooms"}},
        {"a damaged rooms file", "demo_rooms.xml", rooms.substr(0, rooms.size() / 2), 16,
         {"demo.gam\": its \"Rooms\" file is damaged (demo_rooms.xml: ", "the campaign plays without it"}},
        {"a room count flipped to none", "demo.map", flipped({{18, 0x10}}), 0,
         {"Map \"demo.map\"", "bytes follow its 0 counted room records", "only the counted rooms are read"}},
        {"a tile flipped off the sheet", "demo.map", flipped({{start + 8, 0x80}}), 16,
         {"Map \"demo.map\"", "name a tile outside the 32 x 32 tile sheet", "kept and read as walls"}},
        {"the start room's place flipped", "demo.map", flipped({{start + 3, 0x80}}), 16,
         {"demo.gam\": its start room (0, 0) is not on its map \"demo.map\"", "starts there in an empty room"}},
        {"a frame count refused", "Entities.xml",
         Replaced(entities, "speed=\"48\" animframes=\"4\"", "speed=\"48\" animframes=\"99999\""), 16,
         {"\"Entities.xml\": entity \"saw\": animframes=\"99999\" is outside 0 to 16384",
          "its sprite is drawn as one frame"}},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HarnessOptions options;
        // A running number keeps every case's folder name new.
        options.contentFolder = ContentWith("content-damaged-" + std::to_string(number++), {"demo.gam"});
        if (c.file != nullptr)
        {
            // The built file sits behind a link, so the link is removed first and the write makes
            // a new file instead of writing through the link into the build.
            fs::remove(options.contentFolder + c.file);
            std::ofstream(options.contentFolder + c.file, std::ios::binary) << c.bytes;
        }
        // The campaign is named by its full path in the case folder, not through the listing.
        const std::string campaign = options.contentFolder + "demo.gam";
        const std::vector<std::string> lines =
            RunGame(user.DataHome(), options, [&campaign](GameHarness& harness, std::vector<std::string>& report) {
                ASSERT_TRUE(harness.CloseEverything());
                GrisumGame& game = harness.Game();
                game.campaignPath = campaign.c_str();
                game.continueCampaign = false;
                // The menu is opened and settled as ChooseDifficulty does, so the choice below
                // finds it on top.
                NMenuMgr::GetInstance()->OpenMenu(new DifficultyMenu(), MenuNav_Forward);
                harness.SettleMenus();
                RecordingConsole console;
                // The sink and the capture cover only OnSelectedDifficulty, so only lines from
                // starting the campaign are compared.
                NConsoleOutputSink* const previous = NConsoleOutput::SetSink(&console);
                testing::internal::CaptureStderr();
                game.OnSelectedDifficulty(false);
                const std::string said = testing::internal::GetCapturedStderr();
                // The previous sink goes back before any further game step.
                NConsoleOutput::SetSink(previous);
                for (const std::string& line : console.lines)
                    report.push_back("console=" + line);
                // Splits on newlines: "a\nb\n" gives "a" and "b", and the final newline adds no
                // empty line.
                for (size_t from = 0; from < said.size();)
                {
                    const size_t end = said.find('\n', from);
                    report.push_back("stderr=" + said.substr(from, end - from));
                    from = end == std::string::npos ? said.size() : end + 1;
                }
                report.push_back("rooms=" + std::to_string(game.world.totalRoomCount));
                report.push_back("intro=" + YesNo(NSubroutineMgr::GetInstance()->GetSubroutine(
                                                NHashedString(IntroCinematic::Name)) != nullptr));
                // The run plays on past its intro.
                harness.SettleMenus();
                NSubroutineMgr::GetInstance()->FinishAllSubroutines();
                harness.Step(30);
                harness.DrawFrame();
                report.push_back("played=yes");
            });
        EXPECT_EQ(Reported(lines, "started"), "yes");
        const std::vector<std::string> console = AllReported(lines, "console");
        // Both outputs must give the same lines in the same order.
        EXPECT_EQ(AllReported(lines, "stderr"), console) << "the console and standard error say the same";
        // One line when fragments are listed, none otherwise; the line is printed on failure.
        EXPECT_EQ(console.size(), c.said.empty() ? 0u : 1u) << (console.empty() ? "" : console[0]);
        for (const std::string& part : c.said)
            EXPECT_TRUE(console.size() == 1 && console[0].find(part) != std::string::npos)
                << part << " in " << (console.empty() ? "" : console[0]);
        // Damage to the map or the Map key leaves 0 rooms, while the other cases keep all 16.
        EXPECT_EQ(Reported(lines, "rooms"), std::to_string(c.rooms));
        EXPECT_EQ(Reported(lines, "intro"), "yes");
        EXPECT_EQ(Reported(lines, "played"), "yes");
        EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
    }
}

namespace
{
// A whole save of the campaign at that path, its checkpoint at (56, 136) in
// room (x, y).
std::string SaveOf(const NString& campaign, int32_t x, int32_t y, int32_t deaths)
{
    // Only the campaign path, the checkpoint and the deaths are set here before encoding.
    SaveRecord record;
    record.campaignPath = campaign;
    record.checkpointRoom[0] = x;
    record.checkpointRoom[1] = y;
    record.checkpointPos[0] = 56.0f;
    record.checkpointPos[1] = 136.0f;
    record.deaths = deaths;
    return record.Encode();
}

void Put(const std::string& path, const std::string& bytes)
{
    // trunc replaces any earlier bytes at the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
} // namespace

// The title offers a save of the demo campaign; before Continue is pressed,
// another game on the same per-user folder puts something else there. Each
// case follows an earlier run of the same process that ended far from any
// save's checkpoint. A whole save of the demo starts the run at its own
// checkpoint and is carried on by the next checkpoint without a copy;
// anything else starts no run: told once, the title looks again and offers
// what is there now, and the world and the player stay where they were.
TEST_F(CampaignFlowTest, ContinueStartsARunOnlyFromTheSaveThereWhenItLoadsAndElseTheTitleLooksAgain)
{
    struct Case
    {
        const char* what;
        // "demo", "mini" or "off map" (a save of 5 deaths), "folder", "nothing" or "unmade" (the folder of
        // saves a link into a missing folder)
        const char* put;
        const char* menus;
        const char* first; // the title's first button and the campaign it shows, when it is on top
        const char* said;  // a part of the one line told; empty: none
        const char* copy;  // whether a copy is kept beside it
    };
    // The refused cases expect the title to show what is there now: the mini save as its Continue,
    // or New Game first with no campaign title.
    const Case cases[] = {
        {"a whole save of the demo", "demo", "empty", "", "", "no"},
        {"a whole save of another campaign", "mini", "title", "Continue Mini Cave",
         "mini.gam\", not of \"", "yes"},
        {"a save off the demo's map", "off map", "title", "NewGame ", "its checkpoint room (7, 7) is not on", "yes"},
        {"a folder in its place", "folder", "title", "NewGame ", "cannot be read (a folder is in its place)", "no"},
        {"nothing there", "nothing", "title", "NewGame ", "is gone", "no"},
        {"a folder of saves that cannot be made", "unmade", "title", "NewGame ", "): the run is not saved; ", "no"},
    };
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [&cases](GameHarness& harness, std::vector<std::string>& report) {
            ASSERT_TRUE(harness.CloseEverything());
            GrisumGame& game = harness.Game();
            Player& player = *game.player;
            NString path;
            // The save's path comes from SaveRecord, and its folder is everything before the last
            // '/'.
            ASSERT_TRUE(SaveRecord::Path(path));
            const std::string save = path.c_str();
            const std::string saves = save.substr(0, save.rfind('/'));
            // A name beside the saves folder that nothing creates, used as the target of a link
            // that leads nowhere.
            const std::string missing = saves + " (missing)";
            const NString demo = ListedCampaign("demo.gam");
            // A run is started once so the world and the player exist for every case.
            ChooseDifficulty(harness, false, false);
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            for (const Case& c : cases)
            {
                const std::string key = std::string(c.what) + " ";
                // The run before ends in room (3, 2) at (300, 20).
                game.world.curRoomX = 3;
                game.world.curRoomY = 2;
                game.CompileRoom();
                player.checkpointRoom[0] = 3;
                player.checkpointRoom[1] = 2;
                player.checkpointPos[0] = 300.0f;
                player.checkpointPos[1] = 20.0f;
                player.spatial->current.position = NVec3(300.0f, 20.0f, 0.0f);
                // The menus are closed so the title opened below is the only menu on the stack.
                ASSERT_TRUE(harness.CloseEverything());
                // An "unmade" case leaves the saves folder as a link; removing the link, not its
                // missing target, lets the folder be made again.
                if (fs::is_symlink(saves))
                    fs::remove(saves);
                fs::create_directories(saves);
                // remove_all also clears a folder left at the save's path by the "folder" case.
                fs::remove_all(save);
                fs::remove(save + ".refused");
                // A demo save at (1, 0) with 2 deaths, so the title offers Continue when it opens.
                Put(save, SaveOf(demo, 1, 0, 2));
                auto* const title = dynamic_cast<GrisumTitleScreenMenu*>(OpenTitle(harness));
                ASSERT_NE(title, nullptr);
                // Buttons[0] is where Continue is offered; every case expects "Continue" here.
                report.push_back(key + "offered=" + title->Buttons[0]->Name.getString());

                const std::string put = c.put;
                // The save is swapped only after the title looked, as another game on the same
                // folder would do.
                fs::remove(save);
                if (put == "demo")
                    Put(save, SaveOf(demo, 2, 2, 5));
                else if (put == "mini")
                    Put(save, SaveOf(ListedCampaign("mini.gam"), 0, 0, 5));
                else if (put == "off map")
                    Put(save, SaveOf(demo, 7, 7, 5));
                else if (put == "folder")
                    fs::create_directory(save);
                else if (put == "unmade")
                {
                    fs::remove_all(saves);
                    // The saves folder becomes a link into a folder that does not exist.
                    fs::create_symlink(missing, saves);
                }
                RecordingConsoleLines console;
                testing::internal::CaptureStderr();
                // Selection 0 picks the first button, the Continue offered above.
                title->Selection = 0;
                NMenuMgr::GetInstance()->MessageTopMenu(MenuMsg_Accept, nullptr);
                harness.SettleMenus();
                report.push_back(key + "menus=" + Stack(title));
                // The first button and the shown campaign are reported only when the title is on
                // top.
                if (NMenuMgr::GetInstance()->TopMenu() == title)
                {
                    // Name and campaign title joined by a space: "Continue Mini Cave" offers the
                    // mini save, while "NewGame " with its trailing space shows no campaign title.
                    report.push_back(key + "first=" + title->Buttons[0]->Name.getString() + " " +
                                     title->SaveCampaignTitle.c_str());
                    report.push_back(key + "selection=" + std::to_string(title->Selection));
                }
                report.push_back(key + "room=" + Pair(game.world.curRoomX, game.world.curRoomY));
                report.push_back(key + "at=" + Where(player));
                report.push_back(key + "checkpoint=" + Pair(player.checkpointRoom[0], player.checkpointRoom[1]));
                report.push_back(key + "deaths=" + std::to_string(player.deaths));
                report.push_back(key + "shown=" + Shown(game));
                // Whether a copy was kept beside the save, at its path plus ".refused".
                report.push_back(key + "copy=" + YesNo(fs::exists(save + ".refused")));
                // Carried on: the next checkpoint saves over it, without a copy.
                if (NMenuMgr::GetInstance()->Empty())
                {
                    // Deaths set to 6 and saved as the next checkpoint would; after clearing, a
                    // reload must give 6 back.
                    player.deaths = 6;
                    player.SaveGame();
                    report.push_back(key + "copy after=" + YesNo(fs::exists(save + ".refused")));
                    player.ClearStatsForNewGame();
                    const bool reloaded = player.LoadGame();
                    report.push_back(key + "reloaded=" + YesNo(reloaded) + " " + std::to_string(player.deaths));
                }
                // Capture spans the press, the checks and any save, and is compared with the
                // console lines joined by newlines.
                const std::string said = testing::internal::GetCapturedStderr();
                std::string joined;
                for (const std::string& line : console.lines)
                {
                    report.push_back(key + "line=" + line);
                    joined += line + "\n";
                }
                report.push_back(key + "stderr as console=" + YesNo(said == joined));
            }
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string key = std::string(c.what) + " ";
        // A case runs when no menu is left after Continue.
        const bool runs = std::string(c.menus) == "empty";
        EXPECT_EQ(Reported(lines, key + "offered"), "Continue");
        EXPECT_EQ(Reported(lines, key + "menus"), c.menus);
        if (!runs)
        {
            EXPECT_EQ(Reported(lines, key + "first"), c.first);
            // The title selects its first entry again.
            EXPECT_EQ(Reported(lines, key + "selection"), "0");
        }
        // The run starts at the save's checkpoint, or no run starts and the
        // world and the player stay where the run before left them.
        EXPECT_EQ(Reported(lines, key + "room"), runs ? "2,2" : "3,2");
        // (2, 2) and (56, 136) come from the save put in place; (3, 2) and (300, 20) are where the
        // run before ended.
        EXPECT_EQ(Reported(lines, key + "at"), runs ? "56,136" : "300,20");
        EXPECT_EQ(Reported(lines, key + "checkpoint"), runs ? "2,2" : "3,2");
        EXPECT_EQ(Reported(lines, key + "shown"), runs ? "yesyesyes" : "nonono");
        EXPECT_EQ(Reported(lines, key + "copy"), c.copy);
        const std::vector<std::string> told = AllReported(lines, key + "line");
        EXPECT_EQ(Reported(lines, key + "stderr as console"), "yes");
        if (runs)
        {
            // Deaths 5 come from the save put in place, not the 2 of the one the title first saw.
            EXPECT_EQ(Reported(lines, key + "deaths"), "5");
            EXPECT_EQ(Reported(lines, key + "copy after"), "no");
            EXPECT_EQ(Reported(lines, key + "reloaded"), "yes 6");
            EXPECT_TRUE(told.empty());
            // A run tells nothing, so the line checks below do not apply.
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_NE(told[0].find(c.said), std::string::npos) << told[0];
        // Every refused case's line also says Continue goes back to the title.
        EXPECT_NE(told[0].find("Continue goes back to the title"), std::string::npos) << told[0];
    }
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}
