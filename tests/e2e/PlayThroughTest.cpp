// The play-throughs: every script in tests/e2e/scripts runs on the whole game
// at 1280 x 720 under the virtual display, in a child process of its own
// (the address sanitizer's leak check ends it). A failing expectation names
// the script's line, the step, the expected and the actual value; the
// pictures of a failed screenshot are saved in the build's "e2e-pictures"
// folder (or GRISUM_TEST_PICTURES when set).

#include "e2e/PlayDriver.h"
#include "e2e/PlayScript.h"

#include "game/GameHarness.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> ScriptNames()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(GRISUM_E2E_SCRIPTS, error))
        if (entry.path().extension() == ".play")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string PicturesFolder()
{
    const char* const chosen = std::getenv("GRISUM_TEST_PICTURES");
    return chosen != nullptr ? chosen : (std::filesystem::current_path() / "e2e-pictures").string();
}

class PlayThroughTest : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST_P(PlayThroughTest, RunsToItsEndWithEveryExpectationMet)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    std::vector<ScriptLine> script;
    std::string error;
    ASSERT_TRUE(LoadScript(std::string(GRISUM_E2E_SCRIPTS "/") + GetParam() + ".play", script, error)) << error;

    TempUserFolder user{"grisum-e2e"};
    ASSERT_TRUE(user.IsValid());
    HarnessOptions options;
    // The whole frame fills the window, so that each of its pixels maps to
    // a block of the window's.
    options.video = "WidthWindowed: 1280\r\nHeightWindowed: 720\r\nOverscanPercent: 1\r\n";
    const std::string scratch = user.Path("scratch");
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [&](GameHarness& harness, std::vector<std::string>& report) {
            PlayDriver driver(harness, report, GetParam(), scratch, PicturesFolder());
            driver.Run(script);
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    for (const std::string& failure : AllReported(lines, "fail"))
        ADD_FAILURE() << failure;
    for (const std::string& saved : AllReported(lines, "pictures"))
        std::cout << "pictures compared: " << saved << "\n";
    EXPECT_EQ(Reported(lines, "stopped"), "(missing)");
    EXPECT_NE(Reported(lines, "steps"), "(missing)") << "the script ran to its end";
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a clean exit without leaks";
    // The one box every harnessed run shows: the fixed step rate it asks for.
    for (const std::string& box : AllReported(lines, "box"))
        EXPECT_NE(box.find("fixed game FPS"), std::string::npos) << box;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlayThroughTest, ::testing::ValuesIn(ScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string id = info.param;
                             for (char& c : id)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return id;
                         });
