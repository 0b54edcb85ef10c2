// The title reached from a run looks as the title at start: nothing of the
// room just played (its tiles, the player, the text line under it) shows
// under the title's menu, with the CRT look on and off and at more than one
// window size. A real run under the virtual display: the title at start is
// read from the window, a new game is started from it and played into its
// first room, the pause menu stays over the room until its picture is kept,
// and the pause menu's way back to the title is taken; the title's picture
// is then read again and must be the same, pixel for pixel.

#include "game/GameHarness.h"
#include "game/TitleRunSteps.h"

#include "app/NSubroutineMgr.h"
#include "game/DifficultyMenu.h"
#include "game/GrisumTitleScreenMenu.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NMenuMgr.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A window size and CRT setting the run is played under, as preferences.
struct Setting
{
    const char* name;
    const char* video;
};

const Setting Settings[] = {
    {"CrtOff800x600", "WidthWindowed: 800\r\nHeightWindowed: 600\r\nCRTSim: 0\r\n"},
    {"CrtOn800x600", "WidthWindowed: 800\r\nHeightWindowed: 600\r\nCRTSim: 1\r\n"},
    {"CrtOff640x400", "WidthWindowed: 640\r\nHeightWindowed: 400\r\nCRTSim: 0\r\n"},
    {"CrtOn640x400", "WidthWindowed: 640\r\nHeightWindowed: 400\r\nCRTSim: 1\r\n"},
};

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<NColor8> pixels;
};

class TitleAfterRunPictureTest : public ::testing::TestWithParam<Setting>
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }
    TempUserFolder user{"grisum-title-after-run"};
};

// Accept on the top menu at that selection, then the frames until every
// request has run.
void Accept(GameHarness& harness, int selection)
{
    NMenuMgr* const mgr = NMenuMgr::Existing();
    mgr->TopMenu()->Selection = selection;
    mgr->ProcessInput(0.0f, 0.0f, true, false, false);
    for (int i = 0; i < 120 && (mgr->FadeState != MenuState_Idle || mgr->MessageQueue.count > 0); ++i)
        harness.Step(1);
}

void DrawFrames(GameHarness& harness, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        harness.Step(1);
        harness.DrawFrame();
    }
}

// Draws frames until the picture under the top menu has been kept for that
// many frames running (a changed picture drops the copy and starts the count
// again); false when it was not within 3 s.
bool DrawUntilKept(GameHarness& harness, int keptFrames)
{
    int kept = 0;
    for (int i = 0; i < 3 * GameHarness::StepsPerSecond + keptFrames && kept < keptFrames; ++i)
    {
        DrawFrames(harness, 1);
        kept = harness.Game().keptPicture.Showing() ? kept + 1 : 0;
    }
    return kept == keptFrames;
}

// The title typed out in full and at full brightness, drawn until its
// picture is kept and a second after (whatever settles under it has
// settled).
bool SettleTitle(GameHarness& harness, GrisumTitleScreenMenu& title)
{
    for (int i = 0; i < 1200 && !title.TitleLine2.IsFinished(); ++i)
        harness.Step(1);
    return DrawUntilKept(harness, GameHarness::StepsPerSecond) && title.TitleLine2.IsFinished() &&
           harness.Game().fadeOut == 1.0f;
}

// One frame drawn at the engine time given: the title's colours cycle with
// that clock, and both pictures compared are drawn at the same reading.
Picture FrameAt(GameHarness& harness, float engineTime)
{
    harness.Game().engineTime = engineTime;
    harness.Step(1);
    harness.DrawFrame();
    Picture picture;
    if (!harness.ReadWindow(picture.width, picture.height, picture.pixels))
        picture = Picture();
    return picture;
}

// "same", or how many pixels differ and the box holding them.
std::string Compare(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    int differing = 0;
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            const NColor8& p = a.pixels[size_t(y) * size_t(a.width) + size_t(x)];
            const NColor8& q = b.pixels[size_t(y) * size_t(a.width) + size_t(x)];
            if (p.r == q.r && p.g == q.g && p.b == q.b)
                continue;
            ++differing;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (differing == 0)
        return "same";
    return std::to_string(differing) + " pixels differ in x " + std::to_string(left) + "-" + std::to_string(right) +
           ", y " + std::to_string(top) + "-" + std::to_string(bottom);
}

// Lit pixels in the bottom tenth of the picture, where the room's floor and
// the text line under it show in play.
int LitAtBottom(const Picture& picture)
{
    int lit = 0;
    for (int y = picture.height - picture.height / 10; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const NColor8& c = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
            lit += c.r > 48 || c.g > 48 || c.b > 48 ? 1 : 0;
        }
    return lit;
}
} // namespace

// One game process per setting: the title at start is the one of a fresh
// start under it, and the run is played under it.
TEST_P(TitleAfterRunPictureTest, TheTitleAfterARunIsTheTitleAtStart)
{
    const Setting& test = GetParam();
    HarnessOptions options;
    options.video = test.video;
    options.contentFolder = DemoAloneContent(user);
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [&test](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            GrisumTitleScreenMenu* const title = StepUntilTop<GrisumTitleScreenMenu>(harness);
            report.push_back(std::string("title=") +
                             (title != nullptr && SettleTitle(harness, *title) ? "settled" : "missing"));
            if (title == nullptr)
                return;
            const float at = game.engineTime;
            const Picture start = FrameAt(harness, at);
            SavePictureWhenAsked(start.pixels, start.width, start.height, std::string("title_at_start ") + test.name);

            // New Game, Normal: the intro, then the first room in play.
            Accept(harness, 0);
            if (TopAs<DifficultyMenu>() == nullptr)
            {
                report.push_back("difficulty=missing");
                return;
            }
            Accept(harness, DifficultyMenu::NormalButton);
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            DrawFrames(harness, GameHarness::StepsPerSecond);
            Picture room;
            harness.ReadWindow(room.width, room.height, room.pixels);
            report.push_back(std::string("room=") + (LitAtBottom(room) > 0 ? "drawn" : "dark"));

            // Paused over the room until its picture is kept, then back
            // to the title through the pause menu.
            game.HandlePause();
            if (StepUntilTop<NDefaultPauseMenu>(harness) == nullptr)
            {
                report.push_back("pause=missing");
                return;
            }
            report.push_back(std::string("paused=") + (DrawUntilKept(harness, 1) ? "kept" : "drawn"));
            Accept(harness, 2);
            if (TopAs<NDefaultConfirmationMenu>() == nullptr)
            {
                report.push_back("question=missing");
                return;
            }
            Accept(harness, 0);
            GrisumTitleScreenMenu* const again = StepUntilTop<GrisumTitleScreenMenu>(harness);
            report.push_back(std::string("again=") +
                             (again != nullptr && SettleTitle(harness, *again) ? "settled" : "missing"));
            if (again == nullptr)
                return;
            const Picture after = FrameAt(harness, at);
            SavePictureWhenAsked(after.pixels, after.width, after.height, std::string("title_after_run ") + test.name);
            report.push_back("picture=" + Compare(start, after));
        });
    EXPECT_EQ(Reported(lines, "status"), "0") << ::testing::PrintToString(lines);
    EXPECT_EQ(Reported(lines, "title"), "settled");
    EXPECT_EQ(Reported(lines, "room"), "drawn") << "the run showed its room";
    EXPECT_EQ(Reported(lines, "paused"), "kept") << "the picture under the pause menu was kept";
    EXPECT_EQ(Reported(lines, "again"), "settled");
    EXPECT_EQ(Reported(lines, "picture"), "same");
}

INSTANTIATE_TEST_SUITE_P(Settings, TitleAfterRunPictureTest, ::testing::ValuesIn(Settings),
                         [](const ::testing::TestParamInfo<Setting>& info) { return info.param.name; });
