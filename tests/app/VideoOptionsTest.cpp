// The video options without a window: the game resolution, the menu mapping,
// the letterboxed final viewport and the mouse mapping as plain arithmetic,
// then the application object's preferences and callbacks that drive them.

#include "app/NBaseGame.h"
#include "app/NVideoGeometry.h"
#include "app/RegisteredGameTest.h"

#include "content/NLocMgr.h"
#include "input/NControlConfig.h"
#include "input/NInputHandler.h"
#include "render/NCamera.h"


#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Tolerance for the geometry fields; the pixel offsets use 1e-3 instead.
constexpr float Tolerance = 1e-5f;

// Formats a size for trace labels, as in "1920 x 1080".
std::string Size(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}
} // namespace

// ---- Arithmetic --------------------------------------------------------------------------

TEST(VideoGeometry, TheGameResolutionFromTheModeTurnRatioAndPixelSize)
{
    // The ratio is applied after the turn. For tate 1 with 4:3 the sides become 1080 x 1920, and
    // 1920 * 4/3 is over 1080, so the width 1080 stays and the height is 1080 / (4/3) = 810. Pixel
    // size 2 then halves the 1728 x 1080 case to 864 x 540.
    const struct
    {
        int width, height, tate;
        float fixedAspect, pixelSize;
        int gameWidth, gameHeight;
    } cases[] = {
        {1920, 1080, 0, 0.0f, 1.0f, 1920, 1080},
        {1920, 1080, 1, 0.0f, 1.0f, 1080, 1920}, // a quarter turn swaps the game's sides only
        {1920, 1080, 2, 0.0f, 1.0f, 1920, 1080},
        {1920, 1080, 3, 0.0f, 1.0f, 1080, 1920},
        {1920, 1080, 0, 1.6f, 1.0f, 1728, 1080}, // narrower than the mode: the height stays
        {1920, 1080, 0, 1.6f, 2.0f, 864, 540},
        {1280, 1024, 0, 2.0f, 1.0f, 1280, 640},  // wider than the mode: the width stays
        {1000, 1000, 0, 1.5f, 1.0f, 1000, 667},  // 666.67 rounds to the nearest
        {1000, 1000, 0, 0.0f, 3.0f, 333, 333},   // division truncates
        {1920, 1080, 0, 0.0f, 0.25f, 1920, 1080}, // below 1 counts as 1
        {1920, 1080, 1, 4.0f / 3.0f, 1.0f, 1080, 810},
        {1920, 1080, 0, -2.0f, 1.0f, 1920, 1080}, // a ratio below 0 is none
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(Size(row.width, row.height) + " tate " + std::to_string(row.tate) + " ratio " +
                     std::to_string(row.fixedAspect) + " pixel " + std::to_string(row.pixelSize));
        const NGameResolution got =
            ComputeGameResolution(row.width, row.height, row.tate, row.fixedAspect, row.pixelSize);
        EXPECT_EQ(got.backBufferWidth, row.width);
        EXPECT_EQ(got.backBufferHeight, row.height);
        EXPECT_EQ(got.gameWidth, row.gameWidth);
        EXPECT_EQ(got.gameHeight, row.gameHeight);
        EXPECT_FLOAT_EQ(got.gameAspect, static_cast<float>(row.gameWidth) / static_cast<float>(row.gameHeight));
    }
    // A mode of 0 x 0 gives an aspect of 0 instead of a division by zero.
    EXPECT_EQ(ComputeGameResolution(0, 0, 0, 1.5f, 1.0f).gameAspect, 0.0f);
}

TEST(VideoGeometry, TheMenuMappingOfWideAndTallGames)
{
    // The 4:3 area of a tall mode is width * 3/4 high. For 1280 that is 960, leaving 64 rows:
    // borderY is 64/1024 = 0.0625, offsetY is minus half of the rows (-32), and the scale is
    // 1024/1280 = 0.8. The wide rows mirror this on the x axis: 1920 - 1440 = 480 gives 0.25 and
    // -240.
    const struct
    {
        int width, height;
        NMenuMapping menu;
    } cases[] = {
        // Tall (5:4): bars above and below the 4:3 area, 960 of 1024 rows inside it.
        {1280, 1024, {1.0f / 512.0f, 1.25f / 512.0f, 0.0f, 0.0625f, 0.8f, 0.8f, 0.0f, -32.0f}},
        // Wide (16:9): 1440 of 1920 columns inside the 4:3 area.
        {1920, 1080, {1.0f / (384.0f * 16.0f / 9.0f), 1.0f / 384.0f, 0.25f, 0.0f, 768.0f / 1080.0f, 768.0f / 1080.0f,
                      -240.0f, 0.0f}},
        // Exactly 4:3 counts as wide, without bars.
        {1024, 768, {1.0f / 512.0f, 1.0f / 384.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f}},
        // A turned 16:9 game is tall.
        {1080, 1920, {1.0f / 512.0f, 0.5625f / 512.0f, 0.0f, 1.0f - 810.0f / 1920.0f, 1024.0f / 1080.0f,
                      1024.0f / 1080.0f, 0.0f, -555.0f}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(Size(row.width, row.height));
        const NMenuMapping got = ComputeMenuMapping(row.width, row.height);
        EXPECT_NEAR(got.pixelWidth, row.menu.pixelWidth, Tolerance);
        EXPECT_NEAR(got.pixelHeight, row.menu.pixelHeight, Tolerance);
        EXPECT_NEAR(got.borderX, row.menu.borderX, Tolerance);
        EXPECT_NEAR(got.borderY, row.menu.borderY, Tolerance);
        EXPECT_NEAR(got.scaleX, row.menu.scaleX, Tolerance);
        EXPECT_NEAR(got.scaleY, row.menu.scaleY, Tolerance);
        EXPECT_NEAR(got.offsetX, row.menu.offsetX, 1e-3f);
        EXPECT_NEAR(got.offsetY, row.menu.offsetY, 1e-3f);
    }
}

TEST(VideoGeometry, TheFinalViewportLetterboxesThePicture)
{
    // Turned 4:3 on 16:9: the game's 0.75 aspect gives 1080 * 0.75 = 810 of 1920 columns
    // (0.421875), centred at (1 - 0.421875) / 2. In the half-turn row the fixed 4:3 wins over a
    // game aspect of 1.
    const struct
    {
        const char* what;
        float fixedAspect, gameAspect;
        int tate, width, height;
        float x, y, w, h;
    } cases[] = {
        {"no fixed ratio, the game as the buffer", 0.0f, 1920.0f / 1080.0f, 0, 1920, 1080, 0, 0, 1, 1},
        {"4:3 on 16:9: bars left and right", 4.0f / 3.0f, 1.5f, 0, 1920, 1080, 0.125f, 0, 0.75f, 1},
        {"a turned 9:16 game fills 16:9", 0.0f, 1080.0f / 1920.0f, 1, 1920, 1080, 0, 0, 1, 1},
        {"4:3 turned on 16:9", 4.0f / 3.0f, 0.75f, 1, 1920, 1080, 0.2890625f, 0, 0.421875f, 1},
        {"16:9 on 4:3: bars above and below", 16.0f / 9.0f, 1.0f, 0, 1024, 768, 0, 0.125f, 1, 0.75f},
        {"the game's own ratio when none is fixed", 0.0f, 4.0f / 3.0f, 0, 1920, 1080, 0.125f, 0, 0.75f, 1},
        {"half a turn changes nothing", 4.0f / 3.0f, 1.0f, 2, 1920, 1080, 0.125f, 0, 0.75f, 1},
        {"no buffer yet", 4.0f / 3.0f, 1.0f, 0, 0, 0, 0, 0, 1, 1},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        const NRenderViewport got =
            ComputeFinalViewport(row.fixedAspect, row.gameAspect, row.tate, row.width, row.height);
        EXPECT_NEAR(got.x, row.x, Tolerance);
        EXPECT_NEAR(got.y, row.y, Tolerance);
        EXPECT_NEAR(got.width, row.w, Tolerance);
        EXPECT_NEAR(got.height, row.h, Tolerance);
        // The picture is always centred inside the buffer, never offset out of it.
        EXPECT_GE(got.x, 0.0f);
        EXPECT_GE(got.y, 0.0f);
    }
}

TEST(VideoGeometry, TheMouseInGamePixels)
{
    // A quarter-turned 1080 x 1920 game on a 1920 x 1080 buffer.
    NMouseMapping turned;
    turned.backBufferWidth = 1920;
    turned.backBufferHeight = 1080;
    turned.tate = 1;
    turned.gameWidth = 1080;
    turned.gameHeight = 1920;
    // No turn, with two buffer pixels to each game pixel, so 1920 x 1080 maps to 960 x 540.
    NMouseMapping pixels = turned;
    pixels.tate = 0;
    pixels.pixelSize = 2.0f;
    pixels.gameWidth = 960;
    pixels.gameHeight = 540;
    // Window points in desktop pixels (2560 x 1440) scale down by half to a 1280 x 720 buffer.
    NMouseMapping stretched = turned;
    stretched.tate = 0;
    stretched.stretched = true;
    stretched.desktopWidth = 2560;
    stretched.desktopHeight = 1440;
    stretched.backBufferWidth = 1280;
    stretched.backBufferHeight = 720;
    stretched.gameWidth = 1280;
    stretched.gameHeight = 720;

    const struct
    {
        const char* what;
        // Held by reference; the three mappings above outlive the table.
        const NMouseMapping& mapping;
        float x, y;
        bool normalised;
        float gameX, gameY;
    } cases[] = {
        {"the window centre is the turned game's centre", turned, 960, 540, false, 540, 960},
        {"the same, normalised", turned, 960, 540, true, 0, 0},
        {"a quarter turn: right of the centre is above it", turned, 1060, 540, false, 540, 860},
        {"two screen pixels to one game pixel", pixels, 0, 0, false, 0, 0},
        {"the far corner at that pixel size", pixels, 1920, 1080, false, 960, 540},
        {"the top-left corner normalised", pixels, 0, 0, true, -1, 1},
        {"desktop pixels scaled to the buffer", stretched, 2560, 1440, false, 1280, 720},
        {"the desktop centre", stretched, 1280, 720, false, 640, 360},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        const NVec2 got = MapWindowPointToGame(row.x, row.y, row.mapping, row.normalised);
        EXPECT_NEAR(got.x, row.gameX, 1e-3f);
        EXPECT_NEAR(got.y, row.gameY, 1e-3f);
    }
}

// ---- The application object's preferences -----------------------------------------------------

namespace
{
class VideoOptionsTest : public RegisteredGameTest<NBaseGame>
{
protected:
    void Windowed(int width, int height)
    {
        // The last two arguments are FXAA and tate, both 0 here.
        game.SetAllVideoOptions(width, height, true, false, true, true, 0, 0);
    }

};
} // namespace

TEST_F(VideoOptionsTest, TheDefaultsAreTheDesktopInFullscreenOnTheDesktop)
{
    EXPECT_TRUE(game.Fullscreen);
    EXPECT_TRUE(game.FullscreenWindowed);
    EXPECT_EQ(game.WidthWindowed, 1024);
    EXPECT_EQ(game.HeightWindowed, 768);
    EXPECT_EQ(game.backBufferWidth, 1920);
    EXPECT_EQ(game.gameHeight, 1080);
    EXPECT_TRUE(game.EffectivelyFullscreenWindowed());
    EXPECT_FLOAT_EQ(game.brightnessFactor, 1.0f);
}

TEST_F(VideoOptionsTest, ASizeIsStoredAsTheCurrentModesSize)
{
    Windowed(800, 600);
    EXPECT_FALSE(game.Fullscreen);
    EXPECT_EQ(game.WidthWindowed, 800);
    EXPECT_EQ(game.HeightWindowed, 600);
    // The windowed size and the fullscreen size are separate fields; setting one leaves the other.
    EXPECT_EQ(game.WidthFullscreen, 1920) << "the fullscreen size is kept for later";
    EXPECT_EQ(game.gameWidth, 800);
    EXPECT_FALSE(game.EffectivelyFullscreenWindowed());

    // Windowed at exactly the desktop size is fullscreen on the desktop.
    game.WidthFullscreen = 1280;
    game.HeightFullscreen = 720;
    // A windowed size equal to the 1920 x 1080 desktop switches Fullscreen on, is stored as the
    // fullscreen size, and leaves the windowed 800 alone.
    Windowed(1920, 1080);
    EXPECT_TRUE(game.Fullscreen);
    EXPECT_EQ(game.WidthFullscreen, 1920);
    EXPECT_EQ(game.HeightFullscreen, 1080);
    EXPECT_EQ(game.WidthWindowed, 800);

    // A size of nothing (a minimised window) keeps the last one.
    Windowed(800, 600);
    // 0 x 0 keeps 800 x 600 both as the stored size and as the game size.
    Windowed(0, 0);
    EXPECT_EQ(game.WidthWindowed, 800);
    EXPECT_EQ(game.gameWidth, 800);
}

TEST_F(VideoOptionsTest, OutOfRangeOptionsAreBroughtIntoRange)
{
    const struct
    {
        int fxaa, tate, storedFxaa, storedTate;
    } cases[] = {{-3, -1, 0, 0}, {9, 4, 4, 0}, {2, 3, 2, 3}, {4, 0, 4, 0}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.fxaa) + " / " + std::to_string(row.tate));
        game.SetAllVideoOptions(1280, 720, false, false, false, false, row.fxaa, row.tate);
        EXPECT_EQ(game.FXAA, row.storedFxaa);
        EXPECT_EQ(game.Tate, row.storedTate);
    }
    // A tate of 7 from the preferences also becomes 0.
    Set("Video", "Tate", "7");
    EXPECT_EQ(game.Tate, 0);
    Set("Video", "Tate", "1");
    EXPECT_EQ(game.Tate, 1);
    // Turning 1280 x 720 makes the game 720 wide.
    EXPECT_EQ(game.gameWidth, 720) << "the callback applies the turn";
    Set("Video", "PixelSize", "0.25");
    EXPECT_FLOAT_EQ(game.PixelSize, 1.0f);
    // 1280 x 720 turned and halved gives 360 x 640.
    Set("Video", "PixelSize", "2");
    EXPECT_EQ(game.gameWidth, 360);
    EXPECT_EQ(game.gameHeight, 640);
}

TEST_F(VideoOptionsTest, TheCallbacksRecomputeTheGameAndTheMenus)
{
    Windowed(1280, 1024);
    EXPECT_NEAR(game.menuBorderY, 0.0625f, Tolerance);
    EXPECT_NEAR(game.menuOffsetY, -32.0f, Tolerance);
    EXPECT_EQ(game.menuBorderX, 0.0f);
    // The screen-space materials read the same mapping through the core.
    const NCore& core = game;
    EXPECT_EQ(core.GetGameWidth(), 1280);
    EXPECT_NEAR(core.GetMenuBorderY(), 0.0625f, Tolerance);
    EXPECT_NEAR(core.GetMenuPixelWidth(), 1.0f / 512.0f, Tolerance);
    EXPECT_NEAR(core.GetMenuPixelHeight(), 1.25f / 512.0f, Tolerance);

    // A ratio of 2 on 1280 x 1024 gives 1280 x 640. In 640 rows the 4:3 area is 853.3 wide, so the
    // mapping switches to side bars.
    Set("Video", "FixedAspectRatio", "2");
    EXPECT_EQ(game.gameWidth, 1280);
    EXPECT_EQ(game.gameHeight, 640);
    EXPECT_NEAR(game.menuBorderX, 1.0f - (4.0f * 640.0f / 3.0f) / 1280.0f, Tolerance);
    EXPECT_EQ(game.menuBorderY, 0.0f);
    EXPECT_EQ(game.backBufferHeight, 1024) << "the back buffer is the window's";

    Set("Video", "Fullscreen", "1");
    // Fullscreen takes the 1920 x 1080 desktop as the buffer, and the ratio of 2 then gives 960
    // rows.
    EXPECT_EQ(game.backBufferWidth, 1920);
    EXPECT_EQ(game.gameHeight, 960);
}

TEST_F(VideoOptionsTest, BrightnessAndMouseSpeed)
{
    const struct
    {
        const char* value;
        float factor;
    } brightness[] = {{"0", 1.0f}, {"1", 0.5f}, {"-1", 2.0f}, {"2", 0.25f}};
    for (const auto& row : brightness)
    {
        Set("Video", "Brightness", row.value);
        EXPECT_FLOAT_EQ(game.brightnessFactor, row.factor) << row.value;
    }
    const struct
    {
        const char* value;
        float scale;
    } mouse[] = {{"0", 1.0f}, {"1", 2.0f}, {"-1", 0.5f}, {"-3", 0.25f}, {"3", 4.0f}};
    for (const auto& row : mouse)
    {
        Set("Input", "MouseScalar", row.value);
        EXPECT_FLOAT_EQ(NInputHandler::GetInstance()->mouseScalar, row.scale) << row.value;
    }
}

TEST_F(VideoOptionsTest, NonFiniteFloatsFromTheFileAreTheirDefaults)
{
    // The preferences file is the player's to edit; each of these would reach
    // a float-to-integer conversion.
    std::filesystem::create_directories(user.DataHome());
    const std::filesystem::path file = std::filesystem::path(user.DataHome()) / "Config.ini";
    // FOV is written before any section heading; the later Set calls reach it with an empty
    // section. 1e39 is beyond float range.
    std::ofstream(file) << "FOV: nan\r\n[Video]\r\nFixedAspectRatio: inf\r\nPixelSize: NAN\r\n"
                           "Brightness: -inf\r\nBackgroundColor: 0.5,nan,0,1\r\n[Input]\r\nMouseScalar: 1e39\r\n";
    // A non-default value of 7 makes each reset to its default visible.
    game.FOV = game.FixedAspectRatio = game.PixelSize = game.Brightness = game.MouseScalar = 7.0f;
    ASSERT_TRUE(NBaseGame::PrefsFile.LoadConfigFile(file.c_str()));
    EXPECT_EQ(game.FOV, 75.0f);
    EXPECT_EQ(game.FixedAspectRatio, 0.0f);
    EXPECT_EQ(game.PixelSize, 1.0f);
    EXPECT_EQ(game.Brightness, 0.0f);
    EXPECT_EQ(game.MouseScalar, 0.0f);
    EXPECT_EQ(game.BackgroundColor.y, 0.0f);
    EXPECT_EQ(game.BackgroundColor.w, 1.0f);
    EXPECT_FLOAT_EQ(game.brightnessFactor, 1.0f);
    // With the ratio back at 0 and the pixel size at 1, the game keeps the desktop size.
    EXPECT_EQ(game.gameWidth, 1920);
    EXPECT_EQ(game.gameHeight, 1080);

    // Finite values still go through as written.
    Set("Video", "FixedAspectRatio", "1.6");
    EXPECT_FLOAT_EQ(game.FixedAspectRatio, 1.6f);
    // 1080 * 1.6 = 1728 is within 1920, so the height stays.
    EXPECT_EQ(game.gameWidth, 1728);
}

TEST_F(VideoOptionsTest, WindowSidesAndVolumesFromTheFileStayInRangeAndAreReported)
{
    std::filesystem::create_directories(user.DataHome());
    const std::filesystem::path file = std::filesystem::path(user.DataHome()) / "Config.ini";
    // -2147483648 is the lowest int. The volumes are held to 0..1.
    std::ofstream(file) << "[Video]\r\nWidthWindowed: -2147483648\r\nHeightWindowed: 99999\r\n"
                           "[Audio]\r\nMasterVolume: -5\r\nMusicVolume: 3\r\nSoundVolume: 0.5\r\n";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(NBaseGame::PrefsFile.LoadConfigFile(file.c_str()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.WidthWindowed, MinDisplaySide);
    EXPECT_EQ(game.HeightWindowed, MaxDisplaySide);
    EXPECT_EQ(game.MasterVolume, 0.0f);
    EXPECT_EQ(game.MusicVolume, 1.0f);
    EXPECT_EQ(game.SoundVolume, 0.5f);
    // Each clamped entry is reported on stderr with its line as written. The in-range SoundVolume
    // is not reported.
    for (const char* entry : {"WidthWindowed: -2147483648\" is out of range", "HeightWindowed: 99999\" is out of range",
                              "MasterVolume: -5\" is out of range", "MusicVolume: 3\" is out of range"})
        EXPECT_NE(said.find(entry), std::string::npos) << entry << " in " << said;
    EXPECT_EQ(said.find("SoundVolume"), std::string::npos) << said;
}

TEST_F(VideoOptionsTest, TheLanguageIsOnePlainFolderNameSpelledAsTyped)
{
    // The name table holds the name in another case first.
    const NHashedString lowerCase("german");
    Set("", "Language", "German");
    EXPECT_STREQ(game.Language.getString(), "German");
    EXPECT_STREQ(NLocMgr::GetInstance()->LanguageName.c_str(), "German");

    // Separators, a parent reference and a tab are refused, and both the loaded language and the
    // preference keep their old values.
    for (const char* bad : {"../x", "a/b", "..", "a\\b", "a\tb"})
    {
        SCOPED_TRACE(bad);
        Set("", "Language", bad);
        EXPECT_STREQ(NLocMgr::GetInstance()->LanguageName.c_str(), "German") << "the current language stays";
        EXPECT_STREQ(game.Language.getString(), "German") << "and so does the preference that names it";
    }

    // This spelling turns on the localisation test mode.
    Set("", "Language", "XxX");
    EXPECT_TRUE(NLocMgr::GetInstance()->bTestLocMode);
    Set("", "Language", "../x");
    EXPECT_TRUE(NLocMgr::GetInstance()->bTestLocMode);
    // A refused name keeps the test mode. The stored name matches "xxx" because names are compared
    // without regard to letter case.
    EXPECT_EQ(game.Language, NHashedString("xxx"));
    // An empty name leaves both the test mode and any language off.
    Set("", "Language", "");
    EXPECT_FALSE(NLocMgr::GetInstance()->bTestLocMode);
    EXPECT_FALSE(NLocMgr::GetInstance()->bHasLanguage);
}

TEST_F(VideoOptionsTest, TheCursorIsShownOnlyForKeyboardAndMouseWhileTheGameWantsIt)
{
    const struct
    {
        EHighLevelDevice device;
        bool edit, visible;
    } cases[] = {
        {HighLevelDevice_KeyboardMouse, false, false},
        {HighLevelDevice_KeyboardMouse, true, true},
        {HighLevelDevice_GameController, true, false},
        {HighLevelDevice_Joystick, true, false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.device) + (row.edit ? " in edit mode" : ""));
        NControlConfig::GetInstance()->SetPrimaryDevice(row.device);
        NInputHandler::GetInstance();
        game.editMode = row.edit;
        // -1 marks the fields as untouched, so it is visible whether the devices were told
        // anything.
        input.cursorShown = input.relativeMode = -1;
        // true forces the devices to be told even when nothing changed.
        game.TryCooperativeLevelChange(true);
        EXPECT_EQ(game.bCursorVisible, row.visible);
        EXPECT_EQ(input.cursorShown, row.visible ? 1 : 0);
        EXPECT_EQ(input.relativeMode, row.visible ? 0 : 1);

        // Without a change and without force the devices hear nothing.
        input.cursorShown = -1;
        game.TryCooperativeLevelChange(false);
        EXPECT_EQ(input.cursorShown, -1);
    }
    // A change of device runs the rules again.
    game.editMode = true;
    NControlConfig::GetInstance()->SetPrimaryDevice(HighLevelDevice_KeyboardMouse);
    // A change of device runs the cursor rules again without a forced call.
    game.OnPrimaryDeviceChanged(HighLevelDevice_Joystick, HighLevelDevice_KeyboardMouse);
    EXPECT_TRUE(game.bCursorVisible);
    EXPECT_EQ(input.cursorShown, 1);
}

TEST_F(VideoOptionsTest, TheFieldOfViewReachesTheEngineCamera)
{
    Windowed(800, 600);
    game.LoadEngineAssets();
    NCamera* const camera = game.GetCamera();
    ASSERT_NE(camera, nullptr);
    // The lens size is stored in radians: 75 degrees times pi/180. The aspect follows the 800 x
    // 600 window.
    EXPECT_NEAR(camera->getLensSize(), 75.0f * 0.017453292f, Tolerance);
    EXPECT_NEAR(camera->getAspectRatio(), 800.0f / 600.0f, Tolerance);
    Set("", "FOV", "90");
    EXPECT_NEAR(camera->getLensSize(), 90.0f * 0.017453292f, Tolerance);
    game.UnloadEngineAssets();
    EXPECT_EQ(game.GetCamera(), nullptr);
    // Without a camera the value is still stored.
    Set("", "FOV", "60"); // no camera: nothing to tell
    EXPECT_EQ(game.FOV, 60.0f);
}
