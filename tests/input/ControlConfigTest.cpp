/*
 * Checks the control configuration singleton when no groups are registered. Every lookup gives
 * empty text, no image and the default input, whether the names are known or unknown. Creating the
 * instance installs the dialog control-text hook. Destroying it clears that hook only while the
 * hook is still the configuration's own. A cached control string builds its text on the first
 * read, and again when the control or the bracket choice changes, but not when the same control is
 * named again. TearDown destroys the singleton, clears the hook and shuts input down, so each test
 * starts with neither.
 */
#include "input/NControlConfig.h"
#include "input/NCachedControlString.h"

#include <gtest/gtest.h>

#include <string>

#include "entity/NDialogComponent.h"
#include "entity/NDialogTextExpansion.h"
#include "entity/NEntity.h"
#include "input/NInputHandler.h"

namespace
{
std::string Str(const NString& text)
{
    // A negative length is taken as zero, so the copy is never given a huge size_t.
    return std::string(text.c_str(), text.GetLength() > 0 ? static_cast<size_t>(text.GetLength()) : 0);
}

// Has the hook's signature but ignores the set and control names, always answering plain text that
// is not an image.
NString OtherControlText(bool& isImage, NHashedString, NHashedString)
{
    isImage = false;
    return NString("other");
}

class ControlConfigTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        NControlConfig::DestroyInstance();
        NDialogTextExpansion::ControlText = nullptr;
        NInputHandler::InputDeinit();
    }
};
} // namespace

TEST_F(ControlConfigTest, ControlsWithoutBindingsShowNothing)
{
    NControlConfig* const config = NControlConfig::GetInstance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(NControlConfig::GetInstance(), config);
    const std::pair<const char*, const char*> controls[] = {
        {"Menus", "Accept"}, {"Menus", "NoSuchControl"}, {"NoSuchSet", "Accept"}, {"NULL", "NULL"}, {"", ""}};
    for (const auto& [set, control] : controls)
    {
        // isImage starts true so that each case shows a lookup with nothing bound clears it.
        bool isImage = true;
        const NString text = config->GetStringForControl(isImage, NHashedString(set), NHashedString(control));
        EXPECT_TRUE(text.IsEmpty()) << set << ":" << control;
        EXPECT_FALSE(isImage) << set << ":" << control;
        EXPECT_EQ(config->GetBestInputForControl(NHashedString(set), NHashedString(control)), NDefinedInput());
    }
}

TEST_F(ControlConfigTest, DialogTextsAskTheConfigurationWhileItLives)
{
    EXPECT_EQ(NDialogTextExpansion::ControlText, nullptr);
    NControlConfig::GetInstance();
    ASSERT_NE(NDialogTextExpansion::ControlText, nullptr);

    // A dialog line reaches the configuration through its provider.
    NEntity speaker;
    NEntity listener;
    NDialogProviderComponent* const provider = speaker.AddComponent<NDialogProviderComponent>();
    provider->consumerHandle = listener.GetHandle();
    // Replacing the hook here is what the check after DestroyInstance relies on: a hook that is
    // not the configuration's own survives the destruction.
    NDialogTextExpansion::ControlText = &OtherControlText;
    NString text("Press {Menus:Accept} [\"now\"]");
    provider->ParseVariables(text);
    EXPECT_EQ(Str(text), "Press other now");

    // The configuration's own hook, installed again by a new configuration.
    NControlConfig::DestroyInstance();
    EXPECT_EQ(NDialogTextExpansion::ControlText, &OtherControlText);
    NDialogTextExpansion::ControlText = nullptr;
    NControlConfig::GetInstance();
    text = "Press {Menus:Accept} [\"now\"]";
    provider->ParseVariables(text);
    // Nothing is bound to Menus:Accept, so the braces expand to empty text and leave two spaces;
    // the bracketed quote becomes plain now.
    EXPECT_EQ(Str(text), "Press  now");

    NControlConfig::DestroyInstance();
    EXPECT_EQ(NDialogTextExpansion::ControlText, nullptr);
    EXPECT_EQ(NControlConfig::Instance, nullptr);
}

TEST_F(ControlConfigTest, CachedControlTextIsBuiltOnceUntilTheControlChanges)
{
    NCachedControlString prompt(NHashedString("Menus"), NHashedString("Accept"), true);
    bool changed = false;
    EXPECT_TRUE(prompt.GetString(&changed).IsEmpty());
    EXPECT_TRUE(changed);
    EXPECT_TRUE(prompt.GetString(&changed).IsEmpty());
    EXPECT_FALSE(changed);
    // A null pointer for the changed flag is accepted.
    EXPECT_TRUE(prompt.GetString(nullptr).IsEmpty());
    EXPECT_EQ(prompt.input, NDefinedInput());

    // Naming the same control again keeps the text; another control rebuilds it.
    prompt.Set(NHashedString("Menus"), NHashedString("Accept"), true);
    prompt.GetString(&changed);
    EXPECT_FALSE(changed);
    prompt.Set(NHashedString("Menus"), NHashedString("Back"), true);
    prompt.GetString(&changed);
    EXPECT_TRUE(changed);
    prompt.Set(NHashedString("Menus"), NHashedString("Back"), false);
    prompt.GetString(&changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(prompt.controlName, NHashedString("Back"));
    EXPECT_FALSE(prompt.bracketText);
}
