// The play-throughs: every script in tests/e2e/scripts runs on the whole game
// at 1280 x 720 under the virtual display, in a child process of its own
// (the address sanitizer's leak check ends it). A failing expectation names
// the script's line, the step, the expected and the actual value; the
// pictures of a failed screenshot are saved in the build's "e2e-pictures"
// folder (or GRISUM_TEST_PICTURES when set).
//
// A route (a script with the "route" line) also runs with a player's timing:
// once for each seed of GRISUM_PLAY_SEEDS (numbers joined by commas; three
// fixed ones by default), every hold and press shifted by up to
// TimingSpread steps. A failure names its seed; the same seed replays it.

#include "e2e/PlayDriver.h"
#include "e2e/PlayScript.h"

#include "game/GameHarness.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
// Steps either way, at 60 steps a second: 50 ms.
constexpr int TimingSpread = 3;

struct Play
{
    std::string script;
    uint32_t seed = 0; // 0: as written
};

std::vector<uint32_t> Seeds()
{
    std::vector<uint32_t> seeds;
    const char* const chosen = std::getenv("GRISUM_PLAY_SEEDS");
    std::stringstream list(chosen != nullptr ? chosen : "101,202,303");
    for (std::string word; std::getline(list, word, ',');)
    {
        char* end = nullptr;
        const unsigned long value = std::strtoul(word.c_str(), &end, 10);
        if (end != word.c_str() && *end == 0 && value > 0 && value <= 0xffffffffUL)
            seeds.push_back(uint32_t(value));
    }
    return seeds;
}

bool IsRoute(const std::string& name)
{
    std::vector<ScriptLine> lines;
    std::string error;
    if (!LoadScript(std::string(GRISUM_E2E_SCRIPTS "/") + name + ".play", lines, error))
        return false;
    return std::any_of(lines.begin(), lines.end(), [](const ScriptLine& l) { return l.words[0] == "route"; });
}

std::vector<Play> Plays()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(GRISUM_E2E_SCRIPTS, error))
        if (entry.path().extension() == ".play")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    std::vector<Play> plays;
    for (const std::string& name : names)
    {
        plays.push_back({name, 0});
        if (IsRoute(name))
            for (const uint32_t seed : Seeds())
                plays.push_back({name, seed});
    }
    return plays;
}

std::string PicturesFolder()
{
    const char* const chosen = std::getenv("GRISUM_TEST_PICTURES");
    return chosen != nullptr ? chosen : (std::filesystem::current_path() / "e2e-pictures").string();
}

class PlayThroughTest : public ::testing::TestWithParam<Play>
{
};
} // namespace

TEST_P(PlayThroughTest, RunsToItsEndWithEveryExpectationMet)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    std::vector<ScriptLine> script;
    std::string error;
    const Play& play = GetParam();
    ASSERT_TRUE(LoadScript(std::string(GRISUM_E2E_SCRIPTS "/") + play.script + ".play", script, error)) << error;
    if (play.seed != 0)
        std::cout << "timing seed " << play.seed << " (replay: GRISUM_PLAY_SEEDS=" << play.seed << ")\n";

    TempUserFolder user{"grisum-e2e"};
    ASSERT_TRUE(user.IsValid());
    HarnessOptions options;
    // The whole frame fills the window, so that each of its pixels maps to
    // a block of the window's.
    options.video = "WidthWindowed: 1280\r\nHeightWindowed: 720\r\nOverscanPercent: 1\r\n";
    const std::string scratch = user.Path("scratch");
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [&](GameHarness& harness, std::vector<std::string>& report) {
            PlayDriver driver(harness, report, play.script, scratch, PicturesFolder());
            if (play.seed != 0)
                driver.SetPerturbation(play.seed, TimingSpread);
            driver.Run(script);
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    for (const std::string& failure : AllReported(lines, "fail"))
        ADD_FAILURE() << failure;
    for (const std::string& saved : AllReported(lines, "pictures"))
        std::cout << "pictures compared: " << saved << "\n";
    EXPECT_EQ(Reported(lines, "stopped"), "(missing)");
    EXPECT_NE(Reported(lines, "steps"), "(missing)") << "the script ran to its end";
    std::cout << "steps " << Reported(lines, "steps") << ", inputs " << Reported(lines, "inputs") << "\n";
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a clean exit without leaks";
    // The one box every harnessed run shows: the fixed step rate it asks for.
    for (const std::string& box : AllReported(lines, "box"))
        EXPECT_NE(box.find("fixed game FPS"), std::string::npos) << box;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlayThroughTest, ::testing::ValuesIn(Plays()),
                         [](const ::testing::TestParamInfo<Play>& info) {
                             std::string id = info.param.script;
                             if (info.param.seed != 0)
                                 id += "_timing_" + std::to_string(info.param.seed);
                             for (char& c : id)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return id;
                         });
