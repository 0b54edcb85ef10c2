/*
 * Drives the input handler singleton through the fixture's fake backend, whose keys, key count,
 * mouse and modifier fields each poll reads. A poll moves the last current state into previous and
 * fills current from the backend, so most checks look at both. The tests cover the fresh state
 * after GetInstance and after InputDeinit, frame time, pad array sizes by controller mode, the
 * character table, and rumble waves, which are timed against rumbleClock and removed by
 * updateRumble only in controller mode.
 */
#include "input/NInputHandler.h"

#include <gtest/gtest.h>

#include "InputTestSupport.h"

// Found by argument lookup, so it sits beside the wave type.
static void PrintTo(const NInputHandler::NRumbleWave& w, std::ostream* os)
{
    *os << "{" << w.startTime << ", " << w.strength1 << ", " << w.attackEnd1 << ", " << w.holdEnd1 << ", "
        << w.releaseEnd1 << ", " << w.strength2 << ", " << w.attackEnd2 << ", " << w.holdEnd2 << ", "
        << w.releaseEnd2 << "}";
}

namespace
{
using InputHandlerTest = FakeInputTest;

// True when a state looks freshly built: every key byte zero, no mouse motion or buttons, and
// every joystick and controller array empty.
bool AllZero(const CompleteInputState& state)
{
    for (uint8_t key : state.keyStates)
    {
        if (key != 0)
            return false;
    }
    return state.mouseMotionX == 0 &&
           state.mouseMotionY == 0 && state.mouseButtons == 0 && state.joyAxes.count == 0 &&
           state.joyButtons.count == 0 && state.joyHats.count == 0 && state.joyBalls.count == 0 &&
           state.controllerAxes.count == 0 && state.controllerButtons.count == 0;
}
} // namespace

// Runs twice, so the second round starts after InputDeinit with keys, mouse motion and a rumble
// clock left on the old instance; any of it surviving would fail the fresh-state checks.
TEST_F(InputHandlerTest, OneHandlerFreshUntilTheFirstPollAndAfterDeinit)
{
    for (int round = 0; round < 2; ++round)
    {
        handler = NInputHandler::GetInstance();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(NInputHandler::GetInstance(), handler);
        EXPECT_EQ(NInputHandler::Instance, handler);
        EXPECT_TRUE(AllZero(handler->current));
        EXPECT_TRUE(AllZero(handler->previous));
        EXPECT_EQ(handler->frameTime, 0.0f);
        EXPECT_EQ(handler->inverseFrameTime, 0.0f);
        EXPECT_EQ(handler->mouseScalar, 1.0f);
        EXPECT_EQ(handler->selectedDevice, -1);
        EXPECT_FALSE(handler->controllerMode);
        EXPECT_EQ(handler->joystickList.count, 0u);

        // Leave state behind for the second round to prove it is gone.
        backend.keys[SDL_SCANCODE_A] = 1;
        backend.mouseX = 7;
        // Two polls, so both current and previous hold A pressed and mouse x 7 when the instance
        // is torn down.
        handler->poll(0.5f, HighLevelDevice_None);
        handler->poll(0.5f, HighLevelDevice_None);
        handler->rumbleClock = 3.0f;
        // InputDeinit clears Instance, and the next GetInstance then hands out a handler in the
        // fresh state checked above.
        NInputHandler::InputDeinit();
        EXPECT_EQ(NInputHandler::Instance, nullptr);
        backend.keys[SDL_SCANCODE_A] = 0;
    }
}

TEST_F(InputHandlerTest, KeysAndMouseInBothStatesAcrossPolls)
{
    // Each row is one poll: what the backend reports, then what the current
    // and previous states hold for scancodes 4 (A) and 255.
    const struct
    {
        uint8_t a;
        uint8_t last;
        int32_t dx;
        uint32_t buttons;
        uint8_t curA, prevA, curLast, prevLast;
    } frames[] = {
        {1, 0, 3, 1, 1, 0, 0, 0},   // A newly pressed
        {1, 1, 0, 0, 1, 1, 1, 0},   // A held, 255 newly pressed
        {0, 1, -4, 4, 0, 1, 1, 1},  // A released, 255 held
        {0, 0, 0, 0, 0, 0, 0, 1},   // 255 released
    };
    // What the last poll reported; previous must hold exactly these after the next poll, and zero
    // before the first.
    int32_t previousDx = 0;
    uint32_t previousButtons = 0;
    for (const auto& f : frames)
    {
        backend.keys[SDL_SCANCODE_A] = f.a;
        backend.keys[255] = f.last;
        backend.keys[256] = 1; // beyond the kept scancodes
        backend.mouseX = f.dx;
        // Y mirrors X with the opposite sign, so swapped or shared axes would show up.
        backend.mouseY = -f.dx;
        backend.mouseButtons = f.buttons;
        handler->poll(1.0f / 60.0f, HighLevelDevice_KeyboardMouse);
        SCOPED_TRACE(testing::Message() << "frame with A=" << int(f.a) << " 255=" << int(f.last));
        EXPECT_EQ(handler->current.keyStates[SDL_SCANCODE_A], f.curA);
        EXPECT_EQ(handler->previous.keyStates[SDL_SCANCODE_A], f.prevA);
        EXPECT_EQ(handler->current.keyStates[255], f.curLast);
        EXPECT_EQ(handler->previous.keyStates[255], f.prevLast);
        EXPECT_EQ(handler->current.mouseMotionX, f.dx);
        EXPECT_EQ(handler->current.mouseMotionY, -f.dx);
        EXPECT_EQ(handler->current.mouseButtons, f.buttons);
        EXPECT_EQ(handler->previous.mouseMotionX, previousDx);
        EXPECT_EQ(handler->previous.mouseButtons, previousButtons);
        previousDx = f.dx;
        previousButtons = f.buttons;
    }
}

// keyCount tells the poll how many backend entries are real: with 100, entries 0 to 99 are copied
// and 100 onward stay 0 even though the backend holds 1 there.
TEST_F(InputHandlerTest, AShortKeyArrayLeavesTheRestReleased)
{
    for (uint8_t& key : backend.keys)
        key = 1;
    backend.keyCount = 100;
    handler->poll(0.0f, HighLevelDevice_None);
    EXPECT_EQ(handler->current.keyStates[99], 1);
    EXPECT_EQ(handler->current.keyStates[100], 0);
    EXPECT_EQ(handler->current.keyStates[255], 0);
}

TEST_F(InputHandlerTest, FrameTimeAndItsInverse)
{
    const struct
    {
        float dt;
        float inverse;
    } cases[] = {{0.02f, 50.0f}, {0.0f, 0.0f}, {-0.5f, 0.0f}, {0.25f, 4.0f}};
    for (const auto& c : cases)
    {
        handler->poll(c.dt, HighLevelDevice_None);
        EXPECT_EQ(handler->frameTime, c.dt);
        EXPECT_FLOAT_EQ(handler->inverseFrameTime, c.inverse) << c.dt;
    }
}

// Without an open pad the joystick arrays stay empty in both modes; controller mode alone sizes
// the controller arrays, 6 axes and 15 buttons all at rest, and leaving it empties them again.
TEST_F(InputHandlerTest, PadArraysFollowTheModeWithoutAnOpenPad)
{
    const struct
    {
        bool controllerMode;
        uint32_t controllerAxes;
        uint32_t controllerButtons;
    } cases[] = {{false, 0, 0}, {true, 6, 15}, {false, 0, 0}};
    for (const auto& c : cases)
    {
        // Controller mode with no handle: a controller that failed to open.
        handler->controllerMode = c.controllerMode;
        handler->poll(0.01f, HighLevelDevice_None);
        const CompleteInputState& state = handler->current;
        EXPECT_EQ(state.joyAxes.count, 0u);
        EXPECT_EQ(state.joyButtons.count, 0u);
        EXPECT_EQ(state.joyHats.count, 0u);
        EXPECT_EQ(state.joyBalls.count, 0u);
        // ASSERT, so the loops below never walk arrays of the wrong size.
        ASSERT_EQ(state.controllerAxes.count, c.controllerAxes);
        ASSERT_EQ(state.controllerButtons.count, c.controllerButtons);
        for (TAZUJoyAxisState axis : state.controllerAxes)
            EXPECT_EQ(axis, 0);
        for (TAZUJoyButtonState button : state.controllerButtons)
            EXPECT_EQ(button, 0);
    }
}

// GetTranslatedChar maps a scancode with shift and caps lock to a US-layout character: caps lock
// flips only letters, so shift plus caps gives 'a' but ')' for 0; keypad plus types '+', while
// keypad 1, Return, Tab, Backspace, F1, shift itself and scancode 255 give 0.
TEST_F(InputHandlerTest, KeysTranslateToTheCharactersOfAUSLayoutWithShiftAndCapsLock)
{
    struct Case
    {
        SDL_Scancode scancode;
        bool shift;
        bool caps;
        char typed; // 0 for none
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, false, false, 'a'},
        {SDL_SCANCODE_A, true, false, 'A'},
        {SDL_SCANCODE_A, false, true, 'A'},
        {SDL_SCANCODE_A, true, true, 'a'},
        {SDL_SCANCODE_Z, false, false, 'z'},
        {SDL_SCANCODE_1, false, false, '1'},
        {SDL_SCANCODE_1, true, false, '!'},
        {SDL_SCANCODE_1, false, true, '1'},
        {SDL_SCANCODE_0, true, true, ')'},
        {SDL_SCANCODE_SPACE, true, false, ' '},
        {SDL_SCANCODE_MINUS, true, false, '_'},
        {SDL_SCANCODE_BACKSLASH, false, false, '\\'},
        {SDL_SCANCODE_APOSTROPHE, false, true, '\''},
        {SDL_SCANCODE_APOSTROPHE, true, false, '"'},
        {SDL_SCANCODE_GRAVE, true, false, '~'},
        {SDL_SCANCODE_SLASH, true, true, '?'},
        {SDL_SCANCODE_KP_PLUS, false, false, '+'},
        {SDL_SCANCODE_RETURN, false, false, 0},
        {SDL_SCANCODE_TAB, false, false, 0},
        {SDL_SCANCODE_BACKSPACE, true, false, 0},
        {SDL_SCANCODE_F1, false, false, 0},
        {SDL_SCANCODE_LSHIFT, true, false, 0},
        {SDL_SCANCODE_KP_1, false, false, 0},
        {static_cast<SDL_Scancode>(255), true, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handler->GetTranslatedChar(static_cast<uint8_t>(c.scancode), c.shift, c.caps), c.typed)
            << SDL_GetScancodeName(c.scancode) << " shift " << c.shift << " caps " << c.caps;
    // Every character in the table is printable ASCII.
    for (int scancode = 0; scancode < 256; ++scancode)
        for (int modifiers = 0; modifiers < 4; ++modifiers)
        {
            // translatedChars holds four entries per scancode, one per modifier combination, and
            // the sweep covers all 256 scancodes.
            const uint8_t typed = handler->translatedChars[scancode][modifiers];
            EXPECT_TRUE(typed == 0 || (typed >= 32 && typed < 127)) << scancode << "/" << modifiers;
        }
}

// keyModifiers copies the backend's modState on each poll, and the prior value moves to previous
// like the keys.
TEST_F(InputHandlerTest, APollKeepsTheKeyboardsModifiers)
{
    backend.modState = KMOD_LSHIFT | KMOD_CAPS;
    handler->poll(1.0f / 60.0f, HighLevelDevice_KeyboardMouse);
    EXPECT_EQ(handler->current.keyModifiers, KMOD_LSHIFT | KMOD_CAPS);
    backend.modState = 0;
    handler->poll(1.0f / 60.0f, HighLevelDevice_KeyboardMouse);
    EXPECT_EQ(handler->current.keyModifiers, 0);
    EXPECT_EQ(handler->previous.keyModifiers, KMOD_LSHIFT | KMOD_CAPS);
}

// playRumble takes each channel's strength and its attack, hold and release lengths and stacks
// them on rumbleClock: at clock 10 channel one ends attack at 11, hold at 13 and release at 16,
// channel two at 10.5, 11 and 11.5.
TEST_F(InputHandlerTest, RumbleWavesAreTimedOnTheRumbleClock)
{
    using Wave = NInputHandler::NRumbleWave;
    handler->rumbleClock = 10.0f;
    handler->playRumble(0.5f, 1.0f, 2.0f, 3.0f, 0.25f, 0.5f, 0.5f, 0.5f);
    ASSERT_EQ(handler->rumbleWaves.count, 1u);
    EXPECT_EQ(handler->rumbleWaves[0], (Wave{10.0f, 0.5f, 11.0f, 13.0f, 16.0f, 0.25f, 10.5f, 11.0f, 11.5f}));

    // A held wave lasts a day, until it is released.
    const NHashedString engine("Engine");
    // holdRumble gives only strength and attack per channel; the hold and release ends land 86400
    // seconds after the attack end, e.g. 11 + 86400 = 86411.
    handler->holdRumble(engine, 0.75f, 1.0f, 0.5f, 2.0f);
    EXPECT_EQ(handler->heldRumbleWaves[engine],
              (Wave{10.0f, 0.75f, 11.0f, 86411.0f, 86411.0f, 0.5f, 12.0f, 86412.0f, 86412.0f}));
    handler->rumbleClock = 20.0f;
    // releaseRumble keeps the held strengths, zeroes start and attack ends, and times hold and
    // release from the current clock: 20 + 1 = 21 then 21 + 2 = 23 for channel one, 20.5 then 21
    // for channel two.
    handler->releaseRumble(engine, 1.0f, 2.0f, 0.5f, 0.5f);
    EXPECT_EQ(handler->heldRumbleWaves[engine], (Wave{0.0f, 0.75f, 0.0f, 21.0f, 23.0f, 0.5f, 0.0f, 20.5f, 21.0f}));

    // A name never held is released from an all-zero wave.
    const NHashedString never("NeverHeld");
    // Releasing a name never held creates its entry, with zero strengths.
    handler->releaseRumble(never, 0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(handler->heldRumbleWaves.exists(never));
    EXPECT_EQ(handler->heldRumbleWaves[never], (Wave{0.0f, 0.0f, 0.0f, 20.0f, 21.0f, 0.0f, 0.0f, 20.0f, 21.0f}));
    // Held and released waves live only in heldRumbleWaves; the played list still has its single
    // wave.
    EXPECT_EQ(handler->rumbleWaves.count, 1u);
}

// Each played wave starts at clock 0 and the trailing comments give its channel release ends. At
// clock 4 a wave stays while one channel still ends after the clock, so the wave ending at 7 and 0
// survives while those ending at 3, and at 1 and 2, go; the held wave's ends lie a day out.
TEST_F(InputHandlerTest, EndedRumbleWavesGoOnlyInControllerMode)
{
    handler->playRumble(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f); // ends at 3
    handler->playRumble(1.0f, 5.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f); // ends at 7 and 0
    handler->playRumble(1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 2.0f); // ends at 1 and 2
    handler->holdRumble(NHashedString("Held"), 1.0f, 0.0f, 1.0f, 0.0f);
    handler->releaseRumble(NHashedString("Released"), 0.0f, 1.0f, 0.0f, 1.0f); // ends at 1
    handler->rumbleClock = 4.0f;

    // Outside controller mode updateRumble removes nothing, even waves long past.
    handler->updateRumble();
    EXPECT_EQ(handler->rumbleWaves.count, 3u);
    EXPECT_EQ(handler->heldRumbleWaves.count, 2);

    handler->controllerMode = true;
    handler->updateRumble();
    ASSERT_EQ(handler->rumbleWaves.count, 1u);
    EXPECT_EQ(handler->rumbleWaves[0].releaseEnd1, 7.0f);
    EXPECT_TRUE(handler->heldRumbleWaves.exists(NHashedString("Held")));
    EXPECT_FALSE(handler->heldRumbleWaves.exists(NHashedString("Released")));

    // stopRumble empties the played list but leaves held waves in place.
    handler->stopRumble();
    EXPECT_EQ(handler->rumbleWaves.count, 0u);
    EXPECT_EQ(handler->heldRumbleWaves.count, 1);
}
