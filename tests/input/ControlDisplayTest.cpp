// The display texts of controls: the best input for the player's device (or
// the demo device) named through the "Input" string table, and the cached
// text that is built again only when that input changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "ControlTestSupport.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "entity/NDialogTextExpansion.h"
#include "input/NCachedControlString.h"
#include "support/TempUserFolder.h"

namespace
{
std::string Str(const NString& text)
{
    return std::string(text.c_str(), static_cast<size_t>(text.GetLength()));
}

class ControlDisplayTest : public ControlsTest
{
protected:
    // Writes a string table with one section per device class and points the stream manager at the
    // temporary folder. The file is loaded before the engine controls are created and reset to
    // their defaults, so the lookups below name their inputs through these entries.
    void SetUp() override
    {
        ControlsTest::SetUp();
        folder.emplace("control-display-test");
        ASSERT_TRUE(folder->IsValid());
        ASSERT_TRUE(WriteAll(folder->Path("Input.txt"), "[Keyboard]\r\n"
                                                        "TAZU_Key41=Esc\r\n"
                                                        "TAZU_Key30=One\r\n"
                                                        "[Xbox]\r\n"
                                                        "TAZU_XB6=<img>Pad:Start<img>\r\n"
                                                        "[Joystick]\r\n"
                                                        "JB9=Button 9\r\n"));
        NStreamMgr::GetInstance()->AddSourceFolder(folder->Root().c_str());
        NLocMgr::GetInstance()->AddStringFile("Input.txt", true);
        UseEngineControls();
    }

    // Tears down in reverse order: the string and stream managers first, then the base fixture
    // with the configuration, and the folder last.
    void TearDown() override
    {
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        ControlsTest::TearDown();
        folder.reset();
    }

    std::optional<TempUserFolder> folder;
};
} // namespace

TEST_F(ControlDisplayTest, TheTextFollowsThePrimaryDeviceOrTheDemoDevice)
{
    // With demo off, the primary device picks the section. With demo on, demoDevice picks it
    // instead, so a keyboard primary with device 3 gives Button 9, and -1 falls back to the
    // keyboard text. Only the pad and joystick texts count as images.
    const struct
    {
        EHighLevelDevice primary;
        bool demo;
        int demoDevice;
        const char* text;
        bool image;
    } cases[] = {
        {HighLevelDevice_KeyboardMouse, false, 2, "Esc", false},
        {HighLevelDevice_GameController, false, 2, "<img>Pad:Start<img>", true},
        {HighLevelDevice_Joystick, false, 2, "Button 9", true},
        {HighLevelDevice_KeyboardMouse, true, 2, "<img>Pad:Start<img>", true},
        {HighLevelDevice_KeyboardMouse, true, 3, "Button 9", true},
        {HighLevelDevice_GameController, true, 1, "Esc", false},
        {HighLevelDevice_GameController, true, 0, "<img>Pad:Start<img>", true},
        {HighLevelDevice_KeyboardMouse, true, -1, "Esc", false},
        // No input of that class: the first bound input.
        {HighLevelDevice_None, false, 2, "Esc", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        config->SetPrimaryDevice(c.primary);
        app.demoMode = c.demo;
        app.demoModeHLD = c.demoDevice;
        bool image = false;
        EXPECT_EQ(Str(config->GetStringForControl(image, H("General"), H("Pause"))), c.text);
        EXPECT_EQ(image, c.image);
        // Starting true, the flag stays true even in the keyboard cases: a lookup that finds a
        // bound input only raises it and never clears it.
        image = true;
        config->GetStringForControl(image, H("General"), H("Pause"));
        EXPECT_TRUE(image);
    }

    // Nothing to show: no such control, or nothing bound.
    config->RemoveAllInputsFromControlInGroup(H("Menus"), H("Cancel"));
    for (const auto& [group, control] : {std::pair{"Menus", "Cancel"}, {"Menus", "Nothing"}, {"Nowhere", "Pause"}})
    {
        bool image = true;
        EXPECT_TRUE(config->GetStringForControl(image, H(group), H(control)).IsEmpty()) << control;
        EXPECT_FALSE(image) << control;
        EXPECT_EQ(config->GetBestInputForControl(H(group), H(control)), NDefinedInput()) << control;
    }
}

TEST_F(ControlDisplayTest, DialogTextsReachTheConfiguration)
{
    ASSERT_NE(NDialogTextExpansion::ControlText, nullptr);
    bool image = false;
    // The hook installed by the configuration reaches the same lookup, here on the keyboard, and
    // gives Esc.
    EXPECT_EQ(Str(NDialogTextExpansion::ControlText(image, H("General"), H("Pause"))), "Esc");
}

TEST_F(ControlDisplayTest, TheCachedTextIsBuiltAgainOnlyForAnotherInput)
{
    // Pause now has two keyboard inputs. With brackets requested, the keyboard text is wrapped, as
    // in [Esc].
    config->AddInputForControl(H("General"), H("Pause"), NDefinedInput::Digital(1, 30));
    NCachedControlString prompt(H("General"), H("Pause"), true);
    bool changed = false;
    EXPECT_EQ(Str(prompt.GetString(&changed)), "[Esc]");
    EXPECT_TRUE(changed);
    EXPECT_EQ(Str(prompt.GetString(&changed)), "[Esc]");
    EXPECT_FALSE(changed);

    // Escape pressed: its change time moves, but it is the same input.
    backend.keys[SDL_SCANCODE_ESCAPE] = 1;
    Frame(0.1f);
    prompt.GetString(&changed);
    EXPECT_FALSE(changed);

    // The other key used last becomes the best input.
    backend.keys[SDL_SCANCODE_1] = 1;
    Frame(0.1f);
    EXPECT_EQ(Str(prompt.GetString(&changed)), "[One]");
    EXPECT_TRUE(changed);

    // A pad input's image markup is resolved, never bracketed.
    config->SetPrimaryDevice(HighLevelDevice_GameController);
    EXPECT_EQ(Str(prompt.GetString(&changed)), Str(NString::ResolveMarkup(NString("<img>Pad:Start<img>"))));
    EXPECT_TRUE(changed);
    prompt.GetString(&changed);
    EXPECT_FALSE(changed);
}

TEST_F(ControlDisplayTest, TheStateListingHasALinePerControl)
{
    backend.keys[SDL_SCANCODE_ESCAPE] = 1;
    Frame(0.1f);
    bool flag = true;
    const std::string listing = Str(config->GetInputStateString(flag));
    EXPECT_TRUE(flag);
    // The first 56 characters are exactly the first two lines, of 25 and 31 characters, in that
    // order. The 13 newlines mean 13 controls are listed. Escape also drives Menus.Cancel under
    // the engine defaults, so that control reads 1 as well.
    EXPECT_EQ(listing.substr(0, 56), "General.Pause: 1.0000 ()\nUtility.OpenConsole: 0.0000 ()\n");
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 13);
    EXPECT_NE(listing.find("Menus.Cancel: 1.0000 ()\n"), std::string::npos);
}
