// Version texts, the hashed computer name, the opener's address check,
// screenshot names, the content dump and the achievements interface.

#include "app/NBaseGame.h"
#include "app/NSteamworks.h"
#include "app/NVersionInfo.h"

#include "ConsoleTestDoubles.h"
#include "core/NFileIO.h"
#include "render/NImage.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Each test gets a fresh NBaseGame installed as NCore::Instance; TearDown deletes it along with
// the achievements singleton.
class AppUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override { NCore::Instance = game = new NBaseGame(); }
    void TearDown() override
    {
        delete NCore::Instance;
        NSteamworks::DestroyInstance();
    }

    // Replaces the version file's contents with text; the length passed excludes the terminator.
    void LoadVersionText(const char* text)
    {
        game->versionFile.BuildINIFile(text, static_cast<int>(strlen(text)), false, false);
    }

    NBaseGame* game = nullptr;
};

// Resolves the local app data folder for screenshots, recording a failure if it cannot be
// resolved.
std::string ScreenshotFolder(const NBaseGame& game)
{
    NString folder;
    EXPECT_TRUE(GetLocalAppDataPath(folder, game.GetLocalAppDataPathName(), "Screenshots/", true));
    return folder.c_str();
}

// Keeps only the last path component, so the checks do not depend on where the temporary folder
// lives.
std::string FileName(const NString& path)
{
    return std::filesystem::path(path.c_str()).filename().string();
}
} // namespace

TEST_F(AppUtilitiesTest, TheEngineVersionCarriesTheChangelistNumber)
{
    struct Case
    {
        const char* versionFile;
        int changelist;
        const char* version;
    };
    // The number is read only from EngineVersion in [Version], with '=' or ':' both accepted. The
    // version pads it to at least four digits, so 42 gives 0042 while 12345 stays whole, and a
    // missing key gives 0.
    const Case cases[] = {
        {"[Version]\nEngineVersion=42\n", 42, "1.08.0042"},
        {"[Version]\nEngineVersion: 12345\n", 12345, "1.08.12345"},
        {"[Version]\nOther=7\n", 0, "1.08.0000"},
        {"[Elsewhere]\nEngineVersion=42\n", 0, "1.08.0000"},
        {"", 0, "1.08.0000"},
    };
    // Cases run in order on one game, so each later case also shows that the previous text's
    // number is not kept.
    for (const Case& c : cases)
    {
        LoadVersionText(c.versionFile);
        EXPECT_EQ(NVersionInfo::GetChangelistNumber(), c.changelist) << c.versionFile;
        EXPECT_STREQ(game->GetEngineVersion(), c.version) << c.versionFile;
    }
}

TEST_F(AppUtilitiesTest, TheIdentifierIsCutToTheCallersBuffer)
{
    LoadVersionText("[Version]\nEngineVersion=42\n");
    const std::string whole = "DRUX Base Game (1.00.0000) TAZU Game Engine (1.08.0042)";
    char buffer[260];
    game->GetProjectVersionIdentifier(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), whole);
    // The dated form is expected to be the identifier plus one trailing space.
    game->GetProjectVersionAndDate(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), whole + " ");

    // A small buffer inside a larger one: nothing is written past its end.
    char guarded[32];
    memset(guarded, '#', sizeof guarded);
    // With a size of 10, nine characters and a terminator are written, and bytes 10 to 31 must
    // still hold '#'.
    game->GetProjectVersionIdentifier(guarded, 10);
    EXPECT_EQ(std::string(guarded), whole.substr(0, 9));
    for (size_t i = 10; i < sizeof guarded; ++i)
        EXPECT_EQ(guarded[i], '#') << i;
}

TEST_F(AppUtilitiesTest, ADebugNameHashesInsteadOfTheHostNameUntilCleared)
{
    RecordingConsole console;
    game->RegisterConsoleCommands();
    game->hostName = "ab";
    // The ELF hash of "ab" is 0x672, of "a" 0x61.
    EXPECT_EQ(game->GetHashedComputerName(), "0x00000672");
    game->consoleCommand("debugname a");
    EXPECT_EQ(game->GetHashedComputerName(), "0x00000061");
    game->consoleCommand("showname");
    // debugname with no argument clears the override, so the hash returns to the host name's.
    game->consoleCommand("debugname");
    EXPECT_EQ(game->GetHashedComputerName(), "0x00000672");
    game->consoleCommand("showname");
    // Each command is echoed after "> ". Clearing reports an empty name, but with the host name's
    // hash.
    const std::vector<std::string> expected = {
        "> debugname a", "Set debug PC name to \"a\" with hash 0x00000061.", "> showname", "PC name is a.",
        "> debugname",   "Set debug PC name to \"\" with hash 0x00000672.",  "> showname", "PC name is ab.",
    };
    EXPECT_EQ(console.Lines, expected);
}

TEST_F(AppUtilitiesTest, OnlyWebAddressesReachTheOpenerAndThenUnchanged)
{
    struct Case
    {
        const char* address;
        bool opened;
    };
    // Only a leading http or https scheme, in any case, followed by "//" is opened. The quote,
    // apostrophe, semicolon and space in the first address must reach the opener unchanged.
    const Case cases[] = {
        {"https://example.org/a b\"c'd;e", true},
        {"http://example.org/", true},
        {"HTTPS://example.org/", true},
        {"file:///etc/passwd", false},
        {"ftp://example.org/", false},
        {"javascript:alert(1)", false},
        {"http:/example.org", false},
        {"-https://example.org/", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        RecordingConsole console;
        RecordingOpener opener;
        // Fullscreen is set again before each case because an opened address clears it.
        game->Fullscreen = true;
        EXPECT_EQ(game->OpenURL(NString(c.address)), c.opened) << c.address;
        EXPECT_EQ(game->Fullscreen, !c.opened) << "fullscreen is left only for an opened address";
        if (c.opened)
        {
            EXPECT_EQ(opener.Opened, std::vector<std::string>{c.address});
            EXPECT_TRUE(console.Lines.empty());
        }
        else
        {
            EXPECT_TRUE(opener.Opened.empty()) << c.address;
            // A refused address writes exactly one console line.
            EXPECT_EQ(console.Lines.size(), 1u) << c.address;
        }
    }
}

TEST_F(AppUtilitiesTest, ScreenshotsTakeTheFirstFreeNumberAndNeverReplaceAFile)
{
    TempUserFolder temp("grisum-screenshots");
    ASSERT_TRUE(temp.IsValid());
    const std::string folder = ScreenshotFolder(*game);
    // Numbers 0 and 2 are taken, so two reservations must give 1 and then 3.
    ASSERT_TRUE(WriteAll(folder + "screen_0000.bmp", "zero"));
    ASSERT_TRUE(WriteAll(folder + "screen_0002.bmp", "two"));

    NString first;
    NString second;
    ASSERT_TRUE(game->ReserveScreenshotPath(first));
    ASSERT_TRUE(game->ReserveScreenshotPath(second));
    EXPECT_EQ(FileName(first), "screen_0001.bmp");
    EXPECT_EQ(FileName(second), "screen_0003.bmp");
    // Reserving creates the file, which is why the next reservation skips it and the screenshot
    // afterwards takes number 4.
    EXPECT_TRUE(std::filesystem::exists(first.c_str()));
    EXPECT_EQ(ReadAll(folder + "screen_0000.bmp"), "zero");
    EXPECT_EQ(ReadAll(folder + "screen_0002.bmp"), "two");

    NImage image;
    ASSERT_TRUE(image.init(5, 3, 3, -1));
    image.setPixel(0, 0, NColor8(255, 0, 0, 255));
    RecordingConsole console;
    ASSERT_TRUE(game->WriteScreenshot(image));
    const std::string saved = ReadAll(folder + "screen_0004.bmp");
    ASSERT_GE(saved.size(), 54u);
    EXPECT_EQ(saved.substr(0, 2), "BM");
    int32_t width = 0;
    int32_t height = 0;
    // In a BMP header the width and height are the 32-bit values at bytes 18 and 22; the 54-byte
    // minimum covers the header read here.
    memcpy(&width, saved.data() + 18, 4);
    memcpy(&height, saved.data() + 22, 4);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
}

TEST_F(AppUtilitiesTest, TheContentDumpIsAnnouncedAndFinished)
{
    RecordingConsole console;
    game->RegisterConsoleCommands();
    game->consoleCommand("dumpallcontent");
    // The command only announces its start and end, with no line per item.
    EXPECT_EQ(console.Lines, (std::vector<std::string>{"> dumpallcontent", "Dumping all content...", "...done!"}));
}

TEST_F(AppUtilitiesTest, AchievementsAreNeverUnlockedAndListNothing)
{
    RecordingConsole console;
    game->RegisterConsoleCommands();
    game->consoleCommand("unlockachievement First_Jump");
    game->consoleCommand("unlockachievement");
    game->consoleCommand("displayachievements");
    game->consoleCommand("resetachievements");
    // A given achievement name is echoed in the refusal, a missing name gives a usage message, and
    // listing or resetting prints nothing.
    const std::vector<std::string> expected = {
        "> unlockachievement First_Jump", "Achievement \"First_Jump\" not unlocked.", "> unlockachievement",
        "\"unlockachievement\" command requires achievement name", "> displayachievements",
        "> resetachievements"};
    EXPECT_EQ(console.Lines, expected);
}

// Runs without the fixture: the service is used directly and destroyed at the end.
TEST(Achievements, EveryOperationAnswersFalseOrEmpty)
{
    NSteamworks* const service = NSteamworks::GetInstance();
    const NHashedString name("Coins");
    service->Init();
    service->Tick();
    service->AddAchievement(name);
    service->AddStatistic(name, SteamStatistic_Int);
    service->ResetAchievements();
    EXPECT_FALSE(service->SetAchievement(name));
    EXPECT_FALSE(service->SetStatistic(name, 3));
    EXPECT_FALSE(service->SetStatistic(name, 3.5f));
    EXPECT_FALSE(service->IncrementStatistic(name, 1));
    EXPECT_FALSE(service->IncrementStatistic(name, 0.5f));
    EXPECT_FALSE(service->StoreStats());
    NUtilVector<NString> lines;
    // A prefilled entry shows that GetDebugDisplayLines empties the vector rather than just
    // appending nothing.
    lines.push(NString("left over"));
    service->GetDebugDisplayLines(lines);
    EXPECT_EQ(lines.count, 0u);
    // GetInstance returns the same object on a second call.
    EXPECT_EQ(NSteamworks::GetInstance(), service);
    NSteamworks::DestroyInstance();
}
