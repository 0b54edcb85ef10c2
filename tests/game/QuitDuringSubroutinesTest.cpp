// Quitting while one of the game's subroutines runs, in the real game: the
// splash, the intro of a new game, the ending and the failure, each ended by
// a closed window, the "quit" command and SIGINT. The subroutine's own end
// runs during the quit, after the sounds are gone; the run must still reach
// the end of its shutdown (which saves the preferences and the console's
// history) without a crash or a leak. A quit while the ending or the failure
// shows (SIGTERM too) leaves the run counted and saved exactly as the
// cinematic's own end does, once, with the run's time as the ending told it.

#include "DemoGameStart.h"

#include "app/NDefaultSplashCinematic.h"
#include "app/NSubroutineMgr.h"
#include "audio/NAudioMgr.h"
#include "content/NStreamMgr.h"
#include "game/DifficultyMenu.h"
#include "game/EndingCinematic.h"
#include "game/FailureCinematic.h"
#include "game/IntroCinematic.h"
#include "game/Player.h"
#include "game/SaveRecord.h"
#include "menus/NMenuMgr.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

namespace
{
enum class Running
{
    Splash,
    Intro,
    Ending,
    Failure
};

enum class Route
{
    WindowClose,
    QuitCommand,
    Interrupt,
    Terminate
};

// Sets the subroutine going and answers its name.
NHashedString Begin(GameHarness& harness, Running running)
{
    switch (running)
    {
    case Running::Splash:
        return NDefaultSplashCinematic::SplashName();
    case Running::Intro:
        harness.CloseEverything();
        StartNewGame(harness);
        return NHashedString(IntroCinematic::Name);
    case Running::Ending:
    case Running::Failure:
        harness.CloseEverything();
        StartNewGame(harness);
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        harness.Step(30);
        if (running == Running::Ending)
        {
            RunInPlace<EndingCinematic>();
            return NHashedString(EndingCinematic::Name);
        }
        RunInPlace<FailureCinematic>();
        return NHashedString(FailureCinematic::Name);
    }
    return gNullStr;
}

void Quit(GameHarness& harness, Route route)
{
    switch (route)
    {
    case Route::WindowClose:
    {
        SDL_Event close = {};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&close);
        break;
    }
    case Route::QuitCommand:
        harness.Game().consoleCommand("quit");
        break;
    case Route::Interrupt:
    case Route::Terminate:
        // The video system turns the signal into a quit event at its next
        // look at the events.
        std::raise(route == Route::Interrupt ? SIGINT : SIGTERM);
        break;
    }
    // The frame's look at the events runs the quit for the window and the
    // signal.
    harness.Step(1);
}

// One run per subroutine and way of quitting: a start-up under the
// sanitizers takes seconds, and each case stays well inside its time limit.
class QuitDuringSubroutinesTest : public ::testing::TestWithParam<std::tuple<Running, Route>>
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    TempUserFolder user{"grisum-quit"};
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Running, Route>>& info)
{
    static const char* const running[] = {"Splash", "Intro", "Ending", "Failure"};
    static const char* const routes[] = {"WindowClosed", "QuitTyped", "SIGINT", "SIGTERM"};
    return std::string(running[int(std::get<0>(info.param))]) + "_" + routes[int(std::get<1>(info.param))];
}
} // namespace

TEST_P(QuitDuringSubroutinesTest, QuittingASecondInEndsTheSubroutineAndShutsDownCleanly)
{
    const Running running = std::get<0>(GetParam());
    const Route route = std::get<1>(GetParam());
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [&](GameHarness& harness, std::vector<std::string>& report) {
            const NHashedString name = Begin(harness, running);
            harness.Step(GameHarness::StepsPerSecond);
            NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
            report.push_back(std::string("running=") + (subroutines->IsSubroutineRunning(name) ? "yes" : "no"));
            Quit(harness, route);
            report.push_back(std::string("quit=") + (NCore::WantsToQuit ? "yes" : "no"));
            report.push_back(std::string("after=") + (subroutines->IsSubroutineRunning(name) ? "yes" : "no"));
            // The sounds are gone: the game may hold no speaker the audio
            // manager let go of (its stream is freed on the streaming thread,
            // at a moment of that thread's choosing).
            const NAudioInterface* const speaker = harness.Game().pcSpeaker;
            const bool held = NAudioMgr::Instance != nullptr &&
                              NAudioMgr::Instance->GetSound(NHashedString("PCSpeaker")) != nullptr;
            report.push_back(std::string("speaker=") + (speaker == nullptr || held ? "ok" : "let go"));
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "running"), "yes");
    EXPECT_EQ(Reported(lines, "quit"), "yes");
    EXPECT_EQ(Reported(lines, "after"), "no");
    EXPECT_EQ(Reported(lines, "speaker"), "ok");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

INSTANTIATE_TEST_SUITE_P(EveryWayDuringEverySubroutine, QuitDuringSubroutinesTest,
                         ::testing::Combine(::testing::Values(Running::Splash, Running::Intro, Running::Ending,
                                                              Running::Failure),
                                            ::testing::Values(Route::WindowClose, Route::QuitCommand,
                                                              Route::Interrupt)),
                         CaseName);


namespace
{
// A save file's run in hexadecimal, with the moment of saving blanked (the
// runs compared save at different moments of the wall clock); empty with why
// when the file holds no save.
std::string SavedRun(const std::string& path, SaveRecord& record, std::string& why)
{
    const std::string bytes = ReadAll(path);
    NString error;
    if (!record.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error))
    {
        why = path + ": " + error.c_str();
        return std::string();
    }
    record.time = SaveTime();
    std::string hex;
    for (const char byte : record.Encode())
    {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", unsigned(static_cast<unsigned char>(byte)));
        hex += two;
    }
    return hex;
}

// A float as a report line holds it, exactly.
std::string Exactly(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", double(value));
    return text;
}

class QuitDuringAnEndTest : public QuitDuringSubroutinesTest
{
};
} // namespace

TEST_P(QuitDuringAnEndTest, KeepsTheCountAndTheSaveOfTheEndOnceWithTheTimeTheEndingTold)
{
    const Running running = std::get<0>(GetParam());
    const Route route = std::get<1>(GetParam());
    const bool ending = running == Running::Ending;
    // One run quits a second into the cinematic; the other ends it there as
    // a skip does, then quits the same way. The save is read as the quit
    // left it and once the game has shut down: a normal end after the quit,
    // or the quit after the normal end, finds nothing left to count.
    std::string quitRun;
    for (const bool quitFirst : {true, false})
    {
        SCOPED_TRACE(quitFirst ? "quit while it shows" : "ended, then quit");
        TempUserFolder own{"grisum-quit-end"};
        ASSERT_TRUE(own.IsValid());
        const std::vector<std::string> lines =
            RunGame(own.DataHome(), HarnessOptions(), [&](GameHarness& harness, std::vector<std::string>& report) {
                const NHashedString name = Begin(harness, running);
                NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
                report.push_back(std::string("running=") + (subroutines->IsSubroutineRunning(name) ? "yes" : "no"));
                report.push_back("clock=" + Exactly(harness.Game().player->playTime));
                const GrisumWorld& world = harness.Game().world;
                report.push_back("start=" + std::to_string(world.startRoomX) + "," +
                                 std::to_string(world.startRoomY));
                const size_t counted = harness.Achievements.Increased.size();
                harness.Step(GameHarness::StepsPerSecond);
                float statistic = 0.0f;
                for (size_t i = counted; i < harness.Achievements.Increased.size(); ++i)
                    if (harness.Achievements.Increased[i].name == "stat_playtime")
                        statistic += harness.Achievements.Increased[i].amount;
                report.push_back("statistic=" + Exactly(statistic));
                if (!quitFirst)
                    subroutines->FinishSubroutine(name);
                Quit(harness, route);
                report.push_back(std::string("quit=") + (NCore::WantsToQuit ? "yes" : "no"));
                NString path;
                SaveRecord atQuit;
                std::string why;
                report.push_back("atquit=" + (SaveRecord::Path(path) ? SavedRun(path.c_str(), atQuit, why) : why));
                subroutines->FinishAllSubroutines();
                harness.Step(1);
                report.push_back(std::string("after=") + (subroutines->IsSubroutineRunning(name) ? "yes" : "no"));
            });
        ASSERT_EQ(Reported(lines, "started"), "yes");
        EXPECT_EQ(Reported(lines, "running"), "yes");
        EXPECT_EQ(Reported(lines, "quit"), "yes");
        EXPECT_EQ(Reported(lines, "after"), "no");
        EXPECT_EQ(Reported(lines, "shutdown"), "done");
        EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";

        SaveRecord saved;
        std::string why;
        const std::string run = SavedRun(
            own.DataHome() + "Grisum Team/" + GrisumGame::ProductTitle + "/Saves/" + SaveRecord::FileName, saved, why);
        ASSERT_FALSE(run.empty()) << why;
        EXPECT_EQ(Reported(lines, "atquit"), run) << "the quit itself saved what the game left";
        EXPECT_EQ(saved.wins, ending ? 1 : 0) << "the win counted once";
        EXPECT_EQ(saved.losses, ending ? 0 : 1) << "the loss counted once";
        EXPECT_EQ(std::to_string(saved.checkpointRoom[0]) + "," + std::to_string(saved.checkpointRoom[1]),
                  Reported(lines, "start"))
            << "the run back in the start room";
        if (ending)
        {
            // The time the ending composed its text from is the time saved
            // and shown on the title; its second on screen counts nowhere.
            EXPECT_EQ(Exactly(saved.playTime), Reported(lines, "clock"));
            EXPECT_EQ(Reported(lines, "statistic"), Exactly(0.0f));
        }
        if (quitFirst)
            quitRun = run;
        else
            EXPECT_EQ(run, quitRun) << "the quit saved another run than the end does";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayDuringEachEnd, QuitDuringAnEndTest,
                         ::testing::Combine(::testing::Values(Running::Ending, Running::Failure),
                                            ::testing::Values(Route::WindowClose, Route::QuitCommand,
                                                              Route::Interrupt, Route::Terminate)),
                         CaseName);
