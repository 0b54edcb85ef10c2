// A press made after a controls page opened acts where the player is, however
// the same key's presses went before the page opened. The controls page, the
// bindings list, the joysticks page and the binding prompt renew the input
// devices as they open (a pad connected since is found then); a key that the
// binding prompt, the console or an Alt shortcut had before that is the
// player's again at its next press: Down moves a menu's selection, Return
// opens the bindings list, Space jumps. The keys reach the real game through
// its event pump as the window system hands them on, and every page is opened
// by the menus, as a player opens it.

#include "DemoGameStart.h"
#include "GameKeys.h"
#include "GameSteps.h"

#include "game/GameplayControls.h"
#include "input/NControlConfig.h"
#include "input/NDefinedInput.h"
#include "menus/NDefaultBindingMenu.h"
#include "menus/NDefaultControlGroupsMenu.h"
#include "menus/NDefaultControlsTopMenu.h"
#include "menus/NDefaultOptionsMenu.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NMenuMgr.h"


#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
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
using GameSteps::Jumps;
using GameSteps::NoMenuOpen;
using GameSteps::OnTop;
using GameSteps::Press;

// The pause menu's Options entry, after Resume; the options page's Controls
// entry, after Game, Video and Audio.
constexpr int32_t PauseOptionsIndex = 1;
constexpr int32_t OptionsControlsIndex = 3;

// The button whose entry in the bindings list's map is value, or -1.
int32_t ButtonOf(const NDefaultControlGroupsMenu& groups, const NUtilMap<int32_t, int32_t>& buttons, int32_t value)
{
    for (int32_t button = 0; button < static_cast<int32_t>(groups.Buttons.count); ++button)
    {
        const auto* const entry = buttons.find(button);
        if (entry != nullptr && entry->value == value)
            return button;
    }
    return -1;
}

// From the options page (its selection where the player left it, or on
// Game when it opens): Controls chosen with Down and Return.
bool ControlsFromOptions(GameHarness& harness)
{
    if (OnTop<NDefaultOptionsMenu>() == nullptr || !DownTo(harness, OptionsControlsIndex))
        return false;
    Press(harness, SDL_SCANCODE_RETURN);
    return OnTop<NDefaultControlsTopMenu>() != nullptr;
}

// From play: Escape pauses, then Options and Controls are chosen with Down
// and Return.
bool OpenControlsFromPlay(GameHarness& harness)
{
    Press(harness, SDL_SCANCODE_ESCAPE);
    if (OnTop<NDefaultPauseMenu>() == nullptr || !DownTo(harness, PauseOptionsIndex))
        return false;
    Press(harness, SDL_SCANCODE_RETURN);
    return ControlsFromOptions(harness);
}

// Where the controls page's selection is, by its entry's name.
std::string ControlsSelection()
{
    const NDefaultControlsTopMenu* const top = OnTop<NDefaultControlsTopMenu>();
    if (top == nullptr)
        return "the controls page is not on top";
    const char* const names[] = {"Bindings", "Mouse", "Joysticks", "Back"};
    return top->Selection >= 0 && top->Selection < static_cast<int32_t>(std::size(names))
               ? std::string("the selection on ") + names[top->Selection]
               : "the selection on entry " + std::to_string(top->Selection);
}

// Down bound to Jump Down in the binding prompt, then Down on the controls
// page opened again; where the page's selection went. Jump Down's inputs are
// put back as they were.
std::string DownAfterTheBindingPrompt(GameHarness& harness)
{
    NControlConfig* const config = NControlConfig::GetInstance();
    const NHashedString gameplay = GameplayControls::Group();
    const NHashedString jumpDown = GameplayControls::JumpDown();
    if (config->GetControl(gameplay, jumpDown) == nullptr)
        return "the game has no Jump Down";
    return GameSteps::KeepingGameplayInputs(jumpDown, [&]() -> std::string {
        if (!OpenControlsFromPlay(harness))
            return "the controls page did not open";
        Press(harness, SDL_SCANCODE_RETURN);
        NDefaultControlGroupsMenu* const groups = OnTop<NDefaultControlGroupsMenu>();
        if (groups == nullptr)
            return "the bindings list did not open";
        // The Gameplay group chosen, then its Jump Down row.
        if (!DownTo(harness, ButtonOf(*groups, groups->GroupButtons, config->FindGroupIndex(gameplay))))
            return "the bindings list has no Gameplay group";
        Press(harness, SDL_SCANCODE_RETURN);
        Press(harness, SDL_SCANCODE_RIGHT);
        if (!DownTo(harness, ButtonOf(*groups, groups->ControlButtons, config->FindControlIndex(gameplay, jumpDown))))
            return "the Gameplay group has no Jump Down row";
        Press(harness, SDL_SCANCODE_RETURN);
        if (OnTop<NDefaultBindingMenu>() == nullptr)
            return "the binding prompt did not open";
        Press(harness, SDL_SCANCODE_DOWN);
        if (OnTop<NDefaultControlGroupsMenu>() == nullptr)
            return "the binding prompt did not take Down";
        // Back to the options page, and Controls again.
        Press(harness, SDL_SCANCODE_ESCAPE);
        Press(harness, SDL_SCANCODE_ESCAPE);
        Press(harness, SDL_SCANCODE_RETURN);
        if (OnTop<NDefaultControlsTopMenu>() == nullptr)
            return "Return on the options page did not open the controls page";
        Press(harness, SDL_SCANCODE_DOWN);
        return ControlsSelection();
    });
}

// "s" typed into the console over the options page, then S on the controls
// page opened again; where the page's selection went.
std::string SAfterTypingItInTheConsole(GameHarness& harness)
{
    NGameConsole& console = harness.Game().console;
    if (!OpenControlsFromPlay(harness))
        return "the controls page did not open";
    Press(harness, SDL_SCANCODE_ESCAPE);
    if (OnTop<NDefaultOptionsMenu>() == nullptr)
        return "Escape did not go back to the options page";
    Tap(harness, SDL_SCANCODE_GRAVE, "`");
    if (!console.IsOpen())
        return "the console did not open";
    Tap(harness, SDL_SCANCODE_S, "s");
    Tap(harness, SDL_SCANCODE_RETURN);
    Tap(harness, SDL_SCANCODE_GRAVE, "`");
    if (console.IsOpen())
        return "the console did not close";
    Press(harness, SDL_SCANCODE_RETURN);
    if (OnTop<NDefaultControlsTopMenu>() == nullptr)
        return "Return on the options page did not open the controls page";
    Press(harness, SDL_SCANCODE_DOWN);
    Press(harness, SDL_SCANCODE_UP);
    Press(harness, SDL_SCANCODE_S, "s");
    return ControlsSelection();
}

// Alt+Enter twice on the controls page, then Return on the page opened
// again; whether the bindings list opened, and whether full screen flipped.
std::string ReturnAfterAltEnter(GameHarness& harness)
{
    if (!OpenControlsFromPlay(harness))
        return "the controls page did not open";
    Key(harness, SDL_SCANCODE_LALT, true);
    int flips = FramesCountingFlips(harness, 1);
    for (int tap = 0; tap < 2; ++tap)
    {
        Key(harness, SDL_SCANCODE_RETURN, true);
        flips += FramesCountingFlips(harness, 1);
        Key(harness, SDL_SCANCODE_RETURN, false);
        flips += FramesCountingFlips(harness, 1);
    }
    Key(harness, SDL_SCANCODE_LALT, false);
    flips += FramesCountingFlips(harness, 1);
    if (flips != 2)
        return "Alt+Enter twice flipped full screen " + std::to_string(flips) + " times";
    Press(harness, SDL_SCANCODE_ESCAPE);
    Press(harness, SDL_SCANCODE_KP_ENTER);
    if (OnTop<NDefaultControlsTopMenu>() == nullptr)
        return "the keypad's Enter on the options page did not open the controls page";
    Press(harness, SDL_SCANCODE_DOWN);
    Press(harness, SDL_SCANCODE_UP);
    if (ControlsSelection() != "the selection on Bindings")
        return "before Return: " + ControlsSelection();
    Key(harness, SDL_SCANCODE_RETURN, true);
    flips = FramesCountingFlips(harness, 1);
    Key(harness, SDL_SCANCODE_RETURN, false);
    flips += FramesCountingFlips(harness, 1);
    harness.SettleMenus();
    std::string outcome = OnTop<NDefaultControlGroupsMenu>() != nullptr ? "the bindings list opened"
                                                                        : "the bindings list did not open";
    if (flips != 0)
        outcome += ", and full screen flipped";
    return outcome;
}

// Space typed into the console over the pause menu, then Space in play
// after the controls page opened again; whether the player jumped.
std::string SpaceAfterTypingItInTheConsole(GameHarness& harness)
{
    NGameConsole& console = harness.Game().console;
    if (!OpenControlsFromPlay(harness))
        return "the controls page did not open";
    Press(harness, SDL_SCANCODE_ESCAPE);
    Press(harness, SDL_SCANCODE_ESCAPE);
    if (OnTop<NDefaultPauseMenu>() == nullptr)
        return "two Escapes did not go back to the pause menu";
    Tap(harness, SDL_SCANCODE_GRAVE, "`");
    const std::string line = console.input;
    Tap(harness, SDL_SCANCODE_A, "a");
    Tap(harness, SDL_SCANCODE_SPACE, " ");
    if (std::string(console.input) != line + "a ")
        return std::string("the console's line is \"") + console.input + "\", not \"" + line + "a \"";
    Tap(harness, SDL_SCANCODE_GRAVE, "`");
    Press(harness, SDL_SCANCODE_RETURN);
    if (!ControlsFromOptions(harness))
        return "the controls page did not open again";
    for (int escape = 0; escape < 3; ++escape)
        Press(harness, SDL_SCANCODE_ESCAPE);
    if (!NoMenuOpen())
        return "three Escapes did not go back to play";
    Tap(harness, SDL_SCANCODE_LEFT);
    const float jumps = Jumps(harness);
    Tap(harness, SDL_SCANCODE_SPACE, " ");
    harness.Step(5);
    return Jumps(harness) > jumps ? "the player jumped" : "the player did not jump";
}

} // namespace

TEST(ControlsPressTest, APressAfterAControlsPageOpenedActsWhereThePlayerIs)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    // In each row a key went to the binding prompt, the console or Alt+Enter
    // after a controls page opened; the player then leaves, opens Controls
    // again and presses that key as many presses after the opening as
    // before: its press is the player's new one, whatever the key did last
    // time, and acts on the page or in play.
    const GameSteps::Row cases[] = {
        // Down bound to Jump Down in the binding prompt, Escape twice back to
        // the options page, Return on Controls: Down moves the selection from
        // Bindings to Mouse.
        {"Down on the controls page after Down was bound in the binding prompt", &DownAfterTheBindingPrompt,
         "the selection on Mouse"},
        // From the controls page: Escape, the console opened over the
        // options page, "s" typed and entered, the console closed, Return on
        // Controls; then Down, Up and S (the menus' other Down key): the
        // selection moves from Bindings to Mouse.
        {"S on the controls page after S was typed into the console", &SAfterTypingItInTheConsole,
         "the selection on Mouse"},
        // On the controls page Alt held, Return twice (the window flips to
        // full screen and back), Alt let go, Escape, the keypad's Enter on
        // Controls; then Down, Up and Return: the bindings list opens and
        // the window stays as it is.
        {"Return on the controls page after Alt+Enter", &ReturnAfterAltEnter, "the bindings list opened"},
        // From the controls page: Escape twice to the pause menu, the
        // console opened, "a" and Space typed, the console closed, Options
        // and Controls chosen again; then Escape three times back to play,
        // Left, and Space: the player jumps.
        {"Space in play after Space was typed into the console", &SpaceAfterTypingItInTheConsole,
         "the player jumped"},
    };
    GameSteps::PlayRowsInOneGame("grisum-controls-press", cases);
}
