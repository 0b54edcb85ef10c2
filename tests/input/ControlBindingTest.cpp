// Registration, binding rules and the directory of the control configuration.

#include <gtest/gtest.h>

#include "ControlTestSupport.h"

namespace
{
using ControlBindingTest = ControlsTest;

struct Binding
{
    const char* group;
    const char* control;
    NDefinedInput input;
};
} // namespace

TEST_F(ControlBindingTest, RegistrationRefusesDuplicatesAndMissingGroups)
{
    // The second call names the group "menus" and is refused with null. The first group keeps the
    // flags it was registered with, so blockable stays false even though the refused call passed
    // true.
    NControlGroup* const menus = config->RegisterGroup(H("Menus"), false, false, true, false);
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(config->RegisterGroup(H("menus"), true, true, false, true), nullptr);
    EXPECT_FALSE(menus->blockable);

    // A duplicate control is refused, and the first registration's hidden flag stays. Registering
    // into a group that does not exist returns null for plain controls, 2D controls and mutual
    // rules alike.
    NNamedControl* const up = config->RegisterControl(H("Menus"), H("NavUp"), false);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(config->RegisterControl(H("Menus"), H("NavUp"), true), nullptr);
    EXPECT_FALSE(up->hidden);
    EXPECT_EQ(config->RegisterControl(H("Nowhere"), H("NavUp"), false), nullptr);
    EXPECT_EQ(config->RegisterControl2D(H("Nowhere"), H("a"), H("b"), H("c"), H("d")), nullptr);
    EXPECT_EQ(config->RegisterMutualInputRule(H("Nowhere"), NUtilVector<NHashedString>()), nullptr);
    EXPECT_NE(config->RegisterControl2D(H("Menus"), H("a"), H("b"), H("c"), H("d")), nullptr);

    // A control registered later starts at rest with the default shaping.
    EXPECT_EQ(up->value, 0.0f);
    // Factor and threshold both start at 1.
    EXPECT_EQ(up->ramp.factor, 1.0f);
    EXPECT_EQ(up->ramp.threshold, 1.0f);
    EXPECT_EQ(up->inputs.count, 0u);
}

TEST_F(ControlBindingTest, AnInputLeavesTheOtherControlsOfItsGroupOnly)
{
    // Inputs are matched by kind, source and code. For axes the sign of the direction also counts,
    // but its size does not. Describe shows keys as K, mouse buttons as M and axes as A plus the
    // sign. A part push is written with its size, e.g. A35+0.500000.
    const NDefinedInput keyW = NDefinedInput::Digital(NDefinedInput::DigitalKey, 26);
    const NDefinedInput keyS = NDefinedInput::Digital(NDefinedInput::DigitalKey, 22);
    const NDefinedInput stickUp = NDefinedInput::Analog(35, 1.0f);
    const NDefinedInput stickHalfUp = NDefinedInput::Analog(35, 0.5f);
    const NDefinedInput stickDown = NDefinedInput::Analog(35, -1.0f);
    const NDefinedInput otherStickUp = NDefinedInput::Analog(37, 1.0f);
    const NDefinedInput mouseButton = NDefinedInput::Digital(NDefinedInput::DigitalMouseButton, 26);
    // Each case lists the binds in the order they are made. It also gives the expected Describe of
    // Menus.NavUp, Menus.NavDown and Game.Jump: inputs space-separated in list order, with an
    // empty string for none.
    const struct
    {
        const char* name;
        std::vector<Binding> bindings;
        const char* up;
        const char* down;
        const char* other;
    } cases[] = {
        {"moved within the group", {{"Menus", "NavUp", keyW}, {"Menus", "NavDown", keyW}}, "", "K26", ""},
        {"kept in another group", {{"Menus", "NavUp", keyW}, {"Game", "Jump", keyW}}, "K26", "", "K26"},
        {"bound again moves to the end",
         {{"Menus", "NavUp", keyW}, {"Menus", "NavUp", keyS}, {"Menus", "NavUp", keyW}},
         "K22 K26", "", ""},
        {"a smaller push on one axis is the same input",
         {{"Menus", "NavUp", stickUp}, {"Menus", "NavDown", stickHalfUp}}, "", "A35+0.500000", ""},
        {"the other direction is another input",
         {{"Menus", "NavUp", stickUp}, {"Menus", "NavUp", stickDown}}, "A35+ A35-", "", ""},
        {"another axis is another input",
         {{"Menus", "NavUp", stickUp}, {"Menus", "NavDown", otherStickUp}}, "A35+", "A37+", ""},
        {"a mouse button is not the key of the same code",
         {{"Menus", "NavUp", keyW}, {"Menus", "NavDown", mouseButton}}, "K26", "M26", ""},
        {"missing controls bind nothing",
         {{"Menus", "Nothing", keyW}, {"Nowhere", "NavUp", keyW}, {"Menus", "NavUp", keyS}}, "K22", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts from a new instance, so no bind from the case before carries over.
        // config is fetched again after the old instance is destroyed.
        NControlConfig::DestroyInstance();
        config = NControlConfig::GetInstance();
        config->RegisterGroup(H("Menus"), false, false, true, false);
        config->RegisterGroup(H("Game"), false, true, false, false);
        config->RegisterControl(H("Menus"), H("NavUp"), false);
        config->RegisterControl(H("Menus"), H("NavDown"), false);
        config->RegisterControl(H("Game"), H("Jump"), false);
        // Binding to a control or group that is not registered is ignored without error, as the
        // last case checks: only NavUp's K22 remains.
        for (const Binding& b : c.bindings)
            config->AddInputForControl(H(b.group), H(b.control), b.input);
        EXPECT_EQ(Describe(config->GetControl(H("Menus"), H("NavUp"))), c.up);
        EXPECT_EQ(Describe(config->GetControl(H("Menus"), H("NavDown"))), c.down);
        EXPECT_EQ(Describe(config->GetControl(H("Game"), H("Jump"))), c.other);
    }
}

TEST_F(ControlBindingTest, AMutualRuleLetsTheListedControlsShareAnInput)
{
    config->RegisterGroup(H("Game"), false, true, false, false);
    for (const char* name : {"Jump", "Accept", "Fire"})
        config->RegisterControl(H("Game"), H(name), false);
    // The rule names Jump and Accept of Game only. Fire, in the same group, is outside it.
    NUtilVector<NHashedString> shared;
    shared.push(H("Jump"));
    shared.push(H("Accept"));
    ASSERT_NE(config->RegisterMutualInputRule(H("Game"), shared), nullptr);

    const NDefinedInput space = NDefinedInput::Digital(NDefinedInput::DigitalKey, 44);
    // Without the rule, the second bind would take the input away from Jump, as in the "moved
    // within the group" case.
    config->AddInputForControl(H("Game"), H("Jump"), space);
    config->AddInputForControl(H("Game"), H("Accept"), space);
    EXPECT_EQ(Describe(config->GetControl(H("Game"), H("Jump"))), "K44");
    EXPECT_EQ(Describe(config->GetControl(H("Game"), H("Accept"))), "K44");
    // The rule protects only the pair it lists: binding Fire takes it from both.
    config->AddInputForControl(H("Game"), H("Fire"), space);
    EXPECT_EQ(Describe(config->GetControl(H("Game"), H("Jump"))), "");
    EXPECT_EQ(Describe(config->GetControl(H("Game"), H("Accept"))), "");
    // Bound again to a listed control, it leaves Fire and is never doubled.
    config->AddInputForControl(H("Game"), H("Jump"), space);
    // The repeated bind to Jump shows the input is not listed twice on one control.
    config->AddInputForControl(H("Game"), H("Jump"), space);
    EXPECT_EQ(Describe(config->GetControl(H("Game"), H("Jump"))), "K44");
    EXPECT_EQ(Describe(config->GetControl(H("Game"), H("Fire"))), "");
}

TEST_F(ControlBindingTest, ClearAllKeepsFixedGroupsAndResetBindsTheDefaultsAgain)
{
    UseEngineControls();
    // Unlike the engine groups that keep their binds, Gameplay is emptied by ClearAll. It also has
    // no defaults, so ResetToDefaults leaves it empty too.
    config->RegisterGroup(H("Gameplay"), true, true, false, false);
    config->RegisterControl(H("Gameplay"), H("Jump"), false);
    config->AddInputForControl(H("Gameplay"), H("Jump"), NDefinedInput::Digital(1, 44));
    // The added K57 is appended after NavNext's default K43. ClearAll keeps both, and
    // ResetToDefaults then drops K57.
    config->AddInputForControl(H("Menus"), H("NavNext"), NDefinedInput::Digital(1, 57));

    config->ClearAll();
    EXPECT_EQ(Describe(config->GetControl(H("Gameplay"), H("Jump"))), "");
    EXPECT_EQ(Describe(config->GetControl(H("Utility"), H("OpenConsole"))), "");
    EXPECT_EQ(Describe(config->GetControl(H("Utility"), H("DeviceRecognition"))), "");
    EXPECT_EQ(Describe(config->GetControl(H("General"), H("Pause"))), "K41 P6 J9");
    EXPECT_EQ(Describe(config->GetControl(H("Menus"), H("NavNext"))), "K43 K57");
    EXPECT_EQ(Describe(config->GetControl(H("VisOnly"), H("PressStart"))), "K40 P6 J9");

    // ResetToDefaults rebinds every group's defaults. It restores Utility, which ClearAll emptied,
    // and discards the extra Menus bind.
    config->ResetToDefaults();
    EXPECT_EQ(Describe(config->GetControl(H("Utility"), H("OpenConsole"))), "K53 K148");
    EXPECT_EQ(Describe(config->GetControl(H("Menus"), H("NavNext"))), "K43");
    EXPECT_EQ(Describe(config->GetControl(H("Gameplay"), H("Jump"))), "");

    // Developer mode opens every group to rebinding, not to clearing.
    EXPECT_FALSE(config->IsGroupRebindable(H("Menus")));
    EXPECT_TRUE(config->IsGroupRebindable(H("Utility")));
    // app is the fixture's application state. The config reads devMode when asked about rebinding.
    app.devMode = true;
    EXPECT_TRUE(config->IsGroupRebindable(H("Menus")));
    // Developer mode only widens existing groups: an unknown name is still not rebindable. The
    // ClearAll below still keeps Menus' K43.
    EXPECT_FALSE(config->IsGroupRebindable(H("Nowhere")));
    config->ClearAll();
    EXPECT_EQ(Describe(config->GetControl(H("Menus"), H("NavNext"))), "K43");
}

TEST_F(ControlBindingTest, DirectoryAnswersNothingOutOfRange)
{
    // The last flag hides the group from the visible count. The control flag does the same for B.
    config->RegisterGroup(H("Shown"), false, true, true, false);
    config->RegisterGroup(H("Hidden"), false, true, true, true);
    config->RegisterControl(H("Shown"), H("A"), false);
    config->RegisterControl(H("Shown"), H("B"), true);

    EXPECT_EQ(config->GetNumGroups(), 2);
    EXPECT_EQ(config->GetNumVisibleGroups(), 1);
    EXPECT_EQ(config->GetNumControls(H("Shown")), 2);
    EXPECT_EQ(config->GetNumVisibleControls(H("Shown")), 1);
    EXPECT_EQ(config->GetNumControls(H("Nowhere")), 0);
    EXPECT_EQ(config->GetNumVisibleControls(H("Nowhere")), 0);
    // Group and control indices follow registration order, and -1 means not found. B exists only
    // in Shown, so asking Hidden for it fails.
    EXPECT_EQ(config->FindGroupIndex(H("Hidden")), 1);
    EXPECT_EQ(config->FindGroupIndex(H("Nowhere")), -1);
    EXPECT_EQ(config->FindControlIndex(H("Shown"), H("B")), 1);
    EXPECT_EQ(config->FindControlIndex(H("Hidden"), H("B")), -1);
    EXPECT_EQ(config->GetControl(H("Nowhere"), H("A")), nullptr);

    // -1, the count 2 and a far index all give gNullStr names. GetNextGroup returns false and
    // leaves the group pointer null.
    for (const int index : {-1, 2, 1000})
    {
        EXPECT_EQ(config->GetGroupName(index), gNullStr) << index;
        EXPECT_EQ(config->GetControlName(H("Shown"), index), gNullStr) << index;
        NControlGroup* group = nullptr;
        int at = index;
        EXPECT_FALSE(config->GetNextGroup(group, at));
        EXPECT_EQ(group, nullptr);
    }
    EXPECT_EQ(config->GetGroupName(1), H("Hidden"));
    EXPECT_EQ(config->GetControlName(H("Nowhere"), 0), gNullStr);

    // The walk does not advance the index itself.
    std::vector<NHashedString> walked;
    NNamedControl* control = nullptr;
    // GetNextControl fills control for the index it is given and returns false past the end. The
    // caller steps i, so the loop gathers A then B.
    for (int i = 0; config->GetNextControl(H("Shown"), control, i); ++i)
        walked.push_back(control->name);
    EXPECT_EQ(walked, (std::vector<NHashedString>{H("A"), H("B")}));
    int zero = 0;
    EXPECT_FALSE(config->GetNextControl(H("Nowhere"), control, zero));

    // A hidden control still counts, so Shown is complete only once B is bound too. A group with
    // no controls, and an unknown group, report true.
    EXPECT_FALSE(config->AreAllControlsBoundInGroup(H("Shown")));
    config->AddInputForControl(H("Shown"), H("A"), NDefinedInput::Digital(1, 4));
    EXPECT_FALSE(config->AreAllControlsBoundInGroup(H("Shown")));
    config->AddInputForControl(H("Shown"), H("B"), NDefinedInput::Digital(1, 5));
    EXPECT_TRUE(config->AreAllControlsBoundInGroup(H("Shown")));
    EXPECT_TRUE(config->AreAllControlsBoundInGroup(H("Hidden")));
    EXPECT_TRUE(config->AreAllControlsBoundInGroup(H("Nowhere")));
}
