// The stock audio, video and brightness pages driven through their messages:
// what each shows from the stored preferences, how its spinners step, wrap
// and refuse, when leaving asks, and what accepting and rejecting store and
// apply. The texts come from the engine's own string table.

#include "MenuFixture.h"

#include "audio/NSoundGroup.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "input/NInputHandler.h"
#include "menus/NDefaultAudioMenu.h"
#include "menus/NDefaultBrightnessMenu.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NDefaultVideoMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuUnderlay.h"
#include "render/NCalibrationImageInterface.h"
#include "render/NDefaultCalibrationMaterial.h"
#include "render/NMesh.h"
#include "render/NRenderGroup.h"
#include "support/MenuStackDriver.h"
#include "support/FakeInputBackend.h"
#include "support/RecordingMessageBoxSink.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The application's video options call as the video page made it.
struct VideoCall
{
    // The fields follow SetAllVideoOptions' parameters in order. They default to zero and false,
    // so an unset field never matches an expected value by accident.
    int width = 0, height = 0;
    bool vsync = false, fullscreen = false, fullscreenWindowed = false, stretch = false;
    int fxaa = 0, tate = 0;
};

// Records every video-options call and then forwards it to the base game, so the stored
// preferences change as they normally would. The calibration texture name can be replaced per
// test.
class OptionsGame : public PauseCountingGame
{
public:
    void SetAllVideoOptions(int width, int height, bool vsync, bool fullscreen, bool fullscreenWindowed,
                            bool stretch, int fxaa, int tate) override
    {
        // The call is recorded before the base runs. That lets tests count calls, for example
        // exactly one per accept, and read the arguments even if the base changes the preferences.
        calls.push_back(VideoCall{width, height, vsync, fullscreen, fullscreenWindowed, stretch, fxaa, tate});
        NBaseGame::SetAllVideoOptions(width, height, vsync, fullscreen, fullscreenWindowed, stretch, fxaa, tate);
    }
    const char* GetDefaultCalibrationTextureFilename() override
    {
        // An empty calibrationFile falls back to the base name. Otherwise the member's c_str is
        // returned, which stays valid while the string is not changed.
        return calibrationFile.empty() ? NBaseGame::GetDefaultCalibrationTextureFilename() : calibrationFile.c_str();
    }

    std::vector<VideoCall> calls;
    std::string calibrationFile;
};

// Copies the button's text into a std::string so EXPECT_EQ compares contents rather than pointers.
std::string TextOf(const NMenuButton* button) { return button->Text.c_str(); }

class OptionMenuTest : public ::testing::Test, public MenuStackDriver
{
protected:
    void SetUp() override
    {
        // The renderer's shutdown flag is static, so it is cleared at the start of each test
        // rather than left from an earlier teardown.
        NRenderer::ShutDown = false;
        // The fake input backend is installed before the game is made, and TearDown detaches it
        // only after everything that could read input is gone, because it points at this fixture's
        // own member.
        NInputHandler::SetBackend(&input);
        // NCore::Instance must be the game before the menu groups are created and before any page
        // is built, because pages read their preferences from the game.
        NCore::Instance = game = new OptionsGame();
        // Tests compare video sizes against this desktop size. A windowed 1920x1080 is the case
        // that ends in fullscreen on accept.
        game->desktopWidth = 1920;
        game->desktopHeight = 1080;
        // The content folder is registered before the string file is added, so "Menus.txt" is
        // looked up after the folder is known. Every caption compared below comes from it.
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
        NLocMgr::GetInstance()->AddStringFile("Menus.txt", true);
        CreateMenuGroups(*game);
        InstallMenus();
    }
    // Menus are removed before the game is deleted, and each singleton is destroyed so the next
    // test starts with a fresh string table, audio manager and renderer.
    void TearDown() override
    {
        RemoveMenus();
        delete NCore::Instance;
        NLocMgr::DestroyInstance();
        NSubroutineMgr::DestroyInstance();
        NAudioMgr::DestroyInstance();
        RenderSingletons::DestroyAll();
        NTickableManager::DestroyInstance();
        NInputHandler::SetBackend(nullptr);
    }

    // Hands a message straight to one page with a null payload, bypassing the manager's routing.
    // It works on pages that are on the stack and on pages built on the test's stack frame.
    void Send(NGameMenu* menu, EMenuMessage code) { menu->Handle(code, nullptr); }

    RecordingMessageBoxSink boxes;
    FakeInputBackend input;
    OptionsGame* game = nullptr;
};

// ---- Audio -----------------------------------------------------------------------------------

// The three spinners, each with the preference it shows and its caption.
struct AudioSpinner
{
    // The button index on the audio page. Index 0 is Back and the spinners follow, as the layout
    // test lists.
    int index;
    // A pointer to member lets one loop set whichever of the three stored volumes this spinner
    // shows.
    float OptionsGame::*volume;
    const char* caption;
};
// The captions must match the string table's texts exactly, since they are compared inside the
// full button text.
const AudioSpinner AudioSpinners[] = {
    {1, &OptionsGame::MasterVolume, "Master Volume"},
    {2, &OptionsGame::SoundVolume, "Effects Volume"},
    {3, &OptionsGame::MusicVolume, "Music Volume"},
};

std::string VolumeText(const char* caption, int percent)
{
    // For example, VolumeText("Master Volume", 95) gives "< Master Volume: 95% >".
    return std::string("< ") + caption + ": " + std::to_string(percent) + "% >";
}

// The shown value is a whole percentage on the 5 % grid. For example, 0.97 shows 95 and steps to
// 100 or 90, while 0.98 already shows 100, so a step right is refused and a step left gives 95.
TEST_F(OptionMenuTest, AudioSpinnersShowTheStoredVolumeAndStepByFivePercentWithinTheRange)
{
    // Stored volume, shown percentage, then after one right and after one
    // left from the start (a refused step shows the start again).
    const struct
    {
        float stored;
        int shown, right, left;
    } rows[] = {
        {0.97f, 95, 100, 90}, {0.98f, 100, 100, 95}, {0.0f, 0, 5, 0},
        // Hand-edited files: out of range shows as it is, never goes further out.
        {1.5f, 150, 150, 145},
        {-0.2f, -15, -10, -15},
    };
    for (const AudioSpinner& spinner : AudioSpinners)
        for (const auto& row : rows)
            for (const EMenuMessage move : {MenuMsg_Right, MenuMsg_Left})
            {
                SCOPED_TRACE(::testing::Message() << spinner.caption << " stored " << row.stored
                                                  << (move == MenuMsg_Right ? " right" : " left"));
                // The preference is set before the page is constructed because the page reads it
                // while being built. The text is checked straight after construction.
                game->*spinner.volume = row.stored;
                NDefaultAudioMenu menu;
                // The same button object is checked before and after the move, so the step must
                // rewrite its text in place.
                NMenuButton* const button = menu.Buttons[spinner.index];
                EXPECT_EQ(TextOf(button), VolumeText(spinner.caption, row.shown));
                // Setting Selection directly chooses which spinner the sideways message acts on.
                menu.Selection = spinner.index;
                Send(&menu, move);
                EXPECT_EQ(TextOf(button), VolumeText(spinner.caption, move == MenuMsg_Right ? row.right : row.left));
                EXPECT_TRUE(menu.bChangesMade) << "a refused step counts as a change too";
            }
}

// Two sound groups are created so the accept can be seen reaching the effects and music volumes as
// well as the master volume.
TEST_F(OptionMenuTest, AudioAcceptStoresTheStepsWithinTheRangeAndHandsThemToTheAudioManager)
{
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NSoundGroup* const sfx = audio->CreateSoundGroup(game->GetAudioGroupSFX());
    NSoundGroup* const bgm = audio->CreateSoundGroup(game->GetAudioGroupBGM());
    const struct
    {
        const char* what;
        float master, sfx, bgm;
        int spinner;
        EMenuMessage move;
        float storedMaster, storedSfx, storedBgm;
    } rows[] = {
        {"one step down", 0.7f, 0.7f, 0.3f, 1, MenuMsg_Left, 0.65f, 0.7f, 0.3f},
        {"a refused step alone stores the opening values rounded to 5 %", 1.0f, 0.33f, 0.52f, 1, MenuMsg_Right,
         1.0f, 0.35f, 0.5f},
        {"150 % stepped down to 145 % is stored as full", 1.5f, 0.5f, 0.5f, 1, MenuMsg_Left, 1.0f, 0.5f, 0.5f},
        {"a refused step up from 150 % stores full", 0.5f, 1.5f, 0.5f, 2, MenuMsg_Right, 0.5f, 1.0f, 0.5f},
        {"a negative volume is stored as silence", 0.5f, 0.5f, -0.2f, 3, MenuMsg_Left, 0.5f, 0.5f, 0.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        game->MasterVolume = row.master;
        game->SoundVolume = row.sfx;
        game->MusicVolume = row.bgm;
        // Open pushes the page onto the menu stack through the driver, so closing can be checked
        // with TopMenu after Settle.
        NDefaultAudioMenu* const menu = Open(new NDefaultAudioMenu());
        menu->Selection = row.spinner;
        Send(menu, row.move);
        // The static accept handler is called directly, as the confirmation's Yes would call it,
        // taking the page as its argument.
        NDefaultAudioMenu::OnAcceptedChanges(menu);
        EXPECT_FLOAT_EQ(game->MasterVolume, row.storedMaster);
        EXPECT_FLOAT_EQ(game->SoundVolume, row.storedSfx);
        EXPECT_FLOAT_EQ(game->MusicVolume, row.storedBgm);
        EXPECT_FLOAT_EQ(audio->GetMasterVolume(), row.storedMaster);
        EXPECT_FLOAT_EQ(sfx->GetVolume(), row.storedSfx);
        EXPECT_FLOAT_EQ(bgm->GetVolume(), row.storedBgm);
        // Settle lets the stack carry out the close that accepting requested.
        Settle();
        EXPECT_EQ(mgr->TopMenu(), nullptr) << "accepting closes the page";
    }
}

// With no sound group created, accept still stores the master volume and sets it on the audio
// manager. For example, 0.5 stepped once right stores 0.55.
TEST_F(OptionMenuTest, AudioAcceptWithoutSoundGroupsStillStoresAndSetsTheMasterVolume)
{
    game->MasterVolume = 0.5f;
    NDefaultAudioMenu* const menu = Open(new NDefaultAudioMenu());
    menu->Selection = 1;
    Send(menu, MenuMsg_Right);
    NDefaultAudioMenu::OnAcceptedChanges(menu);
    EXPECT_FLOAT_EQ(game->MasterVolume, 0.55f);
    EXPECT_FLOAT_EQ(NAudioMgr::GetInstance()->GetMasterVolume(), 0.55f);
}

TEST_F(OptionMenuTest, AudioRejectStoresNothingAndCloses)
{
    game->MasterVolume = 0.4f;
    // The audio manager is set to the stored value first, so the check after rejecting shows the
    // pending 0.45 never reached it.
    NAudioMgr::GetInstance()->SetMasterVolume(0.4f);
    NDefaultAudioMenu* const menu = Open(new NDefaultAudioMenu());
    menu->Selection = 1;
    Send(menu, MenuMsg_Right);
    NDefaultAudioMenu::OnRejectedChanges(menu);
    Settle();
    EXPECT_EQ(mgr->TopMenu(), nullptr);
    EXPECT_FLOAT_EQ(game->MasterVolume, 0.4f);
    EXPECT_FLOAT_EQ(NAudioMgr::GetInstance()->GetMasterVolume(), 0.4f);
    // The next opening shows the stored value again.
    NDefaultAudioMenu again;
    EXPECT_EQ(TextOf(again.Buttons[1]), VolumeText("Master Volume", 40));
}

TEST_F(OptionMenuTest, AudioLeavesAtOnceWithoutChangesAndIgnoresAcceptOnASpinner)
{
    // How the page is left, by the message and the selection.
    const struct
    {
        const char* what;
        int selection;
        EMenuMessage code;
        bool closes;
    } rows[] = {
        {"accept on Back", 0, MenuMsg_Accept, true},
        {"cancel on Back", 0, MenuMsg_Cancel, true},
        {"cancel on a spinner", 2, MenuMsg_Cancel, true},
        {"accept on a spinner", 2, MenuMsg_Accept, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Each row opens a fresh page. A page that stays open is closed with CloseAll, so the next
        // row starts on an empty stack.
        NDefaultAudioMenu* const menu = Open(new NDefaultAudioMenu());
        menu->Selection = row.selection;
        // With no change made, accept on Back and cancel on any button close the page without a
        // question. Accept on a spinner is neither a step nor a close.
        Send(menu, row.code);
        Settle();
        EXPECT_EQ(mgr->TopMenu() == nullptr, row.closes);
        if (!row.closes)
        {
            EXPECT_FALSE(menu->bChangesMade);
            mgr->CloseAll(MenuNav_Back);
            Settle();
        }
    }
}

// On the audio page a sideways move on Back is not a change. The video and brightness pages below
// count the same move as one.
TEST_F(OptionMenuTest, AudioSidewaysOnBackIsNoChange)
{
    NDefaultAudioMenu menu;
    menu.Selection = 0;
    Send(&menu, MenuMsg_Left);
    Send(&menu, MenuMsg_Right);
    EXPECT_FALSE(menu.bChangesMade);
}

// StepOfVolume has to keep the step's sign and keep step times 5 within a 32-bit int, so the
// percentage text cannot overflow. VolumeOfStep turns such a step back into full volume or
// silence.
TEST_F(OptionMenuTest, AudioStepsOfFarOutVolumesStayWithinAnInt)
{
    // A hand-edited file may hold any finite float.
    for (const float stored : {1e30f, -1e30f, 3.4e38f})
    {
        SCOPED_TRACE(stored);
        const int32_t step = NDefaultAudioMenu::StepOfVolume(stored);
        EXPECT_EQ(step > 0, stored > 0);
        // The product is formed in 64 bits so the check itself cannot overflow.
        EXPECT_LE(std::abs(static_cast<int64_t>(step)) * 5, int64_t(INT32_MAX));
        EXPECT_FLOAT_EQ(NDefaultAudioMenu::VolumeOfStep(step), stored > 0 ? 1.0f : 0.0f);
    }
}

// ---- Video -----------------------------------------------------------------------------------

void SetModes(OptionsGame& game, std::initializer_list<ScreenResolution> modes)
{
    // Replaces the game's mode list. Order matters, because the resolution spinner's index follows
    // it.
    game.displaySizes.clear();
    for (const ScreenResolution& mode : modes)
        game.displaySizes.push(mode);
}

void SetWindowed(OptionsGame& game, int width, int height)
{
    // With fullscreen off, the video page reads the windowed width and height as the size in use.
    game.Fullscreen = false;
    game.WidthWindowed = width;
    game.HeightWindowed = height;
}

// Traced rows: 1600x900 opens on 1280x720 because 1680x1050 is larger, and 3840x2160 opens on the
// last mode, 2560x1440. A 1024x768 size below every mode falls back to index 0.
TEST_F(OptionMenuTest, VideoStartsOnTheLastModeNotLargerThanTheCurrentSize)
{
    SetModes(*game, {{1280, 720}, {1680, 1050}, {1920, 1080}, {2560, 1440}});
    const struct
    {
        int width, height;
        const char* shown;
    } rows[] = {
        {1920, 1080, "1920x1080 (16:9)"}, {1600, 900, "1280x720 (16:9)"},  {1024, 768, "1280x720 (16:9)"},
        {1920, 1200, "1920x1080 (16:9)"}, {1680, 1050, "1680x1050 (16:10)"}, {3840, 2160, "2560x1440 (16:9)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.shown);
        SetWindowed(*game, row.width, row.height);
        NDefaultVideoMenu menu;
        EXPECT_EQ(TextOf(menu.Buttons[1]), std::string("< Resolution: ") + row.shown + " >");
    }
    // The mode in use is the fullscreen one when fullscreen is on.
    game->Fullscreen = true;
    game->WidthFullscreen = 2560;
    game->HeightFullscreen = 1440;
    NDefaultVideoMenu fullscreen;
    EXPECT_EQ(fullscreen.AvailResIndex, 3);
}

// RatioOf reduces by the common divisor. For example, 2560x1080 divides by 40 to give 64:27, and
// 1368x768 divides by 24 to give 57:32. Only some near-16:9 sizes such as 1366x768 come out
// flagged approximate.
TEST_F(OptionMenuTest, VideoRatioTexts)
{
    const struct
    {
        uint32_t width, height;
        uint32_t ratioWidth, ratioHeight;
        bool approximate;
    } rows[] = {
        {1920, 1080, 16, 9, false}, {1366, 768, 16, 9, true}, {1360, 768, 16, 9, true},
        {1280, 800, 16, 10, false}, {1280, 1024, 5, 4, false}, {2560, 1080, 64, 27, false},
        {1024, 768, 4, 3, false},   {1368, 768, 57, 32, false},
        // No height: the width is its own divisor. No size at all: nothing to divide by.
        {640, 0, 1, 0, false},      {0, 0, 0, 0, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.width << "x" << row.height);
        const NDefaultVideoMenu::AspectRatio ratio = NDefaultVideoMenu::RatioOf(row.width, row.height);
        EXPECT_EQ(ratio.width, row.ratioWidth);
        EXPECT_EQ(ratio.height, row.ratioHeight);
        EXPECT_EQ(ratio.approximate, row.approximate);
    }
    SetModes(*game, {{1366, 768}});
    NDefaultVideoMenu menu;
    // An approximate ratio is shown with a leading tilde.
    EXPECT_EQ(TextOf(menu.Buttons[1]), "< Resolution: 1366x768 (~16:9) >");
}

// The page opens on index 2 (2560x1440). A step right wraps to 0, left wraps back to 2, and one
// more left gives 1.
TEST_F(OptionMenuTest, VideoResolutionSpinnerWrapsAtBothEnds)
{
    SetModes(*game, {{1280, 720}, {1920, 1080}, {2560, 1440}});
    SetWindowed(*game, 2560, 1440);
    NDefaultVideoMenu menu;
    menu.Selection = 1;
    Send(&menu, MenuMsg_Right);
    EXPECT_EQ(menu.AvailResIndex, 0);
    EXPECT_EQ(TextOf(menu.Buttons[1]), "< Resolution: 1280x720 (16:9) >");
    Send(&menu, MenuMsg_Left);
    EXPECT_EQ(menu.AvailResIndex, 2);
    Send(&menu, MenuMsg_Left);
    EXPECT_EQ(TextOf(menu.Buttons[1]), "< Resolution: 1920x1080 (16:9) >");
    // Accept on the resolution spinner does nothing.
    Send(&menu, MenuMsg_Accept);
    EXPECT_EQ(menu.AvailResIndex, 1);
}

// Modes with a zero width or height are dropped. When none remain, the current size 1600x900 is
// the only choice, and that is what accept applies.
TEST_F(OptionMenuTest, VideoWithoutUsableModesOffersTheCurrentSizeAlone)
{
    const struct
    {
        const char* what;
        std::vector<ScreenResolution> modes;
        const char* shown;
        int appliedWidth, appliedHeight;
    } rows[] = {
        {"no modes", {}, "< Resolution: 1600x900 (16:9) >", 1600, 900},
        {"a 0 x 0 mode alone", {{0, 0}}, "< Resolution: 1600x900 (16:9) >", 1600, 900},
        {"modes without a side", {{0, 720}, {1280, 0}}, "< Resolution: 1600x900 (16:9) >", 1600, 900},
        {"a 0 x 0 mode beside a real one", {{0, 0}, {1280, 720}}, "< Resolution: 1280x720 (16:9) >", 1280, 720},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        game->displaySizes.clear();
        for (const ScreenResolution& mode : row.modes)
            game->displaySizes.push(mode);
        SetWindowed(*game, 1600, 900);
        game->calls.clear();
        NDefaultVideoMenu* const menu = Open(new NDefaultVideoMenu());
        EXPECT_EQ(TextOf(menu->Buttons[1]), row.shown);
        menu->Selection = 1;
        Send(menu, MenuMsg_Right);
        Send(menu, MenuMsg_Left);
        EXPECT_EQ(TextOf(menu->Buttons[1]), row.shown) << "one mode wraps onto itself";
        NDefaultVideoMenu::OnAcceptedChanges(menu);
        // Accept makes exactly one video-options call, even after a right and left that returned
        // to the same mode.
        ASSERT_EQ(game->calls.size(), 1u);
        EXPECT_EQ(game->calls[0].width, row.appliedWidth);
        EXPECT_EQ(game->calls[0].height, row.appliedHeight);
        Settle();
    }
    // A current size that was never read leaves nothing to show but 0 x 0,
    // whose ratio has no divisor; applying it keeps the window's last size.
    game->displaySizes.clear();
    SetWindowed(*game, 0, 0);
    game->calls.clear();
    NDefaultVideoMenu* const menu = Open(new NDefaultVideoMenu());
    EXPECT_EQ(TextOf(menu->Buttons[1]), "< Resolution: 0x0 (0:0) >");
    NDefaultVideoMenu::OnAcceptedChanges(menu);
    ASSERT_EQ(game->calls.size(), 1u);
    EXPECT_EQ(game->calls[0].width, 0);
}

// WindowingSetting 0 is windowed, 1 fullscreen, 2 desktop fullscreen stretched and 3 desktop
// fullscreen not stretched, as the chosen rows show. When nothing is chosen, the stored desktop
// and stretch flags are carried by the rules in each row's text.
TEST_F(OptionMenuTest, VideoAcceptAppliesTheWindowingRulesInOneCallAndPassesSmoothingAndRotationThrough)
{
    SetModes(*game, {{1280, 720}, {1920, 1080}});
    const struct
    {
        const char* what;
        bool fullscreen, fullscreenWindowed, stretch; // stored
        int windowing;                                // chosen; -1 keeps what the menu read
        bool expectFullscreen, expectFullscreenWindowed, expectStretch;
    } rows[] = {
        {"windowed keeps a set desktop flag and stores stretching on", false, true, false, -1, false, true, true},
        {"windowed keeps a clear desktop flag and the stored stretching", false, false, false, -1, false, false,
         false},
        {"fullscreen clears the desktop flag and keeps the stored stretching", true, true, false, -1, true, false,
         false},
        {"fullscreen chosen from windowed", false, true, true, 1, true, false, true},
        {"windowed chosen from fullscreen", true, false, false, 0, false, false, false},
        {"desktop fullscreen, stretched", false, false, false, 2, true, true, true},
        {"desktop fullscreen, not stretched", false, false, true, 3, true, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        game->Fullscreen = row.fullscreen;
        game->FullscreenWindowed = row.fullscreenWindowed;
        game->FullscreenWindowedStretch = row.stretch;
        // Windowed and fullscreen sizes are both 1280x720, so the expected size holds whichever
        // mode the page uses.
        game->WidthWindowed = game->WidthFullscreen = 1280;
        game->HeightWindowed = game->HeightFullscreen = 720;
        // Smoothing, rotation and vertical sync get values other than zero or false, so passing
        // them through unchanged is visible in the call.
        game->FXAA = 3;
        game->Tate = 2;
        game->VSync = true;
        game->calls.clear();
        NDefaultVideoMenu* const menu = Open(new NDefaultVideoMenu());
        // The page reads only the Fullscreen flag at opening, giving 1 or 0. A stored desktop flag
        // does not select 2 or 3.
        EXPECT_EQ(menu->WindowingSetting, row.fullscreen ? 1 : 0);
        if (row.windowing >= 0)
            menu->WindowingSetting = row.windowing;
        NDefaultVideoMenu::OnAcceptedChanges(menu);
        ASSERT_EQ(game->calls.size(), 1u);
        const VideoCall& call = game->calls[0];
        EXPECT_EQ(call.width, 1280);
        EXPECT_EQ(call.height, 720);
        EXPECT_TRUE(call.vsync);
        EXPECT_EQ(call.fullscreen, row.expectFullscreen);
        EXPECT_EQ(call.fullscreenWindowed, row.expectFullscreenWindowed);
        EXPECT_EQ(call.stretch, row.expectStretch);
        EXPECT_EQ(call.fxaa, 3);
        EXPECT_EQ(call.tate, 2);
        Settle();
        EXPECT_EQ(mgr->TopMenu(), nullptr);
    }
}

// The windowed size equals the 1920x1080 desktop set in SetUp, so accepting stores fullscreen with
// that size instead.
TEST_F(OptionMenuTest, VideoWindowedAtTheDesktopSizeEndsInFullscreen)
{
    SetModes(*game, {{1280, 720}, {1920, 1080}});
    SetWindowed(*game, 1920, 1080);
    NDefaultVideoMenu* const menu = Open(new NDefaultVideoMenu());
    EXPECT_EQ(menu->WindowingSetting, 0);
    NDefaultVideoMenu::OnAcceptedChanges(menu);
    EXPECT_TRUE(game->Fullscreen);
    EXPECT_EQ(game->WidthFullscreen, 1920);
    EXPECT_EQ(game->HeightFullscreen, 1080);
}

TEST_F(OptionMenuTest, VideoSpinnersStepAndEveryMoveSidewaysCountsAsAChange)
{
    SetModes(*game, {{1280, 720}});
    SetWindowed(*game, 1280, 720);
    game->VSync = false;
    NDefaultVideoMenu menu;
    // On the stock video page, index 2 is windowing, 3 is vertical sync and 4 is the Brightness
    // button.
    EXPECT_EQ(TextOf(menu.Buttons[2]), "< Display: Windowed >");
    EXPECT_EQ(TextOf(menu.Buttons[3]), "< Vertical Sync: Off >");
    EXPECT_EQ(TextOf(menu.Buttons[4]), "Brightness");

    // Accept on Back (here through the menu's own close) and on Brightness
    // is no change; a move sideways on either is.
    for (const int selection : {0, 4})
    {
        // Each iteration builds a separate page, so its change flag starts clear. It shows that
        // accept on Back or Brightness is not a change but a Left on either is.
        NDefaultVideoMenu other;
        other.Selection = selection;
        Send(&other, MenuMsg_Accept);
        EXPECT_FALSE(other.bChangesMade) << selection;
        Send(&other, MenuMsg_Left);
        EXPECT_TRUE(other.bChangesMade) << selection;
    }
    // Processes whatever the Back accept above asked the stack to do.
    Settle();

    // Accept steps windowing and vertical sync forward; both wrap.
    menu.Selection = 2;
    // Accept steps windowing forward from 0 (Windowed) to 1 (Fullscreen). A Right from 1 then
    // wraps to 0, so stepping on this page reaches only these two values.
    Send(&menu, MenuMsg_Accept);
    EXPECT_TRUE(menu.bChangesMade);
    EXPECT_EQ(TextOf(menu.Buttons[2]), "< Display: Fullscreen >");
    Send(&menu, MenuMsg_Right);
    EXPECT_EQ(menu.WindowingSetting, 0);
    Send(&menu, MenuMsg_Left);
    EXPECT_EQ(menu.WindowingSetting, 1);
    menu.Selection = 3;
    // Vertical sync has two values, so accept, left and right all flip it.
    Send(&menu, MenuMsg_Accept);
    EXPECT_EQ(TextOf(menu.Buttons[3]), "< Vertical Sync: On >");
    Send(&menu, MenuMsg_Left);
    EXPECT_FALSE(menu.bVSyncSetting) << "either way flips it";
}

TEST_F(OptionMenuTest, VideoSpinnersWithoutButtonsHereStepAndWrapWhenGiven)
{
    // Smoothing and rotation have no buttons on the stock page; a page that
    // adds them gets the same stepping.
    NDefaultVideoMenu menu;
    // The extra button stands in for a smoothing or rotation spinner. The page picks its behaviour
    // by the button's Name, which each row sets.
    NMenuButton* const button = new NMenuButton();
    // In the page's column, so that sideways moves keep it selected.
    button->SetLocation(Pin_Center, 512.0f, 552.0f);
    menu.AddButton(button);
    // Selects the added button, which is the last one in Buttons.
    menu.Selection = static_cast<int32_t>(menu.Buttons.count) - 1;
    const struct
    {
        const char* name;
        int32_t NDefaultVideoMenu::*setting;
        int32_t last;
        const char* shownAtZero;
    } rows[] = {
        {"Spinner_Antialias", &NDefaultVideoMenu::AntialiasSetting, 4, "< Smoothing: Off >"},
        {"Spinner_Tate", &NDefaultVideoMenu::TateSetting, 3, "< Screen Rotation: None >"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        button->Name = NHashedString(row.name);
        // Starting from 0, Left wraps to the last value: 4 for smoothing, 3 for rotation. Accept
        // steps forward from the last value back to 0, with the text rewritten.
        menu.*row.setting = 0;
        Send(&menu, MenuMsg_Left);
        EXPECT_EQ(menu.*row.setting, row.last);
        Send(&menu, MenuMsg_Accept);
        EXPECT_EQ(menu.*row.setting, 0);
        EXPECT_EQ(TextOf(button), row.shownAtZero);
    }
}

TEST_F(OptionMenuTest, VideoBrightnessButtonOpensTheBrightnessPageOnTop)
{
    NDefaultVideoMenu* const menu = Open(new NDefaultVideoMenu());
    // Index 4 is the Brightness button. Accepting it stacks the brightness page, giving two pages,
    // without marking the video page changed.
    menu->Selection = 4;
    Send(menu, MenuMsg_Accept);
    Settle();
    ASSERT_NE(dynamic_cast<NDefaultBrightnessMenu*>(mgr->TopMenu()), nullptr);
    EXPECT_EQ(mgr->MenuStack.count, 2u);
    EXPECT_FALSE(menu->bChangesMade);
}

// With nothing changed, Back closes on accept or cancel and makes no video-options call.
TEST_F(OptionMenuTest, VideoLeavesAtOnceWithoutChanges)
{
    for (const EMenuMessage code : {MenuMsg_Accept, MenuMsg_Cancel})
    {
        game->calls.clear();
        NDefaultVideoMenu* const menu = Open(new NDefaultVideoMenu());
        menu->Selection = 0;
        Send(menu, code);
        Settle();
        EXPECT_EQ(mgr->TopMenu(), nullptr) << code;
        EXPECT_TRUE(game->calls.empty()) << "nothing is applied";
    }
}

// ---- Brightness ------------------------------------------------------------------------------

TEST_F(OptionMenuTest, BrightnessStepsAreAppliedAtOnceUpToOne)
{
    game->Brightness = 0.0f;
    NDefaultBrightnessMenu menu;
    NMenuButton* const spinner = menu.Buttons[1];
    EXPECT_EQ(TextOf(spinner), "< Brightness: +0.00 >");
    menu.Selection = 1;
    for (int step = 1; step <= 20; ++step)
    {
        Send(&menu, MenuMsg_Right);
        EXPECT_NEAR(game->Brightness, 0.05f * step, 1e-5f) << step;
        EXPECT_FLOAT_EQ(game->brightnessFactor, std::pow(2.0f, -game->Brightness)) << step;
    }
    EXPECT_EQ(TextOf(spinner), "< Brightness: +1.00 >");
    // An exact equality is required here, not just nearness after twenty float steps.
    EXPECT_EQ(game->Brightness, 1.0f);
    Send(&menu, MenuMsg_Right);
    EXPECT_EQ(game->Brightness, 1.0f) << "no further right";
    EXPECT_EQ(TextOf(spinner), "< Brightness: +1.00 >");

    NDefaultBrightnessMenu down;
    down.Selection = 1;
    game->Brightness = 0.0f;
    // The page's CurrentBrightness is reset as well as the game's value, because the page steps
    // from its own copy. Seven steps left give -0.35.
    down.CurrentBrightness = 0.0f;
    for (int step = 0; step < 7; ++step)
        Send(&down, MenuMsg_Left);
    EXPECT_EQ(TextOf(down.Buttons[1]), "< Brightness: -0.35 >");
}

// From -0.9, two steps reach -0.95 and then -1.0, where the factor is 2 to the power 1, which is
// 2.
TEST_F(OptionMenuTest, BrightnessDownToMinusOneAndNoFurther)
{
    game->Brightness = -0.9f;
    NDefaultBrightnessMenu menu;
    menu.Selection = 1;
    Send(&menu, MenuMsg_Left);
    Send(&menu, MenuMsg_Left);
    EXPECT_EQ(game->Brightness, -1.0f);
    EXPECT_FLOAT_EQ(game->brightnessFactor, 2.0f);
    EXPECT_EQ(TextOf(menu.Buttons[1]), "< Brightness: -1.00 >");
}

// The callback is run so the game's factor matches 1.5 before opening. A refused Right still
// counts as a change, and a Left lands on 1.45, which is clamped to 1.0 with factor 0.5.
TEST_F(OptionMenuTest, BrightnessOutOfRangeIsShownClampedByTheFirstStepBackAndRestoredExactlyOnReject)
{
    game->Brightness = 1.5f;
    NBaseGame::ConfigCallback_Brightness();
    NDefaultBrightnessMenu* const menu = Open(new NDefaultBrightnessMenu());
    EXPECT_EQ(TextOf(menu->Buttons[1]), "< Brightness: +1.50 >");
    menu->Selection = 1;
    Send(menu, MenuMsg_Right);
    EXPECT_EQ(game->Brightness, 1.5f) << "not raised further";
    EXPECT_TRUE(menu->bChangesMade);
    Send(menu, MenuMsg_Left);
    EXPECT_EQ(game->Brightness, 1.0f) << "1.45 is out of range: clamped";
    EXPECT_FLOAT_EQ(game->brightnessFactor, 0.5f);
    EXPECT_EQ(TextOf(menu->Buttons[1]), "< Brightness: +1.00 >");
    NDefaultBrightnessMenu::OnRejectedChanges(menu);
    EXPECT_EQ(game->Brightness, 1.5f) << "the exact value read at opening";
    EXPECT_FLOAT_EQ(game->brightnessFactor, std::pow(2.0f, -1.5f));
    Settle();
    EXPECT_EQ(mgr->TopMenu(), nullptr);
}

// Accept clamps the kept value to the range -1 to 1 and applies the matching factor. A step down
// from 0.2 keeps 0.15, and refused steps from 1.5 or -3 keep 1.0 or -1.0.
TEST_F(OptionMenuTest, BrightnessAcceptKeepsTheValueWithinTheRange)
{
    const struct
    {
        const char* what;
        float stored;
        EMenuMessage move;
        float kept;
    } rows[] = {
        {"a step down", 0.2f, MenuMsg_Left, 0.15f},
        {"a refused step up from 1.5", 1.5f, MenuMsg_Right, 1.0f},
        {"a refused step down from -3", -3.0f, MenuMsg_Left, -1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        game->Brightness = row.stored;
        NDefaultBrightnessMenu* const menu = Open(new NDefaultBrightnessMenu());
        menu->Selection = 1;
        Send(menu, row.move);
        NDefaultBrightnessMenu::OnAcceptedChanges(menu);
        EXPECT_FLOAT_EQ(game->Brightness, row.kept);
        EXPECT_FLOAT_EQ(game->brightnessFactor, std::pow(2.0f, -row.kept));
        Settle();
        EXPECT_EQ(mgr->TopMenu(), nullptr);
    }
}

// Accept on the spinner neither closes nor changes anything. A sideways move with Back selected
// sets the change flag but leaves the brightness where it was.
TEST_F(OptionMenuTest, BrightnessSpinnerIgnoresAcceptAndBackCountsSidewaysMoves)
{
    game->Brightness = 0.25f;
    NDefaultBrightnessMenu* const menu = Open(new NDefaultBrightnessMenu());
    menu->Selection = 1;
    Send(menu, MenuMsg_Accept);
    Settle();
    EXPECT_EQ(mgr->TopMenu(), menu) << "accept on the spinner does nothing";
    EXPECT_FALSE(menu->bChangesMade);
    menu->Selection = 0;
    Send(menu, MenuMsg_Right);
    EXPECT_TRUE(menu->bChangesMade) << "a move while Back is selected counts";
    EXPECT_EQ(game->Brightness, 0.25f) << "but moves nothing";
}

TEST_F(OptionMenuTest, BrightnessLeavesAtOnceWithoutChanges)
{
    for (const EMenuMessage code : {MenuMsg_Accept, MenuMsg_Cancel})
    {
        NDefaultBrightnessMenu* const menu = Open(new NDefaultBrightnessMenu());
        // Cancel with the spinner selected and accept on Back both close at once when nothing has
        // changed.
        menu->Selection = code == MenuMsg_Cancel ? 1 : 0;
        Send(menu, code);
        Settle();
        EXPECT_EQ(mgr->TopMenu(), nullptr) << code;
    }
}

// Building the page adds its calibration quad to the title-screen render group while still hidden.
// Visibility then follows whether the page is on top, and closing the page removes the quad.
TEST_F(OptionMenuTest, CalibrationPictureShowsOnlyWhileThePageIsOnTop)
{
    NDefaultBrightnessMenu* const menu = new NDefaultBrightnessMenu();
    NMesh* const picture = menu->GetCalibrationQuad();
    const NRenderGroup* const group = NRenderer::GetInstance()->GetRenderGroup(game->GetDefaultTitleScreenGroupName());
    ASSERT_NE(group, nullptr);
    // Looks for the quad by pointer identity among the group's renderables.
    const auto inGroup = [&] {
        for (const NRenderableInterface* member : group->renderables)
            if (member == picture)
                return true;
        return false;
    };
    EXPECT_TRUE(inGroup());
    EXPECT_FALSE(picture->visible) << "hidden until opened";
    Open(menu);
    EXPECT_TRUE(picture->visible);
    // A recording menu pushed above the page covers it.
    Open(new RecordingMenu("Cover", nullptr));
    EXPECT_FALSE(picture->visible) << "covered";
    mgr->CloseMenu(MenuNav_Back);
    Settle();
    EXPECT_TRUE(picture->visible) << "revealed";
    mgr->CloseMenu(MenuNav_Back);
    Settle();
    EXPECT_EQ(mgr->TopMenu(), nullptr);
    EXPECT_FALSE(inGroup()) << "the closed page takes its picture along";
}

// The frame is scale times 768 times the image ratio plus 160 wide, and scale times 768 plus 128
// high. With ratio 0 the width is the 160 margin alone. An empty file name uses the game's default
// picture.
TEST_F(OptionMenuTest, CalibrationFrameFitsThePictureAndIsTheMarginAloneWithoutOne)
{
    // The content's picture is square; a missing one has no ratio.
    const struct
    {
        const char* file;
        float ratio;
    } rows[] = {{"", 1.0f}, {"no_such_calibration.dds", 0.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        game->calibrationFile = row.file;
        NDefaultBrightnessMenu menu;
        auto* const material = dynamic_cast<NCalibrationImageInterface*>(menu.GetCalibrationQuad()->material);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetImageRatio(), row.ratio);
        ASSERT_EQ(menu.Underlays.count, 2u);
        const NMenuUnderlay* const frame = menu.Underlays[1];
        const float scale = game->GetDefaultCalibrationScale();
        // For example, with ratio 1 the width is 768 times scale plus 160. With ratio 0 it is
        // exactly 160.
        EXPECT_FLOAT_EQ(frame->width, scale * 768.0f * row.ratio + 160.0f);
        EXPECT_FLOAT_EQ(frame->height, scale * 768.0f + 128.0f);
        EXPECT_FLOAT_EQ(frame->y, 384.0f - game->GetDefaultCalibrationOffset() * 384.0f);
        EXPECT_FLOAT_EQ(frame->x, 512.0f);
        // Without a picture the quad is placed with no width: x scales to 0.
        const NMat4 placement = NDefaultCalibrationMaterial::Placement(material->GetImageRatio(), 4.0f / 3.0f, 0.0f,
                                                                        scale, game->GetDefaultCalibrationOffset());
        EXPECT_EQ(placement.m[0] == 0.0f, row.ratio == 0.0f);
        for (const float element : placement.m)
            EXPECT_TRUE(std::isfinite(element));
    }
}

// ---- Leaving through the confirmation ---------------------------------------------------------

// A page as the confirm-changes flow sees it: how it is made, one change of
// it, and whether that change has been stored (and applied).
struct Page
{
    // A label for SCOPED_TRACE only.
    const char* name;
    // The question text the confirmation is expected to show.
    const char* question;
    // Builds the page through the game's own factory.
    std::function<NGameMenu*(OptionsGame&)> make;
    // Sets a known starting state before the page is built.
    std::function<void(OptionsGame&)> prepare;
    // True once the change has been stored, and for video applied.
    std::function<bool(OptionsGame&)> stored;
    // What the change left in force before the question is answered.
    std::function<bool(OptionsGame&)> pending;
};

// Each page is changed by one Right on Selection 1. Audio goes from 0.5 to 0.55, video from
// 1280x720 to 1920x1080, and brightness from 0 to 0.05.
std::vector<Page> Pages()
{
    return {
        {"audio", "Keep the new volumes?", [](OptionsGame& g) { return g.GetAudioMenu(); },
         [](OptionsGame& g) { g.MasterVolume = 0.5f; },
         [](OptionsGame& g) { return std::fabs(g.MasterVolume - 0.55f) < 1e-6f; },
         [](OptionsGame& g) { return g.MasterVolume == 0.5f; }},
        {"video", "Apply the new video settings?", [](OptionsGame& g) { return g.GetVideoMenu(); },
         [](OptionsGame& g) {
             SetModes(g, {{1280, 720}, {1920, 1080}});
             SetWindowed(g, 1280, 720);
             g.calls.clear();
         },
         [](OptionsGame& g) { return g.calls.size() == 1 && g.calls[0].width == 1920; },
         [](OptionsGame& g) { return g.calls.empty() && g.WidthWindowed == 1280; }},
        // Brightness is applied at each step, so the pending value is in force.
        {"brightness", "Keep the new brightness?", [](OptionsGame& g) { return g.GetBrightnessMenu(); },
         [](OptionsGame& g) { g.Brightness = 0.0f; }, [](OptionsGame& g) { return g.Brightness == 0.05f; },
         [](OptionsGame& g) { return g.Brightness == 0.05f; }},
    };
}

// Yes (0) stores and closes both. No (1) closes both without storing. Cancel (2) and the cancel
// key close only the question and keep the pending change.
TEST_F(OptionMenuTest, LeavingWithChangesAsksAndEachAnswerDoesItsPart)
{
    // The answer chosen in the question, and what follows: the page still
    // open, and whether the change is stored.
    const struct
    {
        const char* answer;
        int selection; // -1: the cancel key
        bool pageStays;
        bool stored; // when the page has closed
    } answers[] = {
        {"Yes", 0, false, true},
        {"No", 1, false, false},
        {"Cancel", 2, true, false},
        {"the cancel key", -1, true, false},
    };
    for (const Page& page : Pages())
        for (const auto& answer : answers)
        {
            SCOPED_TRACE(std::string(page.name) + ", " + answer.answer);
            // prepare runs before each answer, so every row starts from the same stored values
            // even after an earlier row stored its change.
            page.prepare(*game);
            NGameMenu* const menu = Open(page.make(*game));
            ASSERT_NE(menu, nullptr);
            // Selection 1 is the first spinner on every page.
            menu->Selection = 1;
            Send(menu, MenuMsg_Right);
            // Leaving by cancel asks; nothing is stored yet.
            Send(menu, MenuMsg_Cancel);
            Settle();
            auto* const question = dynamic_cast<NDefaultConfirmationMenu*>(mgr->TopMenu());
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(TextOf(question->QuestionLabel), page.question);
            EXPECT_EQ(question->UserMenu, menu);
            EXPECT_EQ(question->Selection, 2) << "Cancel is offered and selected first";
            EXPECT_TRUE(page.pending(*game));

            if (answer.selection < 0)
                mgr->MessageInputHandler(MenuMsg_Cancel, nullptr);
            else
            {
                question->Selection = answer.selection;
                mgr->MessageInputHandler(MenuMsg_Accept, nullptr);
            }
            Settle();
            if (!answer.pageStays)
            {
                EXPECT_EQ(page.stored(*game), answer.stored);
                EXPECT_EQ(mgr->TopMenu(), nullptr) << "the question and the page close together";
                continue;
            }
            ASSERT_EQ(mgr->TopMenu(), menu);
            EXPECT_TRUE(page.pending(*game)) << "the pending change is kept";
            // Leaving again (by Back) asks again.
            menu->Selection = 0;
            Send(menu, MenuMsg_Accept);
            Settle();
            EXPECT_NE(dynamic_cast<NDefaultConfirmationMenu*>(mgr->TopMenu()), nullptr);
            mgr->CloseAll(MenuNav_Back);
            Settle();
        }
}

// Five steps from -0.4 give -0.15. Answering No (selection 1) puts back the value read at opening
// and its factor, 2 to the power 0.4.
TEST_F(OptionMenuTest, RejectedBrightnessComesBackToTheValueReadAtOpening)
{
    game->Brightness = -0.4f;
    NDefaultBrightnessMenu* const page = Open(new NDefaultBrightnessMenu());
    page->Selection = 1;
    for (int i = 0; i < 5; ++i)
        Send(page, MenuMsg_Right);
    EXPECT_NEAR(game->Brightness, -0.15f, 1e-5f);
    Send(page, MenuMsg_Cancel);
    Settle();
    ASSERT_NE(dynamic_cast<NDefaultConfirmationMenu*>(mgr->TopMenu()), nullptr);
    EXPECT_FALSE(page->GetCalibrationQuad()->visible) << "the question covers the picture";
    EXPECT_NEAR(game->Brightness, -0.15f, 1e-5f) << "the live value stays while asked";
    // Selection 1 on the question is No.
    mgr->TopMenu()->Selection = 1;
    mgr->MessageInputHandler(MenuMsg_Accept, nullptr);
    Settle();
    EXPECT_EQ(game->Brightness, -0.4f);
    EXPECT_FLOAT_EQ(game->brightnessFactor, std::pow(2.0f, 0.4f));
}

TEST_F(OptionMenuTest, TheApplicationsFactoriesMakeTheStockPages)
{
    // Each factory returns a newly built page, owned here by unique_ptr.
    const std::unique_ptr<NGameMenu> audio(game->GetAudioMenu());
    const std::unique_ptr<NGameMenu> video(game->GetVideoMenu());
    const std::unique_ptr<NGameMenu> brightness(game->GetBrightnessMenu());
    EXPECT_NE(dynamic_cast<NDefaultAudioMenu*>(audio.get()), nullptr);
    EXPECT_NE(dynamic_cast<NDefaultVideoMenu*>(video.get()), nullptr);
    EXPECT_NE(dynamic_cast<NDefaultBrightnessMenu*>(brightness.get()), nullptr);
}

// ---- Layout and texts ------------------------------------------------------------------------

TEST_F(OptionMenuTest, PagesLayOutTheirButtonsAndPanels)
{
    // Kind is 1 on every spinner row and 0 on the other buttons.
    struct Row
    {
        const char* name;
        float x, y;
        int kind;
    };
    // An ASSERT inside this lambda returns from the lambda only, so the checks for the other pages
    // still run.
    const auto check = [](const NGameMenu& menu, const std::vector<Row>& rows) {
        ASSERT_EQ(menu.Buttons.count, rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            SCOPED_TRACE(i);
            const NMenuButton* const button = menu.Buttons[uint32_t(i)];
            // A button with no name is compared as the empty string.
            EXPECT_STREQ(button->Name == gNullStr ? "" : button->Name.getString(), rows[i].name);
            EXPECT_EQ(button->x, rows[i].x);
            EXPECT_EQ(button->y, rows[i].y);
            EXPECT_EQ(button->Kind, rows[i].kind);
            EXPECT_EQ(button->Pin, Pin_Center);
        }
        // All three pages set SuppressCancelClose. The tests above show cancel being handled by
        // the page, which either closes at once or asks.
        EXPECT_TRUE(menu.SuppressCancelClose);
    };
    NDefaultAudioMenu audio;
    check(audio, {{"", 512, 576, 0},
                  {"Spinner_MasterVolume", 512, 256, 1},
                  {"Spinner_SFX", 512, 320, 1},
                  {"Spinner_BGM", 512, 384, 1}});
    NDefaultVideoMenu video;
    check(video, {{"Back", 512, 496, 0},
                  {"Spinner_AvailRes", 512, 272, 1},
                  {"Spinner_Windowing", 512, 328, 1},
                  {"Spinner_VSync", 512, 384, 1},
                  {"Brightness", 512, 440, 0}});
    NDefaultBrightnessMenu brightness;
    // The brightness page keeps Back at index 0 but places it below the spinner, at y 672 against
    // 608.
    check(brightness, {{"", 512, 672, 0}, {"Spinner_Brightness", 512, 608, 1}});
    // Without a font the buttons measure nothing: the option pages widen
    // their panel to 960, the brightness page keeps its own.
    ASSERT_EQ(audio.Underlays.count, 1u);
    EXPECT_EQ(audio.Underlays[0]->width, 960.0f);
    ASSERT_EQ(video.Underlays.count, 1u);
    EXPECT_EQ(video.Underlays[0]->width, 960.0f);
    EXPECT_EQ(brightness.Underlays[0]->width, 160.0f);
}

// A result containing "not found" is counted as a missing key in the section.
TEST_F(OptionMenuTest, EveryTextThePagesLookUpIsInTheStringTable)
{
    const struct
    {
        const char* section;
        std::vector<const char*> keys;
    } rows[] = {
        {"AudioMenu", {"Back", "MasterVolume", "VolumeSFX", "VolumeBGM", "ConfirmChanges"}},
        {"VideoMenu", {"Back",        "Resolution",  "Windowing",   "Windowing0",  "Windowing1", "VSync",
                       "On",          "Off",         "Brightness",  "Antialias",   "Antialias0", "Antialias1",
                       "Antialias2",  "Antialias3",  "Antialias4",  "Tate",        "TateNone",   "TateRight",
                       "Tate180",     "TateLeft",    "ConfirmChanges"}},
        {"BrightnessMenu", {"Back", "Brightness", "ConfirmChanges"}},
    };
    for (const auto& row : rows)
        for (const char* key : row.keys)
        {
            // The table added in SetUp as "Menus.txt" is looked up by the file name "Menus".
            const NString text = NLocMgr::GetInstance()->GetString(NHashedString("Menus"), NHashedString(row.section),
                                                                   NHashedString(key));
            EXPECT_EQ(strstr(text.c_str(), "not found"), nullptr) << row.section << " " << key;
            EXPECT_EQ(strchr(text.c_str(), '%'), nullptr) << "texts go in as arguments: " << key;
        }
}
} // namespace
