// The engine's own groups, controls and default inputs.

#include <gtest/gtest.h>

#include "ControlTestSupport.h"

namespace
{
using EngineControlsTest = ControlsTest;
} // namespace

TEST_F(EngineControlsTest, FourGroupsThreeShownOneShownUtility)
{
    // Only CreateControls runs here, unlike the other cases, which call UseEngineControls.
    NEngineControls::CreateControls();
    EXPECT_EQ(config->GetNumGroups(), 4);
    EXPECT_EQ(config->GetNumVisibleGroups(), 3);
    EXPECT_EQ(config->GetNumVisibleControls(H("Utility")), 1);
    // Of the four groups, only General is blockable and only Utility is rebindable. VisOnly is
    // hidden, which leaves three visible groups.
    const struct
    {
        const char* name;
        bool blockable, rebindable, engineTick, hidden;
        int controls;
    } groups[] = {
        {"General", true, false, true, false, 1},
        {"Utility", false, true, true, false, 3},
        {"Menus", false, false, true, false, 8},
        {"VisOnly", false, false, true, true, 1},
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(groups[i].name);
        EXPECT_EQ(config->GetGroupName(i), H(groups[i].name));
        const NControlGroup* const group = config->GetGroup(H(groups[i].name));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->blockable, groups[i].blockable);
        EXPECT_EQ(group->rebindable, groups[i].rebindable);
        EXPECT_EQ(group->engineTick, groups[i].engineTick);
        EXPECT_EQ(group->hidden, groups[i].hidden);
        EXPECT_EQ(config->GetNumControls(H(groups[i].name)), groups[i].controls);
    }
    // Controls keep their creation order: Cancel is index 6, and Click, the last of Menus' eight,
    // is index 7.
    EXPECT_EQ(config->GetControlName(H("Menus"), 7), H("Click"));
    EXPECT_EQ(config->GetControlName(H("Menus"), 6), H("Cancel"));
}

TEST_F(EngineControlsTest, EveryControlHoldsItsDefaultsInOrder)
{
    UseEngineControls();
    std::string recognition;
    // Each source gives a positive and a negative analog binding, written A<source>+ and
    // A<source>-. The 20 sources give the 40 inputs counted below, and the string follows the list
    // order, mouse axes first.
    for (const int source : {1, 2, 34, 35, 36, 37, 4, 5, 11, 12, 18, 19, 7, 8, 14, 15, 21, 22, 32, 33})
        recognition += (recognition.empty() ? "" : " ") + ("A" + std::to_string(source) + "+ A") +
                       std::to_string(source) + "-";
    const struct
    {
        const char* group;
        const char* control;
        std::string inputs;
    } rows[] = {
        {"Utility", "DeviceRecognition", recognition},
        {"General", "Pause", "K41 P6 J9"},
        {"Utility", "OpenConsole", "K53 K148"},
        {"Utility", "Screenshot", "K70 K86 K69"},
        {"Menus", "NavUp", "K26 K82 K96 P11 A35+ A33+ A5-"},
        {"Menus", "NavDown", "K22 K81 K90 P12 A35- A33- A5+"},
        {"Menus", "NavLeft", "K4 K80 K92 P13 A34- A32- A4-"},
        {"Menus", "NavRight", "K7 K79 K94 P14 A34+ A32+ A4+"},
        {"Menus", "NavNext", "K43"},
        {"Menus", "Accept", "K40 K88 P0 P6 J1 J9"},
        {"VisOnly", "PressStart", "K40 P6 J9"},
        {"Menus", "Cancel", "K41 P1 J2"},
        {"Menus", "Click", "M1 M2"},
    };
    // Describe writes one token per input in binding order. K40 and K41 are the Return and Escape
    // keys the other cases press.
    EXPECT_EQ(config->GetControl(H("Utility"), H("DeviceRecognition"))->count, 40u);
    for (const auto& row : rows)
        EXPECT_EQ(Describe(config->GetControl(H(row.group), H(row.control))), row.inputs) << row.control;
}

TEST_F(EngineControlsTest, EscapePausesAndCancelsInOneFrameUnlessASubroutineBlocks)
{
    UseEngineControls();
    // A frame with nothing held comes first, so the Escape frame is a fresh press.
    Frame(0.1f);
    backend.keys[SDL_SCANCODE_ESCAPE] = 1;
    Frame(0.1f);
    // One key press gives a down edge in two groups in the same frame.
    EXPECT_TRUE(config->IsDownEdge(NEngineControls::General(), H("Pause"), 0.5f));
    EXPECT_TRUE(config->IsDownEdge(NEngineControls::Menus(), H("Cancel"), 0.5f));

    backend.keys[SDL_SCANCODE_ESCAPE] = 0;
    Frame(0.1f);
    // A release frame comes before this one, so every edge below is new. Blocking empties
    // General's value, while Menus and VisOnly, which are not blockable, still see their edges.
    app.blocking = true;
    backend.keys[SDL_SCANCODE_ESCAPE] = 1;
    backend.keys[SDL_SCANCODE_RETURN] = 1;
    Frame(0.1f);
    EXPECT_FALSE(config->IsDownEdge(H("General"), H("Pause"), 0.5f));
    EXPECT_EQ(config->GetValue(H("General"), H("Pause")), 0.0f);
    EXPECT_TRUE(config->IsDownEdge(H("Menus"), H("Cancel"), 0.5f));
    EXPECT_TRUE(config->IsDownEdge(H("Menus"), H("Accept"), 0.5f));
    EXPECT_TRUE(config->IsDownEdge(H("VisOnly"), H("PressStart"), 0.5f));
}

TEST_F(EngineControlsTest, MouseMotionAloneMakesKeyboardAndMousePrimary)
{
    UseEngineControls();
    config->SetPrimaryDevice(HighLevelDevice_Joystick);
    Frame(0.1f);
    // With nothing moving, the primary device stays as set and no change is reported.
    EXPECT_TRUE(app.changes.empty());
    // Mouse motion alone switches the primary device, with one reported change. Among the defaults
    // above, only DeviceRecognition binds the mouse axes, sources 1 and 2.
    backend.mouseY = -3;
    Frame(0.1f);
    ASSERT_EQ(app.changes.size(), 1u);
    EXPECT_EQ(app.changes[0].from, HighLevelDevice_Joystick);
    EXPECT_EQ(app.changes[0].to, HighLevelDevice_KeyboardMouse);
    EXPECT_EQ(config->GetPrimaryDevice(), HighLevelDevice_KeyboardMouse);
    // No control the engine reads moved.
    EXPECT_EQ(config->GetValue(H("Menus"), H("NavUp")), 0.0f);
}
