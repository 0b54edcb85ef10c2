// The "Menus" controls from every kind of input, held through frames the
// menus did not take and then fed to them: a held control neither repeats
// nor acts until it is let go and pressed again, while one pressed for the
// menus acts and repeats as before. Keys and mouse come from the fake
// backend, pads are SDL virtual devices, and each frame is the loop's input
// half run by hand.

#include "StockMenuFixture.h"

#include "input/NEngineControls.h"
#include "support/VirtualPads.h"

#include <SDL.h>

namespace
{
// Counts the messages of one kind a menu gets; of pointer messages only
// the clicks.
class CountingMenu : public RecordingMenu
{
public:
    explicit CountingMenu(int counted) : RecordingMenu("Counting", nullptr), code(counted) {}

    void Handle(const EMenuMessage& message, void* data) override
    {
        if (message == code)
        {
            const bool pointer = message == MenuMsg_Mouse;
            if (!pointer || (data != nullptr && static_cast<const MenuMouseData*>(data)->clicked))
                ++count;
        }
        RecordingMenu::Handle(message, data);
    }

    const int code;
    int count = 0;
};

enum class Pad
{
    None,
    Joystick,
    Controller,
};

// One input bound to a "Menus" control by default: how to hold or let it
// go, the message its control sends and whether that control repeats.
struct HeldInput
{
    const char* what;
    Pad pad;
    void (*hold)(FakeInputBackend& keys, SDL_Joystick* pad, bool down);
    int message;
    bool repeats;
};

const HeldInput Inputs[] = {
    {"key S (down)", Pad::None, [](FakeInputBackend& k, SDL_Joystick*, bool d) { k.keys[SDL_SCANCODE_S] = d; },
     MenuMsg_Down, true},
    {"key Left", Pad::None, [](FakeInputBackend& k, SDL_Joystick*, bool d) { k.keys[SDL_SCANCODE_LEFT] = d; },
     MenuMsg_Left, true},
    {"key Tab (next)", Pad::None, [](FakeInputBackend& k, SDL_Joystick*, bool d) { k.keys[SDL_SCANCODE_TAB] = d; },
     MenuMsg_Next, true},
    {"key Return (accept)", Pad::None,
     [](FakeInputBackend& k, SDL_Joystick*, bool d) { k.keys[SDL_SCANCODE_RETURN] = d; }, MenuMsg_Accept, false},
    {"key Escape (cancel)", Pad::None,
     [](FakeInputBackend& k, SDL_Joystick*, bool d) { k.keys[SDL_SCANCODE_ESCAPE] = d; }, MenuMsg_Cancel, false},
    {"left mouse button (click)", Pad::None,
     [](FakeInputBackend& k, SDL_Joystick*, bool d) { k.mouseButtons = d ? SDL_BUTTON_LMASK : 0u; }, MenuMsg_Mouse,
     false},
    {"joystick pushed down past its threshold", Pad::Joystick,
     [](FakeInputBackend&, SDL_Joystick* p, bool d) { SDL_JoystickSetVirtualAxis(p, 1, d ? 32767 : 0); },
     MenuMsg_Down, true},
    {"joystick hat left", Pad::Joystick,
     [](FakeInputBackend&, SDL_Joystick* p, bool d) {
         SDL_JoystickSetVirtualHat(p, 0, d ? SDL_HAT_LEFT : SDL_HAT_CENTERED);
     },
     MenuMsg_Left, true},
    {"joystick button 1 (accept)", Pad::Joystick,
     [](FakeInputBackend&, SDL_Joystick* p, bool d) { SDL_JoystickSetVirtualButton(p, 1, d); }, MenuMsg_Accept,
     false},
    {"controller d-pad up", Pad::Controller,
     [](FakeInputBackend&, SDL_Joystick* p, bool d) {
         SDL_JoystickSetVirtualButton(p, SDL_CONTROLLER_BUTTON_DPAD_UP, d);
     },
     MenuMsg_Up, true},
    {"controller stick right past its threshold", Pad::Controller,
     [](FakeInputBackend&, SDL_Joystick* p, bool d) {
         SDL_JoystickSetVirtualAxis(p, SDL_CONTROLLER_AXIS_LEFTX, d ? 32767 : 0);
     },
     MenuMsg_Right, true},
    {"controller A (accept)", Pad::Controller,
     [](FakeInputBackend&, SDL_Joystick* p, bool d) { SDL_JoystickSetVirtualButton(p, SDL_CONTROLLER_BUTTON_A, d); },
     MenuMsg_Accept, false},
};

class HeldMenuInputTest : public StockMenuTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        if (SDL_NumJoysticks() != 0)
            GTEST_SKIP() << "a real pad is attached; these cases need only virtual ones";
        StockMenuTest::SetUp();
        NEngineControls::CreateControls();
        NEngineControls::SetUpDefaultControlBindings();
    }
    void TearDown() override
    {
        StockMenuTest::TearDown();
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }

    // The input half of one frame at 60 frames a second: devices read,
    // engine controls ticked, the menus updated, then fed or not.
    void Frame(bool fed)
    {
        now += 1.0f / 60.0f;
        SDL_JoystickUpdate();
        NControlConfig* const controls = NControlConfig::GetInstance();
        NInputHandler::GetInstance()->poll(1.0f / 60.0f, controls->GetPrimaryDevice());
        controls->Tick(1.0f / 60.0f, now, TickGroup_Engine);
        mgr->Update(now);
        if (fed)
            mgr->DoInput();
        else
            mgr->IgnoreInput();
    }
    void Frames(int count, bool fed)
    {
        for (int i = 0; i < count; ++i)
            Frame(fed);
    }
    void SettleFed()
    {
        for (int i = 0; i < 200 && (mgr->FadeState != MenuState_Idle || mgr->MessageQueue.count > 0); ++i)
            Frame(true);
    }

    // The pad the input needs, opened as the game opens its first pad.
    SDL_Joystick* OpenPad(Pad pad)
    {
        if (pad == Pad::None)
            return nullptr;
        if (pad == Pad::Controller)
            VirtualPads::AttachController("Held Pad");
        else
            VirtualPads::AttachJoystick("Held Stick", 1);
        NInputHandler::GetInstance()->InitInputDevices(nullptr, nullptr, false, true, true);
        if (NInputHandler::sGameController != nullptr)
            return SDL_GameControllerGetJoystick(NInputHandler::sGameController);
        return NInputHandler::sJoystick;
    }
    void ClosePad(Pad pad)
    {
        if (pad == Pad::None)
            return;
        NInputHandler::GetInstance()->UnassignJoystick();
        SDL_JoystickDetachVirtual(0);
        Frame(true);
    }

    float now = 0.0f;
};

// Well past the repeat delay: a held key would have repeated several times.
constexpr int HeldFrames = 60;
} // namespace

TEST_F(HeldMenuInputTest, AControlHeldFromAFrameTheMenusDidNotTakeActsOnlyOncePressedAgain)
{
    // A frame the application kept from the menus, and a frame in which the
    // menu fades in, which reads no input either.
    for (const bool fade : {false, true})
        for (const HeldInput& input : Inputs)
        {
            SCOPED_TRACE(std::string(input.what) + (fade ? ", held through a fade" : ", held through ignored frames"));
            CountingMenu* const menu = new CountingMenu(input.message);
            menu->SuppressCancelClose = true;
            mgr->OpenMenu(menu, MenuNav_Forward);
            SettleFed();
            SDL_Joystick* const pad = OpenPad(input.pad);
            ASSERT_EQ(pad != nullptr, input.pad != Pad::None);
            Frames(2, true);

            if (fade)
            {
                ASSERT_TRUE(mgr->FadeInTopMenu());
                input.hold(keys, pad, true);
                SettleFed();
            }
            else
            {
                input.hold(keys, pad, true);
                Frames(5, false);
            }
            Frames(HeldFrames, true);
            EXPECT_EQ(menu->count, 0) << "the held control acted in the menu";

            input.hold(keys, pad, false);
            Frames(2, true);
            EXPECT_EQ(menu->count, 0);
            input.hold(keys, pad, true);
            Frame(true);
            input.hold(keys, pad, false);
            Frames(2, true);
            EXPECT_EQ(menu->count, 1) << "pressed again, the control did not act once";

            // Pressed while the menus take input, it repeats as a held key does.
            menu->count = 0;
            input.hold(keys, pad, true);
            Frames(HeldFrames, true);
            input.hold(keys, pad, false);
            Frame(true);
            if (input.repeats)
                EXPECT_GE(menu->count, 5) << "a control pressed for the menu no longer repeats";
            else
                EXPECT_EQ(menu->count, 1);

            ClosePad(input.pad);
            mgr->CloseAll(MenuNav_Back);
            SettleFed();
        }
}

TEST_F(HeldMenuInputTest, AControlLetGoWhileTheMenusTookNoInputActsOnItsFirstPressAfter)
{
    // Held and let go before the menus take input again: nothing is owed,
    // and the first press in the menus counts at once.
    CountingMenu* const menu = new CountingMenu(MenuMsg_Down);
    mgr->OpenMenu(menu, MenuNav_Forward);
    SettleFed();
    keys.keys[SDL_SCANCODE_DOWN] = 1;
    Frames(30, false);
    keys.keys[SDL_SCANCODE_DOWN] = 0;
    Frames(2, false);
    keys.keys[SDL_SCANCODE_DOWN] = 1;
    Frame(true);
    EXPECT_EQ(menu->count, 1);
    keys.keys[SDL_SCANCODE_DOWN] = 0;
    Frame(true);
    EXPECT_EQ(menu->count, 1);
}
