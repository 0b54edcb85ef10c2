// Splash cinematics: their fades, logo scale and camera flight as numbers, and
// what they open when they end, run through the frame loop on a hand-stepped
// clock without a renderer. The stinger comes from the built content folder.

#include "app/NDefaultSplashCinematic.h"
#include "app/NZRBIntroSplash.h"
#include "app/NZRBIntroSplashShiny.h"
#include "app/NZRBMaterial.h"

#include "audio/NSound.h"

#include "SubroutineTestSupport.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The hooks called on the application, in order, as short strings; SetUp clears it.
std::vector<std::string> Calls;
// Stands for a title menu: only ever compared, never used.
int TitleMenuObject = 0;
// Its address is what GetTitleScreenMenu hands out while hasTitle is set, so RecordOpenedMenu can
// tell that menu from any other.
NGameMenu* const TitleMenu = reinterpret_cast<NGameMenu*>(&TitleMenuObject);

// Installed in SetUp as the splash's title-menu opener, it records whether the menu it is given is
// the one GetTitleScreenMenu handed out.
void RecordOpenedMenu(NGameMenu* menu) { Calls.push_back(menu == TitleMenu ? "title opened" : "other opened"); }

class SplashGame : public NBaseGame
{
public:
    using NBaseGame::AllocateRings;
    // Records the request, adding "(true)" when the flag is set, and returns the title menu
    // pointer, or null when hasTitle is false, so a splash can end with nothing to open.
    NGameMenu* GetTitleScreenMenu(bool flag) override
    {
        Calls.push_back(flag ? "title asked (true)" : "title asked");
        return hasTitle ? TitleMenu : nullptr;
    }
    // Returning true reports a successful start; the note lets the quick-start test see that the
    // game began.
    bool OnNewGameStart() override
    {
        Calls.push_back("new game");
        return true;
    }
    void ToggleDynamicEntityVisibility(bool) override {}
    // A case clears it to play an application without a title menu.
    bool hasTitle = true;
};

class SplashTest : public SubroutineFrameTest<SplashGame>
{
protected:
    void SetUp() override
    {
        SubroutineFrameTest::SetUp();
        Calls.clear();
        // Title-menu openings in every test of the fixture are recorded instead of performed;
        // TearDown puts null back so other fixtures see no opener.
        NDefaultSplashCinematic::OpenTitleMenu = &RecordOpenedMenu;
    }
    void TearDown() override
    {
        SubroutineFrameTest::TearDown();
        NDefaultSplashCinematic::OpenTitleMenu = nullptr;
    }

    bool SplashRunning() const
    {
        // Both splash kinds run under this name, as the tests show: they start them with an empty
        // name and then find them by it.
        return NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Intro Splash Cinematic"));
    }
};

// ---- Numbers --------------------------------------------------------------------------

TEST(SplashCurves, FadesFollowTheirTimetables)
{
    // Each row gives a fade function, the splash's duration, a time, and the value expected at
    // that time.
    struct Case
    {
        const char* name;
        float (*fade)(float, float);
        float duration;
        float elapsed;
        float value;
    };
    // The flat fade rises from 0 at 0.2 s to 1 at 0.95 s, so it is half at (0.2 + 0.95) / 2 =
    // 0.575; it falls from 1.75 s to 2.5 s, half at 2.125, and stays 0 past the end.
    const Case cases[] = {
        {"flat: black at 0.2 s", &NZRBIntroSplash::Fade, 2.5f, 0.2f, 0.0f},
        {"flat: half-way in", &NZRBIntroSplash::Fade, 2.5f, 0.575f, 0.5f},
        {"flat: full at 0.95 s", &NZRBIntroSplash::Fade, 2.5f, 0.95f, 1.0f},
        {"flat: full at 1.2 s", &NZRBIntroSplash::Fade, 2.5f, 1.2f, 1.0f},
        {"flat: full until 1.75 s", &NZRBIntroSplash::Fade, 2.5f, 1.75f, 1.0f},
        {"flat: half-way out", &NZRBIntroSplash::Fade, 2.5f, 2.125f, 0.5f},
        {"flat: black at the end", &NZRBIntroSplash::Fade, 2.5f, 2.5f, 0.0f},
        {"flat: black past the end", &NZRBIntroSplash::Fade, 2.5f, 3.0f, 0.0f},
        {"shiny logo: black before 1.15625 s", &NZRBIntroSplashShiny::LogoFade, 4.5f, 1.15f, 0.0f},
        {"shiny logo: full at 2.43125 s", &NZRBIntroSplashShiny::LogoFade, 4.5f, 2.43125f, 1.0f},
        {"shiny logo: full at 3.175 s", &NZRBIntroSplashShiny::LogoFade, 4.5f, 3.175f, 1.0f},
        {"shiny logo: half-way out", &NZRBIntroSplashShiny::LogoFade, 4.5f, 3.8125f, 0.5f},
        {"shiny logo: black at 4.45 s", &NZRBIntroSplashShiny::LogoFade, 4.5f, 4.45f, 0.0f},
        {"mesh: black at 0.2 s", &NZRBIntroSplashShiny::MeshFade, 4.5f, 0.2f, 0.0f},
        {"mesh: full at 1.475 s", &NZRBIntroSplashShiny::MeshFade, 4.5f, 1.475f, 1.0f},
        {"mesh: half-way out", &NZRBIntroSplashShiny::MeshFade, 4.5f, 2.1125f, 0.5f},
        {"mesh: black at 2.75 s", &NZRBIntroSplashShiny::MeshFade, 4.5f, 2.75f, 0.0f},
    };
    // The shiny rows follow the same pattern: the logo rises from 1.15625 s to 2.43125 s and falls
    // from 3.175 s to 4.45 s (half at 3.8125); the mesh rises from 0.2 s to 1.475 s and falls to
    // 2.75 s (half at 2.1125).
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A tolerance of 1e-4 absorbs float rounding at the ends of the ramps.
        EXPECT_NEAR(c.fade(c.elapsed, c.duration), c.value, 1e-4);
    }
}

TEST(SplashCurves, TheLogoKeepsItsProportionsAndShrinksOnNarrowScreens)
{
    // LogoScale(screen aspect, texture aspect): y is 0.618 of the height and x = y * texture
    // aspect / screen aspect, so a 2:1 logo on 4:3 gives x = 0.618 * 2 / (4/3) = 0.927.
    const NVec3 standard = NZRBMaterial::LogoScale(4.0f / 3.0f, 2.0f);
    EXPECT_NEAR(standard.y, 0.618f, 1e-6);
    EXPECT_NEAR(standard.x / standard.y, 2.0f / (4.0f / 3.0f), 1e-5) << "the picture keeps its proportions";
    // On 16:9, y stays 0.618 and x shrinks by the screen aspect, which keeps the logo's width in
    // pixels the same as on 4:3.
    const NVec3 wide = NZRBMaterial::LogoScale(16.0f / 9.0f, 2.0f);
    EXPECT_NEAR(wide.y, 0.618f, 1e-6);
    EXPECT_NEAR(wide.x * 16.0f / 9.0f, standard.x * 4.0f / 3.0f, 1e-5) << "the same width in pixels";
    // Below 4:3, x and y both shrink by screen aspect / (4/3): 1.25 * 3 / 4 = 0.9375, while z
    // keeps 0.618.
    const NVec3 narrow = NZRBMaterial::LogoScale(1.25f, 2.0f);
    EXPECT_NEAR(narrow.y / standard.y, 0.9375f, 1e-5);
    EXPECT_NEAR(narrow.x * 1.25f / (standard.x * 4.0f / 3.0f), 0.9375f, 1e-5);
    EXPECT_EQ(narrow.z, 0.618f);
}

// framing is the height the lens covers at the target, 2 * distance * tan(fov / 2): 1.4617683 at
// 120 degrees puts the camera about 0.42 from the target, and 4.7153816 at 5 degrees about 54.
TEST(SplashCurves, TheCameraSwingsFromBehindTheLogoToItsFront)
{
    struct Case
    {
        float elapsed;
        float fov;
        float framing; // height seen at the target
        float side;    // sign of z relative to the target
    };
    const Case cases[] = {
        {0.0f, 120.0f, 1.4617683f, -1.0f},
        {0.2f, 120.0f, 1.4617683f, -1.0f},
        {1.9f, 5.0f, 4.7153816f, 1.0f},
        {4.0f, 5.0f, 4.7153816f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.elapsed);
        // Each pose must also have the target's x (dx 0) and lie on the case's side in z: behind
        // the logo (negative) early, and in front (positive) once it has settled.
        const NZRBIntroSplashShiny::CameraPose pose = NZRBIntroSplashShiny::FlyIn(c.elapsed, 4.5f);
        EXPECT_NEAR(pose.fov, c.fov, 1e-4);
        const float dx = pose.position.x - pose.target.x;
        const float dy = pose.position.y - pose.target.y;
        const float dz = pose.position.z - pose.target.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Half the lens angle, converted from degrees to radians.
        const float halfLens = pose.fov * 0.5f * 3.14159265f / 180.0f;
        EXPECT_NEAR(2.0f * distance * std::tan(halfLens), c.framing, 1e-3);
        EXPECT_NEAR(dx, 0.0f, 1e-5);
        EXPECT_GT(dz * c.side, 0.0f);
    }
    // Half-way through the swing the camera passes below the target in y; the settled target is
    // off centre at (-0.425, -0.0875).
    const NZRBIntroSplashShiny::CameraPose middle = NZRBIntroSplashShiny::FlyIn(1.05f, 4.5f);
    EXPECT_LT(middle.position.y - middle.target.y, 0.0f) << "it swings through negative y";
    const NZRBIntroSplashShiny::CameraPose end = NZRBIntroSplashShiny::FlyIn(1.9f, 4.5f);
    EXPECT_NEAR(end.target.x, -0.425f, 1e-6);
    EXPECT_NEAR(end.target.y, -0.0875f, 1e-6);
}

// ---- What the splash opens ------------------------------------------------------------

TEST_F(SplashTest, ALogoWithoutPictureIsScaledAsASquareOne)
{
    // No renderer runs here, so nothing is loaded: as with a missing "zrb.dds".
    NZRBMaterial material;
    // The material has no texture, so its aspect falls back to 1 and x = 0.618 * 1 / (4/3) =
    // 0.4635, a finite value.
    ASSERT_EQ(material.GetTexture(), nullptr);
    EXPECT_EQ(material.TextureAspect(), 1.0f);
    const NVec3 scale = NZRBMaterial::LogoScale(4.0f / 3.0f, material.TextureAspect());
    EXPECT_TRUE(std::isfinite(scale.x));
    EXPECT_NEAR(scale.x, 0.618f * 0.75f, 1e-6);
}

TEST_F(SplashTest, PostInitStartsTheApplicationsSplash)
{
    // postinit starts the engine's shiny splash with a duration of 4.5 s under the intro name.
    ASSERT_TRUE(game->postinit());
    NSubroutine* const splash = NSubroutineMgr::GetInstance()->GetSubroutine(NHashedString("Intro Splash Cinematic"));
    ASSERT_NE(splash, nullptr);
    EXPECT_NE(dynamic_cast<NZRBIntroSplashShiny*>(splash), nullptr) << "the engine's own splash";
    EXPECT_EQ(static_cast<NZRBIntroSplashShiny*>(splash)->duration, 4.5f);
    // A second start finds the name running; the refused splash is not leaked.
    ASSERT_TRUE(game->postinit());
    // records holds the subroutines the manager keeps, and after the second start there is still
    // only one.
    EXPECT_EQ(NSubroutineMgr::GetInstance()->records.count, 1u);
}

// Both kinds are run; with QuickStart set, RunSubroutine still reports success, but the splash
// ends before any frame, nothing blocks input, and only the game start is recorded, without a
// title being asked for.
TEST_F(SplashTest, UnderQuickStartTheGameStartsWithoutSplashOrTitle)
{
    for (const bool shiny : {false, true})
    {
        SCOPED_TRACE(shiny ? "shiny" : "flat");
        Calls.clear();
        game->QuickStart = true;
        NSubroutine* const splash =
            shiny ? static_cast<NSubroutine*>(new NZRBIntroSplashShiny()) : new NZRBIntroSplash();
        EXPECT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(splash, NHashedString(), -1));
        EXPECT_FALSE(SplashRunning()) << "no frame of it";
        EXPECT_FALSE(game->IsBlockingInput());
        EXPECT_EQ(Calls, std::vector<std::string>{"new game"});
    }
}

TEST_F(SplashTest, TheSplashEndsAndOpensWhatTheApplicationGives)
{
    // framesUntilEnd counts 0.1 s frames after the first one: the loop runs framesUntilEnd - 1
    // frames in which the splash must still run, and one more ends it, so 25 means 26 frames in
    // all and a press means two.
    struct Case
    {
        const char* name;
        bool hasTitle;
        bool press;
        double framesUntilEnd; // of 0.1 s, after the first
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"to its end", true, false, 25, {"title asked", "title opened"}},
        {"a confirm press ends it at once", true, true, 1, {"title asked", "title opened"}},
        {"without a title menu nothing opens", false, false, 25, {"title asked"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // TearDown followed by SetUp gives each case a fresh fixture; the TearDown that gtest runs
        // after the test closes the last one.
        TearDown();
        SetUp();
        game->hasTitle = c.hasTitle;
        ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(new NZRBIntroSplash(), NHashedString(), -1));
        // The game blocks input while the splash runs.
        EXPECT_TRUE(game->IsBlockingInput());
        Frame(0.1);
        // The Return key is marked down after the first frame, so the next frame sees the confirm
        // press and ends the splash.
        if (c.press)
            keys.keys[SDL_SCANCODE_RETURN] = 1;
        for (int i = 1; i < c.framesUntilEnd; ++i)
        {
            Frame(0.1);
            ASSERT_TRUE(SplashRunning()) << "frame " << i;
        }
        // Nothing is asked for or opened while the splash runs; only the frame that ends it asks
        // for the title menu, and opens it only if one is given.
        EXPECT_TRUE(Calls.empty());
        Frame(0.1);
        EXPECT_FALSE(SplashRunning());
        EXPECT_FALSE(game->IsBlockingInput());
        EXPECT_EQ(Calls, c.calls);
    }
}

TEST_F(SplashTest, QuittingDuringTheSplashOpensNothing)
{
    NSubroutineMgr::GetInstance()->RunSubroutine(new NZRBIntroSplash(), NHashedString(), -1);
    // QuitGame after one frame ends the splash without asking for or opening a title menu.
    Frame(0.1);
    game->QuitGame();
    EXPECT_FALSE(SplashRunning());
    EXPECT_TRUE(Calls.empty());
    // With QuickStart set, the default cinematic would start a game at once; with the quit flag
    // raised it must not.
    game->QuickStart = true;
    NCore::WantsToQuit = true;
    NSubroutineMgr::GetInstance()->RunSubroutine(new NDefaultSplashCinematic(), NHashedString(), -1);
    EXPECT_TRUE(Calls.empty()) << "no game starts while quitting";
}

TEST_F(SplashTest, TheStingerPlaysOnceHoweverManyStepsPassItsTime)
{
    // The stinger is loaded from the built content folder, so the folder must be a source before
    // the splash starts.
    NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
    SetGameRate(60.0f);
    ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(new NZRBIntroSplashShiny(), NHashedString(), -1));
    auto* const stinger = dynamic_cast<NSound*>(NAudioMgr::GetInstance()->GetSound(NHashedString("ZRB Stinger")));
    ASSERT_NE(stinger, nullptr) << "zrb.wav was not loaded";
    // played keeps the largest number of live instances seen in any frame, so a second,
    // overlapping play would show even if the first had ended.
    uint32_t played = 0;
    // Twelve frames of 0.1 s carry the clock to 1.2 s, past the stinger's start; after the first
    // frame, at 0.1 s, nothing has played yet.
    for (int frame = 0; frame < 12; ++frame)
    {
        Frame(0.1);
        played = std::max(played, stinger->GetInstances().count);
        if (frame < 1)
        {
            EXPECT_EQ(stinger->GetInstances().count, 0u) << "silent before 0.2 s";
        }
    }
    // Exactly one instance over the whole run, and it is still live at the end.
    EXPECT_EQ(played, 1u);
    EXPECT_EQ(stinger->GetInstances().count, 1u);
    // Finishing the splash must unload the sound.
    NSubroutineMgr::GetInstance()->FinishAllSubroutines();
    EXPECT_EQ(NAudioMgr::GetInstance()->GetSound(NHashedString("ZRB Stinger")), nullptr) << "unloaded at the end";
}
} // namespace
