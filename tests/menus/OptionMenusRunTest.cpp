// The stock option pages in a started application under the virtual display:
// the presented frame (read from the back buffer after the final pass, which
// scales it by 2 to the power of minus the brightness) while the brightness
// page is spun, covered, uncovered and left.

#include "MenuFixture.h"

#include "app/NWindow.h"
#include "content/NStreamMgr.h"
#include "input/NControlBindingsFile.h"
#include "input/NControlConfig.h"
#include "input/NInputHandler.h"
#include "menus/NDefaultControlGroupsMenu.h"
#include "menus/NDefaultMouseMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NDefaultBrightnessMenu.h"
#include "menus/NDefaultVideoMenu.h"
#include "render/NGLReadBack.h"
#include "render/NRenderer.h"
#include "support/ChildProcess.h"
#include "support/FakeClock.h"
#include "support/FakeInputBackend.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// These match WidthWindowed and HeightWindowed in WritePreferences, so the read-back covers the
// whole window.
constexpr int Width = 640;
constexpr int Height = 480;

// An application without a splash, reading the build's content.
class OptionsRunGame : public NBaseGame
{
public:
    // No splash cinematic, so frames after startup show only the menus the tests open.
    NSubroutine* GetSplashCinematic() override { return nullptr; }
    // The engine's content is the build's content folder, not this binary's.
    void addStreamSources() override
    {
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
        NBaseGame::addStreamSources();
    }
};

// A rectangle of the presented frame in pixels from the top left, right and
// bottom excluded.
struct Area
{
    int left, top, right, bottom;
};

// Menu units (1024 x 768 over the 4:3 window) to pixels.
Area MenuArea(float left, float top, float right, float bottom)
{
    // 640 / 1024 = 0.625 and 480 / 768 = 0.625, so one factor serves both axes. For BackLine,
    // 312..712 across and 644..700 down become 195..445 and 402..437 once the fractions are cut
    // off.
    const float k = float(Width) / 1024.0f;
    return {int(left * k), int(top * k), int(right * k), int(bottom * k)};
}

// Where the content's square calibration picture lands on a 4:3 screen: its
// material scales the clip-space quad by the picture scale (0.45) and moves
// it up by the offset (0.3). Inside it, the white quarter at the lower right
// and the grey step of 136 in the top band (the ninth of sixteen).
Area PictureArea(float u0, float v0, float u1, float v1)
{
    const float half = 0.45f, centreY = 0.3f;
    // The factor 0.75 narrows the square for the 4:3 window. Its side is 0.3375 of the width, 216
    // px, and it starts at (1 - 0.3375) x 320 = 212.
    const float pxLeft = (1.0f - half * 0.75f) * Width / 2.0f;
    const float pxSide = half * 0.75f * Width;
    // The top edge is at clip y 0.3 + 0.45 = 0.75, which is (1 - 0.75) x 240 = 60 px down. The
    // height is 0.45 x 480 = 216 px, so the picture is square on screen.
    const float pxTop = (1.0f - (centreY + half)) * Height / 2.0f;
    const float pxHeight = half * Height;
    // Three pixels are trimmed from every side so the sampled area keeps clear of the picture's
    // edges.
    return {int(pxLeft + u0 * pxSide) + 3, int(pxTop + v0 * pxHeight) + 3, int(pxLeft + u1 * pxSide) - 3,
            int(pxTop + v1 * pxHeight) - 3};
}
// u from 0.5 to 1 and v from 0.375 to 1 give pixels 323..425 across and 144..273 down.
const Area WhiteQuarter = PictureArea(0.5f, 0.375f, 1.0f, 1.0f);
// The ninth of sixteen columns in the top band, 323..330 across and 63..138 down.
const Area GreyStep = PictureArea(8.0f / 16.0f, 0.0f, 9.0f / 16.0f, 0.375f);
// The brightness page's Back line and the video page's vertical-sync line.
const Area BackLine = MenuArea(312, 644, 712, 700);
const Area VSyncLine = MenuArea(112, 356, 912, 412);

class Frames
{
public:
    // Keeps the application in order to drive its frames. The clock is public so that RunStarted
    // can install it as the timer's clock.
    explicit Frames(NBaseGame& application) : game(application) {}

    // Frames of 1/60 s until the menus are idle with nothing queued.
    void Settle()
    {
        NMenuMgr* const mgr = NMenuMgr::GetInstance();
        // At most 120 frames, two fake seconds, while a fade runs or messages are queued, so a
        // menu that never settles still ends the loop.
        for (int i = 0; i < 120 && (mgr->FadeState != MenuState_Idle || mgr->MessageQueue.count > 0); ++i)
            Run(1);
        // One more frame after the menus settle, so that the presented frame shows the settled
        // state.
        Run(1);
    }
    void Run(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The fake clock moves before each frame, so every frame sees exactly 1/60 s pass.
            clock.AdvanceSeconds(1.0 / 60.0);
            game.isRunning();
            game.RunFrame();
        }
    }
    // The frame just presented, row 0 at the top.
    std::vector<NColor8> Presented()
    {
        std::vector<NColor8> bottomUp(size_t(Width) * Height);
        NRenderer::Instance->restoreBackBuffer();
        // Tightly packed rows, matching a vector sized to exactly Width x Height colours.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        NGLReadBack::ReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<NColor8> pixels(bottomUp.size());
        // OpenGL returns rows from the bottom up. Output row y takes read-back row Height - 1 - y,
        // so row 0 comes from row 479.
        for (int y = 0; y < Height; ++y)
            std::copy_n(bottomUp.begin() + ptrdiff_t(Height - 1 - y) * Width, Width,
                        pixels.begin() + ptrdiff_t(y) * Width);
        return pixels;
    }

    FakeClock clock;

private:
    NBaseGame& game;
};

// The brightest channel inside the area.
int Brightest(const std::vector<NColor8>& pixels, const Area& area)
{
    // Starts at 0, so an empty area reads as 0. No clamping is done, so areas must lie inside the
    // 640 x 480 frame.
    int best = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
        {
            const NColor8 c = pixels[size_t(y) * Width + x];
            best = std::max({best, int(c.r), int(c.g), int(c.b)});
        }
    return best;
}

// The darkest channel inside the area.
int Darkest(const std::vector<NColor8>& pixels, const Area& area)
{
    // Starts at 255, so an empty area reads as fully bright.
    int least = 255;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
        {
            const NColor8 c = pixels[size_t(y) * Width + x];
            least = std::min({least, int(c.r), int(c.g), int(c.b)});
        }
    return least;
}

// The mean of the red, green and blue channels over the area, rounded.
int Mean(const std::vector<NColor8>& pixels, const Area& area)
{
    double sum = 0.0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
        {
            const NColor8 c = pixels[size_t(y) * Width + x];
            sum += (c.r + c.g + c.b) / 3.0;
        }
    // Adding 0.5 before the cast rounds the non-negative mean to the nearest integer.
    return int(sum / ((area.right - area.left) * (area.bottom - area.top)) + 0.5);
}

void WritePreferences(const TempUserFolder& user, const std::string& lines)
{
    const std::filesystem::path config = std::filesystem::path(user.DataHome()) / "Grisum Team/DRUX Base Game/Config";
    std::filesystem::create_directories(config);
    // The [Video] section fixes a 640 x 480 window with a 4:3 ratio and no vsync. The extra lines
    // follow it, so a bare key such as Brightness lands in [Video], and other settings bring their
    // own section header. The CRLF endings are what SavedValue searches for.
    std::ofstream(config / "Config.ini") << "[Video]\r\nFullscreen: 0\r\nWidthWindowed: 640\r\nHeightWindowed: 480\r\n"
                                            "FixedAspectRatio: 1.3333333\r\nVSync: 0\r\nDelayPresentation: 1\r\n"
                                         << lines;
}

// Starts the application in this (child) process, runs body and shuts down.
void RunStarted(std::vector<std::string>& report, const std::function<void(OptionsRunGame&, Frames&)>& body)
{
    // Records message boxes for the whole run; their count is the last report line.
    RecordingMessageBoxSink boxes;
    FakeInputBackend input;
    NInputHandler::SetBackend(&input);
    OptionsRunGame* const game = new OptionsRunGame();
    NCore::Instance = game;
    NMenuMgr::InstallHooks();
    Frames frames(*game);
    gTimer->SetClock(&frames.clock);
    // Each stage runs only if the one before it succeeded, and the report tells the parent process
    // whether all three did.
    const bool started = game->preinit() && game->init() && game->postinit();
    report.push_back(std::string("started=") + (started ? "yes" : "no"));
    if (started)
    {
        // Up to 240 frames, four fake seconds, for startup throttling to finish before the body
        // runs.
        for (int i = 0; i < 240 && !game->startupThrottlingDone; ++i)
            frames.Run(1);
        body(*game, frames);
    }
    // Quit and shutdown run even when startup failed. The globals set above are then cleared
    // again.
    game->QuitGame();
    game->deinit();
    delete game;
    NCore::Instance = nullptr;
    gTimer->SetClock(nullptr);
    NInputHandler::SetBackend(nullptr);
    report.push_back("boxes=" + std::to_string(boxes.Boxes.size()));
}

int Value(const std::vector<std::string>& lines, const std::string& key)
{
    const std::string text = Reported(lines, key);
    // A key that was not reported reads as -1; otherwise the number at the start of the text is
    // used.
    return text == "(missing)" ? -1 : std::atoi(text.c_str());
}
} // namespace

TEST(OptionMenusRun, BrightnessScalesThePresentedFrameAndThePictureShowsOnlyWhileThePageIsOnTop)
{
    // Skipped when there is no X display.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user("grisum-options-run");
    ASSERT_TRUE(user.IsValid());
    WritePreferences(user, "Brightness: 0\r\n");
    int status = -1;
    // The application runs in a child process. Its report lines and exit status come back to this
    // test.
    const std::vector<std::string> lines = InChildProcess(
        [](std::vector<std::string>& report) {
            RunStarted(report, [&](OptionsRunGame& game, Frames& frames) {
                NMenuMgr* const mgr = NMenuMgr::GetInstance();
                const auto note = [&](const std::string& when) {
                    const std::vector<NColor8> frame = frames.Presented();
                    // Each note records five readings of the frame just presented, all under one
                    // label, for Value to pick out afterwards.
                    report.push_back(when + " picture=" + std::to_string(Mean(frame, WhiteQuarter)));
                    report.push_back(when + " darkest=" + std::to_string(Darkest(frame, WhiteQuarter)));
                    report.push_back(when + " grey=" + std::to_string(Mean(frame, GreyStep)));
                    report.push_back(when + " back=" + std::to_string(Brightest(frame, BackLine)));
                    report.push_back(when + " vsync=" + std::to_string(Brightest(frame, VSyncLine)));
                };
                mgr->OpenMenu(game.GetVideoMenu(), MenuNav_Forward);
                frames.Settle();
                // The video page's Brightness button opens the page on top.
                NGameMenu* const video = mgr->TopMenu();
                // One frame draws the video page with its Brightness button selected before the
                // first note.
                video->Selection = 4;
                frames.Run(1);
                note("video");
                mgr->MessageInputHandler(MenuMsg_Accept, nullptr);
                frames.Settle();
                // Null when the accept opened some other page; the body then reports that and
                // stops.
                auto* const page = dynamic_cast<NDefaultBrightnessMenu*>(mgr->TopMenu());
                report.push_back(std::string("page=") + (page != nullptr ? "brightness" : "other"));
                if (page == nullptr)
                    return;
                // Selection 1 receives the Right presses below. The Back line stays unselected, so
                // its readings can be compared before and after.
                page->Selection = 1;
                frames.Run(1);
                note("opened");

                // Twenty presses from brightness 0 are expected to end at 1, the value the checks
                // require. One frame then draws the scaled result.
                for (int i = 0; i < 20; ++i)
                    mgr->MessageInputHandler(MenuMsg_Right, nullptr);
                frames.Run(1);
                report.push_back("brightness=" + std::to_string(game.Brightness));
                note("bright");

                // A plain recording menu covers the brightness page; CloseMenu then takes it off
                // again.
                mgr->OpenMenu(new RecordingMenu("Cover", nullptr), MenuNav_Forward);
                frames.Settle();
                note("covered");
                mgr->CloseMenu(MenuNav_Back);
                frames.Settle();
                note("revealed");

                // Called directly as the page's rejection handler; brightness is expected to
                // return to 0.
                NDefaultBrightnessMenu::OnRejectedChanges(page);
                frames.Settle();
                report.push_back("brightness after=" + std::to_string(game.Brightness));
                note("rejected");
            });
        },
        status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "page"), "brightness");
    EXPECT_EQ(Reported(lines, "boxes"), "0");
    EXPECT_EQ(Reported(lines, "brightness"), "1.000000");
    EXPECT_EQ(Reported(lines, "brightness after"), "0.000000");

    // The picture, white but for a faint mark: only while the page is on top.
    EXPECT_GE(Value(lines, "opened darkest"), 240);
    // On the video page, under the covering menu and after rejection, the white picture is absent,
    // so its darkest channel stays below 60.
    for (const char* when : {"video", "covered", "rejected"})
        EXPECT_LT(Value(lines, std::string(when) + " darkest"), 60) << when;
    // Once uncovered at brightness 1, the white is halved to about 127, which is above 115.
    EXPECT_GE(Value(lines, "revealed darkest"), 115) << "uncovered at brightness 1";

    // At brightness 1 the presented frame is halved: the picture's white and
    // its grey step of 136, and the page's unselected Back line.
    const struct
    {
        const char* area;
    } halved[] = {{"picture"}, {"grey"}, {"back"}};
    // Each reading at brightness 1 should be about half its reading at 0, within 3, since the
    // factor is 2 to the power of -1.
    for (const auto& h : halved)
    {
        const int before = Value(lines, std::string("opened ") + h.area);
        const int after = Value(lines, std::string("bright ") + h.area);
        EXPECT_GT(before, 100) << h.area;
        EXPECT_NEAR(after, before / 2, 3) << h.area;
    }
    // The grey step reads near 136 at brightness 0, so the halving check above expects about 68
    // for it.
    EXPECT_NEAR(Value(lines, "opened grey"), 136, 3);
    // Rejected: the factor is 1 again, the video page drawn as before.
    EXPECT_EQ(Value(lines, "rejected vsync"), Value(lines, "video vsync"));
    EXPECT_GT(Value(lines, "video vsync"), 100);
}

namespace
{
// The saved preferences file of the per-user folder, whole.
std::string SavedPreferences(const TempUserFolder& user)
{
    // Binary mode keeps the CRLF line endings that SavedValue searches for.
    std::ifstream in(std::filesystem::path(user.DataHome()) / "Grisum Team/DRUX Base Game/Config/Config.ini",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of "name: value" in the file's section, as a number; NaN when absent.
double SavedValue(const std::string& file, const std::string& section, const std::string& name)
{
    // For example, in "[Audio]\r\nMasterVolume: 0.6\r\n" the key is found after the section
    // header, and the number is read from just past its colon.
    const size_t start = file.find("[" + section + "]");
    if (start == std::string::npos)
        return std::nan("");
    // The section ends at the next line that starts with '['. For the last section this is npos,
    // so every later match still counts.
    const size_t end = file.find("\r\n[", start);
    const size_t at = file.find("\r\n" + name + ":", start);
    // A match beyond the section's end belongs to a later section, so it counts as absent.
    if (at == std::string::npos || at > end)
        return std::nan("");
    // Skips the two line-end characters, the name and the colon; atof passes over the space before
    // the number.
    return std::atof(file.c_str() + at + 2 + name.size() + 1);
}

// Starts with the volumes at one half, opens the stock audio page, moves
// the master volume up two steps and the effects volume down one, leaves,
// answers the question with the choice (-1: leaves without moving
// anything), and quits.
int RunAudioPage(const TempUserFolder& user, int answer)
{
    // The file is rewritten at the start of every call, so runs that follow one another start from
    // the same contents.
    WritePreferences(user, "[Audio]\r\nMasterVolume: 0.5\r\nSoundVolume: 0.5\r\nMusicVolume: 0.5\r\n");
    int status = -1;
    const std::vector<std::string> lines = InChildProcess(
        [answer](std::vector<std::string>& report) {
            RunStarted(report, [&](OptionsRunGame& game, Frames& frames) {
                NMenuMgr* const mgr = NMenuMgr::GetInstance();
                mgr->OpenMenu(game.GetAudioMenu(), MenuNav_Forward);
                frames.Settle();
                NGameMenu* const page = mgr->TopMenu();
                if (answer >= 0)
                {
                    // Selection 1 is master volume: two Rights from 0.5 are expected to give 0.6.
                    // Selection 2 is effects: one Left gives 0.45. The checks imply steps of 0.05.
                    page->Selection = 1;
                    mgr->MessageInputHandler(MenuMsg_Right, nullptr);
                    mgr->MessageInputHandler(MenuMsg_Right, nullptr);
                    page->Selection = 2;
                    mgr->MessageInputHandler(MenuMsg_Left, nullptr);
                }
                // Cancel leaves the page. After changes a question menu is expected on top; with
                // no changes the page is expected to close at once.
                mgr->MessageInputHandler(MenuMsg_Cancel, nullptr);
                frames.Settle();
                if (answer >= 0)
                {
                    report.push_back(std::string("asked=") + (mgr->TopMenu() != page ? "yes" : "no"));
                    // The answer picks the question's button: the tests use 0 to accept and 1 to
                    // reject.
                    mgr->TopMenu()->Selection = answer;
                    mgr->MessageInputHandler(MenuMsg_Accept, nullptr);
                    frames.Settle();
                }
                report.push_back(std::string("closed=") + (mgr->TopMenu() == nullptr ? "yes" : "no"));
            });
        },
        status);
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "closed"), "yes");
    if (answer >= 0)
    {
        EXPECT_EQ(Reported(lines, "asked"), "yes");
    }
    // The child's exit status goes back to the caller, which requires 0.
    return status;
}
} // namespace

TEST(OptionMenusRun, AcceptedVolumesReachThePreferencesFileAtQuit)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user("grisum-options-run");
    ASSERT_TRUE(user.IsValid());
    ASSERT_EQ(RunAudioPage(user, 0), 0);
    const std::string saved = SavedPreferences(user);
    // Master up two steps, effects down one, music untouched.
    EXPECT_NEAR(SavedValue(saved, "Audio", "MasterVolume"), 0.6, 1e-6) << saved;
    EXPECT_NEAR(SavedValue(saved, "Audio", "SoundVolume"), 0.45, 1e-6);
    EXPECT_NEAR(SavedValue(saved, "Audio", "MusicVolume"), 0.5, 1e-6);
}

TEST(OptionMenusRun, RejectedVolumesLeaveThePreferencesFileAsItWas)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user("grisum-options-run");
    ASSERT_TRUE(user.IsValid());
    // What a run that changes nothing leaves, then a run that rejects.
    ASSERT_EQ(RunAudioPage(user, -1), 0);
    const std::string unchanged = SavedPreferences(user);
    EXPECT_NEAR(SavedValue(unchanged, "Audio", "MasterVolume"), 0.5, 1e-6) << unchanged;
    ASSERT_EQ(RunAudioPage(user, 1), 0);
    EXPECT_EQ(SavedPreferences(user), unchanged);
}

namespace
{
// The saved bindings file of the per-user folder, whole.
std::string SavedBindings(const TempUserFolder& user)
{
    std::ifstream in(std::filesystem::path(user.DataHome()) /
                         "Grisum Team/DRUX Base Game/Config/ControlBindings.bnd",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The button index of the first map entry holding value, or -1.
int32_t ButtonHolding(NUtilMap<int32_t, int32_t>& map, int32_t value)
{
    // A linear scan where the keys are button indices and the values are group or control indices.
    // Returns -1 when no entry matches.
    for (NUtilMapIter<int32_t, int32_t> it(map); it.onEntry(); it.next())
        if (it.current->value == value)
            return it.current->key;
    return -1;
}
} // namespace

TEST(OptionMenusRun, AnInputBoundThroughThePromptIsInTheBindingsFileWrittenAtQuit)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user("grisum-options-run");
    ASSERT_TRUE(user.IsValid());
    WritePreferences(user, "");
    int status = -1;
    const std::vector<std::string> lines = InChildProcess(
        [](std::vector<std::string>& report) {
            RunStarted(report, [&](OptionsRunGame& game, Frames& frames) {
                // RunStarted installed a FakeInputBackend, so this cast reaches its key table.
                auto& keys = static_cast<FakeInputBackend&>(NInputHandler::GetBackend());
                NMenuMgr* const mgr = NMenuMgr::GetInstance();
                mgr->OpenMenu(game.GetControlGroupsMenu(), MenuNav_Forward);
                frames.Settle();
                auto* const groups = dynamic_cast<NDefaultControlGroupsMenu*>(mgr->TopMenu());
                report.push_back(std::string("groups=") + (groups != nullptr ? "yes" : "no"));
                if (groups == nullptr)
                    return;
                const NControlConfig* const config = NControlConfig::GetInstance();
                const NHashedString utility("Utility");
                // Selects the Utility group's button and accepts it, which is expected to list
                // that group's controls in ControlButtons.
                groups->Selection = ButtonHolding(groups->GroupButtons, config->FindGroupIndex(utility));
                mgr->MessageInputHandler(MenuMsg_Accept, nullptr);
                const int32_t control =
                    ButtonHolding(groups->ControlButtons, config->FindControlIndex(utility, NHashedString("OpenConsole")));
                groups->Selection = control;
                // Accepting the control's button is expected to open the key prompt on top of the
                // groups page.
                mgr->MessageInputHandler(MenuMsg_Accept, nullptr);
                frames.Settle();
                report.push_back(std::string("prompt=") + (mgr->TopMenu() != groups ? "yes" : "no"));
                // K is held for one frame and then released, for the prompt to take as the new
                // input.
                keys.keys[SDL_SCANCODE_K] = 1;
                frames.Run(1);
                keys.keys[SDL_SCANCODE_K] = 0;
                frames.Settle();
                report.push_back(std::string("back=") + (mgr->TopMenu() == groups ? "yes" : "no"));
                report.push_back(std::string("selected=") + (groups->Selection == control ? "same" : "moved"));
                // The button's text is expected to end with ", K" once the key is bound.
                report.push_back(std::string("listed=") + groups->Buttons[control]->Text.c_str());
            });
        },
        status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "groups"), "yes");
    EXPECT_EQ(Reported(lines, "prompt"), "yes");
    EXPECT_EQ(Reported(lines, "back"), "yes");
    EXPECT_EQ(Reported(lines, "selected"), "same");
    const std::string listed = Reported(lines, "listed");
    EXPECT_EQ(listed.substr(listed.size() - 3), ", K") << listed;
    EXPECT_EQ(Reported(lines, "boxes"), "0");

    const std::string bytes = SavedBindings(user);
    NControlBindingsFile file;
    // The file written at quit must parse as a whole. The Utility group's OpenConsole control must
    // then hold digital key K among its inputs.
    ASSERT_EQ(file.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              NControlBindingsFile::Result::Loaded);
    bool found = false;
    for (const NControlBindingsFile::Group& group : file.groups)
        for (const NControlBindingsFile::Control& control : group.controls)
            if (group.name == NHashedString("Utility") && control.name == NHashedString("OpenConsole"))
                for (const NDefinedInput& input : control.inputs)
                    found = found || input.Matches(NDefinedInput::Digital(NDefinedInput::DigitalKey, SDL_SCANCODE_K));
    EXPECT_TRUE(found);
}

TEST(OptionMenusRun, AcceptedMouseSettingsReachThePreferencesFileAndTheCursorLockRunsAgain)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user("grisum-options-run");
    ASSERT_TRUE(user.IsValid());
    // MouseScalar starts at 1, with the cursor lock on.
    WritePreferences(user, "[Input]\r\nMouseScalar: 1\r\nLockCursor: true\r\n");
    int status = -1;
    const std::vector<std::string> lines = InChildProcess(
        [](std::vector<std::string>& report) {
            RunStarted(report, [&](OptionsRunGame& game, Frames& frames) {
                NMenuMgr* const mgr = NMenuMgr::GetInstance();
                mgr->OpenMenu(game.GetMouseControlsMenu(), MenuNav_Forward);
                frames.Settle();
                NGameMenu* const mouse = mgr->TopMenu();
                report.push_back(std::string("mouse=") +
                                 (dynamic_cast<NDefaultMouseMenu*>(mouse) != nullptr ? "yes" : "no"));
                // Selection 1 is the mouse scale. Two Rights are expected to save 1.5 to the file
                // while the input handler reports 2.5.
                mouse->Selection = 1;
                mgr->MessageInputHandler(MenuMsg_Right, nullptr);
                mgr->MessageInputHandler(MenuMsg_Right, nullptr);
                // Released by hand: only the lock callback asks for it again.
                // The window's request is read, not the grab in force, which
                // needs the focus another test's window may hold.
                SDL_Window* const window = game.window->GetSDLWindow();
                const auto grabAsked = [window] {
                    return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_GRABBED) != 0 ? "on" : "off";
                };
                SDL_SetWindowGrab(window, SDL_FALSE);
                report.push_back(std::string("grab before=") + grabAsked());
                mgr->MessageInputHandler(MenuMsg_Cancel, nullptr);
                frames.Settle();
                // Selection 0 of the question accepts the changes; after settling, the manager is
                // expected to hold no menu.
                mgr->TopMenu()->Selection = 0;
                mgr->MessageInputHandler(MenuMsg_Accept, nullptr);
                frames.Settle();
                report.push_back(std::string("closed=") + (mgr->Empty() ? "yes" : "no"));
                report.push_back(std::string("grab after=") + grabAsked());
                report.push_back("scale=" + std::to_string(NInputHandler::GetInstance()->mouseScalar));
            });
        },
        status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "mouse"), "yes");
    EXPECT_EQ(Reported(lines, "closed"), "yes");
    EXPECT_EQ(Reported(lines, "grab before"), "off");
    EXPECT_EQ(Reported(lines, "grab after"), "on");
    EXPECT_EQ(Reported(lines, "scale"), "2.500000");
    const std::string saved = SavedPreferences(user);
    EXPECT_NEAR(SavedValue(saved, "Input", "MouseScalar"), 1.5, 1e-6) << saved;
    // The lock setting is expected back in the saved file unchanged.
    EXPECT_NE(saved.find("\r\nLockCursor: true\r\n"), std::string::npos) << saved;
}
