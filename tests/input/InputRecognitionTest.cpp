/*
 * Checks GetAnyChangedInput, which compares the handler's previous and current states and reports
 * one input that has just been used, picking by a fixed priority when several changed. Each case
 * rebuilds the handler, sets controller mode, writes both states directly through a lambda and
 * compares every field of the result. The cases pin relative orders rather than one full list:
 * mouse X motion beats a mouse button, which beats a key; a trigger beats a key and the right
 * trigger beats a stick, while a key beats a controller button; a joystick axis beats a key, which
 * beats a hat, which beats a joystick button.
 */
#include "input/NDefinedInput.h"
#include "input/NInputHandler.h"

#include <gtest/gtest.h>

#include <functional>

#include "InputTestSupport.h"

namespace
{
using InputRecognitionTest = FakeInputTest;

// Pad arrays as a plain joystick or a controller leaves them, all at rest.
void Joystick(CompleteInputState& state, uint32_t axes, uint32_t buttons, uint32_t hats)
{
    state.joyAxes.setSize(axes);
    state.joyButtons.setSize(buttons);
    state.joyHats.setSize(hats);
    for (TAZUJoyAxisState& a : state.joyAxes)
        a = 0;
    for (TAZUJoyButtonState& b : state.joyButtons)
        b = 0;
    for (TAZUJoyHatState& h : state.joyHats)
        h = 0;
}

void Controller(CompleteInputState& state)
{
    state.controllerAxes.setSize(CompleteInputState::ControllerAxisCount);
    state.controllerButtons.setSize(CompleteInputState::ControllerButtonCount);
    for (TAZUJoyAxisState& a : state.controllerAxes)
        a = 0;
    for (TAZUJoyButtonState& b : state.controllerButtons)
        b = 0;
}

using StateSetter = std::function<void(CompleteInputState& prev, CompleteInputState& cur)>;

// Sentinel the result starts as and the expected value for no capture; since out must still equal
// it field by field, a miss also proves out was left unwritten.
const NDefinedInput Nothing(-7, -7, 7, 7.0f);
} // namespace

TEST_F(InputRecognitionTest, TheInputJustUsedInTheOrderThatDecidesTies)
{
    // Names for stick directions: up is +1 though the raw stick value for up is negative, as the
    // stick-up cases show.
    const float up = 1.0f;
    const float down = -1.0f;
    const struct
    {
        const char* what;
        bool controllerMode;
        StateSetter set;
        NDefinedInput expected; // Nothing: no capture
    } cases[] = {
        {"mouse x 10", false, [](auto&, auto& c) { c.mouseMotionX = 10; }, Nothing},
        {"mouse x 11", false, [](auto&, auto& c) { c.mouseMotionX = 11; }, NDefinedInput::Analog(1, 1.0f)},
        {"mouse x -11", false, [](auto&, auto& c) { c.mouseMotionX = -11; }, NDefinedInput::Analog(1, -1.0f)},
        {"mouse y only", false, [](auto&, auto& c) { c.mouseMotionY = 50; }, Nothing},
        {"swipe over a key", false,
         [](auto&, auto& c) {
             // X motion counts only above 10 either way (10 is ignored, 11 and -11 are captured)
             // and Y motion never; here 20 wins over a new key and a new left button in the same
             // frame.
             c.mouseMotionX = 20;
             c.keyStates[10] = 1;
             c.mouseButtons = SDL_BUTTON_LMASK;
         },
         NDefinedInput::Analog(1, 1.0f)},
        {"left button", false, [](auto&, auto& c) { c.mouseButtons = SDL_BUTTON_LMASK; },
         NDefinedInput::Digital(2, 2)},
        {"middle button", false, [](auto&, auto& c) { c.mouseButtons = SDL_BUTTON_MMASK; },
         NDefinedInput::Digital(2, 1)},
        {"right button", false, [](auto&, auto& c) { c.mouseButtons = SDL_BUTTON_RMASK; },
         NDefinedInput::Digital(2, 3)},
        {"left and middle", false, [](auto&, auto& c) { c.mouseButtons = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK; },
         NDefinedInput::Digital(2, 1)},
        {"button 7", false, [](auto&, auto& c) { c.mouseButtons = 64; }, NDefinedInput::Digital(2, 7)},
        {"held button", false,
         [](auto& p, auto& c) { p.mouseButtons = c.mouseButtons = SDL_BUTTON_LMASK; }, Nothing},
        {"button over a key", false,
         [](auto&, auto& c) {
             // Button codes do not follow SDL's order: left is 2, middle 1 and right 3, with
             // middle reported when left and middle are both new, and mask 64 gives 7. Here the
             // right button wins over a new key.
             c.mouseButtons = SDL_BUTTON_RMASK;
             c.keyStates[4] = 1;
         },
         NDefinedInput::Digital(2, 3)},
        {"held key", false, [](auto& p, auto& c) { p.keyStates[30] = c.keyStates[30] = 1; }, Nothing},
        {"keys 10 and 20", false,
         [](auto&, auto& c) { c.keyStates[20] = c.keyStates[10] = 1; }, NDefinedInput::Digital(1, 10)},
        {"key 255", false, [](auto&, auto& c) { c.keyStates[255] = 1; }, NDefinedInput::Digital(1, 255)},
        // Controller mode.
        {"stick 16384 to 16385", true,
         [](auto& p, auto& c) {
             // Both frames get controller arrays at rest; a stick counts only when it crosses past
             // 16384, so 16384 to 16385 is captured but 16385 to 20000 is not.
             Controller(p), Controller(c);
             p.controllerAxes[0] = 16384;
             c.controllerAxes[0] = 16385;
         },
         NDefinedInput::Analog(34, 1.0f)},
        {"stick 16385 to 20000", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             p.controllerAxes[2] = 16385;
             c.controllerAxes[2] = 20000;
         },
         Nothing},
        {"left stick up", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             // Stick sources are 34 plus the axis index, and on the Y axes a negative raw value
             // reads as up, +1.
             c.controllerAxes[1] = -32768;
         },
         NDefinedInput::Analog(35, up)},
        {"left stick down", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             c.controllerAxes[1] = 20000;
         },
         NDefinedInput::Analog(35, down)},
        {"right stick left", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             c.controllerAxes[2] = -20000;
         },
         NDefinedInput::Analog(36, -1.0f)},
        {"right stick up", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             c.controllerAxes[3] = -20000;
         },
         NDefinedInput::Analog(37, up)},
        {"trigger crossing replaces a key", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             p.controllerAxes[4] = 8224; // 64 on the trigger scale
             c.controllerAxes[4] = 8353; // 65
             // The trigger crossing is reported ahead of this new key.
             c.keyStates[10] = 1;
         },
         NDefinedInput::Analog(38, 1.0f)},
        {"right trigger before the sticks", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             c.controllerAxes[5] = 32767;
             // Both axes at full: the right trigger's source 39 is chosen over the left stick.
             c.controllerAxes[0] = 32767;
         },
         NDefinedInput::Analog(39, 1.0f)},
        {"trigger already past", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             // Already past the threshold last frame, so there is no crossing to report.
             p.controllerAxes[4] = 8353;
             c.controllerAxes[4] = 32767;
         },
         Nothing},
        {"trigger at the raw threshold of the 0-255 scale", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             c.controllerAxes[4] = 65; // a hair of travel
         },
         Nothing},
        {"key over a controller button", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             c.controllerButtons[0] = 1;
             c.keyStates[40] = 1;
         },
         NDefinedInput::Digital(1, 40)},
        {"controller button", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             c.controllerButtons[14] = 1;
             // Of two new buttons the lower index, 3, is reported; under kind 4 the code is the
             // button index.
             c.controllerButtons[3] = 1;
             p.controllerButtons[14] = 0;
         },
         NDefinedInput::Digital(4, 3)},
        {"joystick axes ignored in controller mode", true,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             Joystick(p, 2, 1, 1), Joystick(c, 2, 1, 1);
             c.joyAxes[0] = 32767;
             c.joyHats[0] = SDL_HAT_UP;
         },
         Nothing},
        // Plain joystick.
        {"joystick axis 6", false,
         [](auto& p, auto& c) {
             Joystick(p, 13, 0, 0), Joystick(c, 13, 0, 0);
             // 17000 is far enough to count; joystick axis 6 maps to source 11 and axis 12 to
             // source 18.
             c.joyAxes[6] = -17000;
         },
         NDefinedInput::Analog(11, -1.0f)},
        {"joystick axis 12 over a key", false,
         [](auto& p, auto& c) {
             Joystick(p, 13, 0, 0), Joystick(c, 13, 0, 0);
             c.joyAxes[12] = 17000;
             c.keyStates[5] = 1;
         },
         NDefinedInput::Analog(18, 1.0f)},
        {"joystick axis 24 has no source", false,
         [](auto& p, auto& c) {
             Joystick(p, 25, 0, 0), Joystick(c, 25, 0, 0);
             // Index 24 is past the axes that have a source, so even full travel yields nothing.
             c.joyAxes[24] = 32767;
         },
         Nothing},
        {"joystick axis the previous frame lacked", false,
         [](auto& p, auto& c) {
             Joystick(p, 1, 0, 0), Joystick(c, 3, 0, 0);
             // Only indices both frames have are compared, so axes 1 and 2, new this frame, are
             // skipped.
             c.joyAxes[1] = 32767;
             c.joyAxes[2] = -32768;
         },
         Nothing},
        {"hat up to up and right", false,
         [](auto& p, auto& c) {
             Joystick(p, 0, 0, 2), Joystick(c, 0, 0, 2);
             // A hat reports the direction it gained: up to up-right gains right, source 32 with
             // +1; right to right-up gains up, source 33 with +1; from center, left-down reports X
             // first with -1.
             p.joyHats[0] = SDL_HAT_UP;
             c.joyHats[0] = SDL_HAT_RIGHTUP;
         },
         NDefinedInput::Analog(32, 1.0f)},
        {"hat right to right and up", false,
         [](auto& p, auto& c) {
             Joystick(p, 0, 0, 2), Joystick(c, 0, 0, 2);
             p.joyHats[0] = SDL_HAT_RIGHT;
             c.joyHats[0] = SDL_HAT_RIGHTUP;
         },
         NDefinedInput::Analog(33, 1.0f)},
        {"hat left and down", false,
         [](auto& p, auto& c) {
             Joystick(p, 0, 0, 1), Joystick(c, 0, 0, 1);
             c.joyHats[0] = SDL_HAT_LEFTDOWN;
         },
         NDefinedInput::Analog(32, -1.0f)},
        {"second hat only", false,
         [](auto& p, auto& c) {
             Joystick(p, 0, 0, 2), Joystick(c, 0, 0, 2);
             c.joyHats[1] = SDL_HAT_UP;
         },
         Nothing},
        {"hat over a joystick button", false,
         [](auto& p, auto& c) {
             Joystick(p, 0, 2, 1), Joystick(c, 0, 2, 1);
             c.joyHats[0] = SDL_HAT_DOWN;
             // The hat wins over a new joystick button, and in the next case a key wins over the
             // hat.
             c.joyButtons[0] = 1;
         },
         NDefinedInput::Analog(33, -1.0f)},
        {"key over a hat", false,
         [](auto& p, auto& c) {
             Joystick(p, 0, 0, 1), Joystick(c, 0, 0, 1);
             c.joyHats[0] = SDL_HAT_DOWN;
             c.keyStates[200] = 1;
         },
         NDefinedInput::Digital(1, 200)},
        {"joystick button", false,
         [](auto& p, auto& c) {
             Joystick(p, 0, 3, 0), Joystick(c, 0, 3, 0);
             // Under kind 3 the code is the joystick button index.
             c.joyButtons[2] = 1;
         },
         NDefinedInput::Digital(3, 2)},
        {"joystick button the previous frame lacked", false,
         [](auto& p, auto& c) {
             Joystick(p, 0, 1, 0), Joystick(c, 0, 3, 0);
             c.joyButtons[2] = 1;
         },
         Nothing},
        {"controller arrays ignored outside controller mode", false,
         [](auto& p, auto& c) {
             Controller(p), Controller(c);
             c.controllerAxes[4] = 32767;
             c.controllerButtons[0] = 1;
         },
         Nothing},
        {"nothing selected, nothing used", false, [](auto&, auto&) {}, Nothing},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh handler per case, so neither state nor controller mode carries over from the
        // previous case.
        NInputHandler::InputDeinit();
        handler = NInputHandler::GetInstance();
        handler->controllerMode = c.controllerMode;
        // The lambda writes the states directly and no poll runs, so GetAnyChangedInput sees
        // exactly what the case set.
        c.set(handler->previous, handler->current);
        NDefinedInput out = Nothing;
        const bool found = handler->GetAnyChangedInput(out);
        // The return value must be true exactly when a capture is expected.
        EXPECT_EQ(found, !(c.expected == Nothing));
        EXPECT_EQ(out.kind, c.expected.kind);
        EXPECT_EQ(out.source, c.expected.source);
        // The direction's float bits are compared raw through codeOrDirection; the message prints
        // both readings to ease reading a failure.
        EXPECT_EQ(out.codeOrDirection, c.expected.codeOrDirection)
            << out.GetCode() << " / " << out.GetDirection();
        EXPECT_EQ(out.time, c.expected.time);
    }
}
