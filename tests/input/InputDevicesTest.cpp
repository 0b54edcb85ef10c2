// Pads are SDL virtual devices; keys and mouse come from the fake backend.

#include <string>

#include "InputTestSupport.h"
#include "support/VirtualPads.h"

namespace
{
class InputDevicesTest : public FakeInputTest
{
protected:
    // Starts SDL's joystick and controller subsystems, which the virtual pads need. Every index
    // and count in these cases assumes only virtual pads are present.
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        if (SDL_NumJoysticks() != 0)
            GTEST_SKIP() << "a real pad is attached; these cases need only virtual ones";
        FakeInputTest::SetUp();
    }

    void TearDown() override
    {
        // After the base TearDown, no static handle may remain and the backend's open counts must
        // be back at 0.
        FakeInputTest::TearDown();
        EXPECT_EQ(NInputHandler::sJoystick, nullptr);
        EXPECT_EQ(NInputHandler::sGameController, nullptr);
        EXPECT_EQ(backend.openJoysticks, 0);
        EXPECT_EQ(backend.openControllers, 0);
        // Detaching index 0 shifts the remaining pads down, so the loop ends when none are left.
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }

    static int32_t AttachController(const char* name) { return VirtualPads::AttachController(name); }
    // A plain joystick with two hats.
    static int32_t AttachJoystick(const char* name) { return VirtualPads::AttachJoystick(name, 2); }

    // The joystick behind whatever pad the handler has open.
    static SDL_Joystick* OpenPad()
    {
        // A game controller handle wraps a joystick, so its joystick is returned. Otherwise the
        // handler's plain joystick is returned, which is null when nothing is open.
        if (NInputHandler::sGameController != nullptr)
            return SDL_GameControllerGetJoystick(NInputHandler::sGameController);
        return NInputHandler::sJoystick;
    }

    static std::string OpenPadName()
    {
        SDL_Joystick* const pad = OpenPad();
        const char* const name = pad != nullptr ? SDL_JoystickName(pad) : nullptr;
        return name != nullptr ? name : "";
    }

    void Poll()
    {
        // Refreshes the virtual pads' state before the handler reads it for a 1/60 s frame.
        SDL_JoystickUpdate();
        handler->poll(1.0f / 60.0f, HighLevelDevice_None);
    }

    // Four pads: two of one name, in mixed kinds.
    void AttachFour()
    {
        AttachController("Test Pad");
        AttachJoystick("Test Stick");
        AttachController("Test Pad");
        AttachJoystick("Other Stick");
        // Enumerates without selecting a pad, since the last argument is false.
        EXPECT_TRUE(handler->InitInputDevices(nullptr, nullptr, false, true, false));
        ASSERT_EQ(handler->joystickList.count, 4u);
        // Enumeration opens and closes each pad once; count from here.
        backend.closedJoysticks = 0;
        backend.closedControllers = 0;
    }
};
} // namespace

TEST_F(InputDevicesTest, EnumerationListsEveryPadInDeviceOrder)
{
    AttachFour();
    const struct
    {
        const char* name;
        bool controller;
    } expected[] = {{"Test Pad", true}, {"Test Stick", false}, {"Test Pad", true}, {"Other Stick", false}};
    // Duplicate names stay separate entries, and each entry's deviceIndex matches its SDL device
    // position.
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(handler->joystickList[i].name.getString(), expected[i].name);
        EXPECT_EQ(handler->joystickList[i].isGameController, expected[i].controller);
        EXPECT_EQ(handler->joystickList[i].deviceIndex, static_cast<int32_t>(i));
    }
    // Enumeration opens each pad only to ask it its name.
    EXPECT_EQ(backend.openJoysticks, 0);
    // Nothing is selected after enumeration, so the selected name is empty.
    EXPECT_EQ(handler->selectedDevice, -1);
    EXPECT_STREQ(handler->GetSelectedJoystickName().getString(), "");
    EXPECT_EQ(handler->GetSelectedJoystickName(), NHashedString(""));
}

TEST_F(InputDevicesTest, SelectingByName)
{
    AttachFour();
    const struct
    {
        const char* name;
        bool found;
        int32_t selected; // afterwards
        bool controllerMode;
        const char* openName;
    } steps[] = {
        {"", false, -1, false, ""},
        {nullptr, false, -1, false, ""},
        {"test stick", true, 1, false, "Test Stick"},
        {"TEST PAD", true, 0, true, "Test Pad"}, // the first of two
        {"Missing", false, 0, true, "Test Pad"}, // the selection stays
        {"other STICK", true, 3, false, "Other Stick"},
        {"", false, 3, false, "Other Stick"},
    };
    // Matching ignores case and takes the first entry of a repeated name. An empty, null or
    // unknown name returns false and keeps the previous selection, pad and mode. Controller mode
    // follows the kind of pad selected, and at most one handle is open at any step.
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.name != nullptr ? s.name : "(null)");
        EXPECT_EQ(handler->SelectJoystickByName(nullptr, s.name), s.found);
        EXPECT_EQ(handler->selectedDevice, s.selected);
        EXPECT_EQ(handler->controllerMode, s.controllerMode);
        EXPECT_EQ(OpenPadName(), s.openName);
        EXPECT_EQ(backend.openJoysticks + backend.openControllers, s.selected >= 0 ? 1 : 0);
    }
    EXPECT_STREQ(handler->GetSelectedJoystickName().getString(), "Other Stick");
}

TEST_F(InputDevicesTest, SwitchingPadsClosesThePreviousHandleFirst)
{
    AttachFour();
    const struct
    {
        int32_t index;
        int32_t selected;
        bool controller;
        bool joystick;
        int32_t closedControllers;
        int32_t closedJoysticks;
    } steps[] = {
        {0, 0, true, false, 0, 0},   // a controller
        {1, 1, false, true, 1, 0},   // to a joystick: the controller goes
        {3, 3, false, true, 1, 1},   // to another joystick
        {2, 2, true, false, 1, 2},   // back to a controller
        {2, 2, true, false, 2, 2},   // the same one again is reopened
        {-1, -1, false, false, 3, 2},
        {1, 1, false, true, 3, 2},
        {4, -1, false, false, 3, 3}, // the count is outside the list
    };
    // Close counts add up across steps. Leaving a controller closes a controller and leaving a
    // joystick closes a joystick, while choosing the open pad again closes and reopens it. Index
    // -1 and an index past the list both deselect, closing whatever was open.
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "select " << s.index);
        const int32_t joystickClosesBefore = backend.closedJoysticks;
        handler->CreateAvailableEnumedJoystick(nullptr, s.index);
        EXPECT_EQ(handler->selectedDevice, s.selected);
        EXPECT_EQ(handler->controllerMode, s.controller);
        EXPECT_EQ(NInputHandler::sGameController != nullptr, s.controller);
        EXPECT_EQ(NInputHandler::sJoystick != nullptr, s.joystick);
        EXPECT_EQ(backend.openControllers, s.controller ? 1 : 0);
        EXPECT_EQ(backend.openJoysticks, s.joystick ? 1 : 0);
        EXPECT_EQ(backend.closedControllers, s.closedControllers);
        EXPECT_EQ(backend.closedJoysticks, s.closedJoysticks);
        // No single step may close more than one joystick, so the old handle is closed once.
        EXPECT_LE(backend.closedJoysticks - joystickClosesBefore, 1);
    }
}

TEST_F(InputDevicesTest, InitialisingTheDevices)
{
    const struct
    {
        int32_t pads; // attached before the call
        bool relativeMouse;
        bool selectFirst;
        int32_t selected;
    } cases[] = {
        {0, false, true, -1}, {0, true, false, -1}, {2, false, false, -1}, {2, true, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pads << " pads, select first " << c.selectFirst);
        // Pads pile up across rows: the first attached is a joystick and later ones are
        // controllers. So in the last row the selected first pad, index 0, is a joystick and
        // controller mode stays off.
        while (SDL_NumJoysticks() < c.pads)
            SDL_NumJoysticks() == 0 ? AttachJoystick("Stick") : AttachController("Pad");
        EXPECT_TRUE(handler->InitInputDevices(nullptr, nullptr, c.relativeMouse, true, c.selectFirst));
        // Relative mouse mode hides the cursor; otherwise the cursor is shown.
        EXPECT_EQ(backend.relativeMode, c.relativeMouse ? 1 : 0);
        EXPECT_EQ(backend.cursorShown, c.relativeMouse ? 0 : 1);
        EXPECT_EQ(handler->joystickList.count, static_cast<uint32_t>(c.pads));
        EXPECT_EQ(handler->selectedDevice, c.selected);
        EXPECT_EQ(backend.openJoysticks, c.selected >= 0 ? 1 : 0);
        EXPECT_EQ(backend.openControllers, 0);
        EXPECT_FALSE(handler->controllerMode);
    }
}

TEST_F(InputDevicesTest, InitialisingAgainClosesTheOpenPad)
{
    AttachController("Test Pad");
    handler->InitInputDevices(nullptr, nullptr, false, true, true);
    ASSERT_NE(NInputHandler::sGameController, nullptr);
    ASSERT_TRUE(handler->controllerMode);

    // Initialising without selecting closes the open controller and clears the selection and
    // controller mode.
    handler->InitInputDevices(nullptr, nullptr, false, true, false);
    EXPECT_EQ(NInputHandler::sGameController, nullptr);
    EXPECT_FALSE(handler->controllerMode);
    EXPECT_EQ(handler->selectedDevice, -1);
    EXPECT_EQ(backend.openControllers, 0);

    // The handler made again after the binding prompt opens its own pad.
    handler->InitInputDevices(nullptr, nullptr, false, true, true);
    EXPECT_EQ(backend.openControllers, 1);
    // Shutdown closes the pad, and the instance fetched afterwards starts with nothing selected.
    NInputHandler::InputDeinit();
    EXPECT_EQ(backend.openControllers, 0);
    handler = NInputHandler::GetInstance();
    EXPECT_EQ(handler->selectedDevice, -1);
}

TEST_F(InputDevicesTest, StartUpTakesTheNamedPadElseTheFirstWhenPreferred)
{
    const struct
    {
        bool usePreferred;
        const char* controller;
        int32_t selected;
    } cases[] = {
        {false, "", -1},          {true, "", 0},           {false, "other pad", 1},
        {true, "OTHER PAD", 1},   {false, "Missing", -1},  {true, "Missing", 0},
        {true, nullptr, 0},
    };
    AttachJoystick("First Stick");
    AttachController("Other Pad");
    // Each row restarts the input system. A named pad is found regardless of case, with or without
    // the preferred flag. With an unknown, empty or null name, the flag alone decides whether the
    // first pad, the joystick at index 0, is opened.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.usePreferred << " " << (c.controller ? c.controller : "(null)"));
        NInputHandler::InputDeinit();
        NInputHandler::InputInit(nullptr, nullptr, c.usePreferred, c.controller);
        handler = NInputHandler::GetInstance();
        EXPECT_EQ(handler->selectedDevice, c.selected);
        EXPECT_EQ(backend.openJoysticks + backend.openControllers, c.selected >= 0 ? 1 : 0);
        // In each row, start-up leaves the cursor shown and relative mode off.
        EXPECT_EQ(backend.cursorShown, 1);
        EXPECT_EQ(backend.relativeMode, 0);
    }
}

TEST_F(InputDevicesTest, AnEntryOpensTheDeviceItWasFoundAs)
{
    AttachJoystick("Refused Stick");
    AttachJoystick("Second Stick");
    AttachController("Third Pad");
    // The backend refuses device 0, so enumeration skips it. The list starts with the second
    // stick, whose entry keeps SDL index 1.
    backend.refusedDevice = 0;
    handler->InitInputDevices(nullptr, nullptr, false, true, false);
    ASSERT_EQ(handler->joystickList.count, 2u);
    EXPECT_STREQ(handler->joystickList[0].name.getString(), "Second Stick");
    EXPECT_EQ(handler->joystickList[0].deviceIndex, 1);

    const struct
    {
        int32_t position;
        const char* opened;
    } cases[] = {{0, "Second Stick"}, {1, "Third Pad"}};
    // List position 0 opens SDL device 1 and position 1 opens device 2, so opening goes by the
    // stored deviceIndex, not the position.
    for (const auto& c : cases)
    {
        handler->CreateAvailableEnumedJoystick(nullptr, c.position);
        EXPECT_EQ(OpenPadName(), c.opened);
    }
}

TEST_F(InputDevicesTest, PollReadsTheOpenController)
{
    AttachController("Test Pad");
    handler->InitInputDevices(nullptr, nullptr, false, true, true);
    ASSERT_TRUE(handler->controllerMode);
    SDL_Joystick* const pad = OpenPad();
    ASSERT_NE(pad, nullptr);
    // 18944 is 12800 past the 6144 dead zone, half of the 25600 scale, so left stick x reads 0.5.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 18944);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768); // released
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767); // full travel
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 1);
    Poll();

    const CompleteInputState& state = handler->current;
    // In controller mode the poll fills six controller axes and fifteen buttons and leaves the
    // joystick arrays empty.
    ASSERT_EQ(state.controllerAxes.count, 6u);
    ASSERT_EQ(state.controllerButtons.count, 15u);
    EXPECT_EQ(state.joyAxes.count, 0u);
    EXPECT_EQ(state.joyButtons.count, 0u);
    EXPECT_EQ(state.joyHats.count, 0u);
    EXPECT_EQ(state.controllerAxes[SDL_CONTROLLER_AXIS_LEFTX], 18944);
    EXPECT_EQ(state.controllerButtons[SDL_CONTROLLER_BUTTON_Y], 1);
    EXPECT_EQ(state.controllerButtons[SDL_CONTROLLER_BUTTON_A], 0);

    const auto read = [&state](const NDefinedInput& input) { return ReadInput(input, state); };
    EXPECT_NEAR(read(NDefinedInput::Analog(34, 1.0f)), 0.5f, 1e-6f);
    // The left trigger at -32768 reads 0; the right one at full travel reads 1.
    EXPECT_EQ(read(NDefinedInput::Analog(38, 1.0f)), 0.0f);
    EXPECT_EQ(read(NDefinedInput::Analog(39, 1.0f)), 1.0f);
    EXPECT_EQ(read(NDefinedInput::Digital(4, SDL_CONTROLLER_BUTTON_Y)), 1.0f);

    // Pushing the stick up is captured as the stick's up direction, and wins
    // over a key pressed in the same frame.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -30000);
    backend.keys[SDL_SCANCODE_Q] = 1;
    Poll();
    NDefinedInput captured;
    ASSERT_TRUE(handler->GetAnyChangedInput(captured));
    EXPECT_EQ(captured, NDefinedInput::Analog(35, 1.0f));
    // (30000 - 6144) / 25600 ≈ 0.932. The negative raw y reads as the positive up value of source
    // 35.
    EXPECT_NEAR(read(NDefinedInput::Analog(35, 1.0f)), (30000.0f - 6144.0f) / 25600.0f, 1e-6f);
    // The key press still reached keyStates; it only lost the capture to the stick.
    EXPECT_GT(handler->current.keyStates[SDL_SCANCODE_Q], 0);
}

TEST_F(InputDevicesTest, PollReadsTheOpenJoystickUntilItIsUnplugged)
{
    AttachJoystick("Test Stick");
    handler->InitInputDevices(nullptr, nullptr, false, true, true);
    ASSERT_FALSE(handler->controllerMode);
    SDL_Joystick* const stick = OpenPad();
    ASSERT_NE(stick, nullptr);
    Poll(); // at rest
    SDL_JoystickSetVirtualAxis(stick, 2, -32768);
    SDL_JoystickSetVirtualButton(stick, 3, 1);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFTDOWN);
    SDL_JoystickSetVirtualHat(stick, 1, SDL_HAT_UP);
    Poll();

    const CompleteInputState& state = handler->current;
    // A plain joystick fills the joystick arrays, here three axes, four buttons and two hats, and
    // leaves the controller arrays empty.
    ASSERT_EQ(state.joyAxes.count, 3u);
    ASSERT_EQ(state.joyButtons.count, 4u);
    ASSERT_EQ(state.joyHats.count, 2u);
    EXPECT_EQ(state.controllerAxes.count, 0u);
    EXPECT_EQ(state.controllerButtons.count, 0u);
    EXPECT_EQ(state.joyAxes[2], -32768);
    EXPECT_EQ(state.joyButtons[3], 1);
    EXPECT_EQ(state.joyHats[0], SDL_HAT_LEFTDOWN);
    EXPECT_EQ(state.joyHats[1], SDL_HAT_UP);

    // Joystick axis 0 is source 4, so axis 2 is source 6, captured in the negative direction it
    // moved.
    NDefinedInput captured;
    ASSERT_TRUE(handler->GetAnyChangedInput(captured));
    EXPECT_EQ(captured, NDefinedInput::Analog(6, -1.0f)); // the axis wins over the hat and the button

    // After unplugging, the next poll reports every axis, button and hat as 0 and no changed
    // input.
    SDL_JoystickDetachVirtual(0);
    Poll();
    for (TAZUJoyAxisState axis : handler->current.joyAxes)
        EXPECT_EQ(axis, 0);
    for (TAZUJoyButtonState button : handler->current.joyButtons)
        EXPECT_EQ(button, 0);
    for (TAZUJoyHatState hat : handler->current.joyHats)
        EXPECT_EQ(hat, 0);
    EXPECT_FALSE(handler->GetAnyChangedInput(captured));
    // The selection stands until the player picks another pad; shutdown
    // still closes its handle.
    EXPECT_EQ(handler->selectedDevice, 0);
    EXPECT_STREQ(handler->GetSelectedJoystickName().getString(), "Test Stick");
}

TEST_F(InputDevicesTest, ControllerModeIgnoresAnOpenJoystick)
{
    AttachJoystick("Test Stick");
    handler->InitInputDevices(nullptr, nullptr, false, true, true);
    ASSERT_NE(NInputHandler::sJoystick, nullptr);
    SDL_JoystickSetVirtualButton(NInputHandler::sJoystick, 0, 1);
    // Controller mode is forced on while only a joystick is open. The joystick's pressed button is
    // not read: the joystick arrays stay empty, and the controller arrays are sized but all zero.
    handler->controllerMode = true;
    Poll();
    const CompleteInputState& state = handler->current;
    EXPECT_EQ(state.joyAxes.count, 0u);
    EXPECT_EQ(state.joyButtons.count, 0u);
    EXPECT_EQ(state.joyHats.count, 0u);
    EXPECT_EQ(state.joyBalls.count, 0u);
    ASSERT_EQ(state.controllerAxes.count, 6u);
    ASSERT_EQ(state.controllerButtons.count, 15u);
    for (TAZUJoyButtonState button : state.controllerButtons)
        EXPECT_EQ(button, 0);
}

// A pad button pressed and released within one pump (a slow frame) shows as
// held for one poll, then released, for either kind of pad; a pad opened
// again does not show what the closed one's events told of.
TEST_F(InputDevicesTest, APadButtonTappedWithinOnePumpShowsForOnePoll)
{
    const struct
    {
        bool controller;
        uint8_t button;
    } kinds[] = {{true, SDL_CONTROLLER_BUTTON_A}, {false, 3}};
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.controller ? "controller" : "joystick");
        // Each pass attaches its pad at index 0, because the previous pass unassigned and detached
        // its own.
        kind.controller ? AttachController("Test Pad") : AttachJoystick("Test Stick");
        handler->InitInputDevices(nullptr, nullptr, false, true, true);
        ASSERT_EQ(handler->controllerMode, kind.controller);
        SDL_Joystick* const pad = OpenPad();
        ASSERT_NE(pad, nullptr);
        // Builds the SDL event for the pad's kind, addresses it to the open pad's instance id and
        // queues it.
        const auto push = [&](bool down) {
            SDL_Event event = {};
            if (kind.controller)
            {
                event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
                event.cbutton.which = SDL_JoystickInstanceID(pad);
                event.cbutton.button = kind.button;
                event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            }
            else
            {
                event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
                event.jbutton.which = SDL_JoystickInstanceID(pad);
                event.jbutton.button = kind.button;
                event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            }
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        };
        // Drains SDL's queue, handing each event to the handler.
        const auto takeEvents = [&] {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0)
                handler->TakeEvent(event);
        };
        const auto shown = [&] {
            const auto& buttons = kind.controller ? handler->current.controllerButtons : handler->current.joyButtons;
            // A button index past the array counts as released.
            return kind.button < buttons.count && buttons[kind.button] != 0 ? '1' : '0';
        };
        // A first poll and drain clear whatever was queued from attaching and opening the pad, so
        // only the pushes below reach the handler.
        Poll();
        takeEvents();

        push(true);
        push(false);
        // Down and up arrive in the same drain. Over the three polls the button shows held once
        // and then released, giving "100".
        takeEvents();
        std::string polls;
        for (int i = 0; i < 3; ++i)
        {
            Poll();
            polls += shown();
        }
        EXPECT_EQ(polls, "100");

        push(true);
        push(false);
        takeEvents();
        // The pad is reopened between the tap and the poll, so the tap carried by the closed
        // handle's events must not show.
        handler->CreateAvailableEnumedJoystick(nullptr, 0);
        Poll();
        EXPECT_EQ(shown(), '0');

        // Unassigning before detaching, then draining the removal events, leaves the next pass
        // with no open handle and an empty queue.
        handler->UnassignJoystick();
        SDL_JoystickDetachVirtual(0);
        takeEvents();
    }
}
