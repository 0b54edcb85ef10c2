// The application's start-up and shutdown, run in this process: the order of
// the hooks, what a first run leaves in the per-user folder and what a quit
// does with the player's files changed during the run, the language choice,
// the shutdown wait for worker threads and the singletons after shutdown.

#include "app/NBaseGame.h"
#include "app/NShutdown.h"
#include "app/NStartup.h"
#include "app/NWindow.h"

#include "audio/NAudioMgr.h"
#include "collision/NGameOctree.h"
#include "collision/NWalkComponent.h"
#include "content/NDefMgr.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NHandle.h"
#include "core/NLogger.h"
#include "core/NText.h"
#include "core/NThreadTagger.h"
#include "core/NTickable.h"
#include "entity/NSerialResource.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"
#include "render/NRenderer.h"
#include "render/NResSensTarget.h"
#include "render/NShader.h"
#include "render/NShaderMgr.h"
#include "render/NShaderParamSetWrapper.h"

#include "ConsoleTestDoubles.h"
#include "support/ChildProcess.h"
#include "support/Occurrences.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/ScopedVariable.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Records the hooks start-up and shutdown call, in order, and quits after a
// number of presented frames.
class RecordingGame : public NBaseGame
{
public:
    // framesLeft drops by one per rendered frame, and the game quits when it reaches 0; a negative
    // count never reaches 0, so such a game runs until something else ends it.
    explicit RecordingGame(int frames) : framesLeft(frames) {}

    // Note always returns true, so each override records its hook before the base runs and then
    // returns the base's result.
    bool preinit() override { return Note("preinit") && NBaseGame::preinit(); }
    bool init() override { return Note("init") && NBaseGame::init(); }
    bool postinit() override { return Note("postinit") && NBaseGame::postinit(); }
    void deinit() override
    {
        Note("deinit");
        NBaseGame::deinit();
    }
    void addStreamSources() override
    {
        Note("addStreamSources");
        NBaseGame::addStreamSources();
    }
    void registerConfigVars() override
    {
        Note("registerConfigVars");
        NBaseGame::registerConfigVars();
    }
    void AddLocStringFiles() override
    {
        Note("AddLocStringFiles");
        NBaseGame::AddLocStringFiles();
    }
    // The base is not called, so this game registers no console commands; EditedFilesGame puts
    // them back.
    void RegisterConsoleCommands() override { Note("RegisterConsoleCommands"); }
    void runCommandLine(NUtilVector<char*>& tokens, bool postInit) override
    {
        Note(postInit ? "runCommandLine post" : "runCommandLine pre");
        NBaseGame::runCommandLine(tokens, postInit);
    }
    // The window is described right after the base made it, before the frames show what mode it
    // ended up in.
    bool setupWindow() override
    {
        const bool made = Note("setupWindow") && NBaseGame::setupWindow();
        windowAtCreation = DescribeWindow();
        return made;
    }
    // These render-target and pass hooks only record themselves; the base versions are not run, so
    // this game makes no render passes or groups of its own.
    void SetPreHUDDefaultRenderTarget() override { Note("SetPreHUDDefaultRenderTarget"); }
    void CreateRenderPasses() override { Note("CreateRenderPasses"); }
    void SetFinalDefaultRenderTarget() override { Note("SetFinalDefaultRenderTarget"); }
    void CreateHUDRenderPasses() override { Note("CreateHUDRenderPasses"); }
    void SetActualDefaultRenderTarget() override { Note("SetActualDefaultRenderTarget"); }
    void CreateFinalRenderPass() override { Note("CreateFinalRenderPass"); }
    void CreateRenderGroups() override { Note("CreateRenderGroups"); }
    void AssignGroupsToPasses() override { Note("AssignGroupsToPasses"); }
    void CreateSoundGroups() override
    {
        Note("CreateSoundGroups");
        NBaseGame::CreateSoundGroups();
    }
    void CreateControls() override
    {
        Note("CreateControls");
        NBaseGame::CreateControls();
    }
    void LoadControlBindings() override
    {
        Note("LoadControlBindings");
        NBaseGame::LoadControlBindings();
    }
    // The engine assets are not preloaded either; only the hook is recorded.
    void PreLoadEngineAssets() override { Note("PreLoadEngineAssets"); }
    void InitGame(bool flag) override
    {
        Note("InitGame");
        NBaseGame::InitGame(flag);
    }
    void QuitGame() override
    {
        Note("QuitGame");
        NBaseGame::QuitGame();
    }
    // The base renders first, the window is described at the first frame only, the frame is noted,
    // and the game quits when framesLeft reaches 0.
    void render() override
    {
        NBaseGame::render();
        if (windowAtFirstFrame.empty())
            windowAtFirstFrame = DescribeWindow();
        Note("frame");
        if (--framesLeft == 0)
            QuitGame();
    }

    // The window's mode and size, e.g. "desktop 1280x720".
    std::string DescribeWindow() const
    {
        // Returns "none" without a window. SDL's desktop-fullscreen flag includes the exclusive
        // fullscreen bit, so it is tested first and as a whole; otherwise a desktop window would
        // read as exclusive.
        SDL_Window* const sdlWindow = window != nullptr ? window->GetSDLWindow() : nullptr;
        if (sdlWindow == nullptr)
            return "none";
        const Uint32 flags = SDL_GetWindowFlags(sdlWindow);
        const char* const mode = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP ? "desktop"
                                 : (flags & SDL_WINDOW_FULLSCREEN) != 0                                      ? "exclusive"
                                                                                                             : "windowed";
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(sdlWindow, &w, &h);
        return std::string(mode) + " " + std::to_string(w) + "x" + std::to_string(h);
    }

    // Every hook noted, in call order.
    std::vector<std::string> hooks;
    std::string windowAtCreation;
    std::string windowAtFirstFrame;
    // What the localisation manager's test markers were once start-up ended.
    bool testMarkersAfterStartup = false;

private:
    // The marker state is read when postinit is noted, before the base postinit runs, so every
    // earlier start-up phase has done its part by then.
    bool Note(const char* hook)
    {
        hooks.push_back(hook);
        if (hooks.back() == "postinit")
            testMarkersAfterStartup = NLocMgr::GetInstance()->bTestLocMode;
        return true;
    }

    int framesLeft;
};

class StartupTest : public ::testing::Test
{
protected:
    // Runs need an X display; without DISPLAY every test of the fixture is skipped.
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    // The per-user folder of the base game inside the temporary home.
    std::string UserFolder() const { return user.DataHome() + "Grisum Team/DRUX Base Game/"; }

    // Runs a recording game through start-up, frames and shutdown in a child
    // process, with the message boxes recorded; inspect runs after the run,
    // still in the child, and adds lines of its own.
    std::vector<std::string> RunGame(int frames, const char* commandLine,
                                     const std::function<void(RecordingGame&, std::vector<std::string>&)>& inspect)
    {
        // status must come back 0 after the run. The report starts with one "hook=" line per
        // recorded hook, in order, and a "markers=" line, and inspect then adds its own lines.
        int status = -1;
        std::vector<std::string> lines = RunGameInChild<RecordingGame>(
            [&] { return new RecordingGame(frames); },
            [&](RecordingGame& game, std::vector<std::string>& report) {
                for (const std::string& hook : game.hooks)
                    report.push_back("hook=" + hook);
                report.push_back(std::string("markers=") + (game.testMarkersAfterStartup ? "on" : "off"));
                inspect(game, report);
            },
            status, commandLine);
        EXPECT_EQ(status, 0) << "the child process did not finish";
        return lines;
    }

    // Pairs of "key: value" lines of the file, section headers left out.
    static std::vector<std::string> Keys(const std::string& text)
    {
        std::vector<std::string> keys;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
        {
            const size_t colon = line.find(": ");
            if (!line.empty() && line[0] != '[' && colon != std::string::npos)
                keys.push_back(line.substr(0, colon));
        }
        return keys;
    }

    TempUserFolder user{"grisum-startup"};
};

// For runs whose report needs nothing beyond the hooks and the markers.
void NoInspection(RecordingGame&, std::vector<std::string>&) {}
} // namespace

TEST_F(StartupTest, AFirstRunCallsEveryPhaseInOrderAndSavesThePreferences)
{
    // Three frames, with the TestLoc switch on the command line.
    const std::vector<std::string> lines = RunGame(3, "TestLoc", &NoInspection);
    EXPECT_EQ(Reported(lines, "result"), "0");
    // The order in which start-up, the frame loop and shutdown must call the hooks: each setup
    // phase once, the command line read before init and again after InitGame, three frames, then
    // QuitGame and deinit.
    const std::vector<std::string> expected = {
        "preinit", "addStreamSources", "registerConfigVars", "AddLocStringFiles", "RegisterConsoleCommands",
        "runCommandLine pre", "init", "setupWindow", "SetPreHUDDefaultRenderTarget", "CreateRenderPasses",
        "SetFinalDefaultRenderTarget", "CreateHUDRenderPasses", "SetActualDefaultRenderTarget",
        "CreateFinalRenderPass", "CreateRenderGroups", "AssignGroupsToPasses", "CreateSoundGroups",
        "CreateControls", "LoadControlBindings", "PreLoadEngineAssets", "postinit", "InitGame",
        "runCommandLine post", "frame", "frame", "frame", "QuitGame", "deinit"};
    EXPECT_EQ(AllReported(lines, "hook"), expected);
    EXPECT_EQ(AllReported(lines, "box"), std::vector<std::string>());
    EXPECT_EQ(Reported(lines, "markers"), "on") << "the TestLoc switch";

    // A first run creates the Mods folder and writes Config.ini with 43 keys and CRLF line ends.
    EXPECT_TRUE(std::filesystem::is_directory(UserFolder() + "Mods"));
    const std::string prefs = ReadAll(UserFolder() + "Config/Config.ini");
    EXPECT_EQ(Keys(prefs).size(), 43u) << prefs;
    EXPECT_NE(prefs.find("ShowInitialSetup: false\r\n"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("[Video]"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("DeadlockCheckTime: 10"), std::string::npos) << prefs;
}

TEST_F(StartupTest, ShutdownLeavesNoSingletonAndNoAccessorMakesAnApplicationObject)
{
    // The inspection runs after shutdown, still in the child; every listed singleton must be null
    // by then.
    const std::vector<std::string> lines = RunGame(1, "", [](RecordingGame& game, std::vector<std::string>& report) {
        // Nothing that shutdown deleted came back while later ones went.
        const struct
        {
            const char* name;
            const void* instance;
        } singletons[] = {
            {"NSerialResource", NSerialResource::Instance}, {"NDefMgr", NDefMgr::Instance},
            {"NGameOctree", NGameOctree::Instance},         {"NHandleTable", NHandleTable::Instance},
            {"NRenderer", NRenderer::Instance},             {"NAudioMgr", NAudioMgr::Instance},
            {"NStringMgr", NStringMgr::Instance.load()},    {"NTickableManager", NTickableManager::Instance},
            {"NControlConfig", NControlConfig::Instance},   {"NStreamMgr", NStreamMgr::Instance},
            {"NLogger", NLogger::Instance},                 {"NLocMgr", NLocMgr::Instance},
            {"NThreadTagger", NThreadTagger::Instance},
        };
        for (const auto& singleton : singletons)
        {
            if (singleton.instance != nullptr)
                report.push_back(std::string("left=") + singleton.name);
        }
        // A name interned after the name table went would have made a new
        // one; a table made only now holds nothing but the null name.
        int buckets = 0, names = 0, shortest = 0, longest = 0;
        float mean = 0.0f, variance = 0.0f, deviation = 0.0f;
        // ReportStats fills all of its outputs, but only the name count is reported.
        NHashedStringTable::GetInstance()->ReportStats(buckets, names, shortest, longest, mean, variance, deviation);
        report.push_back("names=" + std::to_string(names));
        // SDL_WasInit(0) returns the mask of the subsystems still running, so 0 means every one
        // was quit.
        report.push_back("sdl=" + std::to_string(SDL_WasInit(0)));
        report.push_back(std::string("window=") + (game.window != nullptr ? "kept" : "gone"));
        report.push_back(std::string("footsteps=") + (NWalkComponent::FootstepSound != nullptr ? "hooked" : "none"));

        // The accessor must still find the game before it is deleted, and after the delete each
        // accessor must return null instead of making a new application object.
        report.push_back(std::string("accessor=") + (NBaseGame::GetInstance() == &game ? "game" : "other"));
        delete &game;
        const bool madeNone = NBaseGame::GetInstance() == nullptr && NCore::GetInstance() == nullptr &&
                              NCore::Instance == nullptr;
        report.push_back(std::string("after=") + (madeNone ? "none" : "made"));
    });
    EXPECT_EQ(Reported(lines, "result"), "0");
    EXPECT_EQ(AllReported(lines, "left"), std::vector<std::string>());
    EXPECT_EQ(Reported(lines, "names"), "1") << "the name table was made again during shutdown";
    EXPECT_EQ(Reported(lines, "sdl"), "0") << "SDL was quit";
    EXPECT_EQ(Reported(lines, "window"), "gone");
    EXPECT_EQ(Reported(lines, "footsteps"), "none") << "no hook into the deleted audio manager";
    EXPECT_EQ(Reported(lines, "accessor"), "game");
    EXPECT_EQ(Reported(lines, "after"), "none") << "an accessor made an object after shutdown";
}

TEST_F(StartupTest, ARunLeavesTheControlBindingsSavedWhateverWasThere)
{
    const std::string path = UserFolder() + "Config/ControlBindings.bnd";
    const struct
    {
        const char* name;
        const char* before; // null: no file
    } cases[] = {{"no file", nullptr}, {"a damaged file", "not a bindings file"}};
    // The first case's bindings are kept in saved, and the second case must match them byte for
    // byte: the same defaults whether the file was missing or damaged.
    std::string saved;
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        // remove reports a missing file by returning false instead of throwing, so the first case
        // starts without a file.
        std::filesystem::remove(path);
        if (row.before != nullptr)
        {
            std::filesystem::create_directories(UserFolder() + "Config");
            ASSERT_TRUE(WriteAll(path, row.before));
        }
        const std::vector<std::string> lines = RunGame(1, "", &NoInspection);
        EXPECT_EQ(Reported(lines, "result"), "0");
        const std::string bindings = ReadAll(path);
        EXPECT_GT(bindings.size(), 16u);
        if (saved.empty())
            saved = bindings;
        EXPECT_EQ(bindings, saved) << "the engine's default bindings each time";
    }
}

// A run keeps each of the player's files that is there but cannot be read
// (here a folder in its place, which binds root too) and says why, once, in
// the log and on the console.
TEST_F(StartupTest, ARunKeepsThePlayersFilesThatCannotBeReadAndSaysWhy)
{
    // A folder, with a subfolder so that it is not empty, is made under each file's name; the run
    // must leave each one as it is.
    const char* const names[] = {"Config.ini", "ControlBindings.bnd", "ConsoleMemory.txt"};
    for (const char* name : names)
        ASSERT_TRUE(std::filesystem::create_directories(UserFolder() + "Config/" + name + "/inside"));
    const std::vector<std::string> lines = RunGame(1, "", [](RecordingGame& game, std::vector<std::string>& report) {
        // Only console lines saying a file cannot be read are reported; there must be exactly
        // three, one per file.
        for (const std::string& line : game.console.Output())
        {
            if (line.find("cannot be read") != std::string::npos)
                report.push_back(std::string("console=") + line);
        }
    });
    EXPECT_EQ(Reported(lines, "result"), "0");
    EXPECT_EQ(AllReported(lines, "box"), std::vector<std::string>());
    const std::vector<std::string> console = AllReported(lines, "console");
    const std::string log = ReadAll(UserFolder() + "Logs/DebugLog_Fast.txt");
    ASSERT_EQ(console.size(), 3u) << OneLine(log);
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const std::string path = UserFolder() + "Config/" + name;
        EXPECT_TRUE(std::filesystem::is_directory(path + "/inside")) << "kept as it was";
        // Each path must be named, in quotes, in one console line, and that same line must appear
        // exactly once in the log.
        const auto told = std::find_if(console.begin(), console.end(), [&](const std::string& line) {
            return line.find("\"" + path + "\" cannot be read") != std::string::npos;
        });
        ASSERT_NE(told, console.end());
        EXPECT_EQ(Occurrences(log, *told), 1u) << "once in the log: " << OneLine(log);
    }
}

// Without sound the run goes on silent and says why, once, in the log and on
// the console, with SDL's reason: on a machine without a sound card the audio
// driver starts and only its device fails to open (here SDL's disk driver,
// whose device is a file in a folder that is not there), elsewhere no driver
// starts at all (here one SDL does not have).
TEST_F(StartupTest, NoSoundIsToldInTheLogAndOnTheConsoleAndTheRunGoesOnSilent)
{
    // A sound file in a folder that does not exist, so the disk driver's device cannot be opened.
    const std::string file = user.Path("missing/sound.raw");
    const struct
    {
        const char* driver;
        std::string told;
        std::string reasonHolds;
    } cases[] = {
        {"disk", "No sound: the default device of the audio driver \"disk\" could not be opened (", file},
        {"bogus", "No sound: the audio driver \"bogus\" could not be started (", "bogus"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.driver);
        std::vector<std::string> lines;
        {
            // The child sees both variables while RunGame runs; the braces end them before the
            // checks and before the next case.
            const ScopedVariable driver("SDL_AUDIODRIVER", row.driver);
            const ScopedVariable device("SDL_DISKAUDIOFILE", file);
            lines = RunGame(3, "", [](RecordingGame& game, std::vector<std::string>& report) {
                // Each message is one output line, kept whole however it is
                // drawn; one report holds them all.
                std::string console;
                // " | " joins the lines, so one report carries the whole console.
                for (const std::string& line : game.console.Output())
                    console += line + " | ";
                report.push_back("console=" + console);
            });
        }
        EXPECT_EQ(Reported(lines, "result"), "0");
        EXPECT_EQ(AllReported(lines, "box"), std::vector<std::string>());
        const std::string console = Reported(lines, "console");
        const std::string log = ReadAll(UserFolder() + "Logs/DebugLog_Fast.txt");
        EXPECT_EQ(Occurrences(console, "No sound: "), 1u) << console;
        EXPECT_EQ(Occurrences(console, row.told), 1u) << console;
        // The reason is the text between the opening of the message and "the game goes on without
        // sound."; it must contain the sound file's path for the disk driver and the name "bogus"
        // for the other case.
        const size_t start = console.find(row.told);
        ASSERT_NE(start, std::string::npos);
        const size_t end = console.find("the game goes on without sound.", start);
        ASSERT_NE(end, std::string::npos) << console;
        const std::string said = console.substr(start + row.told.size(), end - start - row.told.size());
        EXPECT_NE(said.find(row.reasonHolds), std::string::npos) << "SDL's reason: " << said;
        // Both the shared "No sound: " prefix and the full opening must appear once in the log.
        EXPECT_EQ(Occurrences(log, "No sound: "), 1u) << "once in the log: " << OneLine(log);
        EXPECT_EQ(Occurrences(log, row.told), 1u) << "once in the log: " << OneLine(log);
    }
}

// A pipe in the place of a player's file or of the program cache would make
// an open for reading wait for a writer: start-up goes on at once, says why
// each is not read, and leaves the pipes as they are.
TEST_F(StartupTest, APipeInThePlaceOfAPlayersFileOrTheProgramCacheDoesNotStopStartUp)
{
    // FIFOs are made in place of the three player files and the program cache, in folders created
    // first.
    const std::vector<std::string> players = {UserFolder() + "Config/Config.ini", UserFolder() + "Config/ControlBindings.bnd",
                                              UserFolder() + "Config/ConsoleMemory.txt"};
    const std::string cache = UserFolder() + "Cache/Programs.bin";
    std::filesystem::create_directories(UserFolder() + "Config");
    std::filesystem::create_directories(UserFolder() + "Cache");
    for (const std::string& path : players)
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    ASSERT_EQ(mkfifo(cache.c_str(), 0600), 0);
    int status = -1;
    // A start-up that waits is ended by the alarm, and its lines never come.
    const std::vector<std::string> lines = RunGameInChild<RecordingGame>(
        [] {
            // If start-up blocks on a pipe, the alarm's signal ends the child after 60 s, the
            // status is not 0 and no lines arrive; the inspection cancels the alarm with alarm(0)
            // once the run is over.
            alarm(60);
            return new RecordingGame(1);
        },
        [](RecordingGame& game, std::vector<std::string>& report) {
            alarm(0);
            report.push_back("ran=yes");
            for (const std::string& line : game.console.Output())
            {
                if (line.find("cannot be read") != std::string::npos)
                    report.push_back(std::string("console=") + line);
            }
        },
        status);
    EXPECT_EQ(status, 0) << "the start-up waited";
    EXPECT_EQ(Reported(lines, "ran"), "yes");
    EXPECT_EQ(Reported(lines, "result"), "0");
    EXPECT_EQ(AllReported(lines, "box"), std::vector<std::string>());
    const std::vector<std::string> console = AllReported(lines, "console");
    const std::string log = ReadAll(UserFolder() + "Logs/DebugLog_Fast.txt");
    for (const std::string& path : players)
    {
        SCOPED_TRACE(path);
        // Each player file must be named once on the console with this reason and also appear in
        // the log.
        const std::string said = "\"" + path + "\" cannot be read (it is not a plain file)";
        EXPECT_EQ(std::count_if(console.begin(), console.end(),
                                [&](const std::string& line) { return line.find(said) != std::string::npos; }),
                  1);
        EXPECT_NE(log.find(said), std::string::npos) << OneLine(log);
    }
    EXPECT_NE(log.find("The program cache \"" + cache + "\" is not used (it is not a file)"), std::string::npos)
        << OneLine(log);
    // lstat does not follow links, and it must still see a FIFO at each path, so nothing was put
    // in their place.
    for (const std::string& path : players)
    {
        struct stat info = {};
        EXPECT_TRUE(lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) << path;
    }
    struct stat info = {};
    EXPECT_TRUE(lstat(cache.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
}

// While the game runs, the player edits the preferences that the console's
// "config" opened, puts another bindings file in place and writes a console
// history where there was none; then the game quits.
class EditedFilesGame : public RecordingGame
{
public:
    // Two frames; the console commands are registered through the base again so that "config"
    // exists.
    explicit EditedFilesGame(std::string config) : RecordingGame(2), config(std::move(config)) {}
    void RegisterConsoleCommands() override { NBaseGame::RegisterConsoleCommands(); }
    void render() override
    {
        // The edits are made once, during the first frame.
        if (!edited)
        {
            edited = true;
            // "config" hands the preferences path to opener, which records it in Opened.
            consoleCommand("config");
            // The editor the console opened saves the player's change.
            for (const std::string& path : opener.Opened)
            {
                // The MusicVolume line is replaced, up to its CRLF, with EditedLine; a file
                // without such a line is written back as it was.
                std::string text = ReadAll(path);
                const size_t start = text.find("MusicVolume: ");
                if (start != std::string::npos)
                    text.replace(start, text.find("\r\n", start) - start, EditedLine);
                WriteAll(path, text);
            }
            // The bindings file is overwritten, and a console history is written where the run had
            // none.
            WriteAll(config + "ControlBindings.bnd", "another machine's bindings");
            WriteAll(config + "ConsoleMemory.txt", "MemoryLine00: the player's line\r\n");
        }
        RecordingGame::render();
    }

    static constexpr const char* EditedLine = "MusicVolume: 0.75";
    RecordingOpener opener;

private:
    // The Config folder path, with its trailing slash.
    const std::string config;
    bool edited = false;
};

// What the player changed while the game ran outlives the quit: each file
// stays as the player left it, what the run had for it is kept beside it,
// and a line names both on standard error, in the log and (while the console
// still takes lines) on the console.
TEST_F(StartupTest, FilesThePlayerChangedWhileTheGameRanOutliveTheQuit)
{
    const std::string config = UserFolder() + "Config/";
    int status = -1;
    const std::vector<std::string> lines = RunGameInChild<EditedFilesGame>(
        [&] { return new EditedFilesGame(config); },
        [](EditedFilesGame& game, std::vector<std::string>& report) {
            for (const std::string& path : game.opener.Opened)
                report.push_back("opened=" + path);
            NString output;
            game.console.BuildOutputText(output);
            std::istringstream stream(output.c_str());
            for (std::string line; std::getline(stream, line, '\n');)
            {
                if (line.find("while the game ran") != std::string::npos)
                    report.push_back("console=" + line.substr(0, line.find('\r')));
            }
        },
        status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Reported(lines, "result"), "0");
    EXPECT_EQ(AllReported(lines, "box"), std::vector<std::string>());
    // "config" may have opened only Config.ini.
    ASSERT_EQ(AllReported(lines, "opened"), std::vector<std::string>{config + "Config.ini"});

    // Each file keeps the player's content, and the ".from-game" copy beside it holds the run's
    // version, which for Config.ini has a MusicVolume line but not the edited value.
    const std::string prefs = ReadAll(config + "Config.ini");
    EXPECT_NE(prefs.find(std::string(EditedFilesGame::EditedLine) + "\r\n"), std::string::npos) << prefs;
    const std::string runs = ReadAll(config + "Config.ini.from-game");
    EXPECT_NE(runs.find("MusicVolume: "), std::string::npos) << runs;
    EXPECT_EQ(runs.find(EditedFilesGame::EditedLine), std::string::npos) << runs;
    EXPECT_EQ(ReadAll(config + "ControlBindings.bnd"), "another machine's bindings");
    EXPECT_GT(ReadAll(config + "ControlBindings.bnd.from-game").size(), 16u) << "the run's bindings";
    EXPECT_EQ(ReadAll(config + "ConsoleMemory.txt"), "MemoryLine00: the player's line\r\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(config + "ConsoleMemory.txt.from-game")) << "the run's history";

    const std::string log = ReadAll(UserFolder() + "Logs/DebugLog_Fast.txt");
    const std::vector<std::string> console = AllReported(lines, "console");
    const struct
    {
        const char* role;
        const char* name;
        const char* how;
        bool onConsole; // the history is saved once the console has stopped taking lines
    } files[] = {
        {"preferences file", "Config.ini", "was changed on disk", true},
        {"control bindings file", "ControlBindings.bnd", "was changed on disk", true},
        {"console history file", "ConsoleMemory.txt", "appeared on disk", false},
    };
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.name);
        const std::string path = config + file.name;
        // The full message; the log must hold it once, and the console once, or not at all for the
        // history.
        const std::string said = std::string("The ") + file.role + " \"" + path + "\" " + file.how +
                                 " while the game ran; it is left as it is, and this run's version is kept as \"" +
                                 path + ".from-game\".";
        EXPECT_EQ(Occurrences(log, said), 1u) << OneLine(log);
        EXPECT_EQ(std::count(console.begin(), console.end(), said), file.onConsole ? 1 : 0);
    }
}

// Draws frames until the third, which pushes a window-close event.
class ClosingGame : public RecordingGame
{
public:
    // framesLeft of -1 never reaches 0, so only the close event ends the run.
    ClosingGame() : RecordingGame(-1) {}
    bool postinit() override
    {
        const bool started = RecordingGame::postinit();
        // Start-up applies the video options, which resets the device; only
        // the resets of the frames are counted.
        reset = 0;
        // The bindings on disk once start-up is over are kept, to compare with what shutdown
        // leaves.
        NString path;
        if (NEngineControls::GetControlBindingsPath(path))
            bindingsPath = path.c_str();
        bindingsAtStartup = ReadAll(bindingsPath);
        return started;
    }
    void render() override
    {
        // RecordingGame::render runs first, and drawn still counts the frames before this one: 0
        // at the first, 1 at the second.
        RecordingGame::render();
        // The player unbinds everything; shutdown must save that.
        if (drawn == 0)
            NControlConfig::GetInstance()->RemoveAllInputs(true);
        // The device goes away after the first frame: the next one resets it.
        if (drawn == 1)
            NRenderer::GetInstance()->SetLostDevice(true);
        // At the third frame drawn becomes 3 and a close event for this window is pushed; the
        // frame loop must then stop with no fourth frame.
        if (++drawn != 3)
            return;
        SDL_Event close = {};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(window->GetSDLWindow());
        SDL_PushEvent(&close);
    }
    // Count device losses and renderer resets.
    void OnLostDevice() override { ++lost; }
    void OnPostResetRenderer() override { ++reset; }
    int drawn = 0;
    int lost = 0;
    int reset = 0;
    std::string bindingsPath;
    std::string bindingsAtStartup;
};

TEST_F(StartupTest, RealFramesRunUntilTheWindowIsClosed)
{
    int status = -1;
    const std::vector<std::string> lines = RunGameInChild<ClosingGame>(
        [] {
            ClosingGame* const game = new ClosingGame();
            game->DelayPresentation = true;
            return game;
        },
        [](ClosingGame& game, std::vector<std::string>& report) {
            report.push_back("drawn=" + std::to_string(game.drawn));
            report.push_back("lost=" + std::to_string(game.lost) + " reset=" + std::to_string(game.reset));
            // absoluteTime above 0 shows that the frame clock advanced on real time.
            report.push_back("absolute=" + std::to_string(game.absoluteTime > 0.0f ? 1 : 0));
            for (const std::string& hook : game.hooks)
            {
                if (hook == "QuitGame" || hook == "deinit")
                    report.push_back("hook=" + hook);
            }
            const std::string saved = ReadAll(game.bindingsPath);
            // "saved" means the file differs from what start-up left, so shutdown wrote the
            // emptied bindings; "missing at start" marks a run that had nothing to compare with.
            report.push_back(std::string("bindings=") +
                             (game.bindingsAtStartup.empty() ? "missing at start"
                              : saved == game.bindingsAtStartup ? "unchanged" : "saved"));
        },
        status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Reported(lines, "result"), "0");
    EXPECT_EQ(Reported(lines, "drawn"), "3") << "no frame after the close";
    // The report joins both counts on one line, so the value of "lost" reads "1 reset=1".
    EXPECT_EQ(Reported(lines, "lost"), "1 reset=1") << "a lost device is reset once, by the next frame";
    EXPECT_EQ(Reported(lines, "absolute"), "1") << "the frames ran on the real clock";
    EXPECT_EQ(AllReported(lines, "hook"), (std::vector<std::string>{"QuitGame", "deinit"}));
    EXPECT_EQ(Reported(lines, "boxes"), "0");
    EXPECT_EQ(Reported(lines, "bindings"), "saved");
}

TEST_F(StartupTest, TheLanguagePreferenceChoosesTheTestMarkersInAnyCase)
{
    // The test markers are on for "xxx" written in any mix of cases, and off for an empty value
    // and for a real language.
    const struct
    {
        const char* language;
        const char* markers;
    } cases[] = {{"xxx", "on"}, {"XXX", "on"}, {"xXx", "on"}, {"", "off"}, {"German", "off"}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.language);
        std::filesystem::create_directories(UserFolder() + "Config");
        // Each case overwrites Config.ini with only the Language line.
        ASSERT_TRUE(WriteAll(UserFolder() + "Config/Config.ini", std::string("Language: ") + row.language + "\r\n"));
        const std::vector<std::string> lines = RunGame(1, "", &NoInspection);
        EXPECT_EQ(Reported(lines, "result"), "0");
        EXPECT_EQ(Reported(lines, "markers"), row.markers);
    }
}

TEST_F(StartupTest, AWindowCoveringTheDesktopIsMadeFullscreenOnItFromTheStart)
{
    // The virtual display is 1280 x 720. A window of the desktop's size is
    // made fullscreen on the desktop as it is created, in the mode the video
    // options then apply; a smaller one stays a window throughout.
    const struct
    {
        const char* video;
        const char* atCreation;
        const char* atFirstFrame;
    } cases[] = {
        {"", "desktop 1280x720", "desktop 1280x720"},
        {"Fullscreen: 0\r\nWidthWindowed: 1280\r\nHeightWindowed: 720\r\n", "desktop 1280x720",
         "desktop 1280x720"},
        {"Fullscreen: 0\r\nWidthWindowed: 640\r\nHeightWindowed: 480\r\n", "windowed 640x480",
         "windowed 640x480"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.video);
        std::filesystem::create_directories(UserFolder() + "Config");
        // Each case turns VSync off; the extra lines switch fullscreen off and give the windowed
        // size.
        ASSERT_TRUE(WriteAll(UserFolder() + "Config/Config.ini", std::string("[Video]\r\nVSync: 0\r\n") + row.video));
        const std::vector<std::string> lines = RunGame(1, "", [](RecordingGame& game, std::vector<std::string>& report) {
            report.push_back("created=" + game.windowAtCreation);
            report.push_back("first frame=" + game.windowAtFirstFrame);
        });
        EXPECT_EQ(Reported(lines, "result"), "0");
        EXPECT_EQ(Reported(lines, "created"), row.atCreation);
        EXPECT_EQ(Reported(lines, "first frame"), row.atFirstFrame);
    }
}

TEST_F(StartupTest, TheVersionFileIsReadThroughTheContentSources)
{
    // The per-user "Mods/" folder is one of the sources; the executable's
    // folder, searched first, holds no version file here.
    ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(GRISUM_TEST_BINARY_FOLDER) / "Version.ini"));
    std::filesystem::create_directories(UserFolder() + "Mods");
    ASSERT_TRUE(WriteAll(UserFolder() + "Mods/Version.ini", "[Version]\r\nEngineVersion: 42\r\n"));
    const std::vector<std::string> lines = RunGame(1, "", [](RecordingGame& game, std::vector<std::string>& report) {
        // 42 shows as the zero-padded "0042" after the fixed "1.08." prefix.
        report.push_back(std::string("version=") + game.GetEngineVersion());
        // Without the file the version falls back to changelist 0.
        game.versionFile.LoadINIFile("Version.ini", false, false, false);
        report.push_back(std::string("fallback=") + game.GetEngineVersion());
    });
    EXPECT_EQ(Reported(lines, "result"), "0");
    EXPECT_EQ(Reported(lines, "version"), "1.08.0042");
    EXPECT_EQ(Reported(lines, "fallback"), "1.08.0000");
}

namespace
{
struct Worker
{
    // Shared with the worker thread, hence atomic: the test sets release, and the worker sets
    // ended just before it returns.
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    double secondsToRun = 0.0; // 0: until released
};

// Polls every 2 ms until released or, when secondsToRun is above 0, until that many seconds have
// passed on the steady clock.
int RunWorker(void* data)
{
    Worker* const worker = static_cast<Worker*>(data);
    const auto start = std::chrono::steady_clock::now();
    while (!worker->release.load())
    {
        const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - start;
        if (worker->secondsToRun > 0.0 && ran.count() >= worker->secondsToRun)
            break;
        SDL_Delay(2);
    }
    worker->ended = true;
    return 0;
}

// Each case runs in a child process: shutdown deletes the process's
// singletons, which the other tests of this binary go on using.
class ThreadWaitTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(user.IsValid()); }

    // Runs body with a fresh application object and the boxes recorded, in a
    // child process; the lines it reported, and "box=" lines for the boxes.
    std::vector<std::string> Run(float deadlockCheckTime,
                                 const std::function<void(NBaseGame&, std::vector<std::string>&)>& body)
    {
        // The body gets a new application object, made the NCore instance, with the given deadlock
        // check time; boxes raised meanwhile are reported as box, title and style lines, each text
        // joined into one line by OneLine.
        int status = -1;
        std::vector<std::string> lines = InChildProcess(
            [&](std::vector<std::string>& report) {
                RecordingMessageBoxSink boxes;
                NBaseGame* const game = new NBaseGame();
                NCore::Instance = game;
                game->DeadlockCheckTime = deadlockCheckTime;
                body(*game, report);
                for (const RecordingMessageBoxSink::Box& box : boxes.Boxes)
                {
                    report.push_back("box=" + OneLine(box.Text));
                    report.push_back("title=" + box.Title);
                    report.push_back("style=" + std::to_string(box.Style));
                }
                // The object is deleted in the child after the boxes are read.
                delete game;
            },
            status);
        EXPECT_EQ(status, 0) << "the child process did not finish";
        return lines;
    }

    TempUserFolder user{"grisum-threads"};
};
} // namespace

TEST_F(ThreadWaitTest, AWorkerThatNeverEndsGivesOneBoxAfterTheDeadlockTimeAndShutdownGoesOn)
{
    // A deadlock time of one second and a worker that ends only when released.
    const std::vector<std::string> lines = Run(1.0f, [](NBaseGame& game, std::vector<std::string>& report) {
        Worker worker;
        SDL_Thread* const thread =
            NThreadTagger::GetInstance()->CreateTaggedThread(&RunWorker, &worker, "Stuck Worker");
        report.push_back(std::string("thread=") + (thread != nullptr ? "started" : "none"));
        const auto start = std::chrono::steady_clock::now();
        // The wait must give up, not earlier than one second after it began, while the worker is
        // still running.
        report.push_back(std::string("waited=") + (game.WaitForWorkerThreads() ? "all" : "gave up"));
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        report.push_back(std::string("early=") + (waited.count() < 1.0 ? "yes" : "no"));
        report.push_back(std::string("ended=") + (worker.ended.load() ? "yes" : "no"));
        // Shutdown goes on with the worker still running; the registry it
        // was filed in goes away under it.
        {
            // Leaving this scope runs shutdown; afterwards the thread registry must be gone while
            // the worker still runs.
            NShutdown shutdown;
        }
        report.push_back(std::string("registry=") + (NThreadTagger::Instance == nullptr ? "gone" : "kept"));
        // Only now is the worker released and joined, so the child exits with no thread left
        // running.
        worker.release = true;
        SDL_WaitThread(thread, nullptr);
        report.push_back(std::string("released=") + (worker.ended.load() ? "yes" : "no"));
    });
    EXPECT_EQ(Reported(lines, "thread"), "started");
    EXPECT_EQ(Reported(lines, "waited"), "gave up");
    EXPECT_EQ(Reported(lines, "early"), "no") << "gave up before the deadlock time";
    EXPECT_EQ(Reported(lines, "ended"), "no");
    EXPECT_EQ(Reported(lines, "registry"), "gone");
    EXPECT_EQ(Reported(lines, "released"), "yes");
    EXPECT_EQ(Reported(lines, "title"), "DRUX Base Game");
    EXPECT_EQ(Reported(lines, "style"), std::to_string(MessageBox_Warning));
    const std::vector<std::string> texts = AllReported(lines, "box");
    ASSERT_EQ(texts.size(), 1u);
    // OneLine turned the box's newlines into a backslash followed by n, so the expected text uses
    // "\\n"; rfind at 0 checks the prefix, and the stuck thread's name must follow it.
    EXPECT_EQ(texts[0].rfind("Possible deadlock waiting for threads to shut down.\\n\\n"
                             "HTTP manager: Waiting for 0 threads.\\n\\nThread tagger:",
                             0),
              0u)
        << texts[0];
    EXPECT_NE(texts[0].find("Stuck Worker"), std::string::npos) << texts[0];
}

TEST_F(ThreadWaitTest, WithoutADeadlockTimeTheWaitLastsUntilTheWorkerEnds)
{
    // A deadlock time of 0 sets no limit, so the wait lasts the worker's half second.
    const std::vector<std::string> lines = Run(0.0f, [](NBaseGame& game, std::vector<std::string>& report) {
        Worker worker;
        worker.secondsToRun = 0.5;
        SDL_Thread* const thread =
            NThreadTagger::GetInstance()->CreateTaggedThread(&RunWorker, &worker, "Slow Worker");
        report.push_back(std::string("thread=") + (thread != nullptr ? "started" : "none"));
        report.push_back(std::string("waited=") + (game.WaitForWorkerThreads() ? "all" : "gave up"));
        report.push_back(std::string("ended=") + (worker.ended.load() ? "yes" : "no"));
        // After the wait, no tagged thread counts as active.
        report.push_back(std::string("active=") + (NThreadTagger::ThreadsAreActive() ? "yes" : "no"));
        SDL_WaitThread(thread, nullptr);
    });
    EXPECT_EQ(Reported(lines, "thread"), "started");
    EXPECT_EQ(Reported(lines, "waited"), "all");
    EXPECT_EQ(Reported(lines, "ended"), "yes");
    EXPECT_EQ(Reported(lines, "active"), "no");
    EXPECT_EQ(AllReported(lines, "box"), std::vector<std::string>());
}

TEST_F(ThreadWaitTest, WithNoWorkerTheWaitEndsAtOnce)
{
    const std::vector<std::string> lines = Run(1.0f, [](NBaseGame& game, std::vector<std::string>& report) {
        report.push_back(std::string("waited=") + (game.WaitForWorkerThreads() ? "all" : "gave up"));
    });
    EXPECT_EQ(Reported(lines, "waited"), "all");
    EXPECT_EQ(AllReported(lines, "box"), std::vector<std::string>());
}

// ---- Shutdown's first step ------------------------------------------------------------

namespace
{
// A shader parameter that counts how often it is cleared.
class ClearCountingMapping final : public NShaderParamMapping
{
public:
    // The counter lives in the game and is held by reference, so the count outlives the mapping.
    explicit ClearCountingMapping(int& counter)
        : NShaderParamMapping(nullptr, NHashedString("Tint"), ShaderParamType_Float, 1), clears(counter)
    {
    }
    void Clear() override { ++clears; }

private:
    int& clears;
};

// Notes how often the parameter was cleared when shutdown reaches the entities.
class ShaderParamsGame : public NBaseGame
{
public:
    // Takes the clear count just before the entities are cleared; -1 means shutdown never got
    // there.
    void ClearDynamicEntities(bool viaDeleteComponent) override
    {
        clearsAtEntities = clears;
        NBaseGame::ClearDynamicEntities(viaDeleteComponent);
    }

    int clears = 0;
    int clearsAtEntities = -1;
};
} // namespace

TEST(ShutdownTest, TheShaderParametersAreClearedBeforeTheEntitiesGo)
{
    TempUserFolder user{"grisum-shutdown"};
    ASSERT_TRUE(user.IsValid());
    int status = -1;
    // In a child process: shutdown deletes the process's singletons.
    const std::vector<std::string> lines = InChildProcess(
        [](std::vector<std::string>& report) {
            RecordingMessageBoxSink boxes;
            ShaderParamsGame* const game = new ShaderParamsGame();
            NCore::Instance = game;
            // A shader loaded under its own name gets a wrapper whose material set holds the
            // counting mapping; the static key's address stays valid for as long as the wrapper is
            // filed under it.
            NShader* const shader =
                NShaderMgr::GetInstance()->loadShader("None.fxo", NHashedString("__ParamsAtShutdown"));
            static int passKey = 0;
            NShaderParamSetWrapper* const wrapper = new NShaderParamSetWrapper();
            wrapper->sets[ParamScope_Material]->Add(new ClearCountingMapping(game->clears));
            shader->wrappers.insert(wrapper, &passKey);
            // deinit runs shutdown; a count of 1 at the entities means the parameter was cleared
            // once before they went.
            game->deinit();
            report.push_back("atEntities=" + std::to_string(game->clearsAtEntities));
            delete game;
        },
        status);
    EXPECT_EQ(status, 0) << "the child process did not finish";
    EXPECT_EQ(Reported(lines, "atEntities"), "1");
}

// ---- The console and screenshots in a real run -------------------------------------

namespace
{
// Paints its first frame into the final target itself (blue, with a red top
// row) and saves it as a screenshot; paints the second black and stages its
// screenshot through the engine's own path; quits after that.
class PictureGame : public RecordingGame
{
public:
    // Quits after two frames.
    PictureGame() : RecordingGame(2) {}
    void render() override
    {
        // drawn is 0 only at the first frame; every later frame clears the final target to black,
        // restores the back buffer and stages a screenshot through the engine before the base
        // render.
        if (drawn++ != 0)
        {
            // This game makes no passes: the frame is what it paints itself.
            finalTarget->setAsActiveTarget(0);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            NRenderer::GetInstance()->restoreBackBuffer();
            StageScreenshot();
            RecordingGame::render();
            return;
        }
        openAtFirstFrame = console.IsOpen() && GamePaused();
        loadedHistory = console.history[0];
        banner = console.Output()[20];
        // The test expects this entry saved right after the loaded one, as MemoryLine01.
        snprintf(console.history[23], NGameConsole::EntrySize, "%s", "videostats");
        // The frame as the final target holds it before it goes to the window.
        ASSERT_NE(finalTarget, nullptr);
        width = finalTarget->width;
        height = finalTarget->height;
        finalTarget->setAsActiveTarget(0);
        // The scissor is off so the blue clear covers the whole target; GL counts rows from the
        // bottom, so the scissored clear at y = height - 1 paints only the top row red.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, height - 1, width, 1);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // The back buffer is made the target again before the screenshot is taken.
        NRenderer::GetInstance()->restoreBackBuffer();
        saved = SaveScreenshot_Legacy();
        RecordingGame::render();
    }
    int drawn = 0;
    int width = 0;
    int height = 0;
    bool saved = false;
    bool openAtFirstFrame = false;
    std::string loadedHistory;
    std::string banner;
};

// Width, height and the colours of one row (0 = top) of a 24-bit BMP file.
struct BmpRow
{
    int32_t width = 0;
    int32_t height = 0;
    std::string colours; // "r" red, "b" blue, "k" black, "?" other, per pixel
};

// Returns the width and height from the header and the colours of one row; a file that is too
// short or lacks the "BM" signature gives zeroes, and a row past the data gives the size with no
// colours.
BmpRow ReadBmpRow(const std::string& bytes, int row)
{
    BmpRow result;
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return result;
    uint32_t offset = 0;
    // The pixel data offset is at byte 10, the width at 18 and the height at 22.
    memcpy(&offset, bytes.data() + 10, 4);
    memcpy(&result.width, bytes.data() + 18, 4);
    memcpy(&result.height, bytes.data() + 22, 4);
    // Each row is padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, rounded up to 16.
    const size_t stride = (static_cast<size_t>(result.width) * 3 + 3) & ~size_t(3);
    // Rows are stored bottom-up.
    const size_t start = offset + stride * static_cast<size_t>(result.height - 1 - row);
    if (start + static_cast<size_t>(result.width) * 3 > bytes.size())
        return result;
    for (int x = 0; x < result.width; ++x)
    {
        const unsigned char* const p = reinterpret_cast<const unsigned char*>(bytes.data() + start + 3 * x);
        // Pixels are stored blue, green, red; only pure red, blue and black get their own letters.
        const int b = p[0], g = p[1], r = p[2];
        result.colours += r == 255 && g == 0 && b == 0   ? 'r'
                          : r == 0 && g == 0 && b == 255 ? 'b'
                          : r == 0 && g == 0 && b == 0   ? 'k'
                                                         : '?';
    }
    return result;
}
} // namespace

TEST_F(StartupTest, ScreenshotsMatchTheFrameAndTheConsoleKeepsItsHistoryAcrossTheRun)
{
    std::filesystem::create_directories(UserFolder() + "Config");
    // StartInConsole opens the console, and ConsoleMemory.txt supplies the first history entry.
    ASSERT_TRUE(WriteAll(UserFolder() + "Config/Config.ini", "StartInConsole: true\r\n"));
    ASSERT_TRUE(WriteAll(UserFolder() + "Config/ConsoleMemory.txt", "MemoryLine00: show FOV\r\n"));
    int status = -1;
    const std::vector<std::string> lines = RunGameInChild<PictureGame>(
        [] { return new PictureGame(); },
        [](PictureGame& game, std::vector<std::string>& report) {
            report.push_back("size=" + std::to_string(game.width) + "x" + std::to_string(game.height));
            report.push_back(std::string("saved=") + (game.saved ? "yes" : "no"));
            report.push_back(std::string("open=") + (game.openAtFirstFrame ? "yes" : "no"));
            report.push_back("history=" + game.loadedHistory);
            report.push_back("banner=" + game.banner);
        },
        status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Reported(lines, "result"), "0");
    EXPECT_EQ(Reported(lines, "boxes"), "0");
    EXPECT_EQ(Reported(lines, "saved"), "yes");
    EXPECT_EQ(Reported(lines, "open"), "yes") << "StartInConsole opens the console after start-up";
    EXPECT_EQ(Reported(lines, "history"), "show FOV");
    EXPECT_EQ(Reported(lines, "banner"), "DRUX Base Game 1.00.0000");

    const std::string size = Reported(lines, "size");
    // The first screenshot must have the final target's size, a red top row and a blue row below
    // it; the staged one, screen_0001, must be black.
    const std::string first = ReadAll(UserFolder() + "Screenshots/screen_0000.bmp");
    const BmpRow top = ReadBmpRow(first, 0);
    EXPECT_EQ(std::to_string(top.width) + "x" + std::to_string(top.height), size);
    ASSERT_GT(top.width, 0);
    EXPECT_EQ(top.colours, std::string(static_cast<size_t>(top.width), 'r'));
    EXPECT_EQ(ReadBmpRow(first, 1).colours, std::string(static_cast<size_t>(top.width), 'b'));
    const BmpRow staged = ReadBmpRow(ReadAll(UserFolder() + "Screenshots/screen_0001.bmp"), 0);
    EXPECT_EQ(staged.colours, std::string(static_cast<size_t>(top.width), 'k')) << "the staged frame, written after it";

    const std::string memory = ReadAll(UserFolder() + "Config/ConsoleMemory.txt");
    EXPECT_NE(memory.find("MemoryLine00: show FOV\r\n"), std::string::npos) << memory;
    EXPECT_NE(memory.find("MemoryLine01: videostats\r\n"), std::string::npos) << memory;
}
