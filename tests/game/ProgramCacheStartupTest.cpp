// The game's start-up keeps the effects' linked programs in the per-user
// folder, and the next start loads every one of them from there and draws the
// same picture as the start that built them from their sources.

#include "game/GameHarness.h"

#include "render/NRenderer.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One start in home: the cache's counts once started, and a hash of the demo
// room's picture in the window at the default preferences.
std::vector<std::string> StartAndDraw(const std::string& home)
{
    return RunGame(home, HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
        const NProgramCache::Counts& counts = NRenderer::Instance->GetProgramCache().GetCounts();
        report.push_back("open=" + std::string(NRenderer::Instance->GetProgramCache().IsOpen() ? "yes" : "no"));
        report.push_back("loaded=" + std::to_string(counts.loaded));
        report.push_back("kept=" + std::to_string(counts.kept));
        report.push_back("refused=" + std::to_string(counts.refused));
        report.push_back("saves=" + std::to_string(counts.saves));
        if (!harness.ShowDemoRoom()) {
            report.push_back("picture=(no room)");
            return;
        }
        harness.DrawFrame();
        harness.DrawFrame();
        int width = 0;
        int height = 0;
        std::vector<NColor8> pixels;
        if (!harness.ReadWindow(width, height, pixels)) {
            report.push_back("picture=(not read)");
            return;
        }
        const uint64_t hash = NProgramCache::Hash(pixels.data(), pixels.size() * sizeof(NColor8));
        report.push_back("picture=" + std::to_string(width) + "x" + std::to_string(height) + ":" +
                         std::to_string(hash));
    });
}
} // namespace

TEST(ProgramCacheStartupTest, TheNextStartLoadsEveryProgramTheFirstBuiltAndDrawsTheSame)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user{"grisum-game"};
    ASSERT_TRUE(user.IsValid());

    const std::vector<std::string> first = StartAndDraw(user.DataHome());
    ASSERT_EQ(Reported(first, "started"), "yes");
    if (Reported(first, "open") != "yes")
        GTEST_SKIP() << "the driver keeps no program binaries";
    // Passes of the same sources share a program kept once: the first start
    // loads the later ones of them already.
    const int built = std::stoi(Reported(first, "kept"));
    const int passes = built + std::stoi(Reported(first, "loaded"));
    EXPECT_GT(built, 10) << "every pass of the start-up's effects is kept";
    EXPECT_EQ(Reported(first, "saves"), "1") << "written once the start-up has built them";
    EXPECT_TRUE(std::filesystem::is_regular_file(user.DataHome() + "Grisum Team/Grisum/Cache/Programs.bin"));
    EXPECT_EQ(Reported(first, "status"), "0");

    const std::vector<std::string> second = StartAndDraw(user.DataHome());
    ASSERT_EQ(Reported(second, "started"), "yes");
    EXPECT_EQ(Reported(second, "loaded"), std::to_string(passes));
    EXPECT_EQ(Reported(second, "kept"), "0") << "nothing built from source";
    EXPECT_EQ(Reported(second, "refused"), "0");
    EXPECT_EQ(Reported(second, "saves"), "0") << "nothing new to write";
    EXPECT_NE(Reported(first, "picture").find(':'), std::string::npos) << Reported(first, "picture");
    EXPECT_EQ(Reported(second, "picture"), Reported(first, "picture"));
    EXPECT_EQ(Reported(second, "status"), "0");
}
