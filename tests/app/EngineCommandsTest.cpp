// The engine's console handlers, each seen through the console lines it logs
// and what it changes on the application object.

#include "app/NBaseGame.h"
#include "app/NSteamworks.h"

#include "ConsoleTestDoubles.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NFileIO.h"
#include "core/NThreadTagger.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Records the video calls the handlers make instead of touching a window.
class CommandGame : public NBaseGame
{
public:
    // The size, and whether every other option arrived as it is stored.
    void SetAllVideoOptions(int width, int height, bool vsync, bool fullscreen, bool fullscreenWindowed, bool stretch,
                            int fxaa, int tate) override
    {
        // kept is false when the call changed any option besides the size, which adds " (options
        // changed)" to the recorded line.
        const bool kept = vsync == VSync && fullscreen == Fullscreen && fullscreenWindowed == FullscreenWindowed &&
                          stretch == FullscreenWindowedStretch && fxaa == FXAA && tate == Tate;
        applied.push_back(std::to_string(width) + "x" + std::to_string(height) + (kept ? "" : " (options changed)"));
    }
    void ApplyAllVideoOptions() override { ++videoApplied; }
    void ToggleEditMode() override { ++editToggles; }

    std::vector<std::string> applied;
    int videoApplied = 0;
    int editToggles = 0;
};

class EngineCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(user.IsValid());
        // The handlers reach the game through NCore::Instance, so it is set before anything is
        // registered.
        NCore::Instance = game = new CommandGame();
        // Preferences are registered before the commands, which refer to them.
        game->registerConfigVars();
        game->RegisterConsoleCommands();
        // Registering the preferences runs their callbacks, which apply the
        // video options once each: only what the commands do is counted.
        game->videoApplied = 0;
        game->applied.clear();
    }
    void TearDown() override
    {
        // Deleting the game and the singletons that handlers create lets each test start from
        // nothing.
        delete NCore::Instance;
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        NSteamworks::DestroyInstance();
    }

    // The lines one command logs after its echo.
    std::vector<std::string> Run(const char* line)
    {
        // The recorder is created before the command, so it holds the "> " echo plus the handler's
        // lines; only the lines after the echo are returned.
        RecordingConsole console;
        game->consoleCommand(line);
        EXPECT_FALSE(console.Lines.empty());
        if (console.Lines.empty())
            return {};
        EXPECT_EQ(console.Lines[0], std::string("> ") + line);
        return std::vector<std::string>(console.Lines.begin() + 1, console.Lines.end());
    }

    // The path ends with a slash, so names can be appended to it directly.
    std::string UserFolder() const { return user.DataHome() + "Grisum Team/DRUX Base Game/"; }

    TempUserFolder user{"grisum-commands"};
    CommandGame* game = nullptr;
};

using Lines = std::vector<std::string>;
} // namespace

TEST(SetResParsing, TakesWidthSeparatorAndHeight)
{
    struct Case
    {
        const char* text;
        bool parsed;
        int width;
        int height;
    };
    // Cases: leading blanks are skipped, and one x, X, the listed separator byte or a single space
    // splits the numbers. Text after the height is ignored, an over-long width comes back as
    // 2147483647, and no sign, empty side, doubled separator or spaced separator is accepted.
    const Case cases[] = {
        {" 1280x720", true, 1280, 720},
        {"1280X720", true, 1280, 720},
        {"1280\xD7" "720", true, 1280, 720},
        {" 1280 720", true, 1280, 720},
        {"1280x720 trailing text is not read", true, 1280, 720},
        {"99999999999x1", true, 2147483647, 1},
        {"x720", false, 0, 0},
        {"1280xx720", false, 0, 0},
        {"1280x", false, 0, 0},
        {" 1280 x 720", false, 0, 0},
        {"1280*720", false, 0, 0},
        {"-1280x720", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        int width = 0;
        int height = 0;
        EXPECT_EQ(NBaseGame::ParseSetResCommand(c.text, width, height), c.parsed) << c.text;
        if (c.parsed)
        {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
        }
    }
}

TEST_F(EngineCommandsTest, SetResAppliesAParsedSizeAndNamesTheFirstArgumentOtherwise)
{
    struct Case
    {
        const char* line;
        const char* applied;
        Lines lines;
    };
    // A failure quotes only the first argument, so "setres 1280 x 720" names "1280".
    const char* const notParsed = "\" not parsed. syntax is \"1280x720\"";
    const Case cases[] = {
        {"setres 1280x720", "1280x720", {}},
        {"setres 1280X720", "1280x720", {}},
        {"setres 1280 720", "1280x720", {}},
        {"setres x720", nullptr, {std::string("resolution \"x720") + notParsed}},
        {"setres 1280xx720", nullptr, {std::string("resolution \"1280xx720") + notParsed}},
        {"setres 1280x", nullptr, {std::string("resolution \"1280x") + notParsed}},
        {"setres 1280 x 720", nullptr, {std::string("resolution \"1280") + notParsed}},
        {"setres", nullptr, {"\"setres\" command requires dimensions of the form \"1280x720\""}},
        // The arguments are joined: a size split over two of them still parses,
        // and nothing after the height is read.
        {"setres 800x 600", "800x600", {}},
        {"setres 640x480x2 ;", "640x480", {}},
    };
    for (const Case& c : cases)
    {
        game->applied.clear();
        EXPECT_EQ(Run(c.line), c.lines) << c.line;
        // The recorded size has no " (options changed)" suffix, so setres changes only the size.
        EXPECT_EQ(game->applied, c.applied != nullptr ? Lines{c.applied} : Lines{}) << c.line;
    }
}

TEST_F(EngineCommandsTest, SetResRefusesASizeNoDisplayTakesAndChangesNothing)
{
    // The offered sizes always include the common ones up to 1920 x 1200.
    const struct
    {
        const char* line;
        const char* refused; // null: applied
    } cases[] = {
        {"setres 99999x99999", "resolution 99999x99999 refused"},
        {"setres 1280x99999", "resolution 1280x99999 refused"},
        {"setres 99999x720", "resolution 99999x720 refused"},
        {"setres 199x720", "resolution 199x720 refused"},
        {"setres 1280x0", "resolution 1280x0 refused"},
        {"setres 200x200", nullptr},
        {"setres 1920x1200", nullptr},
    };
    // Known stored sizes let the loop check that a refused size leaves all four of them unchanged.
    game->WidthWindowed = 800;
    game->HeightWindowed = 600;
    game->WidthFullscreen = 1280;
    game->HeightFullscreen = 720;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        game->applied.clear();
        const Lines lines = Run(c.line);
        if (c.refused == nullptr)
        {
            EXPECT_EQ(lines, Lines{});
            EXPECT_EQ(game->applied.size(), 1u);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // rfind from position 0 checks that the line starts with the text. The sizes after "to"
        // depend on the displays present and are not compared.
        EXPECT_EQ(lines[0].rfind(std::string(c.refused) + ": the displays take from 200x200 to ", 0), 0u) << lines[0];
        EXPECT_EQ(game->applied, Lines{});
        EXPECT_EQ(game->WidthWindowed, 800);
        EXPECT_EQ(game->HeightWindowed, 600);
        EXPECT_EQ(game->WidthFullscreen, 1280);
        EXPECT_EQ(game->HeightFullscreen, 720);
    }
}

TEST_F(EngineCommandsTest, SlomoIsClampedToZeroToTen)
{
    struct Case
    {
        const char* line;
        float factor;
    };
    // Out-of-range values are clamped: -3 gives 0 and 25 gives 10. "abc" and "nan" give 0, and
    // "2x" reads the leading 2.
    const Case cases[] = {{"slomo 0.5", 0.5f}, {"slomo -3", 0.0f}, {"slomo 25", 10.0f},
                          {"slomo abc", 0.0f}, {"slomo 2x", 2.0f},  {"slomo nan", 0.0f}};
    for (const Case& c : cases)
    {
        // The factor is reset before each case, so the checked value comes from that command
        // alone.
        game->slowMotion = 1.0f;
        EXPECT_EQ(Run(c.line), Lines{}) << c.line;
        EXPECT_EQ(game->slowMotion, c.factor) << c.line;
    }
    game->slowMotion = 1.0f;
    EXPECT_EQ(Run("slomo"), Lines{"\"slomo\" command requires value"});
    EXPECT_EQ(game->slowMotion, 1.0f);
    EXPECT_EQ(Run("hitch"), Lines{"\"hitch\" command requires variable duration"});
    // A duration that parses logs nothing.
    EXPECT_EQ(Run("hitch 0.001"), Lines{});
}

TEST_F(EngineCommandsTest, SetUnsetAndResetChangeRegisteredPreferencesOnly)
{
    // Command words are matched without case ("RESET", "Unset"). unset and reset bring back the
    // default, and "def" as a value sets the default, which is 75 for FOV.
    EXPECT_EQ(Run("set ShowFPS 1"), Lines{});
    EXPECT_TRUE(game->ShowFPS);
    EXPECT_EQ(Run("RESET ShowFPS"), Lines{});
    EXPECT_FALSE(game->ShowFPS);
    // With a section named, the words after the value are ignored.
    EXPECT_EQ(Run("set Video VSync 0 ignored"), Lines{});
    EXPECT_FALSE(game->VSync);
    EXPECT_EQ(Run("unset Video VSync"), Lines{});
    EXPECT_TRUE(game->VSync);
    EXPECT_EQ(Run("set FOV def"), Lines{});
    EXPECT_EQ(game->FOV, 75.0f);

    struct Case
    {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"set ShowFPS", "\"set\" command requires optional section name and variable name and value"},
        {"set", "\"set\" command requires optional section name and variable name and value"},
        {"Unset", "\"Unset\" command requires variable name"},
        {"reset", "\"reset\" command requires variable name"},
        {"reset NoSuchThing", "variable \"NoSuchThing\" not found"},
        {"set NoSuchThing 1", "variable \"NoSuchThing\" not found"},
        {"set Audio ShowFPS 1", "variable \"[Audio].ShowFPS\" not found"},
        {"show", "\"show\" command requires variable name"},
        {"show NoSuchThing", "variable \"NoSuchThing\" not found"},
        {"show Nowhere Thing", "variable \"[Nowhere].Thing\" not found"},
    };
    // Each error line uses the command word as typed, and a variable looked for in a named section
    // is shown as "[Section].Name".
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.line), Lines{c.message}) << c.line;
    EXPECT_FALSE(game->ShowFPS);
}

TEST_F(EngineCommandsTest, ShowPrintsAVariableAndChangesNothing)
{
    game->ShowFPS = true;
    // Section and variable counts are taken first, so the test can show that looking up missing
    // names creates neither.
    const int sections = NBaseGame::PrefsFile.GetNumSections();
    const int variables = NBaseGame::PrefsFile.GetNumVariables(gNullStr);
    const Lines shown = Run("show ShowFPS");
    ASSERT_EQ(shown.size(), 1u);
    // The printed line starts with four spaces and the variable's name.
    EXPECT_EQ(shown[0].rfind("    ShowFPS: ", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("default"), std::string::npos) << shown[0];
    Run("show Nowhere Thing");
    Run("show Ghost");
    EXPECT_TRUE(game->ShowFPS);
    EXPECT_EQ(NBaseGame::PrefsFile.GetNumSections(), sections);
    EXPECT_EQ(NBaseGame::PrefsFile.GetNumVariables(gNullStr), variables);
}

TEST_F(EngineCommandsTest, TheListingsHaveTheirHeadings)
{
    const Lines unnamed = Run("listconfig");
    ASSERT_GT(unnamed.size(), 1u);
    EXPECT_EQ(unnamed[0], "Variables in config section [NULL] are:");
    // The unnamed section is shown as [NULL], followed by one line per variable in it.
    EXPECT_EQ(unnamed.size() - 1, static_cast<size_t>(NBaseGame::PrefsFile.GetNumVariables(gNullStr)));
    const Lines video = Run("listconfig Video");
    EXPECT_EQ(video[0], "Variables in config section [Video] are:");
    EXPECT_EQ(Run("listconfigsections")[0], "Config sections are:");
    // The deltas listing has only its heading until a set changes a variable from its default.
    EXPECT_EQ(Run("listconfigdeltas"), Lines{"Config deltas are:"});
    Run("set ShowFPS 1");
    const Lines deltas = Run("listconfigdeltas");
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_NE(deltas[1].find("ShowFPS"), std::string::npos);
}

TEST_F(EngineCommandsTest, TheClipboardWordChecksItsAction)
{
    EXPECT_EQ(Run("clipboard"),
              Lines{"\"clipboard\" command requires action [copy|paste] and optional value if copying"});
    // The action word is matched without case, and an unknown action gets its own message.
    EXPECT_EQ(Run("clipboard COPY some"), Lines{});
    EXPECT_EQ(Run("clipboard Paste"), Lines{"Clipboard data is: "});
    EXPECT_EQ(Run("clipboard cut"), Lines{"\"clipboard\" action must be \"copy\" or \"paste\""});
}

TEST_F(EngineCommandsTest, TheVideoReportsListEveryLine)
{
    game->desktopWidth = 1920;
    game->desktopHeight = 1080;
    game->Tate = 3;
    game->FullscreenWindowed = false;
    const Lines stats = Run("videostats");
    ASSERT_EQ(stats.size(), 14u);
    EXPECT_EQ(stats[0], "Cached desktop dimensions are 1920x1080.");
    EXPECT_EQ(stats[7], "Fullscreen mode is exclusive.");
    // A Tate value of 3 is reported as 270 degrees clockwise.
    EXPECT_EQ(stats[12], "Tate is 270 degrees clockwise.");
    EXPECT_EQ(stats[13], "Window is not maximized.");

    const Lines tests = Run("videotests");
    // The heading, the first test with its two cases, then five tests with
    // three cases each.
    ASSERT_EQ(tests.size(), 24u);
    EXPECT_EQ(tests[0], "Repeat each test on every OS from XP SP2 to Windows 7:");
    EXPECT_EQ(tests[3], "    B. In windowed fullscreen mode.");
    EXPECT_EQ(tests[4], "2. Windows key to escape game.");
    EXPECT_EQ(tests[20], "6. Ctrl+Alt+Del to lock screen.");
    EXPECT_EQ(tests[23], "    C. From windowed fullscreen.");

    // Each fullscreenmode call flips the mode and applies the video options, which is why the
    // count reaches 2.
    EXPECT_EQ(Run("fullscreenmode"), Lines{"Fullscreen windowed mode: enabled"});
    EXPECT_TRUE(game->FullscreenWindowed);
    EXPECT_EQ(Run("fullscreenmode"), Lines{"Fullscreen windowed mode: disabled"});
    EXPECT_EQ(game->videoApplied, 2);
}

TEST_F(EngineCommandsTest, ThePlatformAndTableReportsGiveThisBuildsFigures)
{
    const Lines platform = Run("platformtests");
    // The sizes expected here are those of a build with 4-byte int, 8-byte long and 8-byte
    // pointers.
    ASSERT_EQ(platform.size(), 12u);
    EXPECT_EQ(platform[0], "sizeof(int): 4");
    EXPECT_EQ(platform[2], "sizeof(long): 8");
    EXPECT_EQ(platform[10], "sizeof(void*): 8");
    EXPECT_EQ(platform[11], "Game data path: " + UserFolder());

    const Lines strings = Run("stringcount");
    ASSERT_EQ(strings.size(), 6u);
    EXPECT_EQ(strings[0].rfind("The hashed string table contains ", 0), 0u);
    // The table is checked for 1024 rows; the number of strings in it is not fixed.
    EXPECT_NE(strings[0].find(" strings across 1024 rows."), std::string::npos) << strings[0];
    EXPECT_EQ(strings[5].rfind("Standard deviation: ", 0), 0u);

    // The thread tagger is created before the thread commands and destroyed afterwards, so the
    // next test starts without it.
    NThreadTagger::GetInstance();
    const Lines current = Run("currentthread");
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0].rfind("Current thread is: ", 0), 0u);
    const Lines all = Run("threads");
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], "All threads are:");
    NThreadTagger::DestroyInstance();
}

TEST_F(EngineCommandsTest, TheLanguageWordTakesOnlyOnePlainFolderName)
{
    NLocMgr* const strings = NLocMgr::GetInstance();
    // An unknown language name switches test localisation mode on, and a real one switches it off
    // and becomes the current name.
    EXPECT_EQ(Run("language XXX"), Lines{});
    EXPECT_TRUE(strings->bTestLocMode);
    EXPECT_EQ(Run("setlanguage French"), Lines{});
    EXPECT_FALSE(strings->bTestLocMode);
    EXPECT_STREQ(strings->LanguageName.c_str(), "French");
    // A name containing a slash or a parent reference gets one refusal line, and the current
    // language stays French.
    for (const char* line : {"language ../French", "language a/b", "language .."})
    {
        const Lines lines = Run(line);
        ASSERT_EQ(lines.size(), 1u) << line;
        EXPECT_NE(lines[0].find("not a plain folder name"), std::string::npos) << line;
        EXPECT_STREQ(strings->LanguageName.c_str(), "French") << line;
    }
    // With no name, the command logs nothing and clears the language.
    EXPECT_EQ(Run("language"), Lines{});
    EXPECT_FALSE(strings->bHasLanguage);
}

TEST_F(EngineCommandsTest, OpenTakesOneExistingFolderInsideTheUserFolder)
{
    std::filesystem::create_directories(UserFolder() + "Config");
    struct Case
    {
        const char* line;
        const char* opened; // below the per-user folder, or null
    };
    // open has several command words, matched without case. With no argument, the user folder
    // itself opens. Names that are options, use separators or "..", contain control characters, or
    // name a missing folder are refused.
    const Case cases[] = {
        {"open Config", "Config"},
        {"GOTO", ""},
        {"files ../..", nullptr},
        {"folder ..", nullptr},
        {"appdata -x", nullptr},
        {"open Config/..", nullptr},
        {"open a\\b", nullptr},
        {"open \"Con\tfig\"", nullptr},
        {"open Screenshots", nullptr},
    };
    for (const Case& c : cases)
    {
        // A new opener for each case means each case sees only the paths its own command opened.
        RecordingOpener opener;
        const Lines lines = Run(c.line);
        if (c.opened != nullptr)
        {
            EXPECT_EQ(lines, Lines{}) << c.line;
            EXPECT_EQ(opener.Opened, Lines{UserFolder() + c.opened}) << c.line;
        }
        else
        {
            EXPECT_EQ(lines.size(), 1u) << c.line;
            EXPECT_EQ(opener.Opened, Lines{}) << c.line;
        }
    }
    // Screenshots did not exist before, and refusing the name does not create it.
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "Screenshots")) << "a refused name is not created";
}

TEST_F(EngineCommandsTest, ConfigOpensThePreferencesFileAfterLeavingFullscreen)
{
    game->Fullscreen = true;
    RecordingOpener opener;
    EXPECT_EQ(Run("config"), Lines{});
    // config applies the video options once, with fullscreen already turned off, before the file
    // opens.
    EXPECT_EQ(opener.Opened, Lines{UserFolder() + "Config/Config.ini"});
    EXPECT_FALSE(game->Fullscreen);
    EXPECT_EQ(game->videoApplied, 1);
}

TEST_F(EngineCommandsTest, DumpStringsCopiesEveryStringFileIntoTheEnglishFolder)
{
    const std::string content = user.Path("content");
    std::filesystem::create_directories(content);
    // The content mixes CRLF and LF line endings and includes a comment line, so an exact
    // comparison shows the file is copied byte for byte rather than rewritten.
    const std::string bytes = "[Menu]\r\nStart: Start\r\n; kept as it is\n";
    std::ofstream(content + "/Menus.ini", std::ios::binary) << bytes;
    NStreamMgr::GetInstance()->AddSourceFolder((content + "/").c_str());
    NLocMgr* const strings = NLocMgr::GetInstance();
    strings->AddStringFile("Menus.ini", false);
    // A registered file that cannot be found gives no line and no file.
    strings->AddStringFile("Absent.ini", false);

    const std::string destination = UserFolder() + "Localization/English/Menus.ini";
    EXPECT_EQ(Run("dumpstrings"), Lines{"String table \"Menus\" dumped to " + destination});
    std::ifstream dumped(destination, std::ios::binary);
    std::stringstream read;
    read << dumped.rdbuf();
    EXPECT_EQ(read.str(), bytes);
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "Localization/English/Absent.ini"));
}

TEST_F(EngineCommandsTest, TheForwardingWordsReachTheApplication)
{
    EXPECT_EQ(Run("screenshot"), Lines{});
    EXPECT_TRUE(game->screenshotStaged);
    EXPECT_EQ(Run("editmode"), Lines{});
    EXPECT_EQ(game->editToggles, 1);
    EXPECT_EQ(Run("applyvideooptions"), Lines{});
    EXPECT_EQ(game->videoApplied, 1);
    // These words are only checked to log nothing.
    for (const char* line : {"fontgen", "dumprenderinfo", "uitest", "resetrenderer", "outputrendertargets"})
        EXPECT_EQ(Run(line), Lines{}) << line;
    EXPECT_EQ(Run("quit"), Lines{});
    // WantsToQuit is reset afterwards, so later tests in the same process do not see a quit
    // request.
    EXPECT_TRUE(NCore::WantsToQuit);
    NCore::WantsToQuit = false;
}

TEST(CrashWord, EndsTheProcessAtOnce)
{
    // EXPECT_DEATH runs the block in a separate process; the empty pattern accepts any output, so
    // only the death of the process is checked.
    EXPECT_DEATH(
        {
            NCore::Instance = new NBaseGame();
            NBaseGame::GetInstance()->RegisterConsoleCommands();
            NBaseGame::GetInstance()->consoleCommand("hardcrash");
        },
        "");
}
