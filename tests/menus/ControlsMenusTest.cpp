// The stock controls, mouse and joysticks menus through the real manager,
// with keys from a fake keyboard read frame by frame as the loop reads them
// and pads from SDL's virtual joysticks. The groups are the engine's and a
// "Gameplay" group of the test's own; texts come from the build's string
// tables.

#include "StockMenuFixture.h"

#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "input/NControlConfig.h"
#include "input/NDefinedInput.h"
#include "input/NEngineControls.h"
#include "input/NInputHandler.h"
#include "menus/NControlsMenuParts.h"
#include "menus/NDefaultBindingMenu.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "support/VirtualPads.h"
#include "menus/NDefaultControlGroupsMenu.h"
#include "menus/NDefaultControlsTopMenu.h"
#include "menus/NDefaultJoysticksMenu.h"
#include "menus/NDefaultMouseMenu.h"
#include "menus/NDefaultOptionsMenu.h"
#include "menus/NMenuUnderlay.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const NHashedString& Gameplay()
{
    // A function-local static, built on first use, so every caller shares one hashed name for the
    // test's group.
    static const NHashedString name("Gameplay");
    return name;
}
// Hashes a fresh name on each call; used for controls, string files and sections.
NHashedString Name(const char* text) { return NHashedString(text); }

// A keyboard key as a digital input, by scancode.
NDefinedInput Key(int32_t scancode) { return NDefinedInput::Digital(NDefinedInput::DigitalKey, scancode); }

// An application with a game group beside the engine's: four listed
// controls and a hidden one, bound to keys, a pad and a joystick.
class ControlsGame : public StockMenuGame
{
public:
    void CreateControls() override
    {
        // The engine's groups are registered first, so Gameplay comes after them. The
        // repeated-openings test reaches Gameplay at FirstGroupIndex + 3.
        NBaseGame::CreateControls();
        NControlConfig* const config = NControlConfig::GetInstance();
        config->RegisterGroup(Gameplay(), true, true, false, false);
        for (const char* control : {"MoveLeft", "MoveRight", "Jump", "JumpDown"})
            config->RegisterControl(Gameplay(), Name(control), false);
        // Registered with the flag true; the groups test expects this control never to get a
        // button.
        config->RegisterControl(Gameplay(), Name("Secret"), true);
    }
    void SetUpDefaultControlBindings() override
    {
        // Engine defaults first, then the game's. Tests that change Jump remove its inputs and
        // call this again to get the defaults back.
        NBaseGame::SetUpDefaultControlBindings();
        NControlConfig* const config = NControlConfig::GetInstance();
        config->AddInputForControl(Gameplay(), Name("MoveLeft"), Key(SDL_SCANCODE_LEFT));
        config->AddInputForControl(Gameplay(), Name("MoveRight"), Key(SDL_SCANCODE_RIGHT));
        config->AddInputForControl(Gameplay(), Name("Jump"), Key(SDL_SCANCODE_SPACE));
        // Jump carries two inputs, Space and controller button 0, so it can be listed for the
        // keyboard and for a pad.
        config->AddInputForControl(Gameplay(), Name("Jump"),
                                   NDefinedInput::Digital(NDefinedInput::DigitalControllerButton, 0));
        config->AddInputForControl(Gameplay(), Name("JumpDown"), Key(SDL_SCANCODE_DOWN));
    }
};

// The whole text: a resolved glyph reference may hold zero bytes.
std::string TextOf(const NMenuButton* button)
{
    // The length is taken from the string, not from the first zero byte. A negative length gives
    // an empty text.
    return std::string(button->Text.c_str(), size_t(std::max(button->Text.GetLength(), 0)));
}

std::string Loc(const char* file, NHashedString section, const char* key)
{
    // The returned text is copied into a std::string. A missing string yields a marker text
    // holding the key, which two tests check for.
    return NLocMgr::GetInstance()->GetString(Name(file), section, Name(key)).c_str();
}

class ControlsMenuTest : public StockMenuTest
{
protected:
    void SetUp() override
    {
        // The joystick and controller subsystems must be up before joysticks can be counted or
        // virtual ones attached.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // A real pad would change the device counts that the joystick tests assert.
        if (SDL_NumJoysticks() != 0)
            GTEST_SKIP() << "a real pad is attached; these cases need only virtual ones";
        StockMenuTest::SetUp();
        // The build's content folder, then the four string tables the menus and the expected texts
        // are read from.
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
        for (const char* file : {"Menus.txt", "EngineControls.txt", "Input.txt", "Controls.txt"})
            NLocMgr::GetInstance()->AddStringFile(file, true);
        // Controls must exist before defaults can be bound to them; InputInit then builds the
        // input handler.
        game->CreateControls();
        game->SetUpDefaultControlBindings();
        game->InputInit();
    }
    void TearDown() override
    {
        StockMenuTest::TearDown();
        NLocMgr::DestroyInstance();
        // Each detach removes index 0 until none is left, so the next test starts with no
        // joysticks.
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }
    // Every test in this fixture runs on ControlsGame, so the Gameplay group always exists.
    PauseCountingGame* MakeGame() override { return new ControlsGame(); }

    // A frame as the loop runs it: input read, engine controls ticked, the
    // menus updated, then their input dispatched.
    void LoopFrame()
    {
        // Each frame is a fixed 0.05 s step; now accumulates that step for Tick and Update.
        now += 0.05f;
        // Virtual pad state is brought up to date before the handler polls it.
        SDL_JoystickUpdate();
        NControlConfig* const controls = NControlConfig::GetInstance();
        // The fake keyboard is read here. Keys set in keys.keys take effect at the next LoopFrame,
        // not at once.
        NInputHandler::GetInstance()->poll(0.05f, controls->GetPrimaryDevice());
        // Each new press to its taker, as the game's frame gives it.
        game->TakeNewPresses();
        // Only the engine tick group is ticked.
        controls->Tick(0.05f, now, TickGroup_Engine);
        mgr->Update(now);
        // Update runs before DoInput, so fades and queued messages advance before this frame's
        // input reaches the top menu.
        mgr->DoInput();
    }
    // Frames until no fade runs and nothing is queued, then one more.
    void SettleLoop()
    {
        // Capped at 100 frames, so a fade that never ends cannot hang the test.
        for (int i = 0; i < 100 && (mgr->FadeState != MenuState_Idle || mgr->MessageQueue.count > 0); ++i)
            LoopFrame();
        LoopFrame();
    }
    // The key down for a frame, up for the next, then the menus settle.
    void Tap(SDL_Scancode key)
    {
        // Up in the frame after the press, so the menus see one press and one release.
        keys.keys[key] = 1;
        LoopFrame();
        keys.keys[key] = 0;
        LoopFrame();
        SettleLoop();
    }
    // The top menu's selection moved to index, then Return tapped.
    void ChooseWithReturn(int32_t index)
    {
        // Set directly, so no movement keys are involved.
        mgr->TopMenu()->Selection = index;
        Tap(SDL_SCANCODE_RETURN);
    }
    template <class T> T* OpenLooped(NGameMenu* menu)
    {
        mgr->OpenMenu(menu, MenuNav_Forward);
        SettleLoop();
        // dynamic_cast yields null when the top menu is not a T, which callers assert on.
        return dynamic_cast<T*>(mgr->TopMenu());
    }

    // The groups menu on top, showing the group at that configuration index.
    NDefaultControlGroupsMenu* GroupsShowing(const char* group)
    {
        auto* const groups = OpenLooped<NDefaultControlGroupsMenu>(game->GetControlGroupsMenu());
        if (groups == nullptr)
            return nullptr;
        // A name with no group yields whatever index FindGroupIndex returns for it.
        // SetUpButtons(false) then rebuilds the buttons for the chosen group.
        groups->SelectedGroupIndex = NControlConfig::GetInstance()->FindGroupIndex(Name(group));
        groups->SetUpButtons(false);
        return groups;
    }
    // The button index of the listed control, or -1.
    static int32_t ButtonOfControl(NDefaultControlGroupsMenu& groups, const char* group, const char* control)
    {
        // ControlButtons maps a button index (key) to a control index (value), so the search goes
        // by value. A control without a button gives -1.
        const int index = NControlConfig::GetInstance()->FindControlIndex(Name(group), Name(control));
        for (NUtilMapIter<int32_t, int32_t> it(groups.ControlButtons); it.onEntry(); it.next())
            if (it.current->value == index)
                return it.current->key;
        return -1;
    }
    static std::vector<NDefinedInput> InputsOf(const char* group, const char* control)
    {
        std::vector<NDefinedInput> inputs;
        // An unknown control yields an empty list.
        if (const NInputControl* const bound = NControlConfig::GetInstance()->GetControl(Name(group), Name(control)))
            for (NDefinedInput input : *bound)
            {
                // When an input last changed is no part of the binding.
                input.time = 0.0f;
                // With time zeroed, two lists compare equal with == when the same inputs are bound
                // in the same order.
                inputs.push_back(input);
            }
        return inputs;
    }
    static bool HasInput(const std::vector<NDefinedInput>& inputs, const NDefinedInput& wanted)
    {
        // Matches, not ==, because the wanted input is built fresh by the test.
        for (const NDefinedInput& input : inputs)
            if (input.Matches(wanted))
                return true;
        return false;
    }

    // Attaches a virtual game controller through the support helper.
    static void AttachController(const char* name) { VirtualPads::AttachController(name); }
    // A plain joystick with one hat.
    static void AttachJoystick(const char* name) { VirtualPads::AttachJoystick(name, 1); }
};
} // namespace

// ---- Factories and the entry menu -------------------------------------------------

TEST_F(ControlsMenuTest, TheEntryMenuListsItsPagesAndEachOpensForwardWhileBackCloses)
{
    auto* const top = OpenLooped<NDefaultControlsTopMenu>(game->GetTopLevelControlsMenu());
    ASSERT_NE(top, nullptr);
    // Bindings, Mouse, Joysticks and Back, in that order.
    ASSERT_EQ(top->Buttons.count, 4u);
    const char* const keys[] = {"Bindings", "Mouse", "Joysticks", "Back"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(TextOf(top->Buttons[i]), Loc("Menus", Name("ControlsMenu"), keys[i]));
        // Rows 56 units apart from 300: Back, at index 3, sits at 468.
        EXPECT_EQ(top->Buttons[i]->y, 300.0f + 56.0f * float(i));
    }
    EXPECT_EQ(top->Underlays.count, 1u);

    struct Case
    {
        int32_t index;
        const char* page;
    };
    // Each page opens forward from the entry menu and is identified by its type.
    for (const Case c : {Case{0, "groups"}, Case{1, "mouse"}, Case{2, "joysticks"}})
    {
        ChooseWithReturn(c.index);
        std::string opened = "other";
        if (TopAs<NDefaultControlGroupsMenu>() != nullptr)
            opened = "groups";
        else if (TopAs<NDefaultMouseMenu>() != nullptr)
            opened = "mouse";
        else if (TopAs<NDefaultJoysticksMenu>() != nullptr)
            opened = "joysticks";
        EXPECT_EQ(opened, c.page);
        // Escape must return to the entry menu itself, not merely close the page.
        Tap(SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(mgr->TopMenu(), top) << c.page;
    }
    // Back closes the entry menu as well, leaving no menu open.
    ChooseWithReturn(NDefaultControlsTopMenu::BackIndex);
    EXPECT_TRUE(mgr->Empty());

    // The options list's Controls entry leads here.
    OpenLooped<NGameMenu>(game->GetOptionsMenu());
    // Entry 3 of the options list is Controls.
    ChooseWithReturn(3);
    EXPECT_NE(TopAs<NDefaultControlsTopMenu>(), nullptr);
}

TEST_F(ControlsMenuTest, APadConnectedSinceStartIsFoundWhenAControlsMenuOpensNotWhenItIsBuilt)
{
    struct Case
    {
        const char* menu;
        NGameMenu* (*make)(NBaseGame&);
    };
    const Case cases[] = {
        {"entry", [](NBaseGame& g) { return g.GetTopLevelControlsMenu(); }},
        {"groups", [](NBaseGame& g) { return g.GetControlGroupsMenu(); }},
        {"joysticks", [](NBaseGame& g) { return g.GetJoysticksMenu(); }},
        {"binding", [](NBaseGame& g) { return g.GetControlBindingsMenu(Gameplay(), Name("Jump")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.menu);
        // InputInit rebuilds the handler with no joystick, and only then is the pad attached. Each
        // case therefore starts from a pad that is connected but not yet found.
        game->InputInit();
        ASSERT_EQ(NInputHandler::GetInstance()->joystickList.count, 0u);
        AttachController("Late Pad");
        NInputHandler* const before = NInputHandler::Instance;
        NGameMenu* const menu = c.make(*game);
        ASSERT_NE(menu, nullptr);
        // Building happens inside the input dispatch of the menu that asked:
        // the handler it reads from must still be there afterwards.
        EXPECT_EQ(NInputHandler::Instance, before);
        // Building the menu does not enumerate devices.
        EXPECT_EQ(NInputHandler::GetInstance()->joystickList.count, 0u);
        mgr->OpenMenu(menu, MenuNav_Forward);
        SettleLoop();
        // Opening it does, and finds the one virtual pad by name.
        ASSERT_EQ(NInputHandler::GetInstance()->joystickList.count, 1u);
        EXPECT_STREQ(NInputHandler::GetInstance()->joystickList[0].name.getString(), "Late Pad");
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
        // The pad is released and detached so that the next case again starts with none.
        NInputHandler::GetInstance()->UnassignJoystick();
        SDL_JoystickDetachVirtual(0);
    }
}

TEST_F(ControlsMenuTest, RenewedDevicesKeepTheMouseSpeedAndWhatIsHeld)
{
    // A stored speed of 2 must show up as a handler scale of 3 once the config callback has run.
    game->MouseScalar = 2.0f;
    NBaseGame::ConfigCallback_MouseScalar();
    // Return and a mouse button are held through a frame before the devices are renewed.
    keys.keys[SDL_SCANCODE_RETURN] = 1;
    keys.mouseButtons = 1;
    LoopFrame();
    NControlsMenuParts::RefreshInputDevices();
    const NInputHandler* const input = NInputHandler::GetInstance();
    EXPECT_FLOAT_EQ(input->mouseScalar, 3.0f);
    LoopFrame();
    NDefinedInput changed;
    // After renewal and one more frame, the held key and button must not read as changed.
    EXPECT_FALSE(input->GetAnyChangedInput(changed)) << "a held key or button reads as pressed anew";
}

// ---- The binding prompt --------------------------------------------------------------

TEST_F(ControlsMenuTest, ALetterPressedAfterTheFadeInIsBoundAndTheGroupsMenuReturnsOnTheSameControl)
{
    auto* const groups = GroupsShowing("Gameplay");
    ASSERT_NE(groups, nullptr);
    // The button index of Jump, found from the control index, not assumed.
    const int32_t jump = ButtonOfControl(*groups, "Gameplay", "Jump");
    ASSERT_GE(jump, 0);

    // Return opens the prompt and stays held through its fade-in and beyond.
    groups->Selection = jump;
    // Return goes down with Jump selected and stays down. The frames below open the prompt and let
    // its fade-in end.
    keys.keys[SDL_SCANCODE_RETURN] = 1;
    LoopFrame();
    SettleLoop();
    auto* const prompt = TopAs<NDefaultBindingMenu>();
    ASSERT_NE(prompt, nullptr);
    // The game is capturing a binding while the prompt is up.
    EXPECT_TRUE(game->bindingCapture);
    const std::string howTo = TextOf(prompt->Buttons[0]);
    // The prompt's first button names the control, from the game's Controls table.
    EXPECT_NE(howTo.find(Loc("Controls", Gameplay(), "Jump")), std::string::npos) << howTo;
    for (int i = 0; i < 5; ++i)
        LoopFrame();
    // Released only after five more frames: neither the hold nor the release may be bound or close
    // the prompt.
    keys.keys[SDL_SCANCODE_RETURN] = 0;
    LoopFrame();
    EXPECT_EQ(mgr->TopMenu(), prompt) << "the key that opened the prompt was taken";
    EXPECT_FALSE(HasInput(InputsOf("Gameplay", "Jump"), Key(SDL_SCANCODE_RETURN)));

    // K is a fresh press, so it is bound.
    Tap(SDL_SCANCODE_K);
    EXPECT_EQ(mgr->TopMenu(), groups);
    EXPECT_FALSE(game->bindingCapture);
    const std::vector<NDefinedInput> bound = InputsOf("Gameplay", "Jump");
    ASSERT_FALSE(bound.empty());
    // The new input is appended, so it is the last one listed.
    EXPECT_TRUE(bound.back().Matches(Key(SDL_SCANCODE_K)));
    // The groups menu comes back with the same control selected.
    EXPECT_EQ(groups->Selection, jump);
    const std::string listed = TextOf(groups->Buttons[jump]);
    // The rebuilt row shows K by its name from the Input table's keyboard section.
    EXPECT_NE(listed.find(Loc("Input", NDefinedInput::KeyboardSectionString(), "TAZU_Key14")), std::string::npos)
        << listed;
}

TEST_F(ControlsMenuTest, APromptWithoutAFadeInStillIgnoresTheHeldKeyThatOpenedIt)
{
    // Return is already down one frame before the prompt exists.
    keys.keys[SDL_SCANCODE_RETURN] = 1;
    LoopFrame();
    NGameMenu* const prompt = game->GetControlBindingsMenu(Gameplay(), Name("Jump"));
    // No fade-in, so the prompt takes input from its first frame, while Return is still held.
    prompt->FadeInTime = 0.0f;
    mgr->OpenMenu(prompt, MenuNav_Forward);
    for (int i = 0; i < 4; ++i)
        LoopFrame();
    EXPECT_EQ(mgr->TopMenu(), prompt);
    EXPECT_FALSE(HasInput(InputsOf("Gameplay", "Jump"), Key(SDL_SCANCODE_RETURN)));
}

TEST_F(ControlsMenuTest, AnInputGivenWhileThePromptFadesInIsBound)
{
    struct Case
    {
        const char* what;
        SDL_Scancode key;
        int32_t motion;
        NDefinedInput bound;
    };
    const Case cases[] = {
        {"a key", SDL_SCANCODE_L, 0, Key(SDL_SCANCODE_L)},
        {"a sideways swipe", SDL_SCANCODE_UNKNOWN, 40, NDefinedInput::Analog(NDefinedInput::AnalogMouseX, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NGameMenu* const prompt = game->GetControlBindingsMenu(Gameplay(), Name("Jump"));
        mgr->OpenMenu(prompt, MenuNav_Forward);
        // Two frames in, the prompt must still be fading in when the input arrives.
        LoopFrame();
        LoopFrame();
        ASSERT_EQ(mgr->TopMenu(), prompt);
        ASSERT_EQ(mgr->FadeState, MenuState_FadingIn);
        // The swipe case sets no key. It only moves the mouse; the release below clears the unused
        // entry.
        if (c.key != SDL_SCANCODE_UNKNOWN)
            keys.keys[c.key] = 1;
        keys.mouseX = c.motion;
        LoopFrame();
        keys.keys[c.key] = 0;
        SettleLoop();
        EXPECT_TRUE(mgr->Empty()) << "the prompt waits on";
        const std::vector<NDefinedInput> inputs = InputsOf("Gameplay", "Jump");
        ASSERT_FALSE(inputs.empty());
        EXPECT_TRUE(inputs.back().Matches(c.bound));
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
        // Jump's inputs are replaced by the defaults so the next case starts from Space and pad
        // button 0.
        NControlConfig::GetInstance()->RemoveAllInputsFromControlInGroup(Gameplay(), Name("Jump"));
        game->SetUpDefaultControlBindings();
    }
}

TEST_F(ControlsMenuTest, TheKeyThatOpenedThePromptCountsOnlyOncePressedAgain)
{
    // Opened by Return on the bindings screen (the prompt fading in while it
    // is held), or in the very frame Return goes down, with and without a
    // fade-in.
    struct Case
    {
        const char* what;
        bool fromScreen;
        float fadeIn;
    };
    // The first case holds Return from the bindings screen. The other two open the prompt in the
    // frame Return goes down, with a 0.25 s fade-in and with none.
    const Case cases[] = {{"from the bindings screen", true, 0.25f},
                          {"in the frame of the press", false, 0.25f},
                          {"in the frame of the press, without a fade-in", false, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NGameMenu* prompt = nullptr;
        if (c.fromScreen)
        {
            auto* const groups = GroupsShowing("Gameplay");
            ASSERT_NE(groups, nullptr);
            groups->Selection = ButtonOfControl(*groups, "Gameplay", "Jump");
            keys.keys[SDL_SCANCODE_RETURN] = 1;
            // Return is held until the prompt appears, at most 40 frames.
            for (int i = 0; i < 40 && TopAs<NDefaultBindingMenu>() == nullptr; ++i)
                LoopFrame();
            prompt = TopAs<NDefaultBindingMenu>();
            ASSERT_NE(prompt, nullptr);
        }
        else
        {
            prompt = game->GetControlBindingsMenu(Gameplay(), Name("Jump"));
            prompt->FadeInTime = c.fadeIn;
            keys.keys[SDL_SCANCODE_RETURN] = 1;
            mgr->OpenMenu(prompt, MenuNav_Forward);
            LoopFrame();
            ASSERT_EQ(mgr->TopMenu(), prompt);
        }
        const bool fading = c.fadeIn > 0.0f;
        // Only a non-zero fade-in may leave the prompt fading in here.
        ASSERT_EQ(mgr->FadeState == MenuState_FadingIn, fading);

        // One more held frame, then the release; neither may be taken.
        LoopFrame();
        keys.keys[SDL_SCANCODE_RETURN] = 0;
        LoopFrame();
        EXPECT_EQ(mgr->TopMenu(), prompt) << "the held key, or its release, was taken";
        EXPECT_FALSE(HasInput(InputsOf("Gameplay", "Jump"), Key(SDL_SCANCODE_RETURN)));

        keys.keys[SDL_SCANCODE_RETURN] = 1;
        // With a fade-in, the second press still comes during it, so this also covers a press
        // taken while fading.
        EXPECT_EQ(mgr->FadeState == MenuState_FadingIn, fading) << "the fade-in ended before the second press";
        LoopFrame();
        keys.keys[SDL_SCANCODE_RETURN] = 0;
        SettleLoop();
        EXPECT_EQ(TopAs<NDefaultBindingMenu>(), nullptr) << "the second press was not taken";
        const std::vector<NDefinedInput> inputs = InputsOf("Gameplay", "Jump");
        ASSERT_FALSE(inputs.empty());
        // The second press binds Return itself.
        EXPECT_TRUE(inputs.back().Matches(Key(SDL_SCANCODE_RETURN)));
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
        NControlConfig::GetInstance()->RemoveAllInputsFromControlInGroup(Gameplay(), Name("Jump"));
        game->SetUpDefaultControlBindings();
    }
}

TEST_F(ControlsMenuTest, EscapeLeavesTheBindingAndBackspaceClearsItNeitherIsBound)
{
    struct Case
    {
        SDL_Scancode key;
        bool cleared;
    };
    // Escape leaves Jump as it was; Backspace removes all of its inputs. Neither key is bound.
    for (const Case c : {Case{SDL_SCANCODE_ESCAPE, false}, Case{SDL_SCANCODE_BACKSPACE, true}})
    {
        SCOPED_TRACE(c.key);
        const std::vector<NDefinedInput> before = InputsOf("Gameplay", "Jump");
        ASSERT_FALSE(before.empty());
        OpenLooped<NDefaultBindingMenu>(game->GetControlBindingsMenu(Gameplay(), Name("Jump")));
        Tap(c.key);
        EXPECT_TRUE(mgr->Empty()) << "the prompt closes";
        const std::vector<NDefinedInput> after = InputsOf("Gameplay", "Jump");
        if (c.cleared)
        {
            EXPECT_TRUE(after.empty());
        }
        else
        {
            // Equality holds because InputsOf zeroes each input's time.
            EXPECT_EQ(after, before);
        }
        EXPECT_FALSE(HasInput(after, Key(c.key)));
        // Restores Jump's defaults after Backspace emptied it.
        game->SetUpDefaultControlBindings();
    }
}

TEST_F(ControlsMenuTest, TheMenusCancelKeyIsCapturedLikeAnyOtherInThePrompt)
{
    // Q becomes the menus' Cancel. The prompt must still bind Q rather than close on it.
    NControlConfig::GetInstance()->AddInputForControl(NEngineControls::Menus(), Name("Cancel"), Key(SDL_SCANCODE_Q));
    auto* const prompt = OpenLooped<NDefaultBindingMenu>(game->GetControlBindingsMenu(Gameplay(), Name("Jump")));
    ASSERT_NE(prompt, nullptr);
    Tap(SDL_SCANCODE_Q);
    EXPECT_TRUE(mgr->Empty());
    EXPECT_TRUE(InputsOf("Gameplay", "Jump").back().Matches(Key(SDL_SCANCODE_Q)));
    // Binding Q to Jump leaves it on the menus' Cancel.
    EXPECT_TRUE(HasInput(InputsOf("Menus", "Cancel"), Key(SDL_SCANCODE_Q))) << "other groups keep their inputs";
}

TEST_F(ControlsMenuTest, ASidewaysMouseMoveOfMoreThanTenUnitsBindsTheHorizontalAxisInItsDirection)
{
    struct Case
    {
        int32_t motion;
        bool bound;
        float direction;
    };
    // 11 and -14 bind the axis with direction +1 and -1. 10 binds nothing, so the move must be
    // strictly more than ten units.
    for (const Case c : {Case{11, true, 1.0f}, Case{-14, true, -1.0f}, Case{10, false, 0.0f}})
    {
        SCOPED_TRACE(c.motion);
        auto* const prompt =
            OpenLooped<NDefaultBindingMenu>(game->GetControlBindingsMenu(Gameplay(), Name("MoveRight")));
        ASSERT_NE(prompt, nullptr);
        keys.mouseX = c.motion;
        LoopFrame();
        SettleLoop();
        // When nothing is bound, the prompt stays open, and CloseAll below shuts it.
        EXPECT_EQ(mgr->Empty(), c.bound);
        const bool hasAxis =
            HasInput(InputsOf("Gameplay", "MoveRight"), NDefinedInput::Analog(NDefinedInput::AnalogMouseX, c.direction));
        EXPECT_EQ(hasAxis, c.bound);
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
    }
}

// ---- The bindings screen ---------------------------------------------------------------

TEST_F(ControlsMenuTest, GroupsThePlayerMayNotRebindListTheirControlsAsLabelsTwoRowsBelowTheNote)
{
    struct Case
    {
        const char* group;
        bool devMode;
        bool canBind;
    };
    // General and Menus can be rebound only in developer mode; Utility and Gameplay can always be
    // rebound.
    const Case cases[] = {{"General", false, false}, {"Menus", false, false}, {"Utility", false, true},
                          {"Gameplay", false, true},  {"General", true, true},  {"Menus", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.group) + (c.devMode ? " in developer mode" : ""));
        game->devMode = c.devMode;
        NDefaultControlGroupsMenu* const groups = GroupsShowing(c.group);
        ASSERT_NE(groups, nullptr);
        const NControlConfig* const config = NControlConfig::GetInstance();
        const int32_t G = config->GetNumVisibleGroups();
        const int32_t N = config->GetNumVisibleControls(Name(c.group));
        // The controls follow the group buttons. Where binding is refused, a note takes one slot
        // before them, so the first control moves down by one index.
        const int32_t firstControl = NDefaultControlGroupsMenu::FirstGroupIndex + G + (c.canBind ? 0 : 1);
        ASSERT_EQ(int32_t(groups->Buttons.count), firstControl + N);
        ASSERT_EQ(int32_t(groups->ControlButtons.count), N);
        if (!c.canBind)
        {
            const NMenuButton* const note = groups->Buttons[firstControl - 1];
            EXPECT_EQ(TextOf(note), Loc("Menus", Name("ControlGroupsMenu"), "CannotBind"));
            // The note sits at y 144, on the first row of the controls area.
            EXPECT_EQ(note->y, 144.0f);
        }
        const int32_t row0 = c.canBind ? 0 : 2;
        for (int32_t m = 0; m < N; ++m)
        {
            NMenuButton* const button = groups->Buttons[firstControl + m];
            EXPECT_EQ(button->Selectable(), c.canBind) << m;
            // Rows are 28 × 1.2 = 33.6 apart from 144. Below the note, the first label starts two
            // rows down, at 211.2.
            EXPECT_FLOAT_EQ(button->y, 144.0f + float(row0 + m) * 28.0f * 1.2f) << m;
        }
        if (!c.canBind && N > 0)
        {
            // Accept sent straight to the menu on a label must not open the prompt.
            groups->Selection = firstControl;
            groups->Handle(MenuMsg_Accept, nullptr);
            SettleLoop();
            EXPECT_EQ(mgr->TopMenu(), groups) << "a control label opened the prompt";
        }
        // Sideways from a group button: into the controls only where they can be bound.
        const int32_t groupButton = NDefaultControlGroupsMenu::FirstGroupIndex;
        // LinkRight is -1 when the controls are labels, so no sideways link leads onto them.
        EXPECT_EQ(groups->Buttons[groupButton]->LinkRight, c.canBind ? firstControl : -1);
        groups->Selection = groupButton;
        groups->MoveSelection(MoveDir_Right);
        EXPECT_TRUE(groups->Buttons[groups->Selection]->Selectable());
        if (!c.canBind)
        {
            // Moving right from a group button stays among the buttons before the note.
            EXPECT_LT(groups->Selection, firstControl - 1) << "moved onto a control label";
        }
        else
        {
            EXPECT_EQ(groups->Selection, firstControl);
        }
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
    }
}

TEST_F(ControlsMenuTest, EachGroupButtonShowsItsOwnGroupAndHiddenOnesAreLeftOut)
{
    auto* const groups = OpenLooped<NDefaultControlGroupsMenu>(game->GetControlGroupsMenu());
    ASSERT_NE(groups, nullptr);
    // The screen opens on Back.
    EXPECT_EQ(groups->Selection, NDefaultControlGroupsMenu::BackIndex);
    const std::vector<const char*> listed = {"General", "Utility", "Menus", "Gameplay"};
    // Four groups are listed, in the order registered. The game's Gameplay is the last of them.
    ASSERT_EQ(groups->GroupButtons.count, int32_t(listed.size()));
    const std::string controls = Loc("Menus", Name("ControlGroupsMenu"), "Controls");
    for (size_t k = 0; k < listed.size(); ++k)
    {
        const int32_t index = NDefaultControlGroupsMenu::FirstGroupIndex + int32_t(k);
        ChooseWithReturn(index);
        // Accepting a group button shows that group and rebuilds the buttons.
        EXPECT_EQ(groups->SelectedGroupIndex, NControlConfig::GetInstance()->FindGroupIndex(Name(listed[k])));
        EXPECT_EQ(groups->Selection, index) << "the rebuild keeps the selection";
        // The header and the names: engine groups from "EngineControls",
        // the game's from "Controls".
        const char* const file = k < 3 ? "EngineControls" : "Controls";
        const std::string name = Loc(file, gNullStr, listed[k]);
        // A string missing from the table would hold "not found".
        EXPECT_EQ(name.find("not found"), std::string::npos) << name;
        EXPECT_EQ(TextOf(groups->Buttons[index]), name);
        // The header is the group name, a space and the Controls word from Menus.
        EXPECT_EQ(TextOf(groups->Buttons[NDefaultControlGroupsMenu::HeaderIndex]), name + " " + controls);
    }
    // The game's group lists its controls by their "Controls" names, the
    // hidden one left out.
    EXPECT_EQ(groups->ControlButtons.count, 4);
    const int32_t moveLeft = ButtonOfControl(*groups, "Gameplay", "MoveLeft");
    ASSERT_GE(moveLeft, 0);
    // Each row reads "name: inputs"; MoveLeft's one key is named from the Input table.
    EXPECT_EQ(TextOf(groups->Buttons[moveLeft]),
              Loc("Controls", Gameplay(), "MoveLeft") + ": " +
                  Loc("Input", NDefinedInput::KeyboardSectionString(), "TAZU_Key80"));
    EXPECT_EQ(ButtonOfControl(*groups, "Gameplay", "Secret"), -1);
}

TEST_F(ControlsMenuTest, AGroupNameHoldingMarkersIsShownAsItStands)
{
    // Not in any string table: its text is the marker of a missing string,
    // which holds the name.
    const NHashedString odd("Odd%1%2%s");
    // Registered outside every string table, so its text is the missing-string marker.
    NControlConfig::GetInstance()->RegisterGroup(odd, false, true, false, false);
    auto* const groups = OpenLooped<NDefaultControlGroupsMenu>(game->GetControlGroupsMenu());
    ASSERT_NE(groups, nullptr);
    groups->SelectedGroupIndex = NControlConfig::GetInstance()->FindGroupIndex(odd);
    groups->SetUpButtons(false);
    const std::string name = Loc("Controls", gNullStr, "Odd%1%2%s");
    // The name's % markers must come through as they stand, not be replaced.
    ASSERT_NE(name.find("Odd%1%2%s"), std::string::npos);
    EXPECT_EQ(TextOf(groups->Buttons[NDefaultControlGroupsMenu::HeaderIndex]),
              name + " " + Loc("Menus", Name("ControlGroupsMenu"), "Controls"));
}

TEST_F(ControlsMenuTest, ResetAndClearAskFirstAndNoOrCancelChangesNothing)
{
    NControlConfig* const config = NControlConfig::GetInstance();
    struct Case
    {
        int32_t button;
        const char* question;
    };
    for (const Case c : {Case{NDefaultControlGroupsMenu::ResetIndex, "ConfirmResetControls"},
                         Case{NDefaultControlGroupsMenu::ClearIndex, "ConfirmClearControls"}})
    {
        SCOPED_TRACE(c.question);
        // J is added so that a wrongly run Reset or Clear would show.
        config->AddInputForControl(Gameplay(), Name("Jump"), Key(SDL_SCANCODE_J));
        const std::vector<NDefinedInput> before = InputsOf("Gameplay", "Jump");
        auto* const groups = OpenLooped<NDefaultControlGroupsMenu>(game->GetControlGroupsMenu());
        ASSERT_NE(groups, nullptr);
        // Each question is answered twice, once by Return on No and once by the cancel key.
        for (const SDL_Scancode answer : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE})
        {
            ChooseWithReturn(c.button);
            auto* const question = TopAs<NDefaultConfirmationMenu>();
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(TextOf(question->QuestionLabel), Loc("Menus", Name("ControlGroupsMenu"), c.question));
            EXPECT_EQ(question->Selection, 1) << "No comes first";
            // Return on No, or the cancel key.
            Tap(answer);
            EXPECT_EQ(mgr->TopMenu(), groups);
            EXPECT_EQ(InputsOf("Gameplay", "Jump"), before);
        }
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
    }
}

TEST_F(ControlsMenuTest, ResetRestoresTheDefaultsAndClearKeepsTheGroupsThePlayerMayNotRebind)
{
    NControlConfig* const config = NControlConfig::GetInstance();
    config->AddInputForControl(Gameplay(), Name("Jump"), Key(SDL_SCANCODE_J));
    auto* const groups = GroupsShowing("Gameplay");
    ASSERT_NE(groups, nullptr);
    const int32_t jump = ButtonOfControl(*groups, "Gameplay", "Jump");

    // Reset, then button 0, Yes.
    ChooseWithReturn(NDefaultControlGroupsMenu::ResetIndex);
    ChooseWithReturn(0);
    EXPECT_EQ(mgr->TopMenu(), groups);
    EXPECT_FALSE(HasInput(InputsOf("Gameplay", "Jump"), Key(SDL_SCANCODE_J)));
    EXPECT_TRUE(HasInput(InputsOf("Gameplay", "Jump"), Key(SDL_SCANCODE_SPACE)));
    // Jump's row is rebuilt and shows Space's name after the reset.
    EXPECT_EQ(TextOf(groups->Buttons[jump]), Loc("Controls", Gameplay(), "Jump") + ": " +
                                                 Loc("Input", NDefinedInput::KeyboardSectionString(), "TAZU_Key44"));

    // General and Menus are taken before Clear to show that Clear leaves them as they were.
    const std::vector<NDefinedInput> pause = InputsOf("General", "Pause");
    const std::vector<NDefinedInput> accept = InputsOf("Menus", "Accept");
    ChooseWithReturn(NDefaultControlGroupsMenu::ClearIndex);
    // Button 0 answers Yes to Clear.
    ChooseWithReturn(0);
    EXPECT_EQ(mgr->TopMenu(), groups);
    for (const char* control : {"MoveLeft", "MoveRight", "Jump", "JumpDown"})
        EXPECT_TRUE(InputsOf("Gameplay", control).empty()) << control;
    // Utility is emptied as well, since the player may rebind it.
    EXPECT_TRUE(InputsOf("Utility", "OpenConsole").empty());
    EXPECT_EQ(InputsOf("General", "Pause"), pause);
    EXPECT_EQ(InputsOf("Menus", "Accept"), accept);
    // An emptied control lists nothing after its colon.
    EXPECT_EQ(TextOf(groups->Buttons[jump]), Loc("Controls", Gameplay(), "Jump") + ": ");
    // The menus still answer their keys after Clear.
    ChooseWithReturn(NDefaultControlGroupsMenu::BackIndex);
    // Back still works because the menus' own controls kept their inputs.
    EXPECT_TRUE(mgr->Empty());
}

TEST_F(ControlsMenuTest, TheListedInputsFollowTheDeviceInUseAndUnlistedOnesStayBound)
{
    // Accept is bound to two keys, two controller buttons and two joystick buttons.
    const NDefinedInput keyInputs[] = {Key(40), Key(88)};
    // Controller buttons 0 and 6 and joystick buttons 1 and 9 are added to the keys. The expected
    // text names the keys always, the pad buttons only with a pad, the joystick buttons only with
    // a joystick.
    const NDefinedInput padInputs[] = {NDefinedInput::Digital(NDefinedInput::DigitalControllerButton, 0),
                                       NDefinedInput::Digital(NDefinedInput::DigitalControllerButton, 6)};
    const NDefinedInput joyInputs[] = {NDefinedInput::Digital(NDefinedInput::DigitalJoystickButton, 1),
                                       NDefinedInput::Digital(NDefinedInput::DigitalJoystickButton, 9)};
    struct Case
    {
        const char* device;
        bool pads;
        bool joystick;
    };
    for (const Case c : {Case{"keyboard and mouse", false, false}, Case{"Test Pad", true, false},
                         Case{"Test Stick", false, true}})
    {
        SCOPED_TRACE(c.device);
        if (c.pads)
            AttachController(c.device);
        if (c.joystick)
            AttachJoystick(c.device);
        NDefaultControlGroupsMenu* const groups = GroupsShowing("Menus");
        ASSERT_NE(groups, nullptr);
        // Only a controller puts the handler into controller mode.
        EXPECT_EQ(NInputHandler::GetInstance()->controllerMode, c.pads);
        const int32_t button = ButtonOfControl(*groups, "Menus", "Accept");
        ASSERT_GE(button, 0);
        std::vector<NDefinedInput> shown(std::begin(keyInputs), std::end(keyInputs));
        if (c.pads)
            shown.insert(shown.end(), std::begin(padInputs), std::end(padInputs));
        if (c.joystick)
            shown.insert(shown.end(), std::begin(joyInputs), std::end(joyInputs));
        NString expected = NString(Loc("EngineControls", NEngineControls::Menus(), "Accept").c_str()) + ": ";
        // GetDisplayText sets markup when a name uses markup; the joined text is then resolved
        // once, as the menu is expected to do.
        bool markup = false;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            if (i > 0)
                expected += ", ";
            expected += shown[i].GetDisplayText(markup);
        }
        if (markup)
            expected = NString::ResolveMarkup(expected);
        EXPECT_EQ(TextOf(groups->Buttons[button]), std::string(expected.c_str(), size_t(expected.GetLength())));
        // Inputs left out of the row stay bound, six in all.
        EXPECT_EQ(InputsOf("Menus", "Accept").size(), 6u) << "every input stays bound";
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
        // Each case ends with no joystick assigned or attached, so the next device case starts
        // clean.
        NInputHandler::GetInstance()->UnassignJoystick();
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
    }
}

TEST_F(ControlsMenuTest, WithoutGroupsTheScreenShowsBackOnly)
{
    // With no control configuration, the screen must still build.
    NControlConfig::DestroyInstance();
    auto* const groups = OpenLooped<NDefaultControlGroupsMenu>(game->GetControlGroupsMenu());
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->Buttons.count, 1u);
    // Back alone is both the only button and the selection, and Accept on it closes the screen.
    EXPECT_EQ(TextOf(groups->Buttons[0]), Loc("Menus", Name("ControlGroupsMenu"), "Back"));
    EXPECT_EQ(groups->Selection, 0);
    groups->Handle(MenuMsg_Accept, nullptr);
    SettleLoop();
    EXPECT_TRUE(mgr->Empty());
}

// ---- Mouse -----------------------------------------------------------------------------------

namespace
{
// Button 1 is the speed spinner.
std::string SpeedShown(const NDefaultMouseMenu& menu) { return TextOf(menu.Buttons[1]); }
std::string SpeedText(const char* number)
{
    return "< " + Loc("Menus", Name("MouseMenu"), "MouseSpeed") + ": " + number + " >";
}
} // namespace

TEST_F(ControlsMenuTest, MouseSpeedStepsByAQuarterWithinFiveEitherWay)
{
    struct Case
    {
        float stored;
        EMenuMessage direction;
        int steps;
        const char* reached;
    };
    // Steps of 0.25 within ±5: 3 steps right from 0 read +0.75, and 21 steps stop at ±5.00. A
    // stored value outside the range shows as it is, stays there when moved outward, and snaps to
    // the nearer limit when moved inward.
    const Case cases[] = {
        {0.0f, MenuMsg_Right, 20, "+5.00"}, {0.0f, MenuMsg_Right, 21, "+5.00"}, {0.0f, MenuMsg_Left, 20, "-5.00"},
        {0.0f, MenuMsg_Left, 21, "-5.00"},  {0.0f, MenuMsg_Right, 3, "+0.75"},  {7.0f, MenuMsg_Right, 1, "+7.00"},
        {7.0f, MenuMsg_Left, 1, "+5.00"},   {-9.0f, MenuMsg_Left, 1, "-9.00"},  {-9.0f, MenuMsg_Right, 1, "-5.00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.steps));
        game->MouseScalar = c.stored;
        auto* const mouse = OpenLooped<NDefaultMouseMenu>(game->GetMouseControlsMenu());
        ASSERT_NE(mouse, nullptr);
        EXPECT_EQ(mouse->Selection, 0);
        mouse->Selection = 1;
        for (int i = 0; i < c.steps; ++i)
            mouse->Handle(c.direction, nullptr);
        EXPECT_EQ(SpeedShown(*mouse), SpeedText(c.reached));
        // The spinner only changes the menu's shown value until the player confirms.
        EXPECT_EQ(game->MouseScalar, c.stored) << "nothing is applied while spinning";
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
    }
}

TEST_F(ControlsMenuTest, LeavingTheMouseMenuAsksOnlyAfterASpinEvenARefusedOne)
{
    struct Case
    {
        int32_t selection;
        EMenuMessage spin;
        bool asks;
    };
    // No spin at all, Left with selection 0, and Right at the upper limit of 5, which cannot move.
    // The last two must still ask.
    for (const Case c : {Case{0, MenuMsg_Update, false}, Case{0, MenuMsg_Left, true}, Case{1, MenuMsg_Right, true}})
    {
        game->MouseScalar = 5.0f;
        auto* const mouse = OpenLooped<NDefaultMouseMenu>(game->GetMouseControlsMenu());
        ASSERT_NE(mouse, nullptr);
        mouse->Selection = c.selection;
        mouse->Handle(c.spin, nullptr);
        Tap(SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(TopAs<NDefaultConfirmationMenu>() != nullptr, c.asks) << c.selection << " " << c.spin;
        if (c.asks)
        {
            EXPECT_EQ(TextOf(TopAs<NDefaultConfirmationMenu>()->QuestionLabel),
                      Loc("Menus", Name("MouseMenu"), "ConfirmChanges"));
        }
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
    }
}

TEST_F(ControlsMenuTest, AcceptedMouseChangesReachThePreferencesAndTheInputHandlerRejectedOnesDoNot)
{
    struct Case
    {
        int32_t answer; // 0 Yes, 1 No
        float speed;
        float scale;
    };
    // Eight steps left from 1 give -1. Yes stores -1 with a handler scale of 0.5; No keeps 1 and
    // the scale of 2 set by the callback.
    for (const Case c : {Case{0, -1.0f, 0.5f}, Case{1, 1.0f, 2.0f}})
    {
        SCOPED_TRACE(c.answer);
        game->MouseScalar = 1.0f;
        game->LockCursorPref = true;
        NBaseGame::ConfigCallback_MouseScalar();
        auto* const mouse = OpenLooped<NDefaultMouseMenu>(game->GetMouseControlsMenu());
        ASSERT_NE(mouse, nullptr);
        mouse->Selection = 1;
        for (int i = 0; i < 8; ++i)
            mouse->Handle(MenuMsg_Left, nullptr);
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_NE(TopAs<NDefaultConfirmationMenu>(), nullptr);
        ChooseWithReturn(c.answer);
        // Either answer closes the question and the mouse menu with it.
        EXPECT_TRUE(mgr->Empty()) << "the answer leaves the mouse menu too";
        EXPECT_FLOAT_EQ(game->MouseScalar, c.speed);
        EXPECT_FLOAT_EQ(NInputHandler::GetInstance()->mouseScalar, c.scale);
        // The cursor lock preference is written along with the speed and must keep its value.
        EXPECT_TRUE(game->LockCursorPref) << "written back as it was";
    }
}

// ---- Joysticks ---------------------------------------------------------------------------------

TEST_F(ControlsMenuTest, WithNoDeviceTheJoysticksMenuShowsBackNoneChosenAndItsLabel)
{
    auto* const menu = OpenLooped<NDefaultJoysticksMenu>(game->GetJoysticksMenu());
    ASSERT_NE(menu, nullptr);
    // Back, the None entry and the devices label.
    ASSERT_EQ(menu->Buttons.count, 3u);
    const NHashedString section("JoysticksMenu");
    EXPECT_EQ(TextOf(menu->Buttons[0]), Loc("Menus", section, "Back"));
    EXPECT_EQ(TextOf(menu->Buttons[1]), Loc("Menus", section, "None") + " " + Loc("Menus", section, "Selected"));
    EXPECT_EQ(TextOf(menu->Buttons[2]), Loc("Menus", section, "Devices"));
    // The label can be shown but not selected.
    EXPECT_FALSE(menu->Buttons[2]->Selectable());
    EXPECT_EQ(menu->Selection, 0);
    ChooseWithReturn(0);
    EXPECT_TRUE(mgr->Empty());
}

TEST_F(ControlsMenuTest, AChosenDeviceIsOpenedAtOnceStoredAndShownChosenNextTime)
{
    AttachController("Test Pad");
    AttachJoystick("Test Stick");
    struct Case
    {
        int32_t button;
        bool controllerMode;
        bool joystickOpen;
        const char* stored;
        bool preferred;
    };
    // Buttons 1 and 2 are the pad and the stick in attach order, and 3 is None. Choosing None
    // stores an empty name and clears the preference.
    const Case cases[] = {
        {2, false, true, "Test Stick", true},
        {1, true, false, "Test Pad", true},
        {3, false, false, "", false},
    };
    const NHashedString section("JoysticksMenu");
    const std::string chosen = " " + Loc("Menus", section, "Selected");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        auto* const menu = OpenLooped<NDefaultJoysticksMenu>(game->GetJoysticksMenu());
        ASSERT_NE(menu, nullptr);
        // Each opening enumerates both attached devices.
        ASSERT_EQ(menu->DeviceCount(), 2);
        ChooseWithReturn(c.button);
        EXPECT_TRUE(mgr->Empty());
        const NInputHandler* const input = NInputHandler::GetInstance();
        EXPECT_EQ(input->controllerMode, c.controllerMode);
        EXPECT_EQ(NInputHandler::sGameController != nullptr, c.controllerMode);
        EXPECT_EQ(NInputHandler::sJoystick != nullptr, c.joystickOpen);
        EXPECT_STREQ(game->Controller.getString(), c.stored);
        EXPECT_EQ(game->UsePreferredController, c.preferred);

        // The next opening enumerates again and marks the same choice.
        auto* const again = OpenLooped<NDefaultJoysticksMenu>(game->GetJoysticksMenu());
        ASSERT_NE(again, nullptr);
        // The next opening marks the stored choice with the Selected word.
        const std::vector<std::string> texts = {TextOf(again->Buttons[1]), TextOf(again->Buttons[2]),
                                                TextOf(again->Buttons[3])};
        const std::vector<std::string> expected = {
            std::string("Test Pad") + (c.button == 1 ? chosen : ""),
            std::string("Test Stick") + (c.button == 2 ? chosen : ""),
            Loc("Menus", section, "None") + (c.button == 3 ? chosen : "")};
        EXPECT_EQ(texts, expected);
        mgr->CloseAll(MenuNav_Back);
        SettleLoop();
    }
}

// ---- Repeated openings ---------------------------------------------------------------------

TEST_F(ControlsMenuTest, OpeningEveryControlsMenuAgainAndAgainThroughTheKeysUsesNoFreedHandler)
{
    AttachController("Test Pad");
    // Six rounds through the options, each page and the prompt, driven by keys alone.
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        OpenLooped<NGameMenu>(game->GetOptionsMenu());
        ChooseWithReturn(3);
        ASSERT_NE(TopAs<NDefaultControlsTopMenu>(), nullptr);
        for (const int32_t page : {NDefaultControlsTopMenu::BindingsIndex, NDefaultControlsTopMenu::MouseIndex,
                                   NDefaultControlsTopMenu::JoysticksIndex})
        {
            ChooseWithReturn(page);
            if (auto* const groups = TopAs<NDefaultControlGroupsMenu>())
            {
                // The fourth listed group is Gameplay.
                ChooseWithReturn(NDefaultControlGroupsMenu::FirstGroupIndex + 3);
                ChooseWithReturn(ButtonOfControl(*groups, "Gameplay", "Jump"));
                ASSERT_NE(TopAs<NDefaultBindingMenu>(), nullptr);
                // Escape leaves the prompt without binding, so Jump keeps Space to the end.
                Tap(SDL_SCANCODE_ESCAPE);
                ASSERT_EQ(mgr->TopMenu(), groups);
            }
            Tap(SDL_SCANCODE_ESCAPE);
            ASSERT_NE(TopAs<NDefaultControlsTopMenu>(), nullptr);
        }
        // One Escape closes the controls entry menu, the next the options menu.
        Tap(SDL_SCANCODE_ESCAPE);
        Tap(SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(mgr->Empty());
    }
    EXPECT_TRUE(HasInput(InputsOf("Gameplay", "Jump"), Key(SDL_SCANCODE_SPACE)));
}
