// The game's "Gameplay" controls: the group after the engine's with its four
// controls, and the default inputs, each bound once in the group in the
// order given, through the application's hooks as start-up and a reset to
// the defaults call them.

#include "EntityFixture.h"
#include "game/GameHarness.h"

#include "input/NControlConfig.h"
#include "input/NEngineControls.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
// One expected default binding: the control's name in the "Gameplay" group and the input it should
// hold.
struct Row
{
    const char* control;
    NDefinedInput input;
};

// These build inputs the same way the defaults are expected to be built, so they can be compared
// through Describe and matched against the engine's own bindings with Matches.
NDefinedInput Key(int scancode) { return NDefinedInput::Digital(NDefinedInput::DigitalKey, scancode); }
NDefinedInput Pad(int button) { return NDefinedInput::Digital(NDefinedInput::DigitalControllerButton, button); }
NDefinedInput Joy(int button) { return NDefinedInput::Digital(NDefinedInput::DigitalJoystickButton, button); }
NDefinedInput Axis(int axis, float direction) { return NDefinedInput::Analog(axis, direction); }

// The defaults in their order: keys (arrows, keypad, A/D, S, W, X, Z,
// Space), the controller's left stick (34 x, 35 y) and button 0, the
// joystick's hat (32, 33), stick (4, 5) and button 1.
const std::vector<Row>& Defaults()
{
    // There are 26 rows. The startup test expects that same number of inputs, and the second test
    // requires the bound total to equal this count. Order matters only within each control.
    static const std::vector<Row> rows = {
        {"MoveLeft", Key(80)},        {"MoveLeft", Key(92)},         {"MoveLeft", Key(4)},
        {"MoveRight", Key(79)},       {"MoveRight", Key(94)},        {"MoveRight", Key(7)},
        {"JumpDown", Key(81)},        {"JumpDown", Key(90)},         {"JumpDown", Key(22)},
        {"Jump", Key(82)},            {"Jump", Key(96)},             {"Jump", Key(26)},
        {"Jump", Key(27)},            {"Jump", Key(29)},             {"Jump", Key(44)},
        {"MoveLeft", Axis(34, -1.0f)}, {"MoveRight", Axis(34, 1.0f)}, {"JumpDown", Axis(35, -1.0f)},
        {"Jump", Pad(0)},             {"MoveLeft", Axis(32, -1.0f)}, {"MoveLeft", Axis(4, -1.0f)},
        {"MoveRight", Axis(32, 1.0f)}, {"MoveRight", Axis(4, 1.0f)}, {"JumpDown", Axis(33, -1.0f)},
        {"JumpDown", Axis(5, 1.0f)},  {"Jump", Joy(1)},
    };
    return rows;
}

// Describe gives kind, source, then the direction for analog inputs or the code for digital ones.
// Two inputs that agree on these produce equal strings, so bound lists compare as vectors of text.
std::string Describe(const NDefinedInput& input)
{
    return std::to_string(input.kind) + "/" + std::to_string(input.source) + "/" +
           (input.kind == NDefinedInput::KindAnalog ? std::to_string(input.GetDirection())
                                                    : std::to_string(input.GetCode()));
}

class GameplayControlsTest : public RegisteredGameTest<GrisumGame>
{
protected:
    // The controls are created before the reset, so the reset has the group's controls in place
    // when it binds the defaults.
    void SetUp() override
    {
        RegisteredGameTest<GrisumGame>::SetUp();
        config = NControlConfig::GetInstance();
        game.CreateControls();
        config->ResetToDefaults();
    }

    // Bound returns the bound inputs as text in their binding order. If the control is not found
    // it returns an empty list, so the comparison fails instead of dereferencing null.
    std::vector<std::string> Bound(const char* control)
    {
        std::vector<std::string> out;
        const NNamedControl* const named = config->FindControl(NHashedString("Gameplay"), NHashedString(control));
        if (named == nullptr)
            return out;
        for (const NDefinedInput& input : named->inputs)
            out.push_back(Describe(input));
        return out;
    }

    NControlConfig* config = nullptr;
};
} // namespace

TEST_F(GameplayControlsTest, TheGroupFollowsTheEnginesWithItsFourControls)
{
    const std::vector<std::string> groups = {"General", "Utility", "Menus", "VisOnly", "Gameplay"};
    // The group count is checked first so that the index loop below reads only names that exist.
    // "Gameplay" must come last, after the engine's four groups.
    ASSERT_EQ(config->GetNumGroups(), int(groups.size()));
    for (int i = 0; i < int(groups.size()); ++i)
        EXPECT_EQ(std::string(config->GetGroupName(i).getString()), groups[size_t(i)]);
    const NControlGroup* const group = config->GetGroup(NHashedString("Gameplay"));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->blockable);
    EXPECT_TRUE(group->rebindable);
    EXPECT_FALSE(group->engineTick) << "ticked on game time";
    EXPECT_FALSE(group->hidden);
    const std::vector<std::string> controls = {"MoveLeft", "MoveRight", "Jump", "JumpDown"};
    // The sizes must match before the loop indexes controls[i], so a missing control stops the
    // test instead of reading past the vector.
    ASSERT_EQ(group->controls.count, controls.size());
    for (uint32_t i = 0; i < group->controls.count; ++i)
    {
        EXPECT_EQ(std::string(group->controls[i]->name.getString()), controls[i]);
        EXPECT_FALSE(group->controls[i]->hidden);
    }
}

TEST_F(GameplayControlsTest, TheDefaultsAreBoundInTheirOrderEachOnceInTheGroup)
{
    // Pass 1 repeats every check after a rebinding and a reset. A reset that only added the
    // defaults on top of existing bindings would leave doubled inputs and fail the total or the
    // once-only check.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "first binding" : "after a reset to the defaults");
        // The expected inputs are grouped by control, each list kept in the order of Defaults(),
        // because Bound reports in binding order.
        std::map<std::string, std::vector<std::string>> expected;
        for (const Row& row : Defaults())
            expected[row.control].push_back(Describe(row.input));
        size_t total = 0;
        std::map<std::string, int> seen;
        for (const auto& [control, inputs] : expected)
        {
            EXPECT_EQ(Bound(control.c_str()), inputs) << control;
            // Summing the bound counts over every control catches extra inputs that the
            // per-control comparison alone would not reveal when two controls are involved.
            total += Bound(control.c_str()).size();
            for (const std::string& input : Bound(control.c_str()))
                ++seen[input];
        }
        EXPECT_EQ(total, Defaults().size());
        for (const auto& [input, times] : seen)
            EXPECT_EQ(times, 1) << input << " is bound once in the group";
        // Binding the game's inputs takes nothing from the engine's groups.
        const NNamedControl* const navLeft = config->FindControl(NEngineControls::Menus(), NHashedString("NavLeft"));
        ASSERT_NE(navLeft, nullptr);
        // Key(80) is MoveLeft's first default and is also expected in the Menus group's NavLeft.
        // Binding it for gameplay must not strip it from there.
        bool arrowKept = false;
        for (const NDefinedInput& input : navLeft->inputs)
            arrowKept = arrowKept || input.Matches(Key(80));
        EXPECT_TRUE(arrowKept);

        // A player who rebinds, then resets.
        config->RemoveAllInputsFromControlInGroup(NHashedString("Gameplay"), NHashedString("Jump"));
        // Key(44) is one of Jump's defaults. Adding it to MoveLeft after clearing Jump gives the
        // reset a changed state to undo; if the reset left it, seen would count it twice in pass
        // 1.
        config->AddInputForControl(NHashedString("Gameplay"), NHashedString("MoveLeft"), Key(44));
        config->ResetToDefaults();
    }
}

TEST(GameplayControlsStartupTest, TheRunningGameHasTheGroupAndItsKeysDriveItsControls)
{
    // The test skips without a display because the game runs with its real window.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user{"grisum-game"};
    ASSERT_TRUE(user.IsValid());
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            NControlConfig* const config = NControlConfig::GetInstance();
            const NHashedString group("Gameplay");
            report.push_back("controls=" + std::to_string(config->GetNumVisibleControls(group)));
            int inputs = 0;
            for (const char* control : {"MoveLeft", "MoveRight", "Jump", "JumpDown"})
                inputs += int(config->FindControl(group, NHashedString(control))->inputs.count);
            report.push_back("inputs=" + std::to_string(inputs));
            // Past the splash, which blocks input; then the first key bound to
            // Jump, held for a step.
            harness.Step(200);
            // SetControl reports whether it could hold an input bound to Jump. The step after it
            // lets the value be read.
            report.push_back(std::string("held=") + (harness.SetControl("Gameplay", "Jump", true) ? "yes" : "no"));
            harness.Step(1);
            report.push_back("jump=" + std::to_string(config->GetValue(group, NHashedString("Jump"))));
            harness.SetControl("Gameplay", "Jump", false);
            harness.Step(1);
            report.push_back("released=" + std::to_string(config->GetValue(group, NHashedString("Jump"))));
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "controls"), "4");
    EXPECT_EQ(Reported(lines, "inputs"), "26");
    EXPECT_EQ(Reported(lines, "held"), "yes");
    // std::to_string prints floats with six decimals, so a held value of 1 reads "1.000000" and a
    // released value of 0 reads "0.000000".
    EXPECT_EQ(Reported(lines, "jump"), "1.000000");
    EXPECT_EQ(Reported(lines, "released"), "0.000000");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}
