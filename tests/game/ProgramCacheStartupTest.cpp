// The game's start-up keeps the effects' linked programs in the per-user
// folder, and the next start loads every one of them from there and draws the
// same picture as the start that built them from their sources. A program no
// effect of the game is built from any more leaves the file at the next start.

#include "game/GameHarness.h"

#include "render/NRenderer.h"

#include "render/NProgramCache.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
// A file written anew (beside, then renamed over the old) has another inode.
ino_t Inode(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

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
    const std::string file = user.DataHome() + "Grisum Team/Grisum/Cache/Programs.bin";
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    const std::string written = ReadAll(file);
    const ino_t writtenInode = Inode(file);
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
    EXPECT_TRUE(ReadAll(file) == written) << "left as it was";
    EXPECT_EQ(Inode(file), writtenInode) << "not even written again";

    // A program of an effect since changed, as an update leaves behind.
    uint64_t device = 0;
    ASSERT_GE(written.size(), 16u);
    memcpy(&device, written.data() + 8, sizeof device); // little-endian, as this machine
    NProgramCache::Entries entries;
    std::string error;
    ASSERT_EQ(NProgramCache::Parse(reinterpret_cast<const uint8_t*>(written.data()), written.size(), device, entries,
                                   error),
              NProgramCache::ParseResult::Read)
        << error;
    ASSERT_FALSE(entries.empty());
    uint64_t stale = 1;
    while (entries.count(stale) != 0)
        ++stale;
    entries[stale] = entries.begin()->second;
    const std::vector<uint8_t> withStale = NProgramCache::Serialise(device, entries);
    ASSERT_TRUE(WriteAll(file, std::string(withStale.begin(), withStale.end())));

    const std::vector<std::string> third = StartAndDraw(user.DataHome());
    ASSERT_EQ(Reported(third, "started"), "yes");
    EXPECT_EQ(Reported(third, "loaded"), std::to_string(passes));
    EXPECT_EQ(Reported(third, "kept"), "0");
    EXPECT_EQ(Reported(third, "saves"), "0") << "the start-up's save keeps what the run may still load";
    EXPECT_TRUE(ReadAll(file) == written) << "the run's end dropped the stale program alone";
    EXPECT_EQ(Reported(third, "picture"), Reported(first, "picture"));
    EXPECT_EQ(Reported(third, "status"), "0");
}
