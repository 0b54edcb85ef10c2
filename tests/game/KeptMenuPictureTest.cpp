// The pause menu over a stopped room: once the picture under it has settled,
// the frames show a kept copy of it instead of drawing the room again. The
// window must show exactly what it showed while the room was drawn, and a
// change under the menu (a setting that changes the picture, a resized
// window) must draw it anew. Real runs under the virtual display.

#include "game/GameHarness.h"

#include "app/NKeptPicture.h"
#include "app/NWindow.h"
#include "content/NConfigFile.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NMenuMgr.h"
#include "render/NFont.h"
#include "render/NRenderer.h"
#include "render/NTexture.h"

#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<NColor8> pixels;
};

bool SamePicture(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return false;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        const NColor8& p = a.pixels[i];
        const NColor8& q = b.pixels[i];
        if (p.r != q.r || p.g != q.g || p.b != q.b)
            return false;
    }
    return true;
}

std::string Size(const Picture& picture)
{
    return std::to_string(picture.width) + "x" + std::to_string(picture.height);
}

// The pause menu with its backdrop's opacity scaled by a value the test
// changes while it is open.
class DimmedPauseMenu : public NDefaultPauseMenu
{
public:
    explicit DimmedPauseMenu(const float& scale) : scale(scale) {}
    void OverrideBackdropOpacity(float& opacity) override { opacity *= scale; }

private:
    const float& scale;
};

class KeptMenuPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    using Body = std::function<void(GameHarness&, std::vector<std::string>&)>;

    // The demo campaign's first room with the player at its respawn point
    // and the pause menu open over it; body runs once the menu takes input.
    std::vector<std::string> Run(const std::string& video, const Body& body)
    {
        HarnessOptions options;
        options.video = "WidthWindowed: 640\r\nHeightWindowed: 400\r\n" + video;
        return RunGame(user.DataHome(), options, [&](GameHarness& harness, std::vector<std::string>& report) {
            report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
            report.push_back(std::string("room=") + (harness.ShowDemoRoom() ? "found" : "missing"));
            NMenuMgr::GetInstance()->OpenMenu(new DimmedPauseMenu(backdropScale), MenuNav_Forward);
            harness.SettleMenus();
            body(harness, report);
        });
    }

    // Run's game once for count cases in turn, each from its own pause menu
    // opened over the room anew; body's lines for case i begin "i ".
    using CaseBody = std::function<void(GameHarness&, std::vector<std::string>&, int)>;
    std::vector<std::string> RunEach(const std::string& video, int count, const CaseBody& body)
    {
        return Run(video, [&](GameHarness& harness, std::vector<std::string>& report) {
            for (int i = 0; i < count; ++i)
            {
                if (i > 0)
                {
                    harness.CloseEverything();
                    NMenuMgr::GetInstance()->OpenMenu(new DimmedPauseMenu(backdropScale), MenuNav_Forward);
                    harness.SettleMenus();
                }
                std::vector<std::string> lines;
                body(harness, lines, i);
                for (const std::string& line : lines)
                    report.push_back(std::to_string(i) + " " + line);
            }
        });
    }

    // Draws frames until the kept copy shows (two seconds at most); last is
    // the window as the last frame drawn whole left it.
    static bool DrawUntilKept(GameHarness& harness, Picture& last)
    {
        for (int frame = 0; frame < 2 * GameHarness::StepsPerSecond; ++frame)
        {
            harness.Step(1);
            harness.DrawFrame();
            if (harness.Game().keptPicture.Showing())
                return true;
            ReadInto(harness, last);
        }
        return false;
    }

    static Picture Window(GameHarness& harness)
    {
        Picture picture;
        ReadInto(harness, picture);
        return picture;
    }

    // Reads the window into picture, reusing its pixels: read every frame, a
    // fresh picture's allocation and construction would cost more than the
    // frame itself.
    static void ReadInto(GameHarness& harness, Picture& picture)
    {
        if (!harness.ReadWindow(picture.width, picture.height, picture.pixels))
            picture = Picture();
    }

    static void Frame(GameHarness& harness)
    {
        harness.Step(1);
        harness.DrawFrame();
    }

    static bool Reused() { return NRenderer::Instance != nullptr && NRenderer::Instance->ReusedFrame(); }

    // One frame with menuText, when there is any, written by the menus' font.
    void MenuFrame(GameHarness& harness)
    {
        harness.Step(1);
        if (!menuText.empty())
            harness.Game().GetDefaultMenuFont()->DrawText(menuText.c_str(), static_cast<int>(menuText.size()), 40.0f,
                                                          40.0f, 2.0f, 2.0f, NColor8(255, 255, 255, 255),
                                                          NColor8(255, 255, 255, 255), false, 0.0f, 0.0f);
        harness.DrawFrame();
    }

    // Draws frames until one is shown from the kept finished frame (two
    // seconds at most); last is the window as the last frame drawn in full
    // left it.
    bool DrawUntilReused(GameHarness& harness, Picture& last)
    {
        ReadInto(harness, last);
        for (int frame = 0; frame < 2 * GameHarness::StepsPerSecond; ++frame)
        {
            MenuFrame(harness);
            if (Reused())
                return true;
            ReadInto(harness, last);
        }
        return false;
    }

    static void ResizeWindow(GameHarness& harness, int width, int height)
    {
        SDL_Window* const window = harness.Game().window->GetSDLWindow();
        SDL_SetWindowSize(window, width, height);
        SDL_Event resized = {};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_RESIZED;
        resized.window.windowID = SDL_GetWindowID(window);
        resized.window.data1 = width;
        resized.window.data2 = height;
        SDL_PushEvent(&resized);
    }

    static bool Has(const std::vector<std::string>& report, const std::string& line)
    {
        for (const std::string& entry : report)
        {
            if (entry == line)
                return true;
        }
        return false;
    }

    TempUserFolder user{"grisum-kept-picture"};
    // Text the menus' font writes every frame of MenuFrame.
    std::string menuText;
    // A texture the menus never draw.
    std::unique_ptr<NTexture> scratch;
    // Scales the open menu's backdrop opacity.
    float backdropScale = 1.0f;
};
} // namespace

// With the CRT chain on and off: the picture from the kept copy is the one
// drawn whole, frame after frame, as is the finished frame kept once the
// menu's own drawing stays the same (with the chain off, where the menu draws
// into the window), and the menu closing draws the room again.
TEST_F(KeptMenuPictureTest, TheKeptPictureIsThePictureDrawnWhole)
{
    for (const char* crt : {"CRTSim: 1\r\n", "CRTSim: 0\r\n"})
    {
        SCOPED_TRACE(crt);
        const std::vector<std::string> report = Run(crt, [](GameHarness& harness, std::vector<std::string>& report) {
            Picture whole;
            report.push_back(std::string("kept=") + (DrawUntilKept(harness, whole) ? "yes" : "no"));
            report.push_back("whole=" + Size(whole));
            uint64_t allocations = 0;
            int reused = 0;
            for (int frame = 0; frame < 6; ++frame)
            {
                const Picture shown = Window(harness);
                report.push_back("same" + std::to_string(frame) + "=" + (SamePicture(shown, whole) ? "yes" : "no"));
                const AllocationCounter counter;
                Frame(harness);
                allocations += counter.Count();
                reused += Reused() ? 1 : 0;
            }
            report.push_back("allocations=" + std::to_string(allocations));
            report.push_back("reused=" + std::to_string(reused));
            NMenuMgr::GetInstance()->CloseAll(MenuNav_Back);
            harness.SettleMenus();
            Frame(harness);
            report.push_back(std::string("closed=") + (harness.Game().keptPicture.Showing() ? "kept" : "drawn"));
        });
        EXPECT_TRUE(Has(report, "kept=yes"));
        EXPECT_TRUE(Has(report, "whole=640x400"));
        for (const char* line : {"same0=yes", "same1=yes", "same2=yes", "same3=yes", "same4=yes", "same5=yes",
                                 "allocations=0"})
            EXPECT_TRUE(Has(report, line)) << line;
        // The first frame from the kept picture and the next draw, agree and
        // keep the finished frame, which serves the five after.
        if (std::strcmp(crt, "CRTSim: 0\r\n") == 0)
            EXPECT_TRUE(Has(report, "reused=5")) << ::testing::PrintToString(report);
        EXPECT_TRUE(Has(report, "closed=drawn"));
        EXPECT_TRUE(Has(report, "status=0"));
    }
}

// A copy of the picture the renderer cannot make never becomes the kept
// picture: on a driver without framebuffer copies the frames under the menu
// are drawn whole, each the picture drawn whole, instead of starting from a
// copy never filled; with framebuffer objects of the EXT kind alone the copy
// is made through them and serves as on any driver.
TEST_F(KeptMenuPictureTest, ACopyTheRendererCannotMakeLeavesTheFramesDrawnWhole)
{
    const struct
    {
        const char* name;
        const char* crt;
        std::function<void(NRenderer&)> driver;
        const char* kept;
    } cases[] = {
        {"no framebuffer copies, CRT on", "CRTSim: 1\r\n", [](NRenderer& r) { r.framebufferBlit = false; }, "no"},
        {"no framebuffer copies, CRT off", "CRTSim: 0\r\n", [](NRenderer& r) { r.framebufferBlit = false; }, "no"},
        {"EXT framebuffer objects only", "CRTSim: 1\r\n",
         [](NRenderer& r) { r.arbFramebufferObjects = false; }, "yes"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const std::vector<std::string> report =
            Run(entry.crt, [&entry](GameHarness& harness, std::vector<std::string>& report) {
                // The EXT case stands in for a driver with those alone.
                const bool extOnly = entry.kept == std::string("yes");
                if (NRenderer::Instance == nullptr ||
                    (extOnly && !(GLEW_EXT_framebuffer_object && GLEW_EXT_framebuffer_blit)))
                {
                    report.push_back("driver=unfit");
                    return;
                }
                // The whole picture under the menu, before the driver changes.
                Frame(harness);
                const Picture whole = Window(harness);
                entry.driver(*NRenderer::Instance);
                Picture last;
                report.push_back(std::string("kept=") + (DrawUntilKept(harness, last) ? "yes" : "no"));
                int same = 0;
                for (int frame = 0; frame < 4; ++frame)
                {
                    Frame(harness);
                    same += SamePicture(Window(harness), whole) ? 1 : 0;
                }
                report.push_back("same=" + std::to_string(same));
            });
        if (Has(report, "driver=unfit"))
            continue;
        for (const std::string line : {std::string("kept=") + entry.kept, std::string("same=4"),
                                       std::string("status=0")})
            EXPECT_TRUE(Has(report, line)) << line << ": " << ::testing::PrintToString(report);
    }
}

// A change under the open menu draws the picture anew at once: the next
// frame shows the change, and the copy kept again afterwards holds it. The
// change may be in how the picture is drawn or in the stopped world itself.
TEST_F(KeptMenuPictureTest, AChangeUnderTheMenuRenewsTheKeptPicture)
{
    struct Case
    {
        const char* name;
        std::function<void(GameHarness&, float&)> change;
        const char* size;
        // Puts back what the change did that a later case of the same game
        // would otherwise start from.
        std::function<void(GameHarness&)> undo;
    };
    const auto none = [](GameHarness&) {};
    // The cases of one game each: the CRT chain on from the start, then off.
    const std::vector<Case> crtOn = {
        {"backdrop lighter, CRT on", [](GameHarness&, float& scale) { scale = 0.5f; }, "640x400", none},
        {"the game hidden, CRT on",
         [](GameHarness& harness, float&) { harness.Game().ToggleGameAssetVisibility(false); }, "640x400",
         [](GameHarness& harness) { harness.Game().ToggleGameAssetVisibility(true); }},
        {"window resized", [](GameHarness& harness, float&) { ResizeWindow(harness, 800, 480); }, "800x480",
         [](GameHarness& harness) { ResizeWindow(harness, 640, 400); }},
        {"CRT switched off",
         [](GameHarness&, float&) {
             NBaseGame::PrefsFile.SetVariableValue(NHashedString("Video"), NHashedString("CRTSim"), "false");
         },
         "640x400", none},
    };
    const std::vector<Case> crtOff = {
        // The backdrop darkens the kept picture itself.
        {"backdrop lighter, CRT off", [](GameHarness&, float& scale) { scale = 0.5f; }, "640x400", none},
        // The world itself changes while it stands still under the menu, as
        // the title hides the game the pause menu's way back to it stopped.
        {"the game hidden, CRT off",
         [](GameHarness& harness, float&) { harness.Game().ToggleGameAssetVisibility(false); }, "640x400",
         [](GameHarness& harness) { harness.Game().ToggleGameAssetVisibility(true); }},
        {"another room built",
         [](GameHarness& harness, float&) {
             harness.Game().world.curRoomX = 1;
             harness.Game().CompileRoom();
         },
         "640x400", none},
    };
    for (const auto& [crt, cases] : {std::pair{"CRTSim: 1\r\n", &crtOn}, std::pair{"CRTSim: 0\r\n", &crtOff}})
    {
        const int count = static_cast<int>(cases->size());
        const std::vector<std::string> report =
            RunEach(crt, count, [cases = cases, this](GameHarness& harness, std::vector<std::string>& report, int i) {
                const Case& entry = (*cases)[i];
                backdropScale = 1.0f;
                Picture before;
                report.push_back(std::string("kept=") + (DrawUntilKept(harness, before) ? "yes" : "no"));
                entry.change(harness, backdropScale);
                Frame(harness);
                Frame(harness);
                const Picture changed = Window(harness);
                report.push_back(std::string("renewed=") + (harness.Game().keptPicture.Showing() ? "no" : "yes"));
                report.push_back(std::string("differs=") + (SamePicture(changed, before) ? "no" : "yes"));
                Picture whole;
                report.push_back(std::string("keptAgain=") + (DrawUntilKept(harness, whole) ? "yes" : "no"));
                report.push_back("size=" + Size(whole));
                Frame(harness);
                report.push_back(std::string("same=") + (SamePicture(Window(harness), whole) ? "yes" : "no"));
                entry.undo(harness);
            });
        EXPECT_TRUE(Has(report, "status=0")) << crt;
        for (int i = 0; i < count; ++i)
        {
            SCOPED_TRACE((*cases)[i].name);
            const std::string at = std::to_string(i) + " ";
            for (const char* line : {"kept=yes", "renewed=yes", "differs=yes", "keptAgain=yes", "same=yes"})
                EXPECT_TRUE(Has(report, at + line)) << line;
            EXPECT_TRUE(Has(report, at + "size=" + (*cases)[i].size));
        }
    }
}

// A picture setting kept from the game's options page over the pause menu,
// as a player changes it (a step sideways on its row, Escape, "Yes"): the
// options page stores the setting itself, not through the preferences file,
// and the pause menu's backdrop must show the room as the new setting draws
// it at once, the very picture of that room under the menu drawn whole.
TEST_F(KeptMenuPictureTest, ASettingKeptFromTheOptionsPageRenewsThePictureUnderTheMenu)
{
    // In turn in one game that starts with the CRT chain on: each case
    // starts from the setting the one before left.
    const struct
    {
        const char* name;
        bool crtBefore;
        int row; // of the options page, Back being 0
    } cases[] = {
        {"CRT switched off", true, 2},
        {"CRT switched on", false, 2},
        {"monitor frame hidden", true, 4},
    };
    const int count = static_cast<int>(std::size(cases));
    const std::vector<std::string> report =
        RunEach("CRTSim: 1\r\n", count, [&cases](GameHarness& harness, std::vector<std::string>& report, int i) {
            NMenuMgr* const mgr = NMenuMgr::GetInstance();
            const auto input = [&](int selection, float horizontal, bool accept, bool cancel) {
                if (selection >= 0)
                    mgr->TopMenu()->Selection = selection;
                mgr->ProcessInput(horizontal, 0.0f, accept, cancel, false);
                harness.SettleMenus();
            };
            report.push_back(std::string("crtBefore=") + (harness.Game().CRTSim ? "on" : "off"));
            Picture before;
            report.push_back(std::string("kept=") + (DrawUntilKept(harness, before) ? "yes" : "no"));
            mgr->OpenMenu(harness.Game().GetGameOptionsMenu(), MenuNav_Forward);
            harness.SettleMenus();
            // Long enough under the options page for its picture to be kept.
            Picture underOptions;
            report.push_back(std::string("keptUnderOptions=") + (DrawUntilKept(harness, underOptions) ? "yes" : "no"));
            input(cases[i].row, 1.0f, false, false);
            input(-1, 0.0f, false, true);
            input(0, 0.0f, true, false);
            report.push_back(std::string("back=") +
                             (dynamic_cast<DimmedPauseMenu*>(mgr->TopMenu()) != nullptr ? "pause" : "other"));
            Frame(harness);
            const Picture shown = Window(harness);
            harness.Game().keptPicture.Release();
            Frame(harness);
            const Picture whole = Window(harness);
            report.push_back(std::string("changed=") + (SamePicture(whole, before) ? "no" : "yes"));
            report.push_back(std::string("asDrawnWhole=") + (SamePicture(shown, whole) ? "yes" : "no"));
        });
    EXPECT_TRUE(Has(report, "status=0"));
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const std::string at = std::to_string(i) + " ";
        EXPECT_TRUE(Has(report, at + "crtBefore=" + (cases[i].crtBefore ? "on" : "off")));
        for (const char* line : {"kept=yes", "keptUnderOptions=yes", "back=pause", "changed=yes", "asDrawnWhole=yes"})
            EXPECT_TRUE(Has(report, at + line)) << line;
    }
}

// Something under the menu that still changes by itself is never frozen:
// the lives line, counting down by the engine's clock, goes away under the
// open menu as it does in play.
TEST_F(KeptMenuPictureTest, TheLivesLineStillGoesAwayUnderTheMenu)
{
    const std::vector<std::string> report = Run("", [](GameHarness& harness, std::vector<std::string>& report) {
        GrisumGame& game = harness.Game();
        game.lessHardMode = true;
        game.livesTextTimer = 1.0f;
        // Most of a second with the line shown, then past its end.
        for (int frame = 0; frame < GameHarness::StepsPerSecond * 3 / 4; ++frame)
            Frame(harness);
        const Picture shown = Window(harness);
        report.push_back(std::string("keptWhileShown=") + (game.keptPicture.Showing() ? "yes" : "no"));
        for (int frame = 0; frame < GameHarness::StepsPerSecond / 2; ++frame)
            Frame(harness);
        report.push_back(std::string("timer=") + (game.livesTextTimer > 0.0f ? "running" : "over"));
        report.push_back(std::string("gone=") + (SamePicture(Window(harness), shown) ? "no" : "yes"));
    });
    for (const char* line : {"keptWhileShown=no", "timer=over", "gone=yes", "status=0"})
        EXPECT_TRUE(Has(report, line)) << line;
}

// Text the HUD draws over the room under the open menu is drawn every frame
// and never becomes part of the kept picture: it changes as drawn, and the
// picture without it comes back once it stops.
TEST_F(KeptMenuPictureTest, TheHUDOverTheKeptPictureStaysLive)
{
    const std::vector<std::string> report =
        Run("CRTSim: 0\r\n", [](GameHarness& harness, std::vector<std::string>& report) {
            Picture bare;
            report.push_back(std::string("kept=") + (DrawUntilKept(harness, bare) ? "yes" : "no"));
            NFont* const font = harness.Game().GetDefaultFont();
            uint64_t allocations = 0;
            const auto frameWith = [&](const char* text) {
                {
                    const AllocationCounter counter;
                    harness.Step(1);
                    font->DrawText(text, static_cast<int>(std::strlen(text)), 16.0f, 16.0f, 2.0f, 2.0f,
                                   NColor8(255, 255, 255, 255), NColor8(255, 255, 255, 255), false, 0.0f, 0.0f);
                    harness.DrawFrame();
                    allocations += counter.Count();
                }
                return Window(harness);
            };
            // Long enough for the picture under the HUD to be kept again.
            Picture first;
            Picture second;
            for (int frame = 0; frame < 2 * NKeptPicture::SettleFrames; ++frame)
            {
                first = frameWith("HUD one");
                second = frameWith("HUD two");
            }
            report.push_back(std::string("keptUnderHUD=") + (harness.Game().keptPicture.Showing() ? "yes" : "no"));
            allocations = 0;
            report.push_back(std::string("live=") + (SamePicture(first, second) ? "no" : "yes"));
            report.push_back(std::string("again=") + (SamePicture(frameWith("HUD one"), first) ? "yes" : "no"));
            report.push_back("allocations=" + std::to_string(allocations));
            Picture last;
            DrawUntilKept(harness, last);
            Frame(harness);
            report.push_back(std::string("bare=") + (SamePicture(Window(harness), bare) ? "yes" : "no"));
        });
    for (const char* line :
         {"kept=yes", "keptUnderHUD=yes", "live=yes", "again=yes", "allocations=0", "bare=yes", "status=0"})
        EXPECT_TRUE(Has(report, line)) << line;
}

// With the menu drawing into the window and its frame shown from the kept
// copy, any change to what the menu pass draws, or to the device objects it
// could draw from, draws that very frame in full; once it stands still again
// the copy serves again and shows what was drawn in full.
TEST_F(KeptMenuPictureTest, AChangeOverTheKeptFrameDrawsItAnew)
{
    const struct
    {
        const char* name;
        std::function<void(GameHarness&)> change;
        bool visible; // whether the change shows in the picture
    } cases[] = {
        {"selection moved", [](GameHarness&) { NMenuMgr::GetInstance()->TopMenu()->MoveSelection(MoveDir_Down); },
         true},
        {"menu text written", [this](GameHarness&) { menuText = "Typed"; }, true},
        {"menu text advanced", [this](GameHarness&) { menuText = "Tb"; }, true},
        {"screen fading", [](GameHarness& harness) { harness.Game().fadeOut = 0.5f; }, true},
        {"backdrop lighter", [this](GameHarness&) { backdropScale = 0.5f; }, true},
        // A texture the menu does not even use: a rewritten one may be any.
        {"texture rewritten",
         [this](GameHarness&) {
             uint8_t* const texels = scratch->lock(0, false);
             if (texels != nullptr)
                 texels[0] = static_cast<uint8_t>(texels[0] + 1);
             scratch->unlock(0);
         },
         false},
        // Last: the cases before it draw the window at its first size.
        {"window resized", [](GameHarness& harness) { ResizeWindow(harness, 800, 480); }, true},
    };
    const int count = static_cast<int>(std::size(cases));
    const std::vector<std::string> report = RunEach(
        "CRTSim: 0\r\n", count, [&cases, this](GameHarness& harness, std::vector<std::string>& report, int i) {
            const auto& entry = cases[i];
            // What the cases before changed is put back first.
            backdropScale = 1.0f;
            menuText = entry.name == std::string("menu text advanced") ? "Ta" : "";
            const float fade = harness.Game().fadeOut;
            scratch = std::make_unique<NTexture>(4, 4, NTextureFormat_RGBA, NHashedString("KeptFrameScratch"), false,
                                                 false, false);
            Picture before;
            report.push_back(std::string("reused=") + (DrawUntilReused(harness, before) ? "yes" : "no"));
            entry.change(harness);
            MenuFrame(harness);
            report.push_back(std::string("drawnAnew=") + (Reused() ? "no" : "yes"));
            const bool differs = !SamePicture(Window(harness), before);
            report.push_back(std::string("shows=") + (differs == entry.visible ? "yes" : "no"));
            Picture whole;
            report.push_back(std::string("reusedAgain=") + (DrawUntilReused(harness, whole) ? "yes" : "no"));
            report.push_back(std::string("same=") + (SamePicture(Window(harness), whole) ? "yes" : "no"));
            scratch.reset();
            harness.Game().fadeOut = fade;
        });
    EXPECT_TRUE(Has(report, "status=0"));
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        for (const char* line : {"reused=yes", "drawnAnew=yes", "shows=yes", "reusedAgain=yes", "same=yes"})
            EXPECT_TRUE(Has(report, std::to_string(i) + " " + line)) << line;
    }
}
