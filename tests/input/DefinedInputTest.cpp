/*
 * Checks how one bound input turns raw pad, key and mouse state into a value, and how a control
 * holding several inputs sums and time-stamps them. The fixture writes raw values straight into
 * the handler's current state and reads one NDefinedInput at a time through ReadInput, so most
 * cases need no poll; the mouse and control cases poll the fake backend instead. Inputs come from
 * the Digital and Analog factories or the four-argument constructor, whose last argument is the
 * time GetBestInput compares. Controller mode decides which pad arrays count: joystick sources
 * read only outside it, controller sources only inside it.
 */
#include "input/NDefinedInput.h"
#include "input/NInputControl.h"
#include "input/NInputHandler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "InputTestSupport.h"

namespace
{
class DefinedInputTest : public FakeInputTest
{
protected:
    // Every pad array of the current state filled with one raw value.
    void FillPads(int16_t axis, uint8_t button, uint8_t hat)
    {
        // Sizes match what the sources below index. There are 24 joystick axes, so source 30
        // (joystick axis 23) exists, plus four buttons, one hat and the fixed controller counts.
        CompleteInputState& state = handler->current;
        state.joyAxes.setSize(24);
        state.joyButtons.setSize(4);
        state.joyHats.setSize(1);
        state.controllerAxes.setSize(CompleteInputState::ControllerAxisCount);
        state.controllerButtons.setSize(CompleteInputState::ControllerButtonCount);
        for (TAZUJoyAxisState& a : state.joyAxes)
            a = axis;
        for (TAZUJoyButtonState& b : state.joyButtons)
            b = button;
        state.joyHats[0] = hat;
        for (TAZUJoyAxisState& a : state.controllerAxes)
            a = axis;
        for (TAZUJoyButtonState& b : state.controllerButtons)
            b = button;
    }

    // Always reads handler->current, so a case must fill or poll that state first.
    float Read(const NDefinedInput& input, bool* mouseMoved = nullptr) const
    {
        return ReadInput(input, handler->current, mouseMoved);
    }
};
} // namespace

TEST_F(DefinedInputTest, SticksHaveADeadZoneAndAFullScale)
{
    // From these rows, a stick reads (|raw| - 6144) / 25600 in its direction, clamped to 0..1. At
    // 6144 it is still 0; 18944 gives 12800 / 25600 = 0.5; 31744 and beyond give 1. A raw value
    // against the direction gives 0, and the direction also scales the result, so 18944 at 0.5
    // gives 0.25.
    const struct
    {
        int16_t raw;
        float direction;
        float expected;
    } cases[] = {
        {6144, 1.0f, 0.0f},    {-6144, -1.0f, 0.0f}, {31744, 1.0f, 1.0f},  {32767, 1.0f, 1.0f},
        {-32768, -1.0f, 1.0f}, {18944, 1.0f, 0.5f},  {-18944, -1.0f, 0.5f}, {-18944, 1.0f, 0.0f},
        {18944, -1.0f, 0.0f},  {6145, 1.0f, 1.0f / 25600.0f}, {18944, 0.5f, 0.25f}, {0, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "raw " << c.raw << " direction " << c.direction);
        // Every pad array gets the same raw value, so one row checks joystick axes and controller
        // sticks alike.
        FillPads(c.raw, 0, 0);
        handler->controllerMode = false;
        EXPECT_NEAR(Read(NDefinedInput::Analog(4, c.direction)), c.expected, 1e-6f);  // joystick axis 0
        EXPECT_NEAR(Read(NDefinedInput::Analog(30, c.direction)), c.expected, 1e-6f); // joystick axis 23
        handler->controllerMode = true;
        EXPECT_NEAR(Read(NDefinedInput::Analog(34, c.direction)), c.expected, 1e-6f); // left stick x
        EXPECT_NEAR(Read(NDefinedInput::Analog(36, c.direction)), c.expected, 1e-6f); // right stick x
        // The stick y sources read up (negative raw) as positive.
        EXPECT_NEAR(Read(NDefinedInput::Analog(35, -c.direction)), c.expected, 1e-6f);
        EXPECT_NEAR(Read(NDefinedInput::Analog(37, -c.direction)), c.expected, 1e-6f);
    }
}

TEST_F(DefinedInputTest, TriggersReadTheirWholeTravel)
{
    // Raw values as the controller reports them (0 to 32767).
    const struct
    {
        int16_t raw;
        int32_t scaled;
        float expected;
    } cases[] = {
        {0, 0, 0.0f},       {240, 1, 0.0f},      {8224, 64, 0.0f},      {19532, 152, 0.5f},
        {30840, 240, 1.0f}, {32767, 255, 1.0f},  {16383, 127, 63.0f / 176.0f},
    };
    // ScaleTrigger maps 0..32767 onto 0..255, and the reading is (scaled - 64) / 176, clamped to
    // 0..1. So 152 gives 88 / 176 = 0.5, 64 and below give 0, and 240 and above give 1. A trigger
    // read in the negative direction gives 0.
    handler->controllerMode = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "raw " << c.raw);
        EXPECT_EQ(NDefinedInput::ScaleTrigger(c.raw), c.scaled);
        FillPads(c.raw, 0, 0);
        EXPECT_NEAR(Read(NDefinedInput::Analog(38, 1.0f)), c.expected, 1e-6f);
        EXPECT_NEAR(Read(NDefinedInput::Analog(39, 1.0f)), c.expected, 1e-6f);
        EXPECT_EQ(Read(NDefinedInput::Analog(39, -1.0f)), 0.0f);
    }
}

TEST_F(DefinedInputTest, PadSourcesReadOnlyInTheirMode)
{
    const struct
    {
        NDefinedInput input;
        bool controllerSource;
    } cases[] = {
        {NDefinedInput::Digital(3, 0), false},  {NDefinedInput::Digital(3, 3), false},
        {NDefinedInput::Analog(4, 1.0f), false}, {NDefinedInput::Analog(9, 1.0f), false},
        {NDefinedInput::Analog(25, 1.0f), false}, {NDefinedInput::Analog(32, 1.0f), false},
        {NDefinedInput::Analog(33, 1.0f), false}, {NDefinedInput::Digital(4, 0), true},
        {NDefinedInput::Digital(4, 14), true},  {NDefinedInput::Analog(34, 1.0f), true},
        {NDefinedInput::Analog(37, -1.0f), true}, {NDefinedInput::Analog(38, 1.0f), true},
        {NDefinedInput::Analog(39, 1.0f), true},
    };
    // Everything is at full deflection, pressed, with the hat at right-up. Any source that reads
    // in the current mode exceeds 0.5, and any source the mode ignores reads exactly 0.
    FillPads(32767, 1, SDL_HAT_RIGHTUP);
    for (const bool mode : {false, true})
    {
        handler->controllerMode = mode;
        for (const auto& c : cases)
        {
            const float value = Read(c.input);
            if (c.controllerSource == mode)
                EXPECT_GT(value, 0.5f) << c.input.kind << "/" << c.input.source << " mode " << mode;
            else
                EXPECT_EQ(value, 0.0f) << c.input.kind << "/" << c.input.source << " mode " << mode;
        }
    }
}

TEST_F(DefinedInputTest, SourcesWithoutAReadingAndUnknownKindsReadZero)
{
    // Every key, pad value, mouse motion and the frame rate are set, so each zero below comes from
    // the input itself. The cases cover unused analog sources such as 0, 10, 17, 24, 31, 40 and
    // -1, even 3, which has a device class. They also cover digital sources 0 and 5, and kinds 0,
    // 3 and -1.
    FillPads(32767, 1, SDL_HAT_UP);
    handler->current.mouseMotionX = 100;
    handler->inverseFrameTime = 60.0f;
    for (int32_t i = 0; i < 256; ++i)
        handler->current.keyStates[i] = 1;
    const NDefinedInput cases[] = {
        NDefinedInput::Analog(0, 1.0f),  NDefinedInput::Analog(3, 1.0f),   NDefinedInput::Analog(10, 1.0f),
        NDefinedInput::Analog(17, 1.0f), NDefinedInput::Analog(24, 1.0f),  NDefinedInput::Analog(31, 1.0f),
        NDefinedInput::Analog(40, 1.0f), NDefinedInput::Analog(-1, 1.0f),  NDefinedInput::Digital(0, 4),
        NDefinedInput::Digital(5, 4),    NDefinedInput(0, 1, 0, 0.0f),     NDefinedInput(3, 1, 4, 0.0f),
        NDefinedInput(-1, 2, std::bit_cast<uint32_t>(1.0f), 0.0f),
    };
    for (const bool mode : {false, true})
    {
        handler->controllerMode = mode;
        for (const NDefinedInput& input : cases)
            EXPECT_EQ(Read(input), 0.0f) << input.kind << "/" << input.source << " mode " << mode;
    }
}

TEST_F(DefinedInputTest, CodesAndDirectionsFromDamagedBindingsReadZero)
{
    // Keys, mouse buttons and pads are all on, so each zero comes from a code or direction the
    // source cannot use. That means keys past 255, mouse codes outside 1 to 32, joystick buttons
    // outside the four filled, controller buttons outside the fifteen, and NaN or infinite
    // directions.
    FillPads(32767, 1, SDL_HAT_UP);
    for (int32_t i = 0; i < 256; ++i)
        handler->current.keyStates[i] = 1;
    handler->current.mouseButtons = 0xFFFFFFFFu;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const NDefinedInput cases[] = {
        NDefinedInput::Digital(1, 256),     NDefinedInput::Digital(1, -1),      NDefinedInput::Digital(1, INT_MAX),
        NDefinedInput::Digital(1, INT_MIN), NDefinedInput::Digital(2, 0),       NDefinedInput::Digital(2, 33),
        NDefinedInput::Digital(2, -1),      NDefinedInput::Digital(2, INT_MIN), NDefinedInput::Digital(3, -1),
        NDefinedInput::Digital(3, 4),       NDefinedInput::Analog(4, nan),      NDefinedInput::Analog(4, inf),
        NDefinedInput::Analog(4, -inf),     NDefinedInput::Analog(32, nan),
    };
    handler->controllerMode = false;
    for (const NDefinedInput& input : cases)
    {
        const float value = Read(input);
        EXPECT_EQ(value, 0.0f) << input.source << "/" << input.GetCode();
    }
    handler->controllerMode = true;
    for (const NDefinedInput& input :
         {NDefinedInput::Digital(4, -1), NDefinedInput::Digital(4, 15), NDefinedInput::Analog(38, nan)})
        EXPECT_EQ(Read(input), 0.0f) << input.source << "/" << input.GetCode();
    // In range, the same keys and buttons read.
    EXPECT_EQ(Read(NDefinedInput::Digital(1, 255)), 1.0f);
    EXPECT_EQ(Read(NDefinedInput::Digital(2, 32)), 1.0f);
}

TEST_F(DefinedInputTest, MouseButtonCodes)
{
    const struct
    {
        uint32_t mask;
        int32_t code;
        float expected;
    } cases[] = {
        {SDL_BUTTON_LMASK, 2, 1.0f},  {SDL_BUTTON_LMASK, 1, 0.0f},  {SDL_BUTTON_MMASK, 1, 1.0f},
        {SDL_BUTTON_MMASK, 2, 0.0f},  {SDL_BUTTON_RMASK, 3, 1.0f},  {SDL_BUTTON_X1MASK, 4, 1.0f},
        {SDL_BUTTON_X2MASK, 5, 1.0f}, {SDL_BUTTON_X2MASK, 4, 0.0f}, {0x80000000u, 0, 0.0f},
    };
    // By these rows, code 2 reads the left button and code 1 the middle one, while codes 3, 4 and
    // 5 read right, X1 and X2. A lone high mask bit reads 0 for code 0.
    for (const auto& c : cases)
    {
        handler->current.mouseButtons = c.mask;
        EXPECT_EQ(Read(NDefinedInput::Digital(2, c.code)), c.expected) << c.mask << " code " << c.code;
    }
}

TEST_F(DefinedInputTest, MouseAxesAreSpeedsScaledByTheMouseScalar)
{
    const struct
    {
        float dt;
        int32_t dx;
        int32_t dy;
        float scalar;
        float x;
        float y;
    } cases[] = {
        {0.0f, 30, -30, 1.0f, 0.0f, 0.0f},   // a poll of frame time 0 gives no speed
        {0.5f, 4, -6, 1.0f, 8.0f, -12.0f},
        {0.25f, -2, 1, 0.5f, -4.0f, 2.0f},
    };
    // Speed is the poll's motion divided by its frame time, times the scalar. For example, 4 over
    // 0.5 s gives 8, and -2 over 0.25 s at 0.5 gives -4. Each direction reads only its own sign,
    // yet moved is set on either direction's read whenever the axis moved.
    for (const auto& c : cases)
    {
        backend.mouseX = c.dx;
        backend.mouseY = c.dy;
        handler->mouseScalar = c.scalar;
        handler->poll(c.dt, HighLevelDevice_KeyboardMouse);
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        bool moved = false;
        EXPECT_FLOAT_EQ(Read(NDefinedInput::Analog(1, 1.0f), &moved), std::fmax(c.x, 0.0f));
        EXPECT_EQ(moved, c.x != 0.0f);
        EXPECT_FLOAT_EQ(Read(NDefinedInput::Analog(1, -1.0f), &moved), std::fmax(-c.x, 0.0f));
        EXPECT_EQ(moved, c.x != 0.0f);
        EXPECT_FLOAT_EQ(Read(NDefinedInput::Analog(2, 1.0f)), std::fmax(c.y, 0.0f));
        EXPECT_FLOAT_EQ(Read(NDefinedInput::Analog(2, -1.0f)), std::fmax(-c.y, 0.0f));
    }
}

TEST_F(DefinedInputTest, HatDirections)
{
    // 1/√2 to six places: the share each axis gets on a diagonal, so the diagonal still has unit
    // length.
    const float d = 0.707107f;
    const struct
    {
        uint8_t hat;
        float x;
        float y;
    } cases[] = {
        {SDL_HAT_CENTERED, 0, 0}, {SDL_HAT_UP, 0, 1},         {SDL_HAT_RIGHT, 1, 0},     {SDL_HAT_RIGHTUP, d, d},
        {SDL_HAT_DOWN, 0, -1},    {SDL_HAT_RIGHTDOWN, d, -d}, {SDL_HAT_LEFT, -1, 0},     {SDL_HAT_LEFTUP, -d, d},
        {SDL_HAT_LEFTDOWN, -d, -d}, {5, 0, 0},                {15, 0, 0},
        {0x10 | SDL_HAT_LEFTDOWN, -d, -d}, // only the four hat bits count
    };
    handler->controllerMode = false;
    // Hat values 5 and 15 hold opposite SDL bits (up with down, and all four), and both read 0 on
    // each axis.
    for (const auto& c : cases)
    {
        FillPads(0, 0, c.hat);
        SCOPED_TRACE(testing::Message() << "hat " << int(c.hat));
        // Each axis is the positive reading minus the negative one, so one signed expectation
        // checks both directions.
        EXPECT_NEAR(Read(NDefinedInput::Analog(32, 1.0f)) - Read(NDefinedInput::Analog(32, -1.0f)), c.x, 1e-6f);
        EXPECT_NEAR(Read(NDefinedInput::Analog(33, 1.0f)) - Read(NDefinedInput::Analog(33, -1.0f)), c.y, 1e-6f);
    }
    // A joystick without hats reads 0, whatever came in.
    handler->current.joyHats.setSize(0);
    // Seeded non-zero, so the check shows GetState_Inner writes 0 rather than leaving the value as
    // it was.
    float value = 0.75f;
    bool active = false;
    bool moved = false;
    NDefinedInput::Analog(32, 1.0f).GetState_Inner(&handler->current, value, active, moved);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(DefinedInputTest, AControlSumsItsInputsAndStampsChanges)
{
    // Two bindings of the same key add up, so a press sums to 2. The controller button reads 0
    // outside controller mode and stays unstamped in every frame here.
    NInputControl control;
    control.push(NDefinedInput::Digital(1, SDL_SCANCODE_SPACE));
    control.push(NDefinedInput::Digital(1, SDL_SCANCODE_SPACE));
    control.push(NDefinedInput::Digital(4, 0)); // reads nothing outside controller mode

    const struct
    {
        uint8_t space;
        float time;
        float sum;
        float previousSum;
        float stampedTime; // of the first key input, after the frame
        EHighLevelDevice device;
    } frames[] = {
        {1, 1.0f, 2.0f, 0.0f, 1.0f, HighLevelDevice_KeyboardMouse}, // pressed: stamped
        {1, 2.0f, 2.0f, 2.0f, 1.0f, HighLevelDevice_None},          // held: unchanged
        {0, 3.0f, 0.0f, 2.0f, 1.0f, HighLevelDevice_None},          // released: not stamped
    };
    for (const auto& f : frames)
    {
        backend.keys[SDL_SCANCODE_SPACE] = f.space;
        handler->poll(0.01f, HighLevelDevice_None);
        SCOPED_TRACE(testing::Message() << "time " << f.time);

        // Reading the previous state stamps nothing and leaves the device.
        bool active = true;
        bool moved = true;
        EHighLevelDevice device = HighLevelDevice_None;
        // A true first argument asks for the previous state. It returns last frame's sum, and the
        // later time passed here must not reach the stamps.
        EXPECT_EQ(control.GetState(true, active, moved, device, f.time + 100.0f), f.previousSum);
        EXPECT_EQ(device, HighLevelDevice_None);
        EXPECT_EQ(active, f.previousSum != 0.0f);
        EXPECT_FALSE(moved);

        EXPECT_EQ(control.GetState(false, active, moved, device, f.time), f.sum);
        EXPECT_EQ(active, f.sum != 0.0f);
        EXPECT_EQ(device, f.device);
        // Only the press stamps the key inputs; their time stays at 1 through the hold and the
        // release.
        EXPECT_EQ(control[0].time, f.stampedTime);
        EXPECT_EQ(control[1].time, f.stampedTime);
        EXPECT_EQ(control[2].time, 0.0f);
        // The delta reads the current state as at time 0, so it runs on a copy.
        NInputControl copy = control;
        EXPECT_EQ(copy.GetDelta(), f.sum - f.previousSum);
    }
}

TEST_F(DefinedInputTest, BestInputOfADeviceClass)
{
    NInputControl none;
    EXPECT_EQ(none.GetBestInput(HighLevelDevice_KeyboardMouse), NDefinedInput());

    // Key and mouse share time 5, button and stick share time 9. Within a device class the latest
    // time wins, a tie goes to the earlier position, and a class with no input gets the first
    // input overall.
    const NDefinedInput key(1, 1, 44, 5.0f);
    const NDefinedInput mouse(2, 1, std::bit_cast<uint32_t>(1.0f), 5.0f);
    const NDefinedInput newerKey(1, 1, 45, 7.0f);
    const NDefinedInput button(1, 4, 0, 9.0f);
    const NDefinedInput stick(2, 34, std::bit_cast<uint32_t>(-1.0f), 9.0f);
    const NDefinedInput hat(2, 32, std::bit_cast<uint32_t>(1.0f), 2.0f);

    NInputControl control;
    for (const NDefinedInput& input : {key, mouse, button, stick, hat})
        control.push(input);
    const struct
    {
        EHighLevelDevice device;
        NDefinedInput expected;
    } cases[] = {
        {HighLevelDevice_KeyboardMouse, key},   // equal times: the earlier one
        {HighLevelDevice_GameController, button},
        {HighLevelDevice_Joystick, hat},
        {HighLevelDevice_None, key},            // no input of the class: the first
    };
    for (const auto& c : cases)
        EXPECT_EQ(control.GetBestInput(c.device), c.expected) << c.device;

    control.push(newerKey);
    // newerKey's time 7 beats the key's 5, although it was pushed last.
    EXPECT_EQ(control.GetBestInput(HighLevelDevice_KeyboardMouse), newerKey);

    NInputControl padsOnly;
    padsOnly.push(stick);
    padsOnly.push(button);
    // With no keyboard or mouse input, the first pushed input is returned even though it belongs
    // to a pad.
    EXPECT_EQ(padsOnly.GetBestInput(HighLevelDevice_KeyboardMouse), stick);
}

TEST_F(DefinedInputTest, DeviceClasses)
{
    const struct
    {
        NDefinedInput input;
        EHighLevelDevice device;
    } cases[] = {
        {NDefinedInput::Digital(1, 4), HighLevelDevice_KeyboardMouse},
        {NDefinedInput::Digital(2, 1), HighLevelDevice_KeyboardMouse},
        {NDefinedInput::Digital(3, 0), HighLevelDevice_Joystick},
        {NDefinedInput::Digital(4, 0), HighLevelDevice_GameController},
        {NDefinedInput::Digital(5, 0), HighLevelDevice_None},
        {NDefinedInput::Analog(0, 1.0f), HighLevelDevice_None},
        {NDefinedInput::Analog(3, 1.0f), HighLevelDevice_KeyboardMouse},
        {NDefinedInput::Analog(4, 1.0f), HighLevelDevice_Joystick},
        {NDefinedInput::Analog(33, 1.0f), HighLevelDevice_Joystick},
        {NDefinedInput::Analog(34, 1.0f), HighLevelDevice_GameController},
        {NDefinedInput::Analog(39, 1.0f), HighLevelDevice_GameController},
        {NDefinedInput::Analog(40, 1.0f), HighLevelDevice_None},
        {NDefinedInput(0, 1, 0, 0.0f), HighLevelDevice_None},
    };
    // By these rows, digital sources 1 and 2 and analog source 3 are keyboard and mouse. Digital 3
    // and analog 4 and 33 are joystick, and digital 4 and analog 34 and 39 are game controller.
    // Digital 5, analog 0 and 40, and kind 0 have no class.
    for (const auto& c : cases)
        EXPECT_EQ(c.input.GetHighLevelDevice(), c.device) << c.input.kind << "/" << c.input.source;
}
