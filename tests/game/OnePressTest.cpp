// One press, one action, in the real game: keys handed to the game's event
// pump as the window system hands them (the key event, its typed text and
// the keyboard state under it), frames drawn so that a staged screenshot is
// saved, and a virtual controller's buttons through the same pump. A press
// that a skippable cinematic, typing (the console or a menu's
// text field), the binding prompt or an Alt shortcut takes acts there alone,
// in its frame and while it is held on after its taker has gone: Escape or
// Start skipping a cinematic opens no pause menu over the room the run went back
// to, a screenshot key typed or bound saves no picture, and Alt+Enter and
// Alt+F4 act in play, the console, a text field, the binding prompt, a menu
// and a cinematic, however quickly the chord is let go, and nothing there
// takes their keys.

#include "DemoGameStart.h"
#include "GameKeys.h"
#include "GamePad.h"
#include "GameSteps.h"

#include "app/NSubroutineMgr.h"
#include "game/EndingCinematic.h"
#include "game/FailureCinematic.h"
#include "game/GameplayControls.h"
#include "game/IntroCinematic.h"
#include "input/NControlConfig.h"
#include "menus/NDefaultTextEntryMenu.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuTextEntry.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace
{
using GameKeys::FramesCountingFlips;
using GameKeys::Key;
using GameKeys::Tap;
using GameKeys::Type;
using GameSteps::DrawnFrames;
using GameSteps::Screenshots;

bool JumpBoundTo(SDL_Scancode key)
{
    const NInputControl* const inputs =
        NControlConfig::GetInstance()->GetControl(GameplayControls::Group(), GameplayControls::Jump());
    const NDefinedInput pressed = NDefinedInput::Digital(NDefinedInput::DigitalKey, key);
    for (uint32_t i = 0; inputs != nullptr && i < inputs->count; ++i)
    {
        if ((*inputs)[i].Matches(pressed))
            return true;
    }
    return false;
}

bool MenuOpen()
{
    const NMenuMgr* const menus = NMenuMgr::Existing();
    return menus != nullptr && !menus->Empty();
}

std::vector<std::string> RunBody(const char* name,
                                 const std::function<void(GameHarness&, std::vector<std::string>&)>& body)
{
    TempUserFolder user{name};
    EXPECT_TRUE(user.IsValid());
    return RunGame(user.DataHome(), HarnessOptions(), [&](GameHarness& harness, std::vector<std::string>& report) {
        harness.CloseEverything();
        body(harness, report);
    });
}

bool RanCleanly(const std::vector<std::string>& lines)
{
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "status"), "0");
    return Reported(lines, "started") == "yes";
}
} // namespace

TEST(OnePressTest, APressSkippingACinematicOpensNoPauseMenuThenOrWhileHeld)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    struct Cinematic
    {
        const char* name;
        NHashedString (*begin)(GameHarness&);
    };
    const Cinematic cinematics[] = {
        {"the intro", [](GameHarness& h) {
             StartNewGame(h);
             return NHashedString(IntroCinematic::Name);
         }},
        {"the failure", [](GameHarness& h) {
             StartNewGame(h);
             NSubroutineMgr::GetInstance()->FinishAllSubroutines();
             h.Step(30);
             return RunInPlace<FailureCinematic>();
         }},
        {"the ending", [](GameHarness& h) {
             StartNewGame(h);
             NSubroutineMgr::GetInstance()->FinishAllSubroutines();
             h.Step(30);
             return RunInPlace<EndingCinematic>();
         }},
    };
    // Escape is the menus' cancel and the pause key; a controller's Start
    // is the menus' accept and the pause button.
    struct Press
    {
        const char* name;
        bool controller;
    };
    const Press presses[] = {{"Escape", false}, {"the controller's Start", true}};
    // One game plays every pair in turn, each from a new game.
    const std::vector<std::string> lines =
        RunBody("grisum-one-press-skip", [&](GameHarness& harness, std::vector<std::string>& report) {
            int row = 0;
            for (const Cinematic& cinematic : cinematics)
                for (const Press& press : presses)
                {
                    const std::string at = std::to_string(row++);
                    harness.CloseEverything();
                    std::optional<GamePad> pad;
                    if (press.controller)
                        pad.emplace(harness);
                    const auto hold = [&](bool down) {
                        if (pad)
                            pad->Hold(SDL_CONTROLLER_BUTTON_START, down);
                        else
                            Key(harness, SDL_SCANCODE_ESCAPE, down);
                    };
                    report.push_back("pad" + at + "=" + (!pad || pad->Opened() ? "yes" : "no"));
                    const NHashedString running = cinematic.begin(harness);
                    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
                    report.push_back("began" + at + "=" + (subroutines->IsSubroutineRunning(running) ? "yes" : "no"));
                    // Past the one second before a cinematic can be skipped.
                    harness.Step(90);
                    hold(true);
                    harness.Step(1);
                    report.push_back("ended" + at + "=" + (subroutines->IsSubroutineRunning(running) ? "no" : "yes"));
                    // Held on, then let go: nothing else takes the press.
                    int menuFrames = MenuOpen() ? 1 : 0;
                    for (int frame = 0; frame < 60; ++frame)
                    {
                        harness.Step(1);
                        menuFrames += MenuOpen() ? 1 : 0;
                    }
                    hold(false);
                    for (int frame = 0; frame < 30; ++frame)
                    {
                        harness.Step(1);
                        menuFrames += MenuOpen() ? 1 : 0;
                    }
                    report.push_back("menuframes" + at + "=" + std::to_string(menuFrames));
                    // The key still pauses once pressed again.
                    Tap(harness, SDL_SCANCODE_ESCAPE);
                    harness.SettleMenus();
                    report.push_back("pausedafter" + at + "=" + (MenuOpen() ? "yes" : "no"));
                }
        });
    ASSERT_TRUE(RanCleanly(lines));
    int row = 0;
    for (const Cinematic& cinematic : cinematics)
        for (const Press& press : presses)
        {
            SCOPED_TRACE(std::string(press.name) + " on " + cinematic.name);
            const std::string at = std::to_string(row++);
            ASSERT_EQ(Reported(lines, "pad" + at), "yes") << "the game did not open the virtual controller";
            EXPECT_EQ(Reported(lines, "began" + at), "yes");
            EXPECT_EQ(Reported(lines, "ended" + at), "yes") << "the press skips the cinematic";
            EXPECT_EQ(Reported(lines, "menuframes" + at), "0") << "the skip's press also opened a menu";
            EXPECT_EQ(Reported(lines, "pausedafter" + at), "yes") << "a new press pauses as before";
        }
}

TEST(OnePressTest, AScreenshotKeyTypedOrBoundSavesNoPicture)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    // Who has the keyboard as the key goes down, and how that ends while the
    // key is still held.
    enum class Taker
    {
        Nobody,
        Console,
        TextField,
        BindingPrompt
    };
    struct Case
    {
        const char* name;
        Taker taker;
        SDL_Scancode key;
        const char* text;
        int screenshots;
        std::string typed;
    };
    // typed: what the key typed, or whether the prompt bound it.
    const Case cases[] = {
        {"keypad minus in play (the key's own use)", Taker::Nobody, SDL_SCANCODE_KP_MINUS, "-", 1, ""},
        {"keypad minus typed in the console", Taker::Console, SDL_SCANCODE_KP_MINUS, "-", 0, "-"},
        {"F12 typed in the console", Taker::Console, SDL_SCANCODE_F12, nullptr, 0, ""},
        {"keypad minus typed in a text field", Taker::TextField, SDL_SCANCODE_KP_MINUS, "-", 0, "-"},
        {"F12 typed in a text field", Taker::TextField, SDL_SCANCODE_F12, nullptr, 0, ""},
        {"F12 bound in the binding prompt", Taker::BindingPrompt, SDL_SCANCODE_F12, nullptr, 0, "bound"},
        {"keypad minus bound in the binding prompt", Taker::BindingPrompt, SDL_SCANCODE_KP_MINUS, "-", 0, "bound"},
    };
    // One game plays the rows in turn, each from the room with nothing open.
    const std::vector<std::string> lines =
        RunBody("grisum-one-press-screenshot", [&](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            harness.ShowDemoRoom();
            for (size_t row = 0; row < std::size(cases); ++row)
            {
                const Case& c = cases[row];
                const std::string at = std::to_string(row);
                NDefaultTextEntryMenu* field = nullptr;
                switch (c.taker)
                {
                case Taker::Nobody: break;
                case Taker::Console:
                    Tap(harness, SDL_SCANCODE_GRAVE, "`");
                    Type("echo ");
                    harness.Step(1);
                    break;
                case Taker::TextField: field = OpenEditedTextField(harness); break;
                case Taker::BindingPrompt:
                    NMenuMgr::GetInstance()->OpenMenu(
                        game.GetControlBindingsMenu(GameplayControls::Group(), GameplayControls::Jump()),
                        MenuNav_Forward);
                    harness.SettleMenus();
                    break;
                }
                const auto text = [&]() -> std::string {
                    return c.taker == Taker::Console ? game.console.input
                                                     : field != nullptr ? field->Field->Backend.GetText().c_str() : "";
                };
                const std::string before = text();
                const int pictures = Screenshots(harness);
                Key(harness, c.key, true, c.text);
                // Less than the field's repeat delay: the key types once.
                DrawnFrames(harness, 10);
                if (c.taker == Taker::BindingPrompt)
                    report.push_back("typed" + at + "=" + (JumpBoundTo(c.key) ? "bound" : "not bound"));
                else if (c.taker != Taker::Nobody)
                    report.push_back("typed" + at + "=" +
                                     (text().rfind(before, 0) == 0 ? text().substr(before.size()) : "?" + text()));
                // The key held on once its taker has let the keyboard go.
                if (c.taker == Taker::Console)
                    Tap(harness, SDL_SCANCODE_GRAVE, "`");
                else if (c.taker == Taker::TextField)
                    NMenuMgr::GetInstance()->CloseAll(MenuNav_Back);
                DrawnFrames(harness, 60);
                Key(harness, c.key, false);
                DrawnFrames(harness, 2);
                report.push_back("screenshots" + at + "=" + std::to_string(Screenshots(harness) - pictures));
                harness.CloseEverything();
            }
        });
    ASSERT_TRUE(RanCleanly(lines));
    for (size_t row = 0; row < std::size(cases); ++row)
    {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        const std::string at = std::to_string(row);
        EXPECT_EQ(Reported(lines, "screenshots" + at), std::to_string(c.screenshots));
        if (c.taker != Taker::Nobody)
            EXPECT_EQ(Reported(lines, "typed" + at), c.typed) << "the taker lost the press";
    }
}

// The Alt shortcuts act wherever the player is, before anything there reads
// the key, whether Alt goes down a frame before the key or the whole chord
// (both downs and both releases) comes within one frame: Alt+Enter flips full
// screen and nothing else happens, then Alt+F4 quits. Each press is decided
// by its own event: a second Enter tapped with Alt still held, whose press
// the next poll does not show yet, a second Enter pressed within the first
// one's frame, which a poll shows only after Alt was let go, and Alt with a
// letter typed between other letters are the shortcuts' too, and nothing
// types them or takes them for the menus.
enum class Place
{
    Play,
    Console,
    TextField,
    BindingPrompt,
    Menu,
    Cinematic,
};

// The chord's events and when they come: all within one frame; Alt a frame
// before the rest (the key's press, its release and Alt's release then come
// within one frame, as from a quick hand); each a frame after the one
// before; Alt held while the key is tapped twice, the second tap pumped
// before the frame whose poll shows the first tap's release; Alt a frame
// before the key, then the key down, up and down again and Alt let go, all
// within one frame, the key let go some frames later; or Alt with a letter
// (R) within typed letters, then Z typed.
enum class Chord
{
    OneFrame,
    AltFirst,
    Apart,
    SecondTapBeforeNextFrame,
    TwoTapsWithinOneFrame,
    AltLetter,
};

struct ChordCase
{
    Place place;
    Chord chord;
};

class AltShortcutTest : public ::testing::TestWithParam<ChordCase>
{
};

namespace
{
// Alt, the key (a letter, for AltLetter), the key's release and Alt's
// release, as the chord has them; how often full screen flipped.
int PlayChord(GameHarness& harness, SDL_Scancode key, Chord chord)
{
    if (chord == Chord::AltLetter)
    {
        Key(harness, SDL_SCANCODE_LALT, true);
        int flips = FramesCountingFlips(harness, 1);
        Key(harness, SDL_SCANCODE_R, true, "r");
        Key(harness, SDL_SCANCODE_R, false);
        Key(harness, SDL_SCANCODE_LALT, false);
        Key(harness, SDL_SCANCODE_Z, true, "z");
        Key(harness, SDL_SCANCODE_Z, false);
        return flips + FramesCountingFlips(harness, 3);
    }
    if (chord == Chord::TwoTapsWithinOneFrame)
    {
        Key(harness, SDL_SCANCODE_LALT, true);
        int flips = FramesCountingFlips(harness, 1);
        Key(harness, key, true);
        Key(harness, key, false);
        Key(harness, key, true);
        Key(harness, SDL_SCANCODE_LALT, false);
        // The polls show the first press, its release, then the second
        // press, when Alt is no longer held.
        flips += FramesCountingFlips(harness, 4);
        Key(harness, key, false);
        return flips + FramesCountingFlips(harness, 3);
    }
    Key(harness, SDL_SCANCODE_LALT, true);
    int flips = FramesCountingFlips(harness, chord == Chord::OneFrame ? 0 : 1);
    Key(harness, key, true);
    flips += FramesCountingFlips(harness, chord == Chord::Apart ? 1 : 0);
    if (chord == Chord::SecondTapBeforeNextFrame)
    {
        Key(harness, key, false);
        flips += FramesCountingFlips(harness, 1);
        Key(harness, key, true);
    }
    Key(harness, key, false);
    Key(harness, SDL_SCANCODE_LALT, false);
    return flips + FramesCountingFlips(harness, 3);
}

int JumpInputsOf(SDL_Scancode key)
{
    const NInputControl* const inputs =
        NControlConfig::GetInstance()->GetControl(GameplayControls::Group(), GameplayControls::Jump());
    const NDefinedInput pressed = NDefinedInput::Digital(NDefinedInput::DigitalKey, key);
    int count = 0;
    for (uint32_t i = 0; inputs != nullptr && i < inputs->count; ++i)
        count += (*inputs)[i].Matches(pressed) ? 1 : 0;
    return count;
}
} // namespace

std::string ChordCaseName(const ::testing::TestParamInfo<ChordCase>& info)
{
    static const char* const names[] = {"Play", "Console", "TextField", "BindingPrompt", "Menu", "Cinematic"};
    static const char* const chords[] = {"_WithinOneFrame", "_AltAFrameBefore", "_EachAFrameApart",
                                         "_ASecondTapBeforeTheNextFrame", "_TwoTapsWithinOneFrame",
                                         "_AltWithALetter"};
    return std::string(names[static_cast<int>(info.param.place)]) + chords[static_cast<int>(info.param.chord)];
}

TEST_P(AltShortcutTest, AltEnterFlipsFullScreenAloneAndAltF4Quits)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    const ChordCase c = GetParam();
    const std::vector<std::string> lines =
        RunBody("grisum-one-press-alt", [&](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            NMenuMgr* const menus = NMenuMgr::GetInstance();
            NDefaultTextEntryMenu* field = nullptr;
            NHashedString cinematic;
            switch (c.place)
            {
            case Place::Play: harness.ShowDemoRoom(); break;
            case Place::Console:
                Tap(harness, SDL_SCANCODE_GRAVE, "`");
                Type("room");
                harness.Step(1);
                break;
            case Place::TextField:
                field = OpenEditedTextField(harness);
                field->Field->Backend.SetText("foo");
                break;
            case Place::BindingPrompt:
                menus->OpenMenu(game.GetControlBindingsMenu(GameplayControls::Group(), GameplayControls::Jump()),
                                MenuNav_Forward);
                harness.SettleMenus();
                break;
            case Place::Menu:
                harness.ShowDemoRoom();
                game.HandlePause();
                harness.SettleMenus();
                break;
            case Place::Cinematic:
                StartNewGame(harness);
                cinematic = NHashedString(IntroCinematic::Name);
                // Past the second before a cinematic can be skipped.
                harness.Step(90);
                break;
            }
            const int returnBindings = JumpInputsOf(SDL_SCANCODE_RETURN);
            const bool menuBefore = MenuOpen();
            const int flips = PlayChord(harness, SDL_SCANCODE_RETURN, c.chord);
            report.push_back("flips=" + std::to_string(flips));
            // What the place would have done with Enter, or the letter.
            const std::string typedAfter = c.chord == Chord::AltLetter ? "z" : "";
            std::string kept = "yes";
            switch (c.place)
            {
            case Place::Play: kept = MenuOpen() ? "a menu opened" : "yes"; break;
            case Place::Console:
                if (!game.console.IsOpen() || std::string(game.console.input) != "room" + typedAfter)
                    kept = std::string("the console's line: ") + game.console.input;
                break;
            case Place::TextField:
            {
                const std::string text = field->Field->Backend.GetText().c_str();
                if (game.textReceivers.count == 0)
                    kept = "the field ended its editing";
                else if (text != "foo" + typedAfter)
                    kept = "the field's text: " + text;
                break;
            }
            case Place::BindingPrompt:
                if (JumpInputsOf(SDL_SCANCODE_RETURN) != returnBindings)
                    kept = "the prompt bound Enter";
                break;
            case Place::Menu:
                // A menu that took Enter may still be fading out.
                harness.SettleMenus();
                kept = MenuOpen() == menuBefore ? "yes" : "the menu took Enter";
                break;
            case Place::Cinematic:
                kept = NSubroutineMgr::GetInstance()->IsSubroutineRunning(cinematic) ? "yes" : "Enter skipped it";
                break;
            }
            report.push_back("kept=" + kept);
            PlayChord(harness, SDL_SCANCODE_F4, c.chord == Chord::AltLetter ? Chord::OneFrame : c.chord);
            report.push_back(std::string("quit=") + (NCore::WantsToQuit ? "yes" : "no"));
        });
    ASSERT_TRUE(RanCleanly(lines));
    const bool twoTaps = c.chord == Chord::SecondTapBeforeNextFrame || c.chord == Chord::TwoTapsWithinOneFrame;
    const int wantedFlips = c.chord == Chord::AltLetter ? 0 : twoTaps ? 2 : 1;
    EXPECT_EQ(Reported(lines, "flips"), std::to_string(wantedFlips)) << "how often Alt+Enter flipped full screen";
    EXPECT_EQ(Reported(lines, "kept"), "yes");
    EXPECT_EQ(Reported(lines, "quit"), "yes") << "Alt+F4 did not quit";
}

namespace
{
std::vector<ChordCase> ChordCases()
{
    std::vector<ChordCase> cases;
    for (const Place place : {Place::Play, Place::Console, Place::TextField, Place::BindingPrompt, Place::Menu,
                              Place::Cinematic})
        for (const Chord chord : {Chord::OneFrame, Chord::AltFirst, Chord::Apart})
            cases.push_back({place, chord});
    // Where typing could take the presses the state does not show.
    for (const Place place : {Place::Console, Place::TextField})
        for (const Chord chord : {Chord::SecondTapBeforeNextFrame, Chord::AltLetter})
            cases.push_back({place, chord});
    // Where the menus could take the second press once Alt is let go.
    cases.push_back({Place::Menu, Chord::TwoTapsWithinOneFrame});
    return cases;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(OnePressTest, AltShortcutTest, ::testing::ValuesIn(ChordCases()), ChordCaseName);

// A key that ends a text field's editing leaves the presses after it in the
// same frame to whoever takes them next: Down typed right after Return or
// Escape moves the menu's selection, as a press of its own would.
TEST(OnePressTest, AKeyEndingATextFieldLeavesTheKeysAfterItInItsFrameToTheMenus)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    const std::vector<std::string> lines =
        RunBody("grisum-one-press-ender", [&](GameHarness& harness, std::vector<std::string>& report) {
            for (const SDL_Scancode ender : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE})
            {
                NDefaultTextEntryMenu* const field = OpenEditedTextField(harness);
                const int selection = field->Selection;
                Key(harness, ender, true);
                Key(harness, ender, false);
                Key(harness, SDL_SCANCODE_DOWN, true);
                harness.Step(1);
                Key(harness, SDL_SCANCODE_DOWN, false);
                harness.Step(3);
                const std::string name = SDL_GetScancodeName(ender);
                report.push_back(name + " editing=" + (harness.Game().textReceivers.count > 0 ? "yes" : "no"));
                report.push_back(name + " moved=" + (field->Selection != selection ? "yes" : "no"));
                harness.CloseEverything();
            }
        });
    ASSERT_TRUE(RanCleanly(lines));
    for (const char* ender : {"Return", "Escape"})
    {
        SCOPED_TRACE(ender);
        EXPECT_EQ(Reported(lines, std::string(ender) + " editing"), "no");
        EXPECT_EQ(Reported(lines, std::string(ender) + " moved"), "yes") << "Down after the key was no one's";
    }
}
