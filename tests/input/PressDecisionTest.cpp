// Each press is decided as its event is read, and the poll that shows the
// press reads that decision: one poll at a time for the presses of one key
// within one frame, and across a handler made anew in the old one's place.

#include "input/NInputHandler.h"

#include "support/FakeInputBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class PressDecisionTest : public ::testing::Test
{
protected:
    void SetUp() override { NInputHandler::SetBackend(&keys); }
    void TearDown() override
    {
        NInputHandler::InputDeinit();
        NInputHandler::SetBackend(nullptr);
    }

    static SDL_Event KeyEvent(SDL_Scancode key, bool down)
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = key;
        return event;
    }

    // Pumps the events, "A+" / "T+" / "N+" a press decided for that taker
    // letter ('A' the Alt shortcut, 'T' typing, 'N' none: the controls'),
    // "-" a release, each of Enter; the
    // device ends as the last event leaves the key (or as held says).
    void Pump(NInputHandler& handler, const std::vector<std::string>& events, int held = -1)
    {
        bool down = false;
        for (const std::string& e : events)
        {
            down = e != "-";
            const NPressTaker taker = e == "A+"   ? NPressTaker::AltShortcut
                                      : e == "N+" ? NPressTaker::None
                                                  : NPressTaker::Typing;
            handler.TakeEvent(KeyEvent(SDL_SCANCODE_RETURN, down),
                              [taker](const NDefinedInput&, uint16_t) { return taker; });
        }
        keys.keys[SDL_SCANCODE_RETURN] = held >= 0 ? static_cast<uint8_t>(held) : (down ? 1 : 0);
    }

    // Each poll as "1A" (newly pressed, the Alt shortcut's), "1T" (typing's),
    // "1N" (the controls'), "1?" (a press no event told of), "1" (still
    // held) or "0". The first `holding` polls hold the controls' presses.
    std::string Polls(NInputHandler& handler, int count, int holding = 0)
    {
        const NDefinedInput enter = NDefinedInput::Digital(NDefinedInput::DigitalKey, SDL_SCANCODE_RETURN);
        std::string polls;
        for (int i = 0; i < count; ++i)
        {
            handler.poll(0.02f, HighLevelDevice_None, i < holding);
            const bool now = handler.current.keyStates[SDL_SCANCODE_RETURN] != 0;
            const bool before = handler.previous.keyStates[SDL_SCANCODE_RETURN] != 0;
            polls += polls.empty() ? "" : " ";
            polls += now ? "1" : "0";
            if (now && !before)
            {
                const NPressDecision decided = handler.ShownPress(enter);
                polls += !decided.fromEvent                        ? "?"
                         : decided.taker == NPressTaker::AltShortcut ? "A"
                         : decided.taker == NPressTaker::None        ? "N"
                                                                     : "T";
            }
        }
        return polls;
    }

    // How many polls a row's expected polls string names.
    static int PollsIn(const char* polls)
    {
        return static_cast<int>(std::count(polls, polls + std::strlen(polls), ' ')) + 1;
    }

    FakeInputBackend keys;
};
} // namespace

TEST_F(PressDecisionTest, EachPressWithinOneFrameIsShownWithItsOwnDecision)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> events;
        int held;
        const char* polls;
    };
    const Case cases[] = {
        {"one press", {"A+"}, -1, "1A 1 1 1 1 1"},
        {"pressed, let go and pressed again", {"A+", "-", "T+"}, -1, "1A 0 1T 1 1 1"},
        {"tapped twice", {"A+", "-", "T+", "-"}, -1, "1A 0 1T 0 0 0"},
        {"three presses", {"T+", "-", "T+", "-", "A+"}, -1, "1T 0 1T 0 1A 1"},
        // Nine presses within one frame are more than the changes a key
        // keeps waiting: the first eight are shown, the latest in the eighth
        // one's place.
        {"nine presses: the first and the latest stay",
         {"T+", "-", "T+", "-", "T+", "-", "T+", "-", "T+", "-", "T+", "-", "T+", "-", "T+", "-", "A+"},
         -1,
         "1T 0 1T 0 1T 0 1T 0 1T 0 1T 0 1T 0 1A 1"},
        {"a release the device does not show: the press stands", {"A+", "-"}, 1, "1A 1 1 1 1 1"},
        {"a press the device does not show is none", {"A+"}, 0, "0 0 0 0 0 0"},
        {"held with no event", {}, 1, "1? 1 1 1 1 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NInputHandler handler;
        keys.keys[SDL_SCANCODE_RETURN] = 0;
        handler.poll(0.02f, HighLevelDevice_None);
        Pump(handler, c.events, c.held);
        EXPECT_EQ(Polls(handler, PollsIn(c.polls)), c.polls);
    }
}

TEST_F(PressDecisionTest, AHeldKeysLaterPressIsShownWithItsOwnDecision)
{
    // Held at the last poll: its release and a new press wait.
    NInputHandler handler;
    keys.keys[SDL_SCANCODE_RETURN] = 1;
    handler.poll(0.02f, HighLevelDevice_None);
    Pump(handler, {"-", "A+", "-", "T+"});
    EXPECT_EQ(Polls(handler, 5), "0 1A 0 1T 1") << "each press in turn, the latest held";
}

TEST_F(PressDecisionTest, AClickIsShownWithItsDecisionUnderTheControlsCodeForItsButton)
{
    // The controls name the middle button 1 and the left 2; SDL numbers them
    // the other way round.
    struct Case
    {
        uint8_t button;
        uint32_t mask;
        int32_t code;
    };
    const Case cases[] = {{SDL_BUTTON_LEFT, SDL_BUTTON_LMASK, 2},
                          {SDL_BUTTON_MIDDLE, SDL_BUTTON_MMASK, 1},
                          {SDL_BUTTON_RIGHT, SDL_BUTTON_RMASK, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.button));
        NInputHandler handler;
        keys.mouseButtons = 0;
        handler.poll(0.02f, HighLevelDevice_None);
        SDL_Event click = {};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = c.button;
        click.button.state = SDL_PRESSED;
        int32_t decidedCode = 0;
        const NPressEvent press = handler.TakeEvent(click, [&](const NDefinedInput& input, uint16_t) {
            decidedCode = input.GetCode();
            return NPressTaker::BindingPrompt;
        });
        EXPECT_TRUE(press.pressed);
        EXPECT_EQ(decidedCode, c.code);
        keys.mouseButtons = c.mask;
        handler.poll(0.02f, HighLevelDevice_None);
        const NPressDecision shown = handler.ShownPress(NDefinedInput::Digital(NDefinedInput::DigitalMouseButton, c.code));
        EXPECT_TRUE(shown.fromEvent);
        EXPECT_EQ(shown.taker, NPressTaker::BindingPrompt);
    }
}

TEST_F(PressDecisionTest, APressForTheControlsWaitsWhileTheyAreGoingAway)
{
    // Polls that hold the controls' presses (the menus closing to play),
    // then polls without: such a press, and what came after it of the same
    // key, waits; another taker's press does not.
    struct Case
    {
        const char* name;
        std::vector<std::string> events;
        int held;
        int holding;
        const char* polls;
    };
    const Case cases[] = {
        {"a tap", {"N+", "-"}, -1, 2, "0 0 1N 0 0"},
        {"a held press", {"N+"}, -1, 3, "0 0 0 1N 1"},
        {"tapped, then pressed and held", {"N+", "-", "N+"}, -1, 1, "0 1N 0 1N 1"},
        {"the Alt shortcut's press", {"A+", "-"}, -1, 2, "1A 0 0 0 0"},
        {"typing's press, then one for the controls", {"T+", "-", "N+", "-"}, -1, 4, "1T 0 0 0 1N 0"},
        {"held with no event", {}, 1, 2, "1? 1 1 1 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NInputHandler handler;
        keys.keys[SDL_SCANCODE_RETURN] = 0;
        handler.poll(0.02f, HighLevelDevice_None);
        Pump(handler, c.events, c.held);
        EXPECT_EQ(Polls(handler, PollsIn(c.polls), c.holding), c.polls);
    }
}

TEST_F(PressDecisionTest, AHandlerMadeAnewGoesOnWithTheWaitingPressesAndTheirDecisions)
{
    NInputHandler* old = NInputHandler::GetInstance();
    keys.keys[SDL_SCANCODE_RETURN] = 0;
    old->poll(0.02f, HighLevelDevice_None);
    Pump(*old, {"T+", "-", "A+"});
    EXPECT_EQ(Polls(*old, 1), "1T");
    const NInputHandler::NKeyboardAndMouse kept = old->KeyboardAndMouse();
    NInputHandler::InputDeinit();
    NInputHandler* const fresh = NInputHandler::GetInstance();
    fresh->GoOnFrom(kept);
    // Made anew within the frame, after the poll: the press that poll showed
    // is still new in this frame, with its decision.
    const NDefinedInput enter = NDefinedInput::Digital(NDefinedInput::DigitalKey, SDL_SCANCODE_RETURN);
    EXPECT_TRUE(fresh->current.keyStates[SDL_SCANCODE_RETURN] != 0 && fresh->previous.keyStates[SDL_SCANCODE_RETURN] == 0)
        << "the press the old handler's poll showed is no longer new";
    EXPECT_EQ(fresh->ShownPress(enter).taker, NPressTaker::Typing);
    EXPECT_EQ(Polls(*fresh, 3), "0 1A 1") << "the waiting presses keep their order and decisions";
    EXPECT_EQ(fresh->WaitingKeyPress(SDL_SCANCODE_RETURN).fromEvent, false);
}
