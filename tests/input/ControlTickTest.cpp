// Ticking controls: values, edges, repeats, ramps, blocking, tick kinds and
// the primary device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlTestSupport.h"

namespace
{
struct State
{
    bool down, downEdge, up, upEdge;
    bool operator==(const State&) const = default;
};

void PrintTo(const State& s, std::ostream* os)
{
    *os << "{down " << s.down << ", downEdge " << s.downEdge << ", up " << s.up << ", upEdge " << s.upEdge << "}";
}

class ControlTickTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Register();
    }

    // An engine-tick group and a game-step group of one key each.
    void Register()
    {
        config = NControlConfig::GetInstance();
        config->RegisterGroup(H("Menus"), false, false, true, false);
        config->RegisterGroup(H("Gameplay"), false, true, false, false);
        config->RegisterControl(H("Menus"), H("Accept"), false);
        config->RegisterControl(H("Gameplay"), H("Jump"), false);
        config->AddInputForControl(H("Menus"), H("Accept"), NDefinedInput::Digital(1, SDL_SCANCODE_RETURN));
        config->AddInputForControl(H("Gameplay"), H("Jump"), NDefinedInput::Digital(1, SDL_SCANCODE_SPACE));
    }

    State Query(const char* group, const char* control) const
    {
        return {config->IsDown(H(group), H(control), 0.5f), config->IsDownEdge(H(group), H(control), 0.5f),
                config->IsUp(H(group), H(control), 0.5f), config->IsUpEdge(H(group), H(control), 0.5f)};
    }
};
} // namespace

TEST_F(ControlTickTest, PressAndReleaseGiveEdgesAndTheUpStateOneTickLate)
{
    const struct
    {
        bool held;
        State expected;
    } ticks[] = {
        {false, {false, false, true, false}},
        {true, {true, true, true, false}},   // IsUp reads the tick before
        {true, {true, false, false, false}},
        {false, {false, false, false, true}},
        {false, {false, false, true, false}},
    };
    int index = 0;
    for (const auto& t : ticks)
    {
        backend.keys[SDL_SCANCODE_RETURN] = t.held ? 1 : 0;
        Frame(0.1f);
        EXPECT_EQ(Query("Menus", "Accept"), t.expected) << "tick " << index;
        EXPECT_EQ(config->GetValue(H("Menus"), H("Accept")), t.held ? 1.0f : 0.0f) << "tick " << index;
        ++index;
    }
}

TEST_F(ControlTickTest, AHeldKeyRepeatsAfterTheDelayThenAtTheRepeatRate)
{
    // 1/64 s frames: the first repeat is due 0.35 s after the press (tick
    // 23), the next ones every 0.075 s (five frames each).
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    std::vector<int> repeats;
    for (int tick = 0; tick < 40; ++tick)
    {
        Frame(1.0f / 64.0f);
        if (config->IsRepeating(H("Menus"), H("Accept")))
            repeats.push_back(tick);
    }
    EXPECT_EQ(repeats, (std::vector<int>{0, 23, 28, 33, 38}));

    // Released, it stops; pressed again, it answers at once.
    backend.keys[SDL_SCANCODE_RETURN] = 0;
    Frame(1.0f / 64.0f);
    EXPECT_FALSE(config->IsRepeating(H("Menus"), H("Accept")));
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    Frame(1.0f / 64.0f);
    EXPECT_TRUE(config->IsRepeating(H("Menus"), H("Accept")));
    Frame(1.0f / 64.0f);
    EXPECT_FALSE(config->IsRepeating(H("Menus"), H("Accept")));
    EXPECT_FALSE(config->IsRepeating(H("Menus"), H("Nothing")));
}

TEST_F(ControlTickTest, TwoKeysOfOneControlRampTowardsTheirSum)
{
    config->AddInputForControl(H("Menus"), H("Accept"), NDefinedInput::Digital(1, SDL_SCANCODE_KP_ENTER));
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    backend.keys[SDL_SCANCODE_KP_ENTER] = 1;
    // With the defaults: 1 at first, then each tick closes a quarter
    // (dt × rate) of the gap to 2.
    const float expected[] = {1.0f, 1.25f, 1.4375f, 1.578125f};
    for (const float value : expected)
    {
        Frame(0.25f);
        EXPECT_FLOAT_EQ(config->GetValue(H("Menus"), H("Accept")), value);
    }
    // One key let go: the raw value is back at 1, the cap stays where it grew.
    backend.keys[SDL_SCANCODE_KP_ENTER] = 0;
    Frame(0.25f);
    EXPECT_FLOAT_EQ(config->GetValue(H("Menus"), H("Accept")), 1.0f);
    // Both again: the ramp never stopped, so the cap is still high.
    backend.keys[SDL_SCANCODE_KP_ENTER] = 1;
    Frame(0.25f);
    EXPECT_GT(config->GetValue(H("Menus"), H("Accept")), 1.578125f);
}

TEST_F(ControlTickTest, MouseMotionPassesThroughUnclamped)
{
    config->RegisterControl(H("Menus"), H("Look"), false);
    config->AddInputForControl(H("Menus"), H("Look"), NDefinedInput::Analog(NDefinedInput::AnalogMouseX, 1.0f));
    NNamedControl* const look = config->FindControl(H("Menus"), H("Look"));
    ASSERT_NE(look, nullptr);
    look->directScale = 0.5f;
    backend.mouseX = 6;
    Frame(0.01f);
    // 6 units in 0.01 s, halved by the direct scale.
    EXPECT_FLOAT_EQ(config->GetValue(H("Menus"), H("Look")), 300.0f);
    EXPECT_TRUE(look->mouseMotion);
    Frame(0.01f);
    EXPECT_EQ(config->GetValue(H("Menus"), H("Look")), 0.0f);
}

TEST_F(ControlTickTest, BlockingSilencesBlockableGroupsOnly)
{
    config->RegisterGroup(H("General"), true, false, true, false);
    config->RegisterControl(H("General"), H("Pause"), false);
    config->AddInputForControl(H("General"), H("Pause"), NDefinedInput::Digital(1, SDL_SCANCODE_RETURN));
    app.blocking = true;
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    Frame(0.1f);
    EXPECT_EQ(Query("General", "Pause"), (State{false, false, false, false}));
    EXPECT_EQ(config->GetValue(H("General"), H("Pause")), 0.0f);
    EXPECT_FALSE(config->IsRepeating(H("General"), H("Pause")));
    EXPECT_EQ(Query("Menus", "Accept"), (State{true, true, true, false}));
    EXPECT_TRUE(config->IsRepeating(H("Menus"), H("Accept")));
    // Evaluated all the while: unblocked, it answers at once.
    app.blocking = false;
    EXPECT_EQ(config->GetValue(H("General"), H("Pause")), 1.0f);
    EXPECT_TRUE(config->IsDownEdge(H("General"), H("Pause"), 0.5f));
}

TEST_F(ControlTickTest, EachTickKindLeavesTheOtherKindsGroupsAlone)
{
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    backend.keys[SDL_SCANCODE_SPACE] = 1;
    const struct
    {
        unsigned char kind;
        float accept;
        float jump;
    } cases[] = {
        {0, 0.0f, 0.0f},
        {TickGroup_Engine, 1.0f, 0.0f},
        {3, 0.0f, 0.0f},
        {TickGroup_GameFixed, 0.0f, 1.0f},
        {4, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        NControlConfig::DestroyInstance();
        Register();
        Frame(0.1f, c.kind);
        EXPECT_EQ(config->GetValue(H("Menus"), H("Accept")), c.accept) << int(c.kind);
        EXPECT_EQ(config->GetValue(H("Gameplay"), H("Jump")), c.jump) << int(c.kind);
    }
}

TEST_F(ControlTickTest, ADeviceChangeIsToldOnceAfterEveryControlIsEvaluated)
{
    config->RegisterControl(H("Menus"), H("Other"), false);
    config->AddInputForControl(H("Menus"), H("Other"), NDefinedInput::Digital(1, SDL_SCANCODE_TAB));
    config->SetPrimaryDevice(HighLevelDevice_GameController);
    std::vector<float> seen;
    app.onDeviceChanged = [&] {
        seen.push_back(config->GetValue(H("Menus"), H("Accept")));
        seen.push_back(config->GetValue(H("Menus"), H("Other")));
    };
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    backend.keys[SDL_SCANCODE_TAB] = 1;
    Frame(0.1f);
    ASSERT_EQ(app.changes.size(), 1u);
    EXPECT_EQ(app.changes[0].from, HighLevelDevice_GameController);
    EXPECT_EQ(app.changes[0].to, HighLevelDevice_KeyboardMouse);
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(config->GetPrimaryDevice(), HighLevelDevice_KeyboardMouse);

    // Held keys change nothing further.
    Frame(0.1f);
    EXPECT_EQ(app.changes.size(), 1u);
}

TEST_F(ControlTickTest, AStickOfFourControlsCapsDiagonals)
{
    for (const char* name : {"Up", "Down", "Right", "Left"})
        config->RegisterControl(H("Gameplay"), H(name), false);
    const std::pair<const char*, SDL_Scancode> keys[] = {
        {"Up", SDL_SCANCODE_UP}, {"Down", SDL_SCANCODE_DOWN}, {"Right", SDL_SCANCODE_RIGHT}, {"Left", SDL_SCANCODE_LEFT}};
    for (const auto& [name, key] : keys)
        config->AddInputForControl(H("Gameplay"), H(name), NDefinedInput::Digital(1, key));
    // Negative and positive vertical first, as registered.
    ASSERT_NE(config->RegisterControl2D(H("Gameplay"), H("Down"), H("Up"), H("Right"), H("Left")), nullptr);
    // One naming a control that does not exist is passed over.
    ASSERT_NE(config->RegisterControl2D(H("Gameplay"), H("Down"), H("Up"), H("Right"), H("Nowhere")), nullptr);

    backend.keys[SDL_SCANCODE_UP] = 1;
    backend.keys[SDL_SCANCODE_RIGHT] = 1;
    Frame(0.1f, TickGroup_GameFixed);
    const float diagonal = std::sqrt(0.5f);
    EXPECT_NEAR(config->GetValue(H("Gameplay"), H("Up")), diagonal, 1e-6);
    EXPECT_NEAR(config->GetValue(H("Gameplay"), H("Right")), diagonal, 1e-6);
    EXPECT_EQ(config->GetValue(H("Gameplay"), H("Down")), 0.0f);
    EXPECT_EQ(config->GetValue(H("Gameplay"), H("Left")), 0.0f);

    // Opposite keys cancel out.
    backend.keys[SDL_SCANCODE_RIGHT] = 0;
    backend.keys[SDL_SCANCODE_DOWN] = 1;
    Frame(0.1f, TickGroup_GameFixed);
    EXPECT_EQ(config->GetValue(H("Gameplay"), H("Up")), 0.0f);
    EXPECT_EQ(config->GetValue(H("Gameplay"), H("Down")), 0.0f);
    // The engine tick leaves the stick alone: plain values.
    Frame(0.1f, TickGroup_Engine);
    EXPECT_EQ(config->GetValue(H("Gameplay"), H("Up")), 0.0f);
}

// Keys and mouse buttons that change more than once between two polls, as a
// loaded machine's slow frame sees them: the events go through SDL's own
// queue in one pump and are handed on as the application hands them on,
// while the state read at the poll is where the inputs ended. Each press must
// reach the menus' engine-tick control and the game-step control as one down
// edge, the changes shown one a frame. (A mouse has no auto-repeat: its
// "repeat" is a second press without a release between, which is none.)
TEST_F(ControlTickTest, ChangesWithinOnePumpReachTheControlsOneAFrame)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct Change
    {
        bool down;
        bool repeat;
    };
    const struct
    {
        const char* name;
        bool heldBefore;
        std::vector<Change> pump;
        bool heldAfter;
        // The key as each poll from the pump's on shows it, 1 for held, and
        // the down edges the controls give over those polls.
        const char* shown;
        int presses;
    } cases[] = {
        {"tap", false, {{true, false}, {false, false}}, false, "100", 1},
        {"tap with a repeat", false, {{true, false}, {true, true}, {false, false}}, false, "100", 1},
        {"press, release, press", false, {{true, false}, {false, false}, {true, false}}, true, "1011", 2},
        {"held, released and pressed again", true, {{false, false}, {true, false}}, true, "011", 1},
        {"pressed and held", false, {{true, false}}, true, "11", 1},
        {"held and released", true, {{false, false}}, false, "00", 0},
        // A press that no event told of (the state alone changed).
        {"state alone", false, {}, true, "11", 1},
        // Events that do not end where the keyboard is give way to it.
        {"press whose state was lost", false, {{true, false}}, false, "00", 0},
        // Three taps in one frame: none is lost, each shows in turn.
        {"three taps",
         false,
         {{true, false}, {false, false}, {true, false}, {false, false}, {true, false}, {false, false}},
         false,
         "1010100",
         3},
    };
    // Accept in the menus' group, Jump in the game's: keys, then the left and
    // right mouse buttons (a mouse input's code 2 is the left button).
    config->AddInputForControl(H("Menus"), H("Accept"), NDefinedInput::Digital(NDefinedInput::DigitalMouseButton, 2));
    config->AddInputForControl(H("Gameplay"), H("Jump"),
                               NDefinedInput::Digital(NDefinedInput::DigitalMouseButton, SDL_BUTTON_RIGHT));
    const SDL_Scancode keys[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE};
    const uint8_t buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT};
    const auto holdInputs = [&](bool mouse, bool held) {
        for (const SDL_Scancode key : keys)
            backend.keys[key] = !mouse && held ? 1 : 0;
        backend.mouseButtons = mouse && held ? SDL_BUTTON_LMASK | SDL_BUTTON_RMASK : 0;
    };
    for (const bool mouse : {false, true})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(mouse ? "mouse: " : "keys: ") + c.name);
            holdInputs(mouse, c.heldBefore);
            Frame(0.1f, TickGroup_Engine);
            Frame(0.1f, TickGroup_GameFixed);
            for (const Change& change : c.pump)
            {
                for (size_t i = 0; i < 2; ++i)
                {
                    SDL_Event event = {};
                    if (mouse)
                    {
                        event.type = change.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                        event.button.state = change.down ? SDL_PRESSED : SDL_RELEASED;
                        event.button.button = buttons[i];
                    }
                    else
                    {
                        event.type = change.down ? SDL_KEYDOWN : SDL_KEYUP;
                        event.key.state = change.down ? SDL_PRESSED : SDL_RELEASED;
                        event.key.repeat = change.repeat ? 1 : 0;
                        event.key.keysym.scancode = keys[i];
                    }
                    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
                }
            }
            holdInputs(mouse, c.heldAfter);
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0)
                handler->TakeEvent(event);
            std::string menus, game;
            int menuPresses = 0, gamePresses = 0;
            for (size_t frame = 0; frame < std::strlen(c.shown); ++frame)
            {
                handler->poll(0.1f, HighLevelDevice_None);
                config->Tick(0.1f, now, TickGroup_Engine);
                config->Tick(0.1f, now, TickGroup_GameFixed);
                now += 0.1f;
                menus += config->IsDown(H("Menus"), H("Accept"), 0.5f) ? '1' : '0';
                game += config->IsDown(H("Gameplay"), H("Jump"), 0.5f) ? '1' : '0';
                menuPresses += config->IsDownEdge(H("Menus"), H("Accept"), 0.5f) ? 1 : 0;
                gamePresses += config->IsDownEdge(H("Gameplay"), H("Jump"), 0.5f) ? 1 : 0;
            }
            EXPECT_EQ(menus, c.shown);
            EXPECT_EQ(game, c.shown);
            EXPECT_EQ(menuPresses, c.presses);
            EXPECT_EQ(gamePresses, c.presses);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(ControlTickTest, ATakenPressActsOnNoOtherControlUntilLetGoAndPressedAgain)
{
    UseEngineControls();
    config->RegisterGroup(H("Test"), false, true, true, false);
    config->RegisterControl(H("Test"), H("Shoot"), false);
    config->AddInputForControl(H("Test"), H("Shoot"), NDefinedInput::Digital(NDefinedInput::DigitalMouseButton, 2));
    const NDefinedInput keypadMinus = NDefinedInput::Digital(NDefinedInput::DigitalKey, SDL_SCANCODE_KP_MINUS);
    struct Case
    {
        const char* name;
        void (*hold)(FakeInputBackend& backend, bool down);
        // Takes the press, as its taker does after the tick.
        void (*take)(NControlConfig& config, const NDefinedInput& keypadMinus);
        const char* group;
        const char* other;
    };
    const Case cases[] = {
        {"Escape taken by a skip from the menus' cancel, not the pause",
         [](FakeInputBackend& b, bool down) { b.keys[SDL_SCANCODE_ESCAPE] = down; },
         [](NControlConfig& c, const NDefinedInput&) {
             c.TakeControlPress(H("Menus"), H("Cancel"), NPressTaker::Subroutine);
         },
         "General", "Pause"},
        {"the left button taken from the menus' click, not another control",
         [](FakeInputBackend& b, bool down) { b.mouseButtons = down ? SDL_BUTTON_LMASK : 0u; },
         [](NControlConfig& c, const NDefinedInput&) {
             c.TakeControlPress(H("Menus"), H("Click"), NPressTaker::BindingPrompt);
         },
         "Test", "Shoot"},
        {"keypad minus taken by typing, not the screenshot",
         [](FakeInputBackend& b, bool down) { b.keys[SDL_SCANCODE_KP_MINUS] = down; },
         [](NControlConfig& c, const NDefinedInput& key) { EXPECT_TRUE(c.TakePress(key, NPressTaker::Typing)); },
         "Utility", "Screenshot"},
    };
    const State released{false, false, true, false};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Frame(0.02f);
        c.hold(backend, true);
        Frame(0.02f);
        ASSERT_EQ(Query(c.group, c.other), (State{true, true, true, false})) << "the press reaches both at first";
        c.take(*config, keypadMinus);
        EXPECT_EQ(Query(c.group, c.other), released) << "taken in the frame it went down";
        for (int frame = 0; frame < 40; ++frame)
        {
            Frame(0.02f);
            ASSERT_EQ(Query(c.group, c.other), released) << "held on, frame " << frame;
        }
        c.hold(backend, false);
        Frame(0.02f);
        EXPECT_EQ(Query(c.group, c.other), released) << "let go";
        c.hold(backend, true);
        Frame(0.02f);
        EXPECT_EQ(Query(c.group, c.other), (State{true, true, true, false})) << "pressed again";
        c.hold(backend, false);
        Frame(0.02f);
    }
}

TEST_F(ControlTickTest, AControlAlsoHeldByAFreeInputStaysHeldWhenAPressIsTaken)
{
    UseEngineControls();
    config->AddInputForControl(H("General"), H("Pause"), NDefinedInput::Digital(NDefinedInput::DigitalKey, SDL_SCANCODE_P));
    backend.keys[SDL_SCANCODE_P] = 1;
    Frame(0.02f);
    backend.keys[SDL_SCANCODE_ESCAPE] = 1;
    Frame(0.02f);
    config->TakeControlPress(H("Menus"), H("Cancel"), NPressTaker::Subroutine);
    EXPECT_EQ(Query("General", "Pause"), (State{true, false, false, false}));
    EXPECT_EQ(config->GetPressTaker(NDefinedInput::Digital(NDefinedInput::DigitalKey, SDL_SCANCODE_ESCAPE)),
              NPressTaker::Subroutine);
    EXPECT_FALSE(config->TakePress(NDefinedInput::Digital(NDefinedInput::DigitalKey, SDL_SCANCODE_ESCAPE),
                                   NPressTaker::Pause))
        << "a press stays with its first taker";
    backend.keys[SDL_SCANCODE_P] = 0;
    Frame(0.02f);
    EXPECT_EQ(Query("General", "Pause"), (State{false, false, false, true})) << "let go of the free key";
}
