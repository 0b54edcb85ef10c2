// One press, one action, in the real game: keys handed to the game's event
// pump as the window system hands them (the key event, its typed text and
// the keyboard state under it), frames drawn so that a staged screenshot is
// saved, and a virtual controller's buttons through the same pump. A press
// that a skippable cinematic, typing (the console or a menu's
// text field), the binding prompt or an Alt shortcut takes acts there alone,
// in its frame and while it is held on after its taker has gone: Escape or
// Start skipping a cinematic opens no pause menu over the room the run went back
// to, a screenshot key typed or bound saves no picture, and Alt+Enter on the
// console does not run the typed line.

#include "DemoGameStart.h"

#include "app/NSubroutineMgr.h"
#include "core/NFileIO.h"
#include "game/EndingCinematic.h"
#include "game/FailureCinematic.h"
#include "game/GameplayControls.h"
#include "game/IntroCinematic.h"
#include "input/NControlConfig.h"
#include "input/NInputHandler.h"
#include "menus/NDefaultTextEntryMenu.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuTextEntry.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"
#include "support/VirtualPads.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Typed text as the window system sends it, one text event a character.
void Type(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        event.text.text[0] = *c;
        SDL_PushEvent(&event);
    }
}

// A key going down (with the text it types) or up: its event into the pump
// and the keyboard state the input handler reads.
void Key(GameHarness& harness, SDL_Scancode code, bool down, const char* text = nullptr)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&event);
    harness.Input.keys[code] = down ? 1 : 0;
    if (down && text != nullptr)
        Type(text);
}

void Tap(GameHarness& harness, SDL_Scancode code, const char* text = nullptr)
{
    Key(harness, code, true, text);
    harness.Step(1);
    Key(harness, code, false);
    harness.Step(1);
}

// Frames as the loop runs them, each drawn: a staged screenshot is saved.
void DrawnFrames(GameHarness& harness, int count)
{
    for (int i = 0; i < count; ++i)
    {
        harness.Step(1);
        harness.DrawFrame();
    }
}

int Screenshots(GameHarness& harness)
{
    NString folder;
    if (!GetLocalAppDataPath(folder, harness.Game().GetLocalAppDataPathName(),
                             harness.Game().GetScreenshotFolderName(), false))
        return -1;
    std::error_code error;
    int count = 0;
    for (fs::directory_iterator it(folder.c_str(), error), end; !error && it != end; it.increment(error))
        ++count;
    return count;
}

// A virtual game controller the game opens as its pad (when wanted), whose
// buttons SDL reports through the game's event pump.
class VirtualController
{
public:
    VirtualController(GameHarness& harness, bool wanted)
    {
        if (!wanted)
            return;
        index = VirtualPads::AttachController("One Press Pad");
        harness.Game().InputDeinit();
        harness.Game().InputInit();
        if (NInputHandler::sGameController != nullptr)
            pad = SDL_GameControllerGetJoystick(NInputHandler::sGameController);
    }
    ~VirtualController()
    {
        if (index < 0)
            return;
        NInputHandler::GetInstance()->UnassignJoystick();
        SDL_JoystickDetachVirtual(index);
    }
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    void Hold(SDL_GameControllerButton button, bool down)
    {
        if (pad != nullptr)
            SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
    }

private:
    int32_t index = -1;
    SDL_Joystick* pad = nullptr;
};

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
    for (const Cinematic& cinematic : cinematics)
        for (const Press& press : presses)
        {
            SCOPED_TRACE(std::string(press.name) + " on " + cinematic.name);
            const std::vector<std::string> lines =
                RunBody("grisum-one-press-skip", [&](GameHarness& harness, std::vector<std::string>& report) {
                    VirtualController pad(harness, press.controller);
                    const auto hold = [&](bool down) {
                        if (press.controller)
                            pad.Hold(SDL_CONTROLLER_BUTTON_START, down);
                        else
                            Key(harness, SDL_SCANCODE_ESCAPE, down);
                    };
                    report.push_back(std::string("pad=") +
                                     (!press.controller || NInputHandler::sGameController != nullptr ? "yes" : "no"));
                    const NHashedString running = cinematic.begin(harness);
                    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
                    report.push_back(std::string("began=") +
                                     (subroutines->IsSubroutineRunning(running) ? "yes" : "no"));
                    // Past the one second before a cinematic can be skipped.
                    harness.Step(90);
                    hold(true);
                    harness.Step(1);
                    report.push_back(std::string("ended=") +
                                     (subroutines->IsSubroutineRunning(running) ? "no" : "yes"));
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
                    report.push_back("menuframes=" + std::to_string(menuFrames));
                    // The key still pauses once pressed again.
                    Tap(harness, SDL_SCANCODE_ESCAPE);
                    harness.SettleMenus();
                    report.push_back(std::string("pausedafter=") + (MenuOpen() ? "yes" : "no"));
                });
            ASSERT_TRUE(RanCleanly(lines));
            ASSERT_EQ(Reported(lines, "pad"), "yes") << "the game did not open the virtual controller";
            EXPECT_EQ(Reported(lines, "began"), "yes");
            EXPECT_EQ(Reported(lines, "ended"), "yes") << "the press skips the cinematic";
            EXPECT_EQ(Reported(lines, "menuframes"), "0") << "the skip's press also opened a menu";
            EXPECT_EQ(Reported(lines, "pausedafter"), "yes") << "a new press pauses as before";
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
    const Case cases[] = {
        {"keypad minus in play (the key's own use)", Taker::Nobody, SDL_SCANCODE_KP_MINUS, "-", 1, ""},
        {"keypad minus typed in the console", Taker::Console, SDL_SCANCODE_KP_MINUS, "-", 0, "echo -"},
        {"F12 typed in the console", Taker::Console, SDL_SCANCODE_F12, nullptr, 0, "echo "},
        {"keypad minus typed in a text field", Taker::TextField, SDL_SCANCODE_KP_MINUS, "-", 0, "foo-"},
        {"F12 typed in a text field", Taker::TextField, SDL_SCANCODE_F12, nullptr, 0, "foo"},
        {"F12 bound in the binding prompt", Taker::BindingPrompt, SDL_SCANCODE_F12, nullptr, 0, "bound"},
        {"keypad minus bound in the binding prompt", Taker::BindingPrompt, SDL_SCANCODE_KP_MINUS, "-", 0, "bound"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines =
            RunBody("grisum-one-press-screenshot", [&](GameHarness& harness, std::vector<std::string>& report) {
                GrisumGame& game = harness.Game();
                NDefaultTextEntryMenu* field = nullptr;
                switch (c.taker)
                {
                case Taker::Nobody:
                    harness.ShowDemoRoom();
                    break;
                case Taker::Console:
                    Tap(harness, SDL_SCANCODE_GRAVE, "`");
                    Type("echo ");
                    harness.Step(1);
                    break;
                case Taker::TextField:
                {
                    field = static_cast<NDefaultTextEntryMenu*>(game.GetTextEntryMenu(true));
                    NMenuMgr* const menus = NMenuMgr::GetInstance();
                    menus->OpenMenu(field, MenuNav_Forward);
                    harness.SettleMenus();
                    field->Selection = static_cast<int>(field->Buttons.count) - 1;
                    menus->ProcessInput(0.0f, 0.0f, true, false, false);
                    harness.Step(2);
                    break;
                }
                case Taker::BindingPrompt:
                    NMenuMgr::GetInstance()->OpenMenu(
                        game.GetControlBindingsMenu(GameplayControls::Group(), GameplayControls::Jump()),
                        MenuNav_Forward);
                    harness.SettleMenus();
                    break;
                }
                const int before = Screenshots(harness);
                Key(harness, c.key, true, c.text);
                // Less than the field's repeat delay: the key types once.
                DrawnFrames(harness, 10);
                if (c.taker == Taker::Console)
                    report.push_back(std::string("typed=") + game.console.input);
                else if (c.taker == Taker::TextField)
                    report.push_back(std::string("typed=") + field->Field->Backend.GetText().c_str());
                else if (c.taker == Taker::BindingPrompt)
                    report.push_back(std::string("typed=") + (JumpBoundTo(c.key) ? "bound" : "not bound"));
                // The key held on once its taker has let the keyboard go.
                if (c.taker == Taker::Console)
                    Tap(harness, SDL_SCANCODE_GRAVE, "`");
                else if (c.taker == Taker::TextField)
                    NMenuMgr::GetInstance()->CloseAll(MenuNav_Back);
                DrawnFrames(harness, 60);
                Key(harness, c.key, false);
                DrawnFrames(harness, 2);
                report.push_back("screenshots=" + std::to_string(Screenshots(harness) - before));
            });
        ASSERT_TRUE(RanCleanly(lines));
        EXPECT_EQ(Reported(lines, "screenshots"), std::to_string(c.screenshots));
        if (c.taker != Taker::Nobody)
            EXPECT_EQ(Reported(lines, "typed"), c.typed) << "the taker lost the press";
    }
}

TEST(OnePressTest, AltEnterOnTheConsoleFlipsFullScreenAndRunsNoLine)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    const std::vector<std::string> lines =
        RunBody("grisum-one-press-alt-enter", [](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            Tap(harness, SDL_SCANCODE_GRAVE, "`");
            Type("echo hi");
            harness.Step(1);
            const bool fullscreen = game.Fullscreen;
            Key(harness, SDL_SCANCODE_LALT, true);
            harness.Step(1);
            Key(harness, SDL_SCANCODE_RETURN, true);
            harness.Step(1);
            Key(harness, SDL_SCANCODE_RETURN, false);
            Key(harness, SDL_SCANCODE_LALT, false);
            harness.Step(2);
            report.push_back(std::string("flipped=") + (game.Fullscreen != fullscreen ? "yes" : "no"));
            report.push_back(std::string("line=") + game.console.input);
            report.push_back(std::string("open=") + (game.console.IsOpen() ? "yes" : "no"));
        });
    ASSERT_TRUE(RanCleanly(lines));
    EXPECT_EQ(Reported(lines, "flipped"), "yes");
    EXPECT_EQ(Reported(lines, "line"), "echo hi") << "the typed line ran";
    EXPECT_EQ(Reported(lines, "open"), "yes");
}
