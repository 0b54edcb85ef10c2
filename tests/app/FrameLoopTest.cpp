// The frame loop without a window: time from a hand-stepped clock, keys from
// the fake input backend, frames run one at a time.

#include "app/NBaseGame.h"
#include "app/NSubroutineMgr.h"
#include "app/NWindow.h"
#include "app/TAZUTextInput.h"

#include "audio/NAudioMgr.h"
#include "content/NLocMgr.h"
#include "core/NLogger.h"
#include "core/NText.h"
#include "core/NTickable.h"
#include "input/NControlConfig.h"
#include "input/NDefinedInput.h"
#include "input/NEngineControls.h"
#include "input/NInputHandler.h"
#include "render/NCamera.h"
#include "render/NGLObjectTechniquePass.h"

#include "support/FakeClock.h"
#include "support/FakeInputBackend.h"
#include "support/RecordingMessageBoxSink.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Log of hook names shared by every LoopGame, since the hooks cannot reach the fixture; SetUp
// clears it and some cases clear it again before the part they check, and cases compare it as a
// whole vector, so both order and count matter.
std::vector<std::string> Calls;

// Exposes the loop's pieces and records the hooks a frame calls.
class LoopGame : public NBaseGame
{
public:
    using NBaseGame::AllocateRings;
    using NBaseGame::HandleEvent;

    // An open menu adds a pause that leaves pauseCount untouched, so the frame cases can pause the
    // game through this path alone; the base answer still covers pauses from PauseGame and edit
    // mode.
    bool GamePaused() override { return menuOpen || NBaseGame::GamePaused(); }
    // The hook is recorded before the base runs, so the log shows each pause edge at the moment
    // the base reaches it.
    void OnPauseGame(bool paused) override
    {
        Calls.push_back(paused ? "OnPauseGame(true)" : "OnPauseGame(false)");
        NBaseGame::OnPauseGame(paused);
    }
    // Counted rather than logged, because the throttling case checks that the end of throttling is
    // reported exactly once in sixty frames.
    void OnStartupThrottlingDisabled() override { ++throttlingEnded; }
    // The log records whether WantsToQuit was already set, which lets the quit case check that
    // EndGame runs before the flag and OnQuit after it.
    void EndGame(bool flag) override
    {
        Calls.push_back(std::string("EndGame ") + (WantsToQuit ? "after" : "before") + " the quit flag");
        NBaseGame::EndGame(flag);
    }
    void OnQuit() override
    {
        Calls.push_back(std::string("OnQuit ") + (WantsToQuit ? "after" : "before") + " the quit flag");
        NBaseGame::OnQuit();
    }
    void ToggleEditMode() override
    {
        Calls.push_back("ToggleEditMode");
        NBaseGame::ToggleEditMode();
    }
    // These three record their call and skip the base, so resizes, edit mode and shortcuts can
    // reapply video options with no real window or renderer.
    void ApplyAllVideoOptions() override { Calls.push_back("ApplyAllVideoOptions"); }
    void SetAllVideoOptions(int, int, bool, bool, bool, bool, int, int) override
    {
        Calls.push_back("SetAllVideoOptions");
    }
    void ResetRenderer() override { Calls.push_back("ResetRenderer"); }
    // A null camera makes GameWantsDebugCameraMovement false, so only the camera cases, which set
    // one, fly it.
    NCamera* GetCamera() override { return camera; }
    bool GameWantsDebugCameraMovement() override { return camera != nullptr; }

    bool menuOpen = false;
    NCamera* camera = nullptr;
    // Counts OnStartupThrottlingDisabled calls.
    int throttlingEnded = 0;
};

// Counts the game steps and the step lengths it was given.
class StepCounter : public NTickableGameFixed
{
public:
    // Only the GameFixed group is counted, so ticks of other groups cannot inflate the steps; the
    // summed delta is later compared with the game's own stepTime.
    void Tick_CalcUpdate(float delta, unsigned char mask) override
    {
        if (mask != TickGroup_GameFixed)
            return;
        ++steps;
        time += delta;
    }
    // Counted apart from the calculate ticks, so the frame cases can check that each computed step
    // is also committed.
    void Tick_CommitUpdate(float, unsigned char mask) override
    {
        if (mask == TickGroup_GameFixed)
            ++commits;
    }
    int steps = 0;
    int commits = 0;
    double time = 0.0;
};

class FrameLoopTest : public ::testing::Test
{
protected:
    // Each case starts from a fresh game with variable steps and a lower rate of 10, which caps a
    // frame's game time at 0.1 s. The fake backend and clock are installed, and the timer is
    // initialised from that clock, before the game exists. Cases that loop over their own cases
    // call TearDown and SetUp again, so the game made here is the one their first TearDown
    // deletes.
    void SetUp() override
    {
        Calls.clear();
        // The warnings about fixed rates are remembered in static flags, so without this reset a
        // later case with a fixed rate would show no box.
        NBaseGame::FixedEngineFPSWarned = false;
        NBaseGame::FixedGameFPSWarned = false;
        NInputHandler::SetBackend(&keys);
        gTimer->SetClock(&clock);
        gTimer->init();
        NCore::Instance = game = new LoopGame();
        // Allocates the rings behind the average rate and steps, which GetAverageFPS and
        // GetAverageGameSteps read.
        game->AllocateRings();
        game->MinGameFPS = 10.0f;
        game->FixedEngineFPS = game->FixedGameFPS = 0.0f;
        // The derived deltas change only through this callback, as the rate case shows; every
        // change to the rate fields below is followed by a call to it.
        NBaseGame::ConfigCallback_FPS();
    }
    // Every singleton a case may have created is destroyed, so the next SetUp starts with new
    // controls, tickables, strings and subroutines; WantsToQuit is static and would otherwise end
    // the next case's loop.
    void TearDown() override
    {
        // This is the same object as game, deleted through the pointer the engine knows.
        delete NCore::Instance;
        NCore::WantsToQuit = false;
        NControlConfig::DestroyInstance();
        NInputHandler::InputDeinit();
        NInputHandler::SetBackend(nullptr);
        NSubroutineMgr::DestroyInstance();
        NAudioMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        NStringMgr::DestroyInstance();
        NLocMgr::DestroyInstance();
        // The log a case wrote to (edit mode, quitting) names the folder of
        // that case's game: a later case must open its own.
        NLogger::DestroyInstance();
        // The clock is a fixture member that dies with the fixture, so the timer is detached from
        // it and initialised again without it.
        gTimer->SetClock(nullptr);
        gTimer->init();
    }

    // The fake clock moves by exactly the given seconds before one frame runs, so the frame sees
    // that much elapsed time. For example, Frame(0.04) at a fixed 60 steps gives 2.4 steps' worth
    // of time: two steps run, and 0.4 is left as interpolation.
    void Frame(double seconds)
    {
        clock.AdvanceSeconds(seconds);
        game->RunFrame();
    }

    // Start-up throttling over, as after the first frames of a run.
    void SkipThrottling() { game->startupThrottlingDone = true; }

    // Its keys array, indexed by scancode, and its mouse fields are what the frame reads as held
    // keys and mouse motion.
    FakeClock clock;
    FakeInputBackend keys;
    LoopGame* game = nullptr;
};

// Traced example: at 60 fixed steps, two frames of 0.04 give 2.4 steps each; two steps run per
// frame, and the remainders add up to 0.4 and then 0.8. Game time is the scaled frame time, 0.08,
// while the steps cover 4/60. With slow motion at 0.5, each frame adds 1.2 steps, so one step runs
// and the remainders are 0.2 and then 0.4.
TEST_F(FrameLoopTest, FramesBecomeGameStepsAsTheRatePreferencesSay)
{
    struct Case
    {
        const char* name;
        float fixedGameFPS;
        float minGameFPS;
        float slowMotion;
        bool menuOpen;
        std::vector<double> frames;
        std::vector<int> steps;          // per frame
        std::vector<float> interpolation; // per frame
        float gameTime;
        // Expected stepDelta after the last frame: a fixed step's length, the whole frame for
        // variable steps, or zero when paused.
        float stepDelta; // of the last frame
    };
    // One fixed step at 60 steps a second, expected as stepDelta for every fixed-rate case.
    const float third = 1.0f / 60.0f;
    const Case cases[] = {
        {"two frames of 0.04 s at 60 steps", 60, 10, 1, false, {0.04, 0.04}, {2, 2}, {0.4f, 0.8f}, 0.08f, third},
        // Six single-precision steps of 1/60 are a little more than 0.1.
        {"a 0.1 s stall at 60 steps", 60, 10, 1, false, {0.1}, {5}, {1.0f}, 0.1f, third},
        {"a 2 s stall is limited to 0.1 s", 60, 10, 1, false, {2.0}, {5}, {1.0f}, 0.1f, third},
        {"without a lower rate nothing is limited", 0, 0, 1, false, {2.0}, {1}, {1.0f}, 2.0f, 2.0f},
        {"variable steps follow the frame", 0, 10, 1, false, {0.04, 0.02}, {1, 1}, {1.0f, 1.0f}, 0.06f, 0.02f},
        {"an open menu gives one step of no length", 60, 10, 1, true, {0.04, 0.04}, {1, 1}, {0.0f, 0.0f}, 0.0f, 0},
        {"slow motion halves the fixed steps", 60, 10, 0.5f, false, {0.04, 0.04}, {1, 1}, {0.2f, 0.4f}, 0.04f,
         third},
        {"slow motion halves a variable step", 0, 10, 0.5f, false, {0.04}, {1}, {1.0f}, 0.02f, 0.02f},
    };
    // Each fixed rate warns with a box, SetUp having forgotten the last one.
    RecordingMessageBoxSink fixedRateWarnings;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new game for each case, so one case's leftover step time, rings and warning flags
        // cannot reach the next.
        TearDown();
        SetUp();
        SkipThrottling();
        game->FixedGameFPS = c.fixedGameFPS;
        game->MinGameFPS = c.minGameFPS;
        // Called after both rates are set, so maxGameDelta and fixedGameDelta match this case.
        NBaseGame::ConfigCallback_FPS();
        game->slowMotion = c.slowMotion;
        game->menuOpen = c.menuOpen;
        // A new counter per case starts at zero; its steps are checked per frame against the
        // game's own stepCount.
        StepCounter counter;
        double engineTime = 0.0;
        double stepTime = 0.0;
        for (size_t f = 0; f < c.frames.size(); ++f)
        {
            const int before = counter.steps;
            Frame(c.frames[f]);
            engineTime += c.frames[f];
            EXPECT_EQ(game->stepCount, c.steps[f]) << "frame " << f;
            EXPECT_EQ(counter.steps - before, c.steps[f]) << "frame " << f;
            EXPECT_NEAR(game->interpolation, c.interpolation[f], 1e-4) << "frame " << f;
            // With fixed steps, the leftover is always less than one step. Variable steps report
            // 1.0, so 1.5 only checks that the value stays bounded.
            EXPECT_LT(game->interpolation, c.fixedGameFPS > 0 ? 1.0f : 1.5f) << "frame " << f;
            // stepDelta is constant within a frame, so the frame's step time is its length times
            // the frame's step count; the sum must match stepTime.
            stepTime += game->stepDelta * c.steps[f];
        }
        EXPECT_EQ(counter.commits, counter.steps) << "every computed step is committed";
        EXPECT_NEAR(game->gameTime, c.gameTime, 1e-5);
        EXPECT_NEAR(game->stepDelta, c.stepDelta, 1e-6);
        EXPECT_NEAR(game->stepTime, stepTime, 1e-5);
        EXPECT_NEAR(counter.time, stepTime, 1e-5) << "the steps were given the step length";
        EXPECT_NEAR(game->engineTime, engineTime, 1e-5) << "engine time runs on whatever the game does";
        // Fixed steps render between the last step and the next one. In the first case that is
        // 4/60 + 0.8 × 1/60 = 0.08. Variable steps render at the step time itself.
        const float expectedRender =
            c.fixedGameFPS > 0 ? game->stepTime + game->interpolation * game->fixedGameDelta : game->stepTime;
        EXPECT_FLOAT_EQ(game->renderTime, expectedRender);
    }
}

TEST_F(FrameLoopTest, TheGameTimeScaleStopsGameTimeWhileEngineTimeRunsOn)
{
    SkipThrottling();
    RecordingMessageBoxSink fixedRateWarning;
    game->FixedGameFPS = 60.0f;
    NBaseGame::ConfigCallback_FPS();
    // The one box comes from the fixed rate set just above, since SetUp reset the warn-once flag.
    EXPECT_EQ(fixedRateWarning.Boxes.size(), 1u);
    // A scale of zero is expected to give no step at all, unlike a pause, which gives one step of
    // zero length.
    game->gameTimeScale = 0.0f;
    Frame(0.04);
    EXPECT_EQ(game->stepCount, 0);
    EXPECT_EQ(game->gameTime, 0.0f);
    EXPECT_FLOAT_EQ(game->engineTime, 0.04f);
    game->gameTimeScale = 1.0f;
    // This frame alone gives 2.4 steps, so two run; the frame at scale zero left no banked time
    // behind it.
    Frame(0.04);
    EXPECT_EQ(game->stepCount, 2);
}

TEST_F(FrameLoopTest, ALeftOverStepIsTakenByTheNextFrame)
{
    SkipThrottling();
    RecordingMessageBoxSink fixedRateWarning;
    game->FixedGameFPS = 60.0f;
    NBaseGame::ConfigCallback_FPS();
    EXPECT_EQ(fixedRateWarning.Boxes.size(), 1u);
    // Six single-precision steps of 1/60 come to slightly more than 0.1, so only five fit, and the
    // leftover is just under a whole step.
    Frame(0.1);
    ASSERT_EQ(game->stepCount, 5);
    // Almost one step was left: a frame of a tenth of a step completes it.
    Frame(1.0 / 600.0);
    // The leftover of nearly 1.0 plus 0.1 passes one step, so one step runs and about 0.1 of a
    // step remains.
    EXPECT_EQ(game->stepCount, 1);
    EXPECT_NEAR(game->interpolation, 0.1, 1e-3);
}

// These cases do not call SkipThrottling, so the engine starts out held as in a real run.
TEST_F(FrameLoopTest, ThrottlingHoldsTheEngineUntilEitherConditionThenLetsGoForGood)
{
    struct Case
    {
        const char* name;
        double frame;
        int heldFrames; // frames whose engine delta is 0
    };
    const Case cases[] = {
        // At 20 frames a second the 16-frame average passes 10 after nine frames.
        {"quick frames and a rising average", 0.05, 9},
        // Frames never quick enough: five seconds end it (the 17th frame is at 5.1 s).
        {"slow frames until five seconds", 0.3, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        int held = 0;
        // Sixty frames are far more than either condition needs, so the loop also shows that
        // throttling never comes back once it has been released.
        for (int f = 0; f < 60; ++f)
        {
            Frame(c.frame);
            if (game->engineDelta == 0.0f)
            {
                // Held frames must all come first: held equals the frame index only while every
                // earlier frame was also held.
                EXPECT_EQ(held, f) << "a held frame after the engine was let go";
                ++held;
                EXPECT_EQ(game->gameDelta, 0.0f);
            }
        }
        EXPECT_EQ(held, c.heldFrames);
        EXPECT_EQ(game->throttlingEnded, 1);
    }
}

// Variable steps from SetUp, so each frame gives one step. One frame at 20 FPS spread over the
// 16-entry rate ring averages 20/16 = 1.25.
TEST_F(FrameLoopTest, AZeroFrameTimeLeavesTheRateRingAlone)
{
    SkipThrottling();
    Frame(0.05);
    const float average = game->GetAverageFPS();
    EXPECT_NEAR(average, 20.0f / 16.0f, 1e-4) << "the average counts the whole ring";
    // A zero-length frame would mean an infinite rate, so the case expects the rate ring to be
    // left as it was. The step ring still takes the frame, so two steps over its 32 entries give
    // 2/32.
    Frame(0.0);
    EXPECT_EQ(game->GetAverageFPS(), average);
    EXPECT_TRUE(std::isfinite(game->GetAverageFPS()));
    EXPECT_NEAR(game->GetAverageGameSteps(), 2.0f / 32.0f, 1e-6) << "the step ring counts every frame";
}

// The sink is created before any fixed rate is set, so it catches both warnings, one for the
// engine rate and one for the game rate.
TEST_F(FrameLoopTest, TheRateCallbackDerivesTheDeltasAndWarnsOnceEach)
{
    RecordingMessageBoxSink boxes;
    game->FixedEngineFPS = 30.0f;
    game->FixedGameFPS = 60.0f;
    game->MinGameFPS = 0.0f;
    NBaseGame::ConfigCallback_FPS();
    EXPECT_FLOAT_EQ(game->fixedEngineDelta, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(game->fixedGameDelta, 1.0f / 60.0f);
    // A MinGameFPS of zero means no cap on a frame's game time; at 20 the cap is 1/20 = 0.05 s.
    EXPECT_EQ(game->maxGameDelta, 0.0f);
    // A second call with the same fixed rates adds no box, because each warning is shown once
    // until SetUp resets its flag.
    NBaseGame::ConfigCallback_FPS();
    game->FixedEngineFPS = game->FixedGameFPS = 0.0f;
    game->MinGameFPS = 20.0f;
    NBaseGame::ConfigCallback_FPS();
    EXPECT_EQ(game->fixedEngineDelta, 0.0f);
    EXPECT_EQ(game->fixedGameDelta, 0.0f);
    EXPECT_FLOAT_EQ(game->maxGameDelta, 0.05f);

    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Setting a fixed engine FPS may affect usability. This is intended only for fixed "
                                   "frame rate video capture.");
    EXPECT_EQ(boxes.Boxes[1].Text.rfind("Setting a fixed game FPS may affect usability.", 0), 0u);
    for (const auto& box : boxes.Boxes)
    {
        EXPECT_EQ(box.Title, "Warning");
        EXPECT_EQ(box.Style, MessageBox_Warning);
    }

    // A fixed engine rate replaces the real frame time.
    SkipThrottling();
    game->FixedEngineFPS = 30.0f;
    NBaseGame::ConfigCallback_FPS();
    // Half a second of real time still yields an engine delta of 1/30, and setting the engine rate
    // again raises no third box.
    Frame(0.5);
    EXPECT_FLOAT_EQ(game->engineDelta, 1.0f / 30.0f);
    EXPECT_EQ(boxes.Boxes.size(), 2u);
}

TEST_F(FrameLoopTest, PausesAreCountedAndOnlyTheEdgesCallTheHook)
{
    // Pauses nest: two pauses and one resume leave the count at 1, and only the first pause, the
    // change from unpaused, calls the hook.
    game->PauseGame(true);
    game->PauseGame(true);
    game->PauseGame(false);
    EXPECT_EQ(Calls, std::vector<std::string>{"OnPauseGame(true)"});
    EXPECT_EQ(game->pauseCount, 1);
    // Extra resumes stop the count at zero rather than below it, and only the one that reaches
    // zero calls the hook.
    game->PauseGame(false);
    game->PauseGame(false);
    game->PauseGame(false);
    EXPECT_EQ(game->pauseCount, 0);
    EXPECT_EQ(Calls, (std::vector<std::string>{"OnPauseGame(true)", "OnPauseGame(false)"}));
    EXPECT_FALSE(game->GamePaused()) << "the count does not pause the game";
}

TEST_F(FrameLoopTest, QuittingEndsTheGameThenFlagsRunsOnQuitAndLeavesEditMode)
{
    game->Fullscreen = false;
    // Entering edit mode pauses the game, which the quit checks rely on to see edit mode left and
    // the pause undone.
    game->ToggleEditMode();
    ASSERT_TRUE(game->editMode);
    ASSERT_TRUE(game->GamePaused());
    // Cleared so that only the calls made while quitting are compared.
    Calls.clear();
    game->bWindowShown = true;
    game->QuitGame();
    // The expected order: EndGame runs before WantsToQuit is set, OnQuit after it, and then edit
    // mode is left, which resumes the game.
    const std::vector<std::string> expected = {"EndGame before the quit flag", "OnQuit after the quit flag",
                                               "ToggleEditMode", "OnPauseGame(false)"};
    EXPECT_EQ(Calls, expected);
    EXPECT_FALSE(game->editMode);
    EXPECT_FALSE(game->bWindowShown);
    EXPECT_FALSE(game->isRunning());
}

TEST_F(FrameLoopTest, EditModeLeavesFullscreenAndPausesTheGame)
{
    game->Fullscreen = true;
    // Starting fullscreen shows that entering edit mode leaves fullscreen and reapplies the video
    // options, which is logged between the pause and the next toggle.
    game->ToggleEditMode();
    EXPECT_TRUE(game->editMode);
    EXPECT_FALSE(game->Fullscreen);
    EXPECT_TRUE(game->GameWantsVisibleMouse());
    EXPECT_EQ(game->pauseCount, 1);
    SkipThrottling();
    Frame(0.04);
    // Paused by edit mode, a frame still runs one game step, but one of zero length.
    EXPECT_EQ(game->stepCount, 1);
    EXPECT_EQ(game->stepDelta, 0.0f);
    game->ToggleEditMode();
    EXPECT_FALSE(game->editMode);
    EXPECT_EQ(game->pauseCount, 0);
    EXPECT_FALSE(game->Fullscreen) << "leaving edit mode does not go back to fullscreen";
    EXPECT_EQ(Calls, (std::vector<std::string>{"ToggleEditMode", "OnPauseGame(true)", "ApplyAllVideoOptions",
                                               "ToggleEditMode", "OnPauseGame(false)"}));
}

// Held keys go down in the first frame and the pressed keys in the second, so a shortcut fires
// only when its second key's down edge comes while Alt is already held. In the last case Alt is
// the new key, F4 has no edge, and nothing happens.
TEST_F(FrameLoopTest, AltShortcutsActOnTheFrameTheirKeyGoesDown)
{
    struct Case
    {
        const char* name;
        std::vector<SDL_Scancode> held;
        std::vector<SDL_Scancode> pressed;
        bool quits;
        bool editMode;
        bool fullscreen;
    };
    const Case cases[] = {
        {"Alt+F4 quits", {SDL_SCANCODE_LALT}, {SDL_SCANCODE_F4}, true, false, true},
        {"right Alt works too", {SDL_SCANCODE_RALT}, {SDL_SCANCODE_F4}, true, false, true},
        {"F4 alone does nothing", {}, {SDL_SCANCODE_F4}, false, false, true},
        {"Alt+E enters edit mode", {SDL_SCANCODE_LALT}, {SDL_SCANCODE_E}, false, true, false},
        {"Alt+Enter flips fullscreen", {SDL_SCANCODE_LALT}, {SDL_SCANCODE_RETURN}, false, false, false},
        {"Alt+keypad Enter too", {SDL_SCANCODE_RALT}, {SDL_SCANCODE_KP_ENTER}, false, false, false},
        {"Alt pressed over a held F4 does nothing", {SDL_SCANCODE_F4}, {SDL_SCANCODE_LALT}, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Each case starts fullscreen, so Alt+Enter is seen as turning it off; Alt+E also leaves
        // fullscreen because edit mode does.
        game->Fullscreen = true;
        for (const SDL_Scancode key : c.held)
            keys.keys[key] = 1;
        Frame(0.02);
        for (const SDL_Scancode key : c.pressed)
            keys.keys[key] = 1;
        Frame(0.02);
        EXPECT_EQ(NCore::WantsToQuit, c.quits);
        EXPECT_EQ(game->editMode, c.editMode);
        EXPECT_EQ(game->Fullscreen, c.fullscreen);
        // The backend belongs to the fixture and outlives TearDown, so held keys must be released
        // before the next case.
        std::memset(keys.keys, 0, sizeof keys.keys);
    }
}

TEST_F(FrameLoopTest, TheGameStepTicksTheGameControlsAndTheEngineStepOnlyItsOwn)
{
    NControlConfig* const controls = NControlConfig::GetInstance();
    const NHashedString gameplay("Gameplay");
    const NHashedString jump("Jump");
    // Registers a gameplay group holding one control, Jump, bound to the space key.
    controls->RegisterGroup(gameplay, true, true, false, false);
    controls->RegisterControl(gameplay, jump, false);
    controls->AddInputForControl(gameplay, jump, NDefinedInput::Digital(NDefinedInput::DigitalKey, SDL_SCANCODE_SPACE));
    SkipThrottling();
    // The first frame runs while Space is up, so the press below is a fresh down edge.
    Frame(0.02);
    keys.keys[SDL_SCANCODE_SPACE] = 1;
    // The engine step alone must not tick the game group, so Jump still reads as up here; only the
    // game step makes it, and its edge, visible.
    game->upkeep();
    EXPECT_FALSE(controls->IsDown(gameplay, jump, 0.5f)) << "the engine step ticked the game's group";
    game->update_game();
    EXPECT_TRUE(controls->IsDown(gameplay, jump, 0.5f));
    EXPECT_TRUE(controls->IsDownEdge(gameplay, jump, 0.5f));
}

// ---- Text input ----------------------------------------------------------------

class Receiver : public TAZUTextInput
{
public:
    // Receives text from the game and keeps each text in order, with editing texts marked by an
    // "edit " prefix.
    explicit Receiver(std::string receiverName) : name(std::move(receiverName)) {}
    void EditText(const SDL_TextEditingEvent& event) override { texts.push_back("edit " + std::string(event.text)); }
    void InputText(const SDL_TextInputEvent& event) override
    {
        // The field is always terminated within its 32 bytes.
        terminated = terminated && memchr(event.text, 0, sizeof event.text) != nullptr;
        texts.push_back(std::string(event.text, strnlen(event.text, sizeof event.text)));
        // Removing itself while a text is being handed on checks that the rest of the queue goes
        // to the next receiver down.
        if (leaveAfterOne && game != nullptr)
            game->RemoveTAZUTextInterface(this);
    }
    std::string name;
    std::vector<std::string> texts;
    bool terminated = true;
    bool leaveAfterOne = false;
    NBaseGame* game = nullptr;
};

// Builds a text event; snprintf cuts the text to the 32-byte field and always terminates it.
SDL_Event TextEvent(const char* text, Uint32 timestamp)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = timestamp;
    snprintf(event.text.text, sizeof event.text.text, "%s", text);
    return event;
}

TEST_F(FrameLoopTest, TheReceiverStackKeepsOneEntryEachInOrder)
{
    Receiver a("a"), b("b"), c("c");
    // Adding returns the new count; adding a receiver that is already present returns its index
    // and leaves the stack alone, so c comes third.
    EXPECT_EQ(game->AddTAZUTextInterface(&a), 1);
    EXPECT_EQ(game->AddTAZUTextInterface(&b), 2);
    EXPECT_EQ(game->AddTAZUTextInterface(&a), 0) << "already present: its index";
    EXPECT_EQ(game->AddTAZUTextInterface(&c), 3);
    game->RemoveTAZUTextInterface(&b);
    // Removing a receiver that is no longer present changes nothing; the two that remain keep
    // their order.
    game->RemoveTAZUTextInterface(&b);
    ASSERT_EQ(game->textReceivers.count, 2u);
    EXPECT_EQ(game->textReceivers[0], &a);
    EXPECT_EQ(game->textReceivers[1], &c);
}

TEST_F(FrameLoopTest, TypedTextReachesTheTopReceiverAfterTheFrame)
{
    struct Case
    {
        const char* name;
        bool withReceiver;
        bool topLeavesAfterOne;
        std::vector<std::string> top;
        std::vector<std::string> below;
    };
    const Case cases[] = {
        {"texts in order, editing at once", true, false, {"edit ab", "a", "a", "b", "c"}, {}},
        {"a receiver leaving while handling gets none of the rest", true, true, {"edit ab", "a"}, {"a", "b", "c"}},
        {"with no receiver the texts are dropped", false, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Receiver below("below"), top("top");
        top.game = game;
        top.leaveAfterOne = c.topLeavesAfterOne;
        if (c.withReceiver)
        {
            game->AddTAZUTextInterface(&below);
            game->AddTAZUTextInterface(&top);
        }
        // Text events are queued rather than refused, so HandleEvent reports that the pump may go
        // on.
        EXPECT_TRUE(game->HandleEvent(TextEvent("a", 10)));
        EXPECT_TRUE(game->HandleEvent(TextEvent("a", 10)));
        SDL_Event edit = {};
        edit.type = SDL_TEXTEDITING;
        snprintf(edit.edit.text, sizeof edit.edit.text, "ab");
        // Editing text goes to the top receiver at once, while typed text waits for
        // DispatchCachedSDLEvents at the end of the frame.
        game->HandleEvent(edit);
        game->HandleEvent(TextEvent("b", 11));
        game->HandleEvent(TextEvent("c", 12));
        if (c.withReceiver)
        {
            EXPECT_EQ(top.texts, std::vector<std::string>{"edit ab"}) << "typed text waits for the frame's end";
        }
        game->DispatchCachedSDLEvents();
        // When top leaves after its first text, the three texts still queued go to below in their
        // order.
        EXPECT_EQ(top.texts, c.top);
        EXPECT_EQ(below.texts, c.below);
        // Dispatch empties the queue whether or not a receiver took the texts.
        EXPECT_EQ(game->typed.count, 0u);
        game->DispatchCachedSDLEvents();
        EXPECT_EQ(top.texts, c.top) << "nothing is handed on twice";
    }
}

// The typed text with an identical timestamp and content is still delivered each time; a repeated
// letter is never treated as a duplicate.
TEST_F(FrameLoopTest, EveryTypedTextArrivesWhateverItsTimestamp)
{
    // SDL stamps every event of one pump alike, so the characters typed
    // during one frame share a timestamp.
    struct Event
    {
        const char* text;
        Uint32 timestamp;
    };
    struct Case
    {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> received;
    };
    const Case cases[] = {
        {"a doubled letter in one frame",
         {{"r", 40}, {"o", 40}, {"o", 40}, {"m", 40}},
         {"r", "o", "o", "m"}},
        {"the same text again in a later frame", {{"1", 40}, {"1", 41}}, {"1", "1"}},
        {"an earlier text of the frame again", {{"a", 40}, {"b", 40}, {"a", 40}}, {"a", "b", "a"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Receiver receiver("r");
        game->AddTAZUTextInterface(&receiver);
        for (const Event& e : c.events)
            EXPECT_TRUE(game->HandleEvent(TextEvent(e.text, e.timestamp)));
        game->DispatchCachedSDLEvents();
        EXPECT_EQ(receiver.texts, c.received);
    }
}

// The cases expect the backquote text made by the key that opens the console to be swallowed,
// whether it arrives in the same pump or in a later one. Repeats of a held key type nothing, but a
// backquote typed after the key is released does type. Text typed before the key goes to the
// field, and text after closing goes to the field below.
TEST_F(FrameLoopTest, TheConsoleKeyTypesNothingWhicheverFrameItsTextArrivesIn)
{
    // Each frame's pump as tokens: "v" the console key (backquote) goes down,
    // "v+" it repeats, "^" it goes up, "esc" Escape (Pause) goes down,
    // anything else a typed text. All the
    // events of one pump share one timestamp, as SDL stamps them.
    struct Case
    {
        const char* name;
        bool openAtStart;
        std::vector<std::vector<std::string>> frames;
        std::string console;
        std::vector<std::string> field;
    };
    const Case cases[] = {
        {"its text in the pump that opens",
         false,
         {{"v", "`", "d", "u"}, {"^", "m", "p", "r", "o", "o", "m", "s"}},
         "dumprooms",
         {}},
        {"its text a frame after opening", false, {{"v"}, {"`", "d"}, {"^", "u"}}, "du", {}},
        {"a letter typed just before the key stays below", false, {{"x", "v", "`", "d"}}, "d", {"x"}},
        {"a backquote typed later types", false, {{"v", "`"}, {"^"}, {"`"}}, "`", {}},
        {"a held key's repeats type nothing", false, {{"v", "`"}, {"v+", "`", "v+", "`"}, {"^", "a"}}, "a", {}},
        {"a key that typed nothing takes no later text", false, {{"v"}, {"^", "d"}, {"`"}}, "d`", {}},
        {"opened without the key, the first letter types", true, {{"d", "u"}}, "du", {}},
        {"closing keeps its text from the field below", true, {{"a", "v"}, {"`", "b"}}, "a", {"b"}},
        {"Escape closing takes what was typed before it", true, {{"a", "esc", "b"}}, "a", {"b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SkipThrottling();
        // Creates the engine controls with their default bindings, so the backquote key and Escape
        // are bound to the console and to Pause.
        NEngineControls::CreateControls();
        NEngineControls::SetUpDefaultControlBindings();
        Receiver field("field");
        game->AddTAZUTextInterface(&field);
        if (c.openAtStart)
            game->console.Toggle();
        // Every event in one frame's pump gets the same stamp, and each frame raises it by 20,
        // matching how SDL stamps a pump.
        Uint32 stamp = 100;
        for (const std::vector<std::string>& frame : c.frames)
        {
            for (const std::string& token : frame)
            {
                SDL_Event event = TextEvent(token.c_str(), stamp);
                if (token == "v" || token == "v+" || token == "^")
                {
                    event = {};
                    event.type = token == "^" ? SDL_KEYUP : SDL_KEYDOWN;
                    event.key.timestamp = stamp;
                    event.key.repeat = token == "v+" ? 1 : 0;
                    event.key.keysym.scancode = SDL_SCANCODE_GRAVE;
                    event.key.keysym.sym = SDLK_BACKQUOTE;
                    // The backend mirrors each key event, so the frame's input sees the key as
                    // held or released as the events say.
                    keys.keys[SDL_SCANCODE_GRAVE] = token == "^" ? 0 : 1;
                }
                else if (token == "esc")
                {
                    event = {};
                    event.type = SDL_KEYDOWN;
                    event.key.timestamp = stamp;
                    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
                    event.key.keysym.sym = SDLK_ESCAPE;
                    keys.keys[SDL_SCANCODE_ESCAPE] = 1;
                }
                EXPECT_TRUE(game->HandleEvent(event));
            }
            Frame(0.02);
            stamp += 20;
        }
        EXPECT_EQ(std::string(game->console.input), c.console);
        EXPECT_EQ(field.texts, c.field);
        if (game->console.IsOpen())
            game->console.Toggle();
        std::memset(keys.keys, 0, sizeof keys.keys);
    }
}

// The 32-byte field is filled with 'x' and has no terminator.
TEST_F(FrameLoopTest, AnUnterminatedTextFieldIsHandedOnCutToFit)
{
    Receiver receiver("r");
    game->AddTAZUTextInterface(&receiver);
    SDL_Event event = TextEvent("", 5);
    memset(event.text.text, 'x', sizeof event.text.text);
    game->HandleEvent(event);
    game->DispatchCachedSDLEvents();
    ASSERT_EQ(receiver.texts.size(), 1u);
    // The receiver gets 31 characters, the field's size less one, and its terminated flag shows
    // that the game handed on a terminated copy.
    EXPECT_EQ(receiver.texts[0], std::string(sizeof event.text.text - 1, 'x'));
    EXPECT_TRUE(receiver.terminated);
}

TEST_F(FrameLoopTest, ACloseEventEndsTheLoopInTheSamePump)
{
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // A close request returns false, so the event pump stops within the same pump and the flag
    // ends the loop; SDL_QUIT does the same.
    EXPECT_FALSE(game->HandleEvent(close));
    EXPECT_TRUE(NCore::WantsToQuit);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(game->HandleEvent(quit));
}

// All cases share one game and clear the log themselves, so each case checks only the calls its
// own event made.
TEST_F(FrameLoopTest, SizeEventsReapplyTheVideoOptionsAndOtherWindowEventsAreIgnored)
{
    struct Case
    {
        const char* name;
        Uint8 event;
        bool maximizedBefore;
        bool maximizedAfter;
        bool reapplied;
    };
    const Case cases[] = {
        {"maximised", SDL_WINDOWEVENT_MAXIMIZED, false, true, true},
        {"restored", SDL_WINDOWEVENT_RESTORED, true, false, true},
        {"resized keeps the flag", SDL_WINDOWEVENT_RESIZED, true, true, true},
        {"moved", SDL_WINDOWEVENT_MOVED, true, true, false},
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Calls.clear();
        game->bMaximized = c.maximizedBefore;
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = c.event;
        EXPECT_TRUE(game->HandleEvent(event));
        EXPECT_EQ(game->bMaximized, c.maximizedAfter);
        // A size change reapplies the video options and then resets the renderer, in that order.
        const std::vector<std::string> expected =
            c.reapplied ? std::vector<std::string>{"SetAllVideoOptions", "ResetRenderer"} : std::vector<std::string>{};
        EXPECT_EQ(Calls, expected);
        // No window event other than a close request may set the quit flag.
        EXPECT_FALSE(NCore::WantsToQuit);
    }
}

TEST_F(FrameLoopTest, TheRenderStateListingNamesEachStateThenItsValues)
{
    NGLObjectTechniquePass::DEBUG_RSM.clear();
    // Two values under one state and a state name and value made of format directives, so the
    // listing shows whether names are printed literally.
    NGLObjectTechniquePass::DEBUG_RSM[NHashedString("CullMode")][NHashedString("None")] = true;
    NGLObjectTechniquePass::DEBUG_RSM[NHashedString("CullMode")][NHashedString("CCW")] = true;
    NGLObjectTechniquePass::DEBUG_RSM[NHashedString("%s%n")][NHashedString("%d")] = true;
    char* text = nullptr;
    size_t size = 0;
    // A POSIX memory stream catches what the function writes to the FILE, so the listing can be
    // read back as a string.
    FILE* const out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    NBaseGame::PrintRenderStates(out);
    fclose(out);
    const std::string listing(text, size);
    free(text);
    NGLObjectTechniquePass::DEBUG_RSM.clear();
    // Names from data are printed as they are, never read as formats.
    EXPECT_NE(listing.find("%s%n\r\n\t%d\r\n"), std::string::npos) << listing;
    const size_t cull = listing.find("CullMode\r\n");
    ASSERT_NE(cull, std::string::npos) << listing;
    // Skips "CullMode\r\n", ten characters, and takes the 13 characters of two value lines,
    // "\tNone\r\n" and "\tCCW\r\n", in whichever order the map holds them.
    const std::string values = listing.substr(cull + 10, 13);
    EXPECT_TRUE(values == "\tCCW\r\n\tNone\r\n" || values == "\tNone\r\n\tCCW\r\n") << listing;
    // One tab per value line, three in all, so no state prints a value twice and no value is
    // missed.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\t'), 3);
}

TEST_F(FrameLoopTest, TheFPSLineIsCutToItsBufferWhateverTheCaption)
{
    // No string table is loaded: the caption is the longer not-found marker,
    // and a high rate makes the line longer than its 40 characters.
    SkipThrottling();
    // Sixteen frames of a microsecond fill the rate ring, so the average is about a million frames
    // a second.
    for (int f = 0; f < 16; ++f)
        Frame(0.000001);
    ASSERT_GT(game->GetAverageFPS(), 99999.0f);
    const std::string line = game->FormatFPSLine();
    // 39 characters: the 40-character buffer less its terminator.
    EXPECT_EQ(line.size(), 39u) << line;
    EXPECT_EQ(line.rfind("[File General for string", 0), 0u) << line;
    EXPECT_EQ(line.find("not found]"), std::string::npos) << "the caption is cut to 31 characters: " << line;
}

TEST_F(FrameLoopTest, TheDebugCameraFliesWithTheHeldKeysForEachGameStep)
{
    // Rolling at 1.5 radians a second for one 1/60 s frame turns the up vector by this angle.
    const float turn = 1.5f / 60.0f; // a sixtieth of a second of roll
    const struct
    {
        const char* name;
        SDL_Scancode key;
        int32_t mouseX;
        bool window;
        NVec3 position;
        NVec3 forward;
        NVec3 up;
    } cases[] = {
        {"W flies forward", SDL_SCANCODE_W, 0, true, {0.05f, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {"S flies back", SDL_SCANCODE_S, 0, true, {-0.05f, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {"A flies left", SDL_SCANCODE_A, 0, true, {0, 0.05f, 0}, {1, 0, 0}, {0, 0, 1}},
        {"D flies right", SDL_SCANCODE_D, 0, true, {0, -0.05f, 0}, {1, 0, 0}, {0, 0, 1}},
        {"space rises", SDL_SCANCODE_SPACE, 0, true, {0, 0, 0.05f}, {1, 0, 0}, {0, 0, 1}},
        {"left Ctrl sinks", SDL_SCANCODE_LCTRL, 0, true, {0, 0, -0.05f}, {1, 0, 0}, {0, 0, 1}},
        {"E rolls up away from left", SDL_SCANCODE_E, 0, true, {}, {1, 0, 0},
         {0, -std::sin(turn), std::cos(turn)}},
        {"Q rolls the other way", SDL_SCANCODE_Q, 0, true, {}, {1, 0, 0}, {0, std::sin(turn), std::cos(turn)}},
        {"the mouse moving right turns right", SDL_SCANCODE_UNKNOWN, 100, true, {},
         {std::cos(0.1f), -std::sin(0.1f), 0}, {0, 0, 1}},
        {"nothing without a window", SDL_SCANCODE_W, 100, false, {}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SkipThrottling();
        NCamera camera(1.5f, 1.0f, 0.1f, 100.0f);
        camera.useWorldUp = false; // its own frame: forward +x, left +y, up +z
        game->camera = &camera;
        // Without a window, held keys and mouse motion must leave the camera where it started.
        if (c.window)
            game->window = new NWindow(nullptr);
        keys.keys[c.key] = 1;
        keys.mouseX = c.mouseX;
        Frame(1.0 / 60.0);
        // Recomputes the camera's vectors from its state before they are read.
        camera.update();
        const auto expectNear = [](const NVec3& actual, const NVec3& expected) {
            EXPECT_NEAR(actual.x, expected.x, 1e-6f);
            EXPECT_NEAR(actual.y, expected.y, 1e-6f);
            EXPECT_NEAR(actual.z, expected.z, 1e-6f);
        };
        expectNear(camera.getPos(), c.position);
        expectNear(camera.getForward(), c.forward);
        expectNear(camera.getUp(), c.up);
        keys.keys[c.key] = 0;
    }
}

TEST_F(FrameLoopTest, TheDebugCameraIgnoresTheMouseInAFrameWithoutTime)
{
    SkipThrottling();
    NCamera camera(1.5f, 1.0f, 0.1f, 100.0f);
    game->camera = &camera;
    game->window = new NWindow(nullptr);
    // A first frame with time in it runs before the mouse moves, so only the zero-length frame
    // below sees the motion.
    Frame(0.02);
    keys.mouseX = 50;
    keys.mouseY = -30;
    // With no elapsed time, the mouse motion is expected to neither turn nor move the camera.
    Frame(0.0);
    camera.update();
    EXPECT_EQ(camera.getForward(), NVec3(1, 0, 0));
    EXPECT_EQ(camera.getPos(), NVec3());
}
} // namespace
