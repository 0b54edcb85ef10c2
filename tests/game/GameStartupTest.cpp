// The game started for real through the harness: what start-up builds and
// reports, the preferences' callbacks once the game runs, the harness's own
// steps, controls and target read-back, and a clean shutdown.

#include "game/GameHarness.h"

#include "game/FuturaFont.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "game/GameFont.h"
#include "game/GrisumSprite.h"
#include "game/Player.h"
#include "game/PlayerSprite.h"
#include "game/TitleFont.h"
#include "game/TypedFont.h"

#include "audio/NAudioMgr.h"
#include "content/NConfigFile.h"
#include "render/NCamera.h"
#include "render/NMesh.h"

#include "support/ChildProcess.h"
#include "support/OpenCounter.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class GameStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    TempUserFolder user{"grisum-game"};
};

// Every file the game's start-up reads: the fonts' glyph tables and
// textures, the tile images, the screen, sky-box and monitor models with the
// scanlines, the menu sound and the key clicks.
std::vector<std::string> GameContentFiles()
{
    std::vector<std::string> files = {"Futura_32_1024.uv", "Futura_32_1024.dds", "PC_Senior_6.uv",
                                      "PC_Senior_6.dds",   "PC_Senior_24.uv",    "PC_Senior_24.dds",
                                      "tiles.bmp",         "tiles_thumbs.bmp",   "Screen.m3d",
                                      "Skybox.m3d",        "Monitor.m3d",        "scanlines.dds",
                                      "menu.wav"};
    for (const TypedFont::Click* click : TypedFont::AllClicks)
    {
        for (int i = 1; i <= click->variants; ++i)
            files.push_back(std::string(click->name) + "_" + std::to_string(i) + ".wav");
    }
    for (const PlayerSprite::Sheet& sheet : PlayerSprite::Sheets)
        files.push_back(sheet.file);
    return files;
}

std::string Vec(const NVec3& v)
{
    char text[64];
    snprintf(text, sizeof text, "%.2f %.2f %.2f", double(v.x), double(v.y), double(v.z));
    return text;
}
} // namespace

TEST_F(GameStartupTest, WithAnEmptyContentFolderEveryMissingFileIsReportedAndNothingLeaks)
{
    const std::string empty = user.Path("empty") + "/";
    std::filesystem::create_directories(empty);
    HarnessOptions options;
    options.contentFolder = empty;
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
            harness.Step(5);
            harness.DrawFrame();
            GrisumGame& game = harness.Game();
            report.push_back(std::string("fonts=") +
                             (game.menuFont && game.gameFont && game.titleFont ? "made" : "missing"));
            for (const NString& file : game.GetMissingContent())
                report.push_back(std::string("missing=") + file.c_str());
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "fonts"), "made") << "fonts without their glyph tables are still made";
    EXPECT_EQ(AllReported(lines, "missing"), GameContentFiles());
    const std::vector<std::string> boxes = AllReported(lines, "box");
    const auto report = std::find_if(boxes.begin(), boxes.end(), [](const std::string& box) {
        return box.rfind("Grisum: The game's content is incomplete", 0) == 0;
    });
    ASSERT_NE(report, boxes.end());
    for (const std::string& file : GameContentFiles())
        EXPECT_NE(report->find("\\n" + file), std::string::npos) << file;
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

TEST_F(GameStartupTest, StartUpBuildsTheFontsSoundsAndCamerasAndShutdownGivesThemBack)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            report.push_back(std::string("menufont=") +
                             (game.GetDefaultMenuFont() == game.menuFont && game.menuFont ? "game" : "other"));
            const NUtilMap<NHashedString, NHashedString>::Node* const xbox =
                game.menuFont->glyphSetVariants.find(NHashedString("xbox"));
            report.push_back(std::string("xbox=") + (xbox ? xbox->value.getString() : "none"));
            report.push_back("fade=" + std::to_string(game.GetFadeOut()));
            report.push_back(std::string("speaker=") + (game.pcSpeaker != nullptr ? "loaded" : "none"));
            for (const RecordingAudioObserver::Play& play : harness.Audio.Plays)
                report.push_back("play=" + play.name + (play.loop ? " loop" : ""));
            report.push_back("registered=" + std::to_string(harness.Achievements.Registered.size()));

            NCamera* const main = game.GetCamera();
            report.push_back("main=" + Vec(main->getPos()) + " / " + Vec(main->getForward()));
            NCamera* const room = game.roomCamera;
            report.push_back("room=" + Vec(room->getPos()) + " / " + Vec(room->getForward()));
            // The room camera maps the room's corners onto the frame's.
            const NMat4 viewProj = room->getViewProjMatrix();
            const auto project = [&viewProj](float x, float y) {
                const float* const m = viewProj.m;
                return NVec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], x * m[2] + y * m[6] + m[14]);
            };
            const NVec3 topLeft = project(0.0f, 0.0f);
            const NVec3 bottomRight = project(320.0f, 192.0f);
            report.push_back("corners=" + Vec(topLeft) + " / " + Vec(bottomRight));

            // The player, on the sprite quad through the room camera.
            const Player* const player = game.player;
            report.push_back(std::string("player=") +
                             (player != nullptr && player->sprite->GetTemplate() == game.spriteTemplate &&
                                      game.spriteTemplate->vertexBuffer != nullptr &&
                                      player->camera->camera == game.roomCamera && game.dynamicEntities.count == 0
                                  ? "made"
                                  : "missing"));
            report.push_back("playerAt=" + Vec(player->spatial->current.position));

            // The harness's steps run at 60 a second.
            const float before = game.stepTime;
            harness.Step(30);
            report.push_back("stepped=" + std::to_string(game.stepTime - before));

            // The final target as the harness reads it back.
            harness.DrawFrame();
            int width = 0;
            int height = 0;
            std::vector<NColor8> pixels;
            report.push_back(std::string("read=") +
                             (harness.ReadTarget("__DRUX_Final_Pass_Texture", width, height, pixels) ? "yes" : "no"));
            report.push_back("target=" + std::to_string(width) + "x" + std::to_string(height) + " " +
                             std::to_string(pixels.size()));
            report.push_back(std::string("unknown=") +
                             (harness.ReadTarget("No Such Target", width, height, pixels) ? "yes" : "no"));
            for (const NString& file : game.GetMissingContent())
                report.push_back(std::string("missing=") + file.c_str());
        });
    // The built content holds every file start-up reads: nothing is missing
    // and no box names missing content (the harness's fixed step warns of
    // itself on its own).
    EXPECT_EQ(AllReported(lines, "missing"), std::vector<std::string>());
    for (const std::string& box : AllReported(lines, "box"))
        EXPECT_EQ(box.find("content is incomplete"), std::string::npos) << box;
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "menufont"), "game");
    EXPECT_STRCASEEQ(Reported(lines, "xbox").c_str(), "xbox_menu");
    EXPECT_EQ(Reported(lines, "fade"), "0.000000") << "the title screen fades the picture in";
    EXPECT_EQ(Reported(lines, "speaker"), "loaded");
    EXPECT_EQ(AllReported(lines, "play"), std::vector<std::string>({"PCSpeaker loop"}));
    EXPECT_EQ(Reported(lines, "registered"), "17");
    EXPECT_EQ(Reported(lines, "main"), "-2.35 0.00 0.00 / 1.00 0.00 0.00");
    EXPECT_EQ(Reported(lines, "room"), "160.00 96.00 -17.00 / 0.00 0.00 1.00");
    EXPECT_EQ(Reported(lines, "corners"), "-1.00 1.00 0.50 / 1.00 -1.00 0.50");
    EXPECT_EQ(Reported(lines, "player"), "made");
    EXPECT_EQ(Reported(lines, "playerAt"), "160.00 100.00 0.00");
    EXPECT_EQ(Reported(lines, "stepped"), "0.500000");
    EXPECT_EQ(Reported(lines, "read"), "yes");
    EXPECT_EQ(Reported(lines, "target"), "640x400 256000");
    EXPECT_EQ(Reported(lines, "unknown"), "no");
    // With the built content the graphics driver leaves blocks behind at its
    // end, so only the run without content checks the status for leaks.
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

TEST_F(GameStartupTest, ShowBorderActsOnTheMonitorOnlyOnceItExists)
{
    HarnessOptions options;
    // Loaded with the preferences, long before the presentation exists.
    options.general = "ShowBorder: false\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            report.push_back(std::string("loaded=") + (game.ShowBorder ? "on" : "off"));
            // The render graph made the monitor hidden, as the preference says.
            report.push_back(std::string("made=") + (game.monitorMesh->visible ? "shown" : "hidden"));
            const NHashedString key("ShowBorder");
            NBaseGame::PrefsFile.SetVariableValue(gNullStr, key, "true");
            report.push_back(std::string("shown=") + (game.monitorMesh->visible ? "yes" : "no"));
            NBaseGame::PrefsFile.SetVariableValue(gNullStr, key, "false");
            report.push_back(std::string("hidden=") + (game.monitorMesh->visible ? "no" : "yes"));
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "loaded"), "off");
    EXPECT_EQ(Reported(lines, "made"), "hidden");
    EXPECT_EQ(Reported(lines, "shown"), "yes");
    EXPECT_EQ(Reported(lines, "hidden"), "yes");
    EXPECT_EQ(Reported(lines, "shutdown"), "done") << "shutdown deletes the monitor objects";
}

TEST_F(GameStartupTest, TheWallClockComesThroughTheClockSeam)
{
    setenv("TZ", "UTC", 1);
    tzset();
    HarnessOptions options;
    options.wallClock = 1709294400 + 3600 * 5 + 61;
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness&, std::vector<std::string>& report) {
            std::tm local = {};
            if (gTimer->getLocalTime(local))
            {
                char text[32];
                strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
                report.push_back(std::string("now=") + text);
            }
        });
    EXPECT_EQ(Reported(lines, "now"), "2024-03-01 17:01:01");
}

TEST_F(GameStartupTest, StartUpRemovesOnlyWhatKilledSavesLeftBesideThePlayersFiles)
{
    const std::string base = user.DataHome() + "Grisum Team/" + GrisumGame::ProductTitle + "/";
    const std::string saves = base + "Saves/";
    const std::string config = base + "Config/";
    const std::string maps = base + "MapsAutosaves/";
    std::filesystem::create_directories(saves);
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(maps);
    // A folder outside the player's, reached through a link in it that no
    // save of the game writes through, and a folder of the player's own: the
    // sweep reads neither.
    const std::string outside = user.DataHome() + "elsewhere/";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, base + "Linked");
    std::filesystem::create_directories(base + "Mods/levels/deep/");
    // What a save killed between its write and its rename leaves behind, the
    // copies kept beside a refused file and the other files of the player's
    // folders included, in every folder the game saves files in (the string
    // tables' and the content's dumps, the latter's subfolders too); a map
    // autosave's first save leaves no autosave of its number.
    const std::string mark = ".unfinished-save~";
    const std::vector<std::string> stale = {saves + "Autosave.gsg" + mark + "k3Jq9Z",
                                            saves + "Autosave.gsg" + mark + "XXXXXX",
                                            config + "Config.ini" + mark + "Q1w2E3",
                                            config + "ConsoleMemory.txt" + mark + "a1B2c3",
                                            saves + "Autosave.gsg.refused.2" + mark + "m4Nb5V",
                                            saves + "Other.gsg" + mark + "k3Jq9Z",
                                            config + "Config.ini.refused" + mark + "Zx81Qp",
                                            maps + "Autosave0003.map" + mark + "Ab12Cd",
                                            maps + "Autosave12345.map" + mark + "q9W8e7",
                                            maps + "Autosave003.map" + mark + "Ab12Cd",
                                            maps + "Mine.map" + mark + "Ab12Cd",
                                            base + "Screenshots/Shot0001.png" + mark + "Pq7Rs8",
                                            base + "Cache/Programs.bin" + mark + "Tu9Vw0",
                                            base + "Logs/Notes.txt" + mark + "Tu9Vw0",
                                            base + "Localization/English/Menus.ini" + mark + "Tu9Vw0",
                                            base + "Content Dump/Menus.ini" + mark + "Tu9Vw0",
                                            base + "Content Dump/levels/deep/Room.def" + mark + "Tu9Vw0",
                                            base + "Top.ini" + mark + "Tu9Vw0"};
    // The player's own files (copies under names of their choosing among
    // them), files of other names, and what killed saves of older builds
    // left unmarked (not told from the player's own) stay.
    const std::vector<std::string> kept = {saves + "Autosave.gsg.bak", saves + "Autosave.gsg.refused",
                                           saves + "Autosave.gsg.backup", saves + "Autosave.gsg.old123",
                                           saves + "Autosave.gsg.k3Jq9Z", config + "Config.ini.backup",
                                           config + "Config.ini.2026v1", config + "ControlBindings.bnd.backup",
                                           config + "ConsoleMemory.txt.before", config + "Config.ini.Q1w2E3",
                                           maps + "Autosave0003.map.backup", maps + "Autosave0003.map.Ab12Cd",
                                           saves + "Autosave.gsg" + mark + "k3Jq9Z7",
                                           config + "Config.ini" + mark + "Q1w2E", maps + "Autosave0002.map",
                                           maps + "Autosave0002.map.bak", outside + "Mine.map.backup",
                                           outside + "Mine.map" + mark + "Ab12Cd",
                                           base + "Mods/levels/deep/Room.def" + mark + "Tu9Vw0"};
    for (const std::string& path : stale)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WriteAll(path, "half a save"));
    }
    for (const std::string& path : kept)
        ASSERT_TRUE(WriteAll(path, "the player's"));
    std::filesystem::create_directory(saves + "Autosave.gsg" + mark + "Zz9999");

    const std::vector<std::string> lines = RunGame(user.DataHome(), HarnessOptions(), [](GameHarness&, std::vector<std::string>&) {});
    EXPECT_EQ(Reported(lines, "started"), "yes");
    for (const std::string& path : stale)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const std::string& path : kept)
        EXPECT_EQ(ReadAll(path), "the player's") << path;
    EXPECT_TRUE(std::filesystem::is_directory(saves + "Autosave.gsg" + mark + "Zz9999"));
}

// The player moved the saves out of the per-user folder and linked them back
// (to a synced folder, say): the temporary file a killed save left where it
// would have renamed it goes at the next start, and nothing else there does.
TEST_F(GameStartupTest, StartUpRemovesWhatKilledSavesLeftThroughALinkedSaveFolderOrFile)
{
    namespace fs = std::filesystem;
    const std::string base = user.DataHome() + "Grisum Team/" + GrisumGame::ProductTitle + "/";
    const std::string synced = user.Path("synced") + "/";
    const std::string mark = ".unfinished-save~";
    const struct
    {
        const char* what;
        std::string link;
        std::string leadsTo;
        std::string stale;
        std::vector<std::string> kept;
    } cases[] = {
        {"a linked save folder", base + "Saves", synced, synced + "Autosave.gsg" + mark + "Kx81Qa",
         {synced + "Autosave.gsg.backup"}},
        {"a linked save file", base + "Saves/Autosave.gsg", synced + "Grisum.gsg",
         synced + "Grisum.gsg" + mark + "Kx81Qa",
         {synced + "Grisum.gsg.backup", synced + "Notes.txt" + mark + "Kx81Qa", synced + "Autosave.gsg" + mark + "Kx81Qa"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(base);
        fs::remove_all(synced);
        fs::create_directories(fs::path(c.link).parent_path());
        fs::create_directories(synced);
        fs::create_symlink(c.leadsTo, c.link);
        ASSERT_TRUE(WriteAll(c.stale, "half a save"));
        for (const std::string& path : c.kept)
            ASSERT_TRUE(WriteAll(path, "the player's"));

        const std::vector<std::string> lines =
            RunGame(user.DataHome(), HarnessOptions(), [](GameHarness&, std::vector<std::string>&) {});
        EXPECT_EQ(Reported(lines, "started"), "yes");
        EXPECT_FALSE(fs::exists(c.stale));
        for (const std::string& path : c.kept)
            EXPECT_EQ(ReadAll(path), "the player's") << path;
        EXPECT_TRUE(fs::is_symlink(c.link));
    }
}

// The player linked the saves to a synced folder that holds much else, a
// tree of folders among it: start-up reads the folder a save writes into,
// and no folder below it, so it reads no more folders than with a plain
// save folder of the same files.
TEST_F(GameStartupTest, StartUpReadsNoFolderBelowALinkedSaveFolder)
{
    namespace fs = std::filesystem;
    const std::string base = user.DataHome() + "Grisum Team/" + GrisumGame::ProductTitle + "/";
    const std::string synced = user.Path("synced") + "/";
    const std::string stale = ".unfinished-save~Kx81Qa";
    int openings[2] = {-1, -1};
    for (const bool linked : {false, true})
    {
        SCOPED_TRACE(linked ? "a linked save folder" : "a plain save folder");
        fs::remove_all(base);
        fs::remove_all(synced);
        fs::create_directories(base);
        // Three levels of three folders below "Photos/", each with a file
        // named as the game's temporaries are, which no save of the game made.
        std::vector<std::string> below = {synced + "Photos/"};
        for (size_t at = 0; at < below.size(); ++at)
        {
            fs::create_directories(below[at]);
            ASSERT_TRUE(WriteAll(below[at] + "Photo.png" + stale, "not the game's"));
            if (std::count(below[at].begin() + long(synced.size()), below[at].end(), '/') <= 3)
            {
                for (const char* name : {"a/", "b/", "c/"})
                    below.push_back(below[at] + name);
            }
        }
        const std::string saves = linked ? synced : base + "Saves/";
        if (linked)
            fs::create_directory_symlink(synced, base + "Saves");
        else
            fs::create_directories(saves);
        ASSERT_TRUE(WriteAll(saves + "Autosave.gsg" + stale, "half a save"));
        ASSERT_TRUE(WriteAll(saves + "Notes.txt", "the player's"));

        OpenCounter counter;
        ASSERT_TRUE(counter.WatchTree(user.Root()));
        const std::vector<std::string> lines =
            RunGame(user.DataHome(), HarnessOptions(), [](GameHarness&, std::vector<std::string>&) {});
        EXPECT_EQ(Reported(lines, "started"), "yes");
        openings[linked ? 1 : 0] = counter.TakeFolderOpenings();
        EXPECT_FALSE(fs::exists(saves + "Autosave.gsg" + stale)) << "the save folder was not swept";
        EXPECT_EQ(ReadAll(saves + "Notes.txt"), "the player's");
        for (const std::string& folder : below)
            EXPECT_EQ(ReadAll(folder + "Photo.png" + stale), "not the game's") << folder;
    }
    EXPECT_GT(openings[0], 0);
    EXPECT_GE(openings[1], 0) << "the openings were not all counted";
    EXPECT_LE(openings[1], openings[0]) << "the linked save folder was read below";
}
