// The intro in the clean frame under the virtual display once everything has
// arrived: the presenter line, the title and the subtitle in their rows and
// the logo grown to 64 units at the centre. With GRISUM_TEST_PICTURES set to
// a folder, the read-back is saved there.

#include "game/GameHarness.h"

#include "app/NSubroutineMgr.h"
#include "game/GrisumRenderNames.h"
#include "game/IntroCinematic.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
bool Lit(const NColor8& c) { return c.r > 64 || c.g > 64 || c.b > 64; }

class IntroPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }
    TempUserFolder user{"grisum-intro-picture"};
};
} // namespace

TEST_F(IntroPictureTest, AfterNineAndAHalfSecondsTheLinesAndTheLogoAreInPlace)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
            game.fadeOut = 1.0f;
            const IntroCinematic::Campaign campaign{NString("Quenly Works"), NString("The Grisum Caves"),
                                                    NString("A tale of a small cat"), NString("devlogo.bmp")};
            report.push_back(std::string("start=") + (IntroCinematic::Start(campaign) ? "yes" : "no"));
            harness.Step(int(9.6f * GameHarness::StepsPerSecond));
            harness.DrawFrame();
            int width = 0, height = 0;
            std::vector<NColor8> pixels;
            if (!harness.ReadTarget(GrisumRenderNames::CleanFrame, width, height, pixels) || width != 320 ||
                height != 200)
            {
                report.push_back("read=failed");
                return;
            }
            // Lit pixels per band of rows: a line's 8 rows, and the logo's
            // 64 x 64 square around (160, 88) without the line rows.
            const auto count = [&](int x0, int y0, int x1, int y1) {
                int n = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        n += Lit(pixels[size_t(y) * 320 + size_t(x)]) ? 1 : 0;
                return n;
            };
            report.push_back("presenter=" + std::to_string(count(0, 128, 320, 136)));
            report.push_back("title=" + std::to_string(count(0, 144, 320, 152)));
            report.push_back("subtitle=" + std::to_string(count(0, 152, 320, 160)));
            report.push_back("logo=" + std::to_string(count(128, 56, 192, 120)));
            report.push_back("bottom=" + std::to_string(count(0, 160, 320, 200)));
            SavePictureWhenAsked(pixels, width, height, "intro_clean");
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "start"), "yes");
    EXPECT_NE(Reported(lines, "presenter"), "0");
    EXPECT_NE(Reported(lines, "title"), "0");
    EXPECT_NE(Reported(lines, "subtitle"), "0");
    EXPECT_NE(Reported(lines, "logo"), "0");
    EXPECT_EQ(Reported(lines, "bottom"), "0") << "the texts have left the bottom rows";
}
