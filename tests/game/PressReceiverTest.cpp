// A press acts for whoever receives it in the frame that acts on it, though
// its receiver changed or went away within that frame: Space pressed while
// the pause menu fades out after the resuming Escape jumps once play is
// back, a key pressed in the frame whose earlier key closes the console moves
// the menu's selection or jumps, a key after a console line that closes the
// console is nobody's typing, Alt+Enter flips full screen in the frame a
// controls page renews the input devices, and every press of a key hammered
// within one long frame acts. The keys reach the real game through its event
// pump as the window system hands them on; the keys pushed before one frame
// come in that frame's pump, in the order they were pushed.

#include "DemoGameStart.h"
#include "GameKeys.h"
#include "GameSteps.h"

#include "app/NSubroutineMgr.h"
#include "game/GameplayControls.h"
#include "input/NControlConfig.h"
#include "input/NDefinedInput.h"
#include "input/NPressTaker.h"
#include "menus/NDefaultControlsTopMenu.h"
#include "menus/NDefaultOptionsMenu.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NMenuMgr.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using GameKeys::FramesCountingFlips;
using GameKeys::Key;
using GameKeys::Tap;
using GameSteps::Afresh;
using GameSteps::DownTo;
using GameSteps::DrawnFrames;
using GameSteps::InPlay;
using GameSteps::Jumps;
using GameSteps::NoMenuOpen;
using GameSteps::OnTop;
using GameSteps::PlayRowsInOneGame;
using GameSteps::Press;
using GameSteps::Row;
using GameSteps::Screenshots;

// The least a tapped jump lifts the player, in world units.
constexpr float MinimumRise = 1.0f;

// The pause menu's entries.
constexpr int32_t PauseResumeIndex = 0;
constexpr int32_t PauseOptionsIndex = 1;

// From play: Escape taps the pause menu open; whether it is on top with
// its selection on Resume.
bool OpenPauseMenu(GameHarness& harness)
{
    Press(harness, SDL_SCANCODE_ESCAPE);
    const NDefaultPauseMenu* const pause = OnTop<NDefaultPauseMenu>();
    return pause != nullptr && pause->Selection == PauseResumeIndex;
}

// Where the pause menu's selection is, by its entry's name.
std::string PauseSelection()
{
    const NDefaultPauseMenu* const pause = OnTop<NDefaultPauseMenu>();
    if (pause == nullptr)
        return "the pause menu is not on top";
    const char* const names[] = {"Resume", "Options", "Title"};
    return pause->Selection >= 0 && pause->Selection < static_cast<int32_t>(std::size(names))
               ? std::string("the selection on ") + names[pause->Selection]
               : "the selection on entry " + std::to_string(pause->Selection);
}

// The jumps since the count was before; a jump the player made without
// rising (it stood in a step that did not move, and was cut short by the
// key's release) is none.
std::string JumpsSince(const GameHarness& harness, float before, float rise)
{
    const int jumps = static_cast<int>(Jumps(harness) - before);
    if (jumps > 0 && rise < MinimumRise)
        return "the player jumped without rising";
    return jumps == 1 ? "the player jumped once" : "the player jumped " + std::to_string(jumps) + " times";
}

// The frame of the keys going down, then the keys let go one a frame, in
// that order; how often full screen flipped in those frames.
int LetGoOneAFrameCountingFlips(GameHarness& harness, std::initializer_list<SDL_Scancode> keys)
{
    int flips = FramesCountingFlips(harness, 1);
    for (const SDL_Scancode key : keys)
    {
        Key(harness, key, false);
        flips += FramesCountingFlips(harness, 1);
    }
    return flips;
}

std::string Flips(int flips)
{
    switch (flips)
    {
    case 0: return "full screen did not flip";
    case 1: return "full screen flipped once";
    case 2: return "full screen flipped twice";
    default: return "full screen flipped " + std::to_string(flips) + " times";
    }
}

// Whether the console's line still holds what it held before, or what it
// holds instead.
std::string Typed(GameHarness& harness, const std::string& before)
{
    const std::string line = harness.Game().console.input;
    return line == before ? "nothing typed" : "the console's line \"" + line + "\", not \"" + before + "\"";
}

std::string ConsoleState(GameHarness& harness)
{
    return harness.Game().console.IsOpen() ? "the console open" : "the console closed";
}

// ---- Space while the pause menu fades out --------------------------------------

// Escape taps the pause menu open and, once it has settled, goes down again
// in frame 0 of the resume and up in frame 1. Space goes down in frame space
// (none for 0), with its text, and up held frames later. Plays frames frames
// from frame 0; answers the first frame after which no menu was open (-1
// when the pause menu did not open or did not go), and sets rise to the
// player's furthest height over where it stood as the pause menu opened.
int Resume(GameHarness& harness, int space, int held, int frames, float& rise)
{
    const float start = GameSteps::PlayerHeight(harness);
    rise = 0.0f;
    if (!OpenPauseMenu(harness))
        return -1;
    int resumed = -1;
    for (int frame = 0; frame < frames; ++frame)
    {
        if (frame == 0)
            Key(harness, SDL_SCANCODE_ESCAPE, true);
        if (frame == 1)
            Key(harness, SDL_SCANCODE_ESCAPE, false);
        if (space > 0 && frame == space)
            Key(harness, SDL_SCANCODE_SPACE, true, " ");
        if (space > 0 && frame == space + held)
            Key(harness, SDL_SCANCODE_SPACE, false);
        harness.Step(1);
        rise = std::max(rise, std::fabs(GameSteps::PlayerHeight(harness) - start));
        if (resumed < 0 && NoMenuOpen())
            resumed = frame;
    }
    return resumed;
}

// ---- A key in the frame the console closes -------------------------------------

struct ClosingCase
{
    const char* what;
    // Over the pause menu with its selection on Resume, or in play.
    bool overPauseMenu;
    // The key that closes the console, then the key pressed after it in the
    // same pump, each with the text it types.
    SDL_Scancode closer;
    const char* closerText;
    SDL_Scancode key;
    const char* keyText;
    // The key is let go in the same pump, not a frame later.
    bool tapped = false;
};

// The console opened where the row plays, then the closing key and the
// row's key down in one pump, and up in the next frames; what the key did,
// whether the console closed and what its line holds.
std::string CloseTheConsoleThenPress(GameHarness& harness, const ClosingCase& c)
{
    if (c.overPauseMenu && !OpenPauseMenu(harness))
        return "the pause menu did not open with its selection on Resume";
    Tap(harness, SDL_SCANCODE_GRAVE, "`");
    if (!harness.Game().console.IsOpen())
        return "the console did not open";
    const std::string line = harness.Game().console.input;
    const float jumps = Jumps(harness);
    Key(harness, c.closer, true, c.closerText);
    Key(harness, c.key, true, c.keyText);
    if (c.tapped)
        Key(harness, c.key, false);
    harness.Step(1);
    Key(harness, c.closer, false);
    harness.Step(1);
    if (!c.tapped)
        Key(harness, c.key, false);
    const float rise = GameSteps::StepsMeasuringRise(harness, 30);
    std::string outcome = c.overPauseMenu ? PauseSelection() : JumpsSince(harness, jumps, rise);
    if (!c.overPauseMenu && !NoMenuOpen())
        outcome += ", a menu opened";
    return outcome + ", " + ConsoleState(harness) + ", " + Typed(harness, line);
}

// ---- Sequences within one frame's pump -----------------------------------------

// Over the pause menu, its selection on Resume and the console closed: the
// console's key, Escape and S, each with its text, in one pump.
std::string ConsoleKeyEscapeAndS(GameHarness& harness)
{
    if (!OpenPauseMenu(harness))
        return "the pause menu did not open with its selection on Resume";
    const std::string line = harness.Game().console.input;
    Key(harness, SDL_SCANCODE_GRAVE, true, "`");
    Key(harness, SDL_SCANCODE_ESCAPE, true);
    Key(harness, SDL_SCANCODE_S, true, "s");
    harness.Step(1);
    for (const SDL_Scancode key : {SDL_SCANCODE_GRAVE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_S})
        Key(harness, key, false);
    harness.Step(5);
    return ConsoleState(harness) + ", " + Typed(harness, line) + ", " + PauseSelection();
}

// In play with the console closed: Space tapped, then the console's key
// down, in one pump; whether the player jumped, and what the console holds.
std::string SpaceThenTheConsoleKey(GameHarness& harness)
{
    const std::string line = harness.Game().console.input;
    const float jumps = Jumps(harness);
    Key(harness, SDL_SCANCODE_SPACE, true, " ");
    Key(harness, SDL_SCANCODE_SPACE, false);
    Key(harness, SDL_SCANCODE_GRAVE, true, "`");
    harness.Step(1);
    Key(harness, SDL_SCANCODE_GRAVE, false);
    harness.Step(1);
    const std::string console = ConsoleState(harness) + ", " + Typed(harness, line);
    // The jump is the world's, which the open console stops: it goes on
    // once the console is closed again.
    Tap(harness, SDL_SCANCODE_GRAVE, "`");
    const float rise = GameSteps::StepsMeasuringRise(harness, 30);
    return JumpsSince(harness, jumps, rise) + ", " + console;
}

// On the pause menu with its selection on Options: Return goes down with
// no Alt held, then Left Alt, in one pump; whether the options page opened.
std::string ReturnThenAlt(GameHarness& harness)
{
    if (!OpenPauseMenu(harness) || !DownTo(harness, PauseOptionsIndex))
        return "the pause menu's selection did not go to Options";
    Key(harness, SDL_SCANCODE_RETURN, true);
    Key(harness, SDL_SCANCODE_LALT, true);
    const int flips = LetGoOneAFrameCountingFlips(harness, {SDL_SCANCODE_RETURN, SDL_SCANCODE_LALT});
    harness.SettleMenus();
    return std::string(OnTop<NDefaultOptionsMenu>() != nullptr ? "the options page opened"
                                                               : "the options page did not open") +
           ", " + Flips(flips);
}

// "edit" typed into the console over play and entered: edit mode closes
// the console. The keypad's minus (a Screenshot key, which acts in edit
// mode) goes down with its text in the same pump after Return; what its
// press did. Edit mode is left again.
std::string KeyAfterALineClosingTheConsole(GameHarness& harness)
{
    GrisumGame& game = harness.Game();
    Tap(harness, SDL_SCANCODE_GRAVE, "`");
    if (!game.console.IsOpen())
        return "the console did not open";
    for (const char* letter : {"e", "d", "i", "t"})
        Tap(harness, TypedKeys::KeyOf(letter[0]), letter);
    if (std::string(game.console.input) != "edit")
        return std::string("the console's line is \"") + game.console.input + "\", not \"edit\"";
    const int pictures = Screenshots(harness);
    Key(harness, SDL_SCANCODE_RETURN, true);
    Key(harness, SDL_SCANCODE_KP_MINUS, true, "-");
    DrawnFrames(harness, 1);
    const bool editing = game.editMode;
    const NPressTaker taker = NControlConfig::GetInstance()->GetPressTaker(
        NDefinedInput::Digital(NDefinedInput::DigitalKey, SDL_SCANCODE_KP_MINUS));
    DrawnFrames(harness, 3);
    Key(harness, SDL_SCANCODE_RETURN, false);
    Key(harness, SDL_SCANCODE_KP_MINUS, false);
    DrawnFrames(harness, 2);
    const int saved = Screenshots(harness) - pictures;
    std::string outcome = editing ? "edit mode on" : "edit mode off";
    outcome += taker == NPressTaker::None     ? ", the key's press free"
               : taker == NPressTaker::Typing ? ", the key's press typing's"
                                              : ", the key's press taken by another";
    outcome += saved == 1 ? ", one screenshot saved" : ", " + std::to_string(saved) + " screenshots saved";
    outcome += ", " + ConsoleState(harness) + ", " + Typed(harness, "");
    if (game.editMode)
        game.ToggleEditMode();
    return outcome;
}

// From play, a new controls page queued and, in the pump of the frame whose
// upkeep opens it, Left Alt and Return down; how often full screen flipped,
// and whether the page is on top.
std::string AltEnterAsAControlsPageOpens(GameHarness& harness)
{
    NMenuMgr::GetInstance()->OpenMenu(harness.Game().GetTopLevelControlsMenu(), MenuNav_Forward);
    Key(harness, SDL_SCANCODE_LALT, true);
    Key(harness, SDL_SCANCODE_RETURN, true);
    const int flips = LetGoOneAFrameCountingFlips(harness, {SDL_SCANCODE_RETURN, SDL_SCANCODE_LALT});
    harness.SettleMenus();
    return Flips(flips) + (OnTop<NDefaultControlsTopMenu>() != nullptr ? ", the controls page on top"
                                                                       : ", the controls page not on top");
}

// From play with Left Alt held, the binding prompt for Jump queued and, in
// the pump of the frame whose upkeep opens it, Return down; how often full
// screen flipped, and whether the prompt bound anything. Jump's inputs are
// put back as they were.
std::string AltEnterAsTheBindingPromptOpens(GameHarness& harness)
{
    const NHashedString jump = GameplayControls::Jump();
    if (NControlConfig::GetInstance()->GetControl(GameplayControls::Group(), jump) == nullptr)
        return "the game has no Jump";
    return GameSteps::KeepingGameplayInputs(jump, [&]() -> std::string {
        const std::vector<NDefinedInput> inputs = GameSteps::GameplayInputs(jump);
        Key(harness, SDL_SCANCODE_LALT, true);
        harness.Step(1);
        NMenuMgr::GetInstance()->OpenMenu(harness.Game().GetControlBindingsMenu(GameplayControls::Group(), jump),
                                          MenuNav_Forward);
        Key(harness, SDL_SCANCODE_RETURN, true);
        int flips = FramesCountingFlips(harness, 1);
        Key(harness, SDL_SCANCODE_RETURN, false);
        flips += FramesCountingFlips(harness, 2);
        const bool same = GameSteps::GameplayInputs(jump) == inputs;
        harness.CloseEverything();
        Key(harness, SDL_SCANCODE_LALT, false);
        harness.Step(1);
        return Flips(flips) + (same ? ", nothing bound" : ", Jump's inputs changed");
    });
}

// On the pause menu with its selection on Options, in one pump: Alt down,
// Return tapped twice, Alt up, Return down; Return up some frames later.
// How often full screen flipped, and whether the options page opened.
std::string TwoAltEntersThenReturn(GameHarness& harness)
{
    if (!OpenPauseMenu(harness) || !DownTo(harness, PauseOptionsIndex))
        return "the pause menu's selection did not go to Options";
    Key(harness, SDL_SCANCODE_LALT, true);
    for (int tap = 0; tap < 2; ++tap)
    {
        Key(harness, SDL_SCANCODE_RETURN, true);
        Key(harness, SDL_SCANCODE_RETURN, false);
    }
    Key(harness, SDL_SCANCODE_LALT, false);
    Key(harness, SDL_SCANCODE_RETURN, true);
    // One poll shows each of Return's five changes.
    int flips = FramesCountingFlips(harness, 6);
    Key(harness, SDL_SCANCODE_RETURN, false);
    flips += FramesCountingFlips(harness, 3);
    harness.SettleMenus();
    return Flips(flips) +
           (OnTop<NDefaultOptionsMenu>() != nullptr ? ", the options page opened" : ", the options page did not open");
}

} // namespace

TEST(PressReceiverTest, ResumeJump)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    // Space tapped (down a frame) or held (down for 30 frames), going down
    // in each frame from the one after the resuming Escape's to the first
    // after the pause menu is gone: the player jumps once, every time.
    struct Hold
    {
        const char* name;
        int frames;
    };
    const Hold holds[] = {{"tapped", 1}, {"held", 30}};
    const std::vector<std::string> lines = InPlay(
        "grisum-press-receiver-resume", [&](GameHarness& harness, bool fullscreen, std::vector<std::string>& report) {
            Afresh(harness, fullscreen);
            // The frames the pause menu takes to go, played once without Space.
            float rise = 0.0f;
            const int resumed = Resume(harness, 0, 0, 180, rise);
            report.push_back("resumed=" + std::to_string(resumed));
            if (resumed < 0)
                return;
            std::string lost;
            for (int space = 1; space <= resumed + 1; ++space)
                for (const Hold& hold : holds)
                {
                    Afresh(harness, fullscreen);
                    const float before = Jumps(harness);
                    // Frames enough for the jump, and for the player to
                    // land before the next row.
                    const bool resumes =
                        Resume(harness, space, hold.frames, space + hold.frames + 60, rise) >= 0;
                    const int jumps = static_cast<int>(Jumps(harness) - before);
                    const std::string outcome = !resumes ? "the pause menu did not come and go"
                                                : jumps > 0 && rise < MinimumRise ? "a jump without rising"
                                                : std::to_string(jumps) + " jumps";
                    if (outcome != "1 jumps")
                        lost += std::string(lost.empty() ? "" : ", ") + "Space " + hold.name + " from frame " +
                                std::to_string(space) + ": " + outcome;
                }
            report.push_back("lost=" + lost);
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "status"), "0");
    const std::string resumed = Reported(lines, "resumed");
    ASSERT_GT(std::atoi(resumed.c_str()), 0) << "the pause menu did not open, or did not go after the resuming Escape";
    EXPECT_EQ(Reported(lines, "lost"), "")
        << "the frames are counted from the resuming Escape's (frame 0); the pause menu was gone after frame "
        << resumed;
}

TEST(PressReceiverTest, ConsoleClosingKeyThenAPress)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    // The key that closes the console and a second key go down in one pump:
    // the second key is not typed, and acts where the console closed.
    const ClosingCase cases[] = {
        {"the console's key, then Down, over the pause menu", true, SDL_SCANCODE_GRAVE, "`", SDL_SCANCODE_DOWN,
         nullptr},
        {"the console's key, then S, over the pause menu", true, SDL_SCANCODE_GRAVE, "`", SDL_SCANCODE_S, "s"},
        {"Escape, then Down, over the pause menu", true, SDL_SCANCODE_ESCAPE, nullptr, SDL_SCANCODE_DOWN, nullptr},
        {"Escape, then S, over the pause menu", true, SDL_SCANCODE_ESCAPE, nullptr, SDL_SCANCODE_S, "s"},
        {"the console's key, then Space, in play", false, SDL_SCANCODE_GRAVE, "`", SDL_SCANCODE_SPACE, " "},
        {"the console's key, then Z, in play", false, SDL_SCANCODE_GRAVE, "`", SDL_SCANCODE_Z, "z"},
        {"Escape, then Space, in play", false, SDL_SCANCODE_ESCAPE, nullptr, SDL_SCANCODE_SPACE, " "},
        {"Escape, then Z, in play", false, SDL_SCANCODE_ESCAPE, nullptr, SDL_SCANCODE_Z, "z"},
        {"the console's key, then Space tapped within the pump, in play", false, SDL_SCANCODE_GRAVE, "`",
         SDL_SCANCODE_SPACE, " ", true},
        {"Escape, then Z tapped within the pump, in play", false, SDL_SCANCODE_ESCAPE, nullptr, SDL_SCANCODE_Z, "z",
         true},
    };
    // One game plays every row in turn, each from play with nothing open.
    const std::vector<std::string> lines = InPlay(
        "grisum-press-receiver-console", [&](GameHarness& harness, bool fullscreen, std::vector<std::string>& report) {
            for (size_t row = 0; row < std::size(cases); ++row)
            {
                Afresh(harness, fullscreen);
                report.push_back("outcome" + std::to_string(row) + "=" + CloseTheConsoleThenPress(harness, cases[row]));
            }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "status"), "0");
    for (size_t row = 0; row < std::size(cases); ++row)
    {
        const char* const expected = cases[row].overPauseMenu
                                         ? "the selection on Options, the console closed, nothing typed"
                                         : "the player jumped once, the console closed, nothing typed";
        EXPECT_EQ(Reported(lines, "outcome" + std::to_string(row)), expected) << cases[row].what;
    }
}

TEST(PressReceiverTest, OnePumpSequences)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    const Row cases[] = {
        // Opened and closed again by the pause key within one pump, the
        // console takes no letter: S after them moves the selection from
        // Resume to Options.
        {"the console's key, Escape and S in one pump over the pause menu", &ConsoleKeyEscapeAndS,
         "the console closed, nothing typed, the selection on Options"},
        // Space went down before the console opened: the world had it.
        {"Space tapped, then the console's key, in one pump in play", &SpaceThenTheConsoleKey,
         "the player jumped once, the console open, nothing typed"},
        // Return went down with no Alt held: it accepts Options, though Alt
        // is held by the time the frame reads the menus' controls.
        {"Return, then Left Alt, in one pump on the pause menu", &ReturnThenAlt,
         "the options page opened, full screen did not flip"},
        // The line closed the console (edit mode): the key after Return is
        // no typing's, and saves a screenshot.
        {"the keypad's minus after the line \"edit\" in one pump", &KeyAfterALineClosingTheConsole,
         "edit mode on, the key's press free, one screenshot saved, the console closed, nothing typed"},
        // Renewed input devices go on with the presses pumped before them.
        {"Alt+Enter in the frame a controls page opens", &AltEnterAsAControlsPageOpens,
         "full screen flipped once, the controls page on top"},
        {"Alt+Enter in the frame the binding prompt opens", &AltEnterAsTheBindingPromptOpens,
         "full screen flipped once, nothing bound"},
        // Five changes of Return within one pump: each of its three presses
        // acts, the first two as Alt's.
        {"Alt+Enter twice, then Return, in one pump on the pause menu", &TwoAltEntersThenReturn,
         "full screen flipped twice, the options page opened"},
    };
    PlayRowsInOneGame("grisum-press-receiver-pump", cases);
}
