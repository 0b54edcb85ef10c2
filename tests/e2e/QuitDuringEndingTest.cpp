// A won run quit while its ending shows: the demo's main route played by the
// controls to the ending, SIGTERM while the ending's text waits for a key
// (the way a session manager or a closed terminal ends the game), then the
// game started again in the same per-user folder. The win is kept once, the
// run stands in the start room, and the total time the title screen shows
// is the time the ending told.

#include "e2e/PlayDriver.h"
#include "e2e/PlayScript.h"

#include "app/NSubroutineMgr.h"
#include "game/EndingCinematic.h"
#include "game/GameHarness.h"
#include "game/GrisumTitleScreenMenu.h"
#include "menus/NMenuMgr.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The hours, minutes and seconds of the ending's "Time taken" line as
// "hh:mm:ss", the title screen's form; empty when the text has no such line.
std::string ToldTime(const std::string& text)
{
    const size_t at = text.find("Time taken:");
    int hours = 0, minutes = 0, seconds = 0;
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "Time taken: %dh %dm %ds", &hours, &minutes, &seconds) != 3)
        return std::string();
    char told[32];
    std::snprintf(told, sizeof told, "%02d:%02d:%02d", hours, minutes, seconds);
    return told;
}

HarnessOptions WholeWindow()
{
    HarnessOptions options;
    options.video = "WidthWindowed: 1280\r\nHeightWindowed: 720\r\nOverscanPercent: 1\r\n";
    return options;
}
} // namespace

TEST(QuitDuringEndingTest, SIGTERMWhileTheEndingWaitsKeepsTheWinAndTheTimeItTold)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    std::vector<ScriptLine> route;
    std::string error;
    ASSERT_TRUE(LoadScript(GRISUM_E2E_SCRIPTS "/main_route.play", route, error)) << error;
    std::vector<ScriptLine> again;
    ASSERT_TRUE(ParseScript("title\n"
                            "expect menu title\n"
                            "expect save wins 1\n"
                            "expect save losses 0\n"
                            "expect save checkpointRoom 0 0\n",
                            again, error))
        << error;

    TempUserFolder user{"grisum-e2e-quit"};
    ASSERT_TRUE(user.IsValid());
    const std::string scratch = user.Path("scratch");

    const std::vector<std::string> played =
        RunGame(user.DataHome(), WholeWindow(), [&](GameHarness& harness, std::vector<std::string>& report) {
            PlayDriver driver(harness, report, "main_route", scratch, scratch);
            if (!driver.Run(route))
                return;
            const auto* const ending = dynamic_cast<const EndingCinematic*>(
                NSubroutineMgr::GetInstance()->GetSubroutine(NHashedString(EndingCinematic::Name)));
            if (ending == nullptr)
                return;
            report.push_back("told=" + ToldTime(ending->GetText().c_str()));
            // The ending waits for a key for a while before the signal.
            driver.Steps(10 * GameHarness::StepsPerSecond);
            std::raise(SIGTERM);
            driver.Steps(1);
            report.push_back(std::string("quit=") + (NCore::WantsToQuit ? "yes" : "no"));
        });
    ASSERT_EQ(Reported(played, "started"), "yes");
    for (const std::string& failure : AllReported(played, "fail"))
        ADD_FAILURE() << failure;
    const std::string told = Reported(played, "told");
    ASSERT_NE(told, "(missing)") << "the route reached no ending";
    ASSERT_FALSE(told.empty()) << "the ending tells no time";
    EXPECT_EQ(Reported(played, "quit"), "yes");
    EXPECT_EQ(Reported(played, "shutdown"), "done");
    EXPECT_EQ(Reported(played, "status"), "0") << "a clean exit without leaks";

    const std::vector<std::string> restarted =
        RunGame(user.DataHome(), WholeWindow(), [&](GameHarness& harness, std::vector<std::string>& report) {
            PlayDriver driver(harness, report, "after_quit", scratch, scratch);
            if (!driver.Run(again))
                return;
            NMenuMgr* const menus = NMenuMgr::Existing();
            const auto* const title =
                dynamic_cast<const GrisumTitleScreenMenu*>(menus != nullptr ? menus->TopMenu() : nullptr);
            if (title != nullptr)
                report.push_back(std::string("total=") + title->SavePlayTimeText.c_str());
        });
    ASSERT_EQ(Reported(restarted, "started"), "yes");
    for (const std::string& failure : AllReported(restarted, "fail"))
        ADD_FAILURE() << failure;
    EXPECT_EQ(Reported(restarted, "total"), told) << "the title's total time against the ending's";
    EXPECT_EQ(Reported(restarted, "status"), "0");
}
