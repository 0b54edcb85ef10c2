// The game's about and support pages in the running game under the virtual
// display, stepped by the harness's clock: the about text starts typing half
// a second after opening and has risen 70 units after ten seconds; the
// support page's carousel lights "Color Buffer" inside its wedge, and only
// while the page is on top; and the page closed in the middle of a fade,
// or left open at shutdown, leaves nothing behind (the child's status is
// non-zero after any leak or bad access under the address sanitizer). With
// GRISUM_TEST_PICTURES set to a folder, the window with the support page is
// saved there.

#include "game/GameHarness.h"

#include "game/CarouselMaterial.h"
#include "game/GrisumAboutMenu.h"
#include "game/GrisumRenderNames.h"
#include "game/GrisumSupportMenu.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuMgr.h"
#include "render/NMesh.h"
#include "render/RecordingMapping.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class GameMenusRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }
    TempUserFolder user{"grisum-game-menus"};
};

int KeyClicks(const GameHarness& harness)
{
    return static_cast<int>(std::count_if(harness.Audio.Plays.begin(), harness.Audio.Plays.end(),
                                          [](const RecordingAudioObserver::Play& play) {
                                              return play.name.find('_') != std::string::npos;
                                          }));
}

// With GRISUM_TEST_PICTURES set, the window as the last frame drew it.
void SaveWindow(GameHarness& harness, const char* name)
{
    int width = 0, height = 0;
    std::vector<NColor8> window;
    if (harness.ReadWindow(width, height, window))
        SavePictureWhenAsked(window, width, height, name);
}

TEST_F(GameMenusRunTest, TheAboutTextTypesFromHalfASecondAndRisesSevenUnitsASecond)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
            harness.Audio.Plays.clear();
            auto* const about = static_cast<GrisumAboutMenu*>(harness.Game().GetAboutMenu());
            NMenuMgr::GetInstance()->OpenMenu(about, MenuNav_Forward);
            // Frames of 1/60 s: 29 end before half a second, 31 after it.
            harness.Step(29);
            report.push_back("early_clicks=" + std::to_string(KeyClicks(harness)));
            report.push_back("early_typed=" + std::to_string(about->AboutText.GetTypedCount()));
            harness.Step(2);
            report.push_back("clicks=" + std::to_string(KeyClicks(harness)));
            harness.Step(600 - 31);
            report.push_back("typed=" + std::to_string(about->AboutText.GetTypedCount()));
            report.push_back("risen=" + std::to_string(GrisumAboutMenu::TextTop - about->AboutScrollY));
            harness.DrawFrame();
            SaveWindow(harness, "about_window");
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "menus"), "closed");
    EXPECT_EQ(Reported(lines, "early_clicks"), "0");
    EXPECT_EQ(Reported(lines, "early_typed"), "0");
    EXPECT_GE(std::atoi(Reported(lines, "clicks").c_str()), 1) << "the first key is struck at half a second";
    EXPECT_GT(std::atoi(Reported(lines, "typed").c_str()), 100);
    EXPECT_NEAR(std::atof(Reported(lines, "risen").c_str()), 70.0, 0.05);
}

TEST_F(GameMenusRunTest, EachPagesWholeTypedTextWithItsShadowAndButtonsFitsOneFrameOfTheMenuFont)
{
    // The text (its shadow shares its copy) and the page's buttons share the
    // menu font's 4096 characters of a frame: more would be dropped with an
    // error box every frame.
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
            GrisumGame& game = harness.Game();
            NMenuMgr* const mgr = NMenuMgr::GetInstance();
            auto* const about = static_cast<GrisumAboutMenu*>(game.GetAboutMenu());
            mgr->OpenMenu(about, MenuNav_Forward);
            harness.SettleMenus();
            about->AboutText.Update(100000.0f);
            harness.Step(1);
            harness.DrawFrame();
            report.push_back(std::string("about_typed=") + (about->AboutText.IsFinished() ? "all" : "part"));
            mgr->CloseMenu(MenuNav_Back);
            harness.SettleMenus();
            auto* const support = static_cast<GrisumSupportMenu*>(game.GetSupportMenu());
            mgr->OpenMenu(support, MenuNav_Forward);
            harness.SettleMenus();
            support->SupportText.Update(100000.0f);
            harness.Step(1);
            harness.DrawFrame();
            report.push_back(std::string("support_typed=") + (support->SupportText.IsFinished() ? "all" : "part"));
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "about_typed"), "all");
    EXPECT_EQ(Reported(lines, "support_typed"), "all");
    for (const std::string& box : AllReported(lines, "box"))
        EXPECT_EQ(box.find("exceeded"), std::string::npos) << box;
}

// "Color Buffer" as RGBA, top row first; empty when it cannot be read.
std::vector<NColor8> ColorBuffer(GameHarness& harness, int& width, int& height)
{
    harness.DrawFrame();
    std::vector<NColor8> pixels;
    if (!harness.ReadTarget(GrisumRenderNames::ColorBuffer, width, height, pixels))
        pixels.clear();
    return pixels;
}

// A visible change: the screen's own shimmer over a second moves a channel
// by a step or two.
bool Differs(const NColor8& a, const NColor8& b)
{
    const auto d = [](uint8_t x, uint8_t y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) + d(a.g, b.g) + d(a.b, b.b) > 24;
}

struct Box
{
    int left, top, right, bottom; // pixels, right and bottom exclusive
};

// The wedge quad's bounding box in the buffer, from the matrix its pass is
// given now, grown by a margin.
Box WedgeBox(NMesh* quad, int width, int height, int margin)
{
    std::vector<UniformCall> calls;
    RecordingMapping mapping("wvpMat", ShaderParamType_Unknown, calls);
    quad->material->SetParam(&mapping, NHashedString(CarouselMaterial::WedgePass), quad->material);
    Box box{width, height, 0, 0};
    if (calls.size() != 1 || calls[0].values.size() != 16)
        return box;
    const std::vector<float>& m = calls[0].values;
    for (const float x : {-1.0f, 1.0f})
        for (const float y : {-1.0f, 1.0f})
        {
            const float cx = x * m[0] + y * m[4] + m[12];
            const float cy = x * m[1] + y * m[5] + m[13];
            const int px = int((cx + 1.0f) * 0.5f * float(width));
            const int py = int((1.0f - cy) * 0.5f * float(height));
            box.left = std::min(box.left, px - margin);
            box.right = std::max(box.right, px + margin);
            box.top = std::min(box.top, py - margin);
            box.bottom = std::max(box.bottom, py + margin);
        }
    return box;
}

TEST_F(GameMenusRunTest, TheCarouselLightsColorBufferInItsRegionOnlyWhileTheSupportPageIsOnTop)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
            game.fadeOut = 1.0f;
            NMenuMgr* const mgr = NMenuMgr::GetInstance();
            // The picture under another page is the reference.
            mgr->OpenMenu(game.GetAboutMenu(), MenuNav_Forward);
            harness.SettleMenus();
            int width = 0, height = 0;
            const std::vector<NColor8> reference = ColorBuffer(harness, width, height);
            harness.Step(45);
            const std::vector<NColor8> again = ColorBuffer(harness, width, height);
            report.push_back("read=" + std::string(reference.empty() ? "failed" : "done"));
            if (reference.empty())
                return;
            const auto changed = [&](const std::vector<NColor8>& picture, const Box* box, int& outside) {
                int inside = 0;
                outside = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                    {
                        const size_t i = size_t(y) * size_t(width) + size_t(x);
                        if (!Differs(picture[i], reference[i]))
                            continue;
                        const bool in = box != nullptr && x >= box->left && x < box->right && y >= box->top &&
                                        y < box->bottom;
                        ++(in ? inside : outside);
                    }
                return inside;
            };
            int outside = 0;
            changed(again, nullptr, outside);
            report.push_back("steady=" + std::to_string(outside));

            mgr->CloseMenu(MenuNav_Back);
            auto* const support = static_cast<GrisumSupportMenu*>(game.GetSupportMenu());
            mgr->OpenMenu(support, MenuNav_Forward);
            harness.SettleMenus();
            // A second of carousel time: the first picture has swung in.
            harness.Step(45);
            const std::vector<NColor8> shown = ColorBuffer(harness, width, height);
            const Box box = WedgeBox(support->GetCarouselQuad(), width, height, 2);
            report.push_back("shown_inside=" + std::to_string(changed(shown, &box, outside)));
            report.push_back("shown_outside=" + std::to_string(outside));
            SaveWindow(harness, "support_window");

            // Covered by the question of a link.
            support->Selection = 6;
            mgr->MessageTopMenu(MenuMsg_Accept, nullptr);
            harness.SettleMenus();
            report.push_back(std::string("asked=") +
                             (dynamic_cast<NDefaultConfirmationMenu*>(mgr->TopMenu()) != nullptr ? "yes" : "no"));
            const std::vector<NColor8> covered = ColorBuffer(harness, width, height);
            changed(covered, nullptr, outside);
            report.push_back("covered=" + std::to_string(outside));
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "read"), "done");
    EXPECT_EQ(Reported(lines, "steady"), "0") << "the reference does not change by itself";
    EXPECT_GT(std::atoi(Reported(lines, "shown_inside").c_str()), 1000);
    EXPECT_EQ(Reported(lines, "shown_outside"), "0");
    EXPECT_EQ(Reported(lines, "asked"), "yes");
    EXPECT_EQ(Reported(lines, "covered"), "0") << "covered, the carousel is not drawn";
}

TEST_F(GameMenusRunTest, TheSupportPageClosedMidFadeOrLeftOpenAtShutdownLeavesNothingBehind)
{
    for (const bool leftOpen : {false, true})
    {
        SCOPED_TRACE(leftOpen ? "left open at shutdown" : "closed mid-fade");
        const std::vector<std::string> lines = RunGame(
            user.DataHome(), HarnessOptions(), [leftOpen](GameHarness& harness, std::vector<std::string>& report) {
                report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
                NMenuMgr* const mgr = NMenuMgr::GetInstance();
                mgr->OpenMenu(harness.Game().GetSupportMenu(), MenuNav_Forward);
                // Drawn frames part way into the quarter-second fade.
                for (int i = 0; i < 5; ++i)
                {
                    harness.Step(1);
                    harness.DrawFrame();
                }
                report.push_back("fading=" + std::to_string(int(mgr->FadeState)));
                if (leftOpen)
                    return;
                mgr->CloseMenu(MenuNav_Back);
                for (int i = 0; i < 4; ++i)
                {
                    harness.Step(1);
                    harness.DrawFrame();
                }
                report.push_back("fading_out=" + std::to_string(int(mgr->FadeState)));
                // Closed before its fade-out ends.
                mgr->CloseAll(MenuNav_Back);
                for (int i = 0; i < 30; ++i)
                {
                    harness.Step(1);
                    harness.DrawFrame();
                }
                report.push_back(std::string("top=") + (mgr->TopMenu() == nullptr ? "none" : "menu"));
            });
        EXPECT_EQ(Reported(lines, "status"), "0");
        EXPECT_EQ(Reported(lines, "shutdown"), "done");
        EXPECT_EQ(Reported(lines, "fading"), std::to_string(int(MenuState_FadingIn)));
        if (!leftOpen)
        {
            EXPECT_EQ(Reported(lines, "fading_out"), std::to_string(int(MenuState_FadingOut)));
            EXPECT_EQ(Reported(lines, "top"), "none");
        }
    }
}
} // namespace
