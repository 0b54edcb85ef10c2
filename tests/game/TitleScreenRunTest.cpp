// The title screen and the game's options page in a real run under the
// virtual display: the splash ends in the title, which fades the picture in
// once per run (a title reached by a reset from the pause menu shows at full
// brightness), the title's picture, and accepted options that run the
// monitor-frame and CRT callbacks and reach the preferences file at
// shutdown; a new game from the title and a continued one. With
// GRISUM_TEST_PICTURES set to a folder, the pictures of the title (without
// and with a save) and of the options page are saved there.

#include "game/GameHarness.h"
#include "game/TitleRunSteps.h"

#include "app/NSubroutineMgr.h"
#include "collision/NSpatialComponent.h"
#include "game/DifficultyMenu.h"
#include "game/IntroCinematic.h"
#include "game/Player.h"
#include "game/GrisumGameOptionsMenu.h"
#include "game/GrisumRenderNames.h"
#include "game/GrisumTitleScreenMenu.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NDefaultOptionsMenu.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "core/NRandom.h"
#include "render/NGLObjectTexture.h"
#include "render/NMesh.h"
#include "render/NRenderTarget.h"
#include "render/NRenderPass.h"
#include "render/NRenderer.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class TitleScreenRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    TempUserFolder user{"grisum-title-run"};
};

// Accept (or a sideways push) on the top menu at that selection, then the
// frames until every request has run.
void Press(GameHarness& harness, int selection, float horizontal = 0.0f, bool accept = true, bool cancel = false)
{
    NMenuMgr* const mgr = NMenuMgr::Existing();
    if (selection >= 0)
        mgr->TopMenu()->Selection = selection;
    mgr->ProcessInput(horizontal, 0.0f, accept, cancel, false);
    for (int i = 0; i < 120 && (mgr->FadeState != MenuState_Idle || mgr->MessageQueue.count > 0); ++i)
        harness.Step(1);
}

std::string Fixed(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

const NRenderTarget* FindTarget(const char* name)
{
    NRenderer* const renderer = NRenderer::Instance;
    if (renderer == nullptr)
        return nullptr;
    for (const NRenderTarget* target : renderer->renderTargets)
        if (target->name == NHashedString(name))
            return target;
    return nullptr;
}

// A random source started afresh every frame, so that each frame's updates
// draw the same numbers whatever the frame before drew in drawing: the
// render groups' sorting draws from the shared source (QuickSort's pivots).
uint32_t FrameRandomState = 1;

int FrameRandom()
{
    FrameRandomState = FrameRandomState * 1103515245u + 12345u;
    return static_cast<int>((FrameRandomState >> 1) & 0x7FFFFFFFu);
}

// The frames from start-up through the splash into the title's fade-in as
// the window shows them, every fifth one written one after the other as RGB
// into the file; the report says how many frames were faded out completely
// and whether the colour buffer the CRT chain draws into had its storage
// laid out by the first of them.
std::vector<std::string> StartupPictures(const std::string& home, bool drawHiddenWorld, const std::string& file)
{
    HarnessOptions options;
    options.drawHiddenWorld = drawHiddenWorld;
    return RunGame(home, options, [&file](GameHarness& harness, std::vector<std::string>& report) {
        GrisumGame& game = harness.Game();
        std::ofstream out(file, std::ios::binary);
        int hidden = 0;
        std::vector<NColor8> pixels;
        std::vector<char> rgb;
        NRandom::SetSource(&FrameRandom);
        // 2.5 s of splash, 1.5 s of fading in, and a little more.
        for (int frame = 0; frame < 270; ++frame)
        {
            FrameRandomState = static_cast<uint32_t>(frame) + 1u;
            harness.Step(1);
            harness.DrawFrame();
            hidden += game.fadeOut == 0.0f ? 1 : 0;
            if (frame == 0)
            {
                const NRenderTarget* const colour = FindTarget(GrisumRenderNames::ColorBuffer);
                const auto* const texture =
                    colour != nullptr ? static_cast<const NGLObjectTexture*>(colour->colourTexture) : nullptr;
                report.push_back(std::string("colour storage=") +
                                 (texture != nullptr && texture->pendingLevels == 0 ? "made" : "none"));
            }
            int width = 0;
            int height = 0;
            if (frame % 5 != 0 || !harness.ReadWindow(width, height, pixels))
                continue;
            // Plain indexing: unoptimised, a push per pixel cost more than
            // drawing the frames.
            rgb.resize(pixels.size() * 3);
            const NColor8* const from = pixels.data();
            char* const to = rgb.data();
            for (size_t i = 0, n = pixels.size(); i < n; ++i)
            {
                to[3 * i] = static_cast<char>(from[i].r);
                to[3 * i + 1] = static_cast<char>(from[i].g);
                to[3 * i + 2] = static_cast<char>(from[i].b);
            }
            out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
        }
        report.push_back("hidden=" + std::to_string(hidden));
        report.push_back("fade=" + Fixed(game.fadeOut));
    });
}

} // namespace

TEST_F(TitleScreenRunTest, StartUpFramesShowWhatTheWorldDrawnUnderTheFadeShows)
{
    const std::string wholeFile = user.Path("whole.rgb");
    const std::string skippedFile = user.Path("skipped.rgb");
    const std::vector<std::string> whole = StartupPictures(user.DataHome(), true, wholeFile);
    const std::vector<std::string> skipped = StartupPictures(user.DataHome(), false, skippedFile);
    EXPECT_EQ(Reported(whole, "status"), "0");
    EXPECT_EQ(Reported(skipped, "status"), "0");
    EXPECT_EQ(Reported(whole, "colour storage"), "made");
    EXPECT_EQ(Reported(skipped, "colour storage"), "none") << "the first frame drew the world under a black fade";
    EXPECT_GT(std::atoi(Reported(skipped, "hidden").c_str()), 60) << "the splash shows over a black fade";
    EXPECT_EQ(Reported(skipped, "fade"), "1.00") << "the title has faded in";

    const std::string a = ReadAll(wholeFile);
    const std::string b = ReadAll(skippedFile);
    ASSERT_EQ(a.size(), size_t(54) * 640 * 400 * 3);
    ASSERT_EQ(b.size(), a.size());
    // What the whole path drew under the fade leaves no trace: its
    // afterglow is gone before the fade lets anything show.
    const size_t frameBytes = size_t(640) * 400 * 3;
    // A whole frame compared at once: unoptimised, a call per byte made the
    // comparison the test's costliest part.
    size_t differing = 0;
    size_t firstFrame = a.size() / frameBytes;
    for (size_t frame = 0; frame < a.size() / frameBytes; ++frame)
    {
        const size_t at = frame * frameBytes;
        if (std::memcmp(a.data() + at, b.data() + at, frameBytes) == 0)
            continue;
        firstFrame = std::min(firstFrame, frame);
        for (size_t i = at; i < at + frameBytes; ++i)
            differing += a[i] != b[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, size_t(0)) << "first in saved frame " << firstFrame;
}

TEST_F(TitleScreenRunTest, TheFirstTitleFadesInOnceAndTheTitleAfterAResetShowsAtOnce)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            // The splash's end opens the title; read the fade from its first frame.
            GrisumTitleScreenMenu* title = nullptr;
            for (int i = 0; i < 60 && title == nullptr; ++i)
            {
                harness.Step(1);
                title = TopAs<GrisumTitleScreenMenu>();
            }
            report.push_back(std::string("title=") + (title != nullptr ? "yes" : "no"));
            if (title == nullptr)
                return;
            // 1/60 s a frame: the fade's middle after 45 frames, its end after 90.
            std::vector<float> fades = {game.fadeOut};
            for (int frames : {44, 45, 10})
            {
                harness.Step(frames);
                fades.push_back(game.fadeOut);
            }
            std::string fadeText;
            for (float fade : fades)
                fadeText += Fixed(fade) + " ";
            report.push_back("fades=" + fadeText);

            // The picture once the title has typed itself out.
            for (int i = 0; i < 1200 && !title->TitleLine2.IsFinished(); ++i)
                harness.Step(1);
            report.push_back(std::string("typed=") + (title->TitleLine2.IsFinished() ? "yes" : "no"));
            // One frame: drawing empties the fonts' queues of this update.
            harness.DrawFrame();
            int width = 0, height = 0;
            std::vector<NColor8> pixels;
            if (harness.ReadWindow(width, height, pixels))
            {
                SavePictureWhenAsked(pixels, width, height, "title");
                // Title rows: magenta, cyan or white glyphs in the top third.
                int lit = 0;
                for (int y = 0; y < height / 3; ++y)
                    for (int x = 0; x < width; ++x)
                        lit += pixels[size_t(y) * size_t(width) + size_t(x)].g > 64 ? 1 : 0;
                report.push_back(std::string("titlepixels=") + (lit > 500 ? "lit" : "dark"));
            }

            // Back to the title through the pause menu's reset.
            NMenuMgr* const mgr = NMenuMgr::Existing();
            mgr->CloseAll(MenuNav_Back);
            harness.Step(30);
            mgr->OpenMenu(game.GetPauseMenu(), MenuNav_Forward);
            if (StepUntilTop<NDefaultPauseMenu>(harness) == nullptr)
            {
                report.push_back("pause=missing");
                return;
            }
            Press(harness, 2);
            if (TopAs<NDefaultConfirmationMenu>() == nullptr)
            {
                report.push_back("question=missing");
                return;
            }
            Press(harness, 0);
            float darkest = 1.0f;
            GrisumTitleScreenMenu* again = nullptr;
            for (int i = 0; i < 120; ++i)
            {
                harness.Step(1);
                again = again != nullptr ? again : TopAs<GrisumTitleScreenMenu>();
                if (again != nullptr)
                    darkest = std::min(darkest, game.fadeOut);
            }
            report.push_back(std::string("again=") + (again != nullptr ? "yes" : "no"));
            report.push_back("darkest=" + Fixed(darkest));
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "title"), "yes");
    EXPECT_EQ(Reported(lines, "fades"), "0.00 0.50 1.00 1.00 ");
    EXPECT_EQ(Reported(lines, "typed"), "yes");
    EXPECT_EQ(Reported(lines, "titlepixels"), "lit");
    EXPECT_EQ(Reported(lines, "again"), "yes");
    EXPECT_EQ(Reported(lines, "darkest"), "1.00");
}

TEST_F(TitleScreenRunTest, AcceptedOptionsRunTheCallbacksAndReachThePreferencesFileAtShutdown)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            if (StepUntilTop<GrisumTitleScreenMenu>(harness) == nullptr)
            {
                report.push_back("title=missing");
                return;
            }
            // Title, Options, Game: the game's own page.
            Press(harness, 2);
            Press(harness, 0);
            GrisumGameOptionsMenu* const options = TopAs<GrisumGameOptionsMenu>();
            report.push_back(std::string("options=") + (options != nullptr ? "yes" : "no"));
            if (options == nullptr || game.monitorMesh == nullptr)
                return;
            // Put the monitor frame and the CRT passes out of step with their
            // settings, so that only the callbacks bring them back.
            game.monitorMesh->visible = false;
            NRenderPass* const screen = NRenderer::GetInstance()->GetRenderPass(NHashedString(GrisumRenderNames::ScreenPass));
            if (screen != nullptr)
                screen->enabled = false;
            for (int i = 0; i < 3; ++i)
                Press(harness, 3, 1.0f, false);
            harness.DrawFrame();
            int width = 0, height = 0;
            std::vector<NColor8> pixels;
            if (harness.ReadWindow(width, height, pixels))
                SavePictureWhenAsked(pixels, width, height, "game_options");
            Press(harness, -1, 0.0f, false, true);
            report.push_back(std::string("asked=") + (TopAs<NDefaultConfirmationMenu>() != nullptr ? "yes" : "no"));
            Press(harness, 0);
            report.push_back(std::string("back=") + (TopAs<NDefaultOptionsMenu>() != nullptr ? "options" : "other"));
            report.push_back("overscan=" + Fixed(game.OverscanPercent));
            report.push_back(std::string("frame=") + (game.monitorMesh->visible ? "shown" : "hidden"));
            report.push_back(std::string("screenpass=") + (screen != nullptr && screen->enabled ? "on" : "off"));
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "options"), "yes");
    EXPECT_EQ(Reported(lines, "asked"), "yes");
    EXPECT_EQ(Reported(lines, "back"), "options");
    EXPECT_EQ(Reported(lines, "overscan"), "0.95");
    EXPECT_EQ(Reported(lines, "frame"), "shown");
    EXPECT_EQ(Reported(lines, "screenpass"), "on");

    std::ifstream config(user.DataHome() + "Grisum Team/" + GrisumGame::ProductTitle + "/Config/Config.ini");
    ASSERT_TRUE(config.good());
    std::string line, section;
    float overscan = 0.0f;
    bool found = false;
    while (std::getline(config, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[')
            section = line;
        if (section == "[Video]" && line.rfind("OverscanPercent:", 0) == 0)
        {
            overscan = std::stof(line.substr(std::strlen("OverscanPercent:")));
            found = true;
        }
    }
    ASSERT_TRUE(found) << "the preferences file holds the overscan in its Video section";
    EXPECT_NEAR(overscan, 0.95f, 1e-4f);
}

TEST_F(TitleScreenRunTest, NewGameWithTheDemoAloneStartsInNormalAndContinueReturnsToTheCheckpoint)
{
    HarnessOptions options;
    options.contentFolder = DemoAloneContent(user);
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
            subroutines->FinishAllSubroutines();
            GrisumTitleScreenMenu* const title = StepUntilTop<GrisumTitleScreenMenu>(harness);
            if (title == nullptr || game.player == nullptr)
            {
                report.push_back("title=missing");
                return;
            }
            report.push_back("first=" + std::string(title->Buttons[0]->Name.getString()));
            Press(harness, 0);
            NMenuMgr* const mgr = NMenuMgr::Existing();
            report.push_back(std::string("over=") +
                             (mgr->MenuStack.count == 2 && mgr->MenuStack[0] == title &&
                                      TopAs<DifficultyMenu>() != nullptr
                                  ? "title"
                                  : "other"));
            Press(harness, DifficultyMenu::NormalButton);
            report.push_back(std::string("menus=") + (mgr->Empty() ? "closed" : "open"));
            report.push_back("room=" + std::to_string(game.world.curRoomX) + "," + std::to_string(game.world.curRoomY));
            report.push_back("start=" + std::to_string(game.world.startRoomX) + "," +
                             std::to_string(game.world.startRoomY));
            report.push_back(std::string("intro=") +
                             (subroutines->IsSubroutineRunning(NHashedString(IntroCinematic::Name)) ? "yes" : "no"));
            report.push_back(std::string("hard=") + (game.hardMode || game.lessHardMode ? "yes" : "no"));

            // After the intro: a checkpoint in another room, saved as a
            // checkpoint saves.
            subroutines->FinishAllSubroutines();
            Player& player = *game.player;
            player.checkpointRoom[0] = 1;
            player.checkpointRoom[1] = 0;
            player.checkpointPos[0] = 56.0f;
            player.checkpointPos[1] = 136.0f;
            player.deaths = 2;
            player.SaveGame();
            player.deaths = 0;

            // Back to the title through the pause menu's reset.
            mgr->OpenMenu(game.GetPauseMenu(), MenuNav_Forward);
            if (StepUntilTop<NDefaultPauseMenu>(harness) == nullptr)
                return;
            Press(harness, 2);
            Press(harness, 0);
            GrisumTitleScreenMenu* const again = StepUntilTop<GrisumTitleScreenMenu>(harness);
            if (again == nullptr)
            {
                report.push_back("again=missing");
                return;
            }
            report.push_back("continue=" + std::string(again->Buttons[0]->Name.getString()) + " " +
                             std::to_string(again->Selection));
            report.push_back("campaign=" + std::string(again->SaveCampaignTitle.c_str()));
            harness.DrawFrame();
            int width = 0, height = 0;
            std::vector<NColor8> pixels;
            if (harness.ReadWindow(width, height, pixels))
                SavePictureWhenAsked(pixels, width, height, "title_with_save");
            Press(harness, 0);
            const NVec3& at = player.spatial->current.position;
            report.push_back("resumed=" + std::to_string(game.world.curRoomX) + "," +
                             std::to_string(game.world.curRoomY) + " " + std::to_string(int(at.x)) + "," +
                             std::to_string(int(at.y)) + " deaths " + std::to_string(player.deaths));
            report.push_back(std::string("menus2=") + (mgr->Empty() ? "closed" : "open"));
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "first"), "NewGame");
    EXPECT_EQ(Reported(lines, "over"), "title");
    EXPECT_EQ(Reported(lines, "menus"), "closed");
    EXPECT_EQ(Reported(lines, "room"), Reported(lines, "start"));
    EXPECT_EQ(Reported(lines, "room"), "0,0");
    EXPECT_EQ(Reported(lines, "intro"), "yes");
    EXPECT_EQ(Reported(lines, "hard"), "no");
    EXPECT_EQ(Reported(lines, "continue"), "Continue 0");
    EXPECT_EQ(Reported(lines, "campaign"), "Demo Caverns");
    EXPECT_EQ(Reported(lines, "resumed"), "1,0 56,136 deaths 2");
    EXPECT_EQ(Reported(lines, "menus2"), "closed");
}
