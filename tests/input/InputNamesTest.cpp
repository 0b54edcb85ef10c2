/*
 * Checks the names NDefinedInput gives itself. GetString returns the key and writes its section
 * through the argument, GetDisplayString also reports whether the input belongs to a pad, and
 * GetDisplayText looks that section and key up in the Input string table loaded through NLocMgr.
 * Digital kinds 1 to 4 name keyboard, mouse, joystick and Xbox buttons; analog sources 1 to 3 are
 * mouse, 4 to 33 joystick and 34 to 39 Xbox axes, and kinds 0 and 5 are named as axes too. Other
 * kinds or sources give a "Bad button" or "Bad axis" key and leave the section as it came in.
 */
#include "input/NDefinedInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "support/TempUserFolder.h"

namespace
{
// Turns a hashed string back into text so EXPECT_EQ can compare and print it.
std::string Name(NHashedString name)
{
    return name.getString();
}

// Builds an input of any kind from parts, the direction's float bits going into the code field and
// time set to 0.
NDefinedInput Raw(int32_t kind, int32_t source, float direction)
{
    return NDefinedInput(kind, source, std::bit_cast<uint32_t>(direction), 0.0f);
}
} // namespace

TEST(InputNamesTest, SectionsAndKeys)
{
    // Each case starts its section here, so a bad input that must not touch the section shows
    // "Untouched".
    const NHashedString untouched("Untouched");
    const struct
    {
        NDefinedInput input;
        const char* section;
        const char* key;
        bool pad;
    } cases[] = {
        {NDefinedInput::Digital(1, 44), "Keyboard", "TAZU_Key44", false},
        {NDefinedInput::Digital(2, 3), "Mouse", "TAZU_MB3", false},
        {NDefinedInput::Digital(3, 11), "Joystick", "JB11", true},
        {NDefinedInput::Digital(4, 0), "Xbox", "TAZU_XB0", true},
        {NDefinedInput::Digital(7, 2), "Untouched", "Bad button 7", false},
        {NDefinedInput::Digital(-3, 2), "Untouched", "Bad button -3", false},
        {NDefinedInput::Analog(1, 1.0f), "Mouse", "MouseX(+)", false},
        {NDefinedInput::Analog(2, -1.0f), "Mouse", "MouseY(-)", false},
        {NDefinedInput::Analog(3, 0.0f), "Mouse", "MouseZ(+)", false},
        {NDefinedInput::Analog(4, 1.0f), "Joystick", "JoyPosX(+)", true},
        {NDefinedInput::Analog(10, -1.0f), "Joystick", "JoyPosSlider(-)", true},
        {NDefinedInput::Analog(18, 1.0f), "Joystick", "JoyAccX(+)", true},
        {NDefinedInput::Analog(31, 1.0f), "Joystick", "JoyForceSlider(+)", true},
        {NDefinedInput::Analog(32, 1.0f), "Joystick", "JoyPOVHatX(+)", true},
        {NDefinedInput::Analog(33, -1.0f), "Joystick", "JoyPOVHatY(-)", true},
        {NDefinedInput::Analog(34, -1.0f), "Xbox", "XboxLSX(-)", true},
        {NDefinedInput::Analog(37, 0.5f), "Xbox", "XboxRSY(+)", true},
        {NDefinedInput::Analog(39, 1.0f), "Xbox", "XboxRT(+)", true},
        {NDefinedInput::Analog(0, 1.0f), "Untouched", "Bad axis 0", false},
        {NDefinedInput::Analog(40, 1.0f), "Untouched", "Bad axis 40", false},
        {NDefinedInput::Analog(-2, 1.0f), "Untouched", "Bad axis -2", false},
        {Raw(0, 1, 0.0f), "Mouse", "MouseX(+)", false},   // kind 0 is named as an axis
        {Raw(5, 36, -2.0f), "Xbox", "XboxRSX(-)", true},
    };
    // Only the direction's sign reaches the name: 0.0 and 0.5 are named (+), -2.0 is named (-).
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        NHashedString section = untouched;
        EXPECT_EQ(Name(c.input.GetString(section)), c.key);
        EXPECT_EQ(Name(section), c.section);

        NHashedString displaySection = untouched;
        NHashedString key;
        bool isPad = false;
        // GetDisplayString gives the same section and key and sets isPad for joystick and Xbox
        // inputs only.
        c.input.GetDisplayString(displaySection, key, isPad);
        EXPECT_EQ(Name(key), c.key);
        EXPECT_EQ(Name(displaySection), c.section);
        EXPECT_EQ(isPad, c.pad);

        // A pad flag that comes in true stays true.
        isPad = true;
        c.input.GetDisplayString(displaySection, key, isPad);
        EXPECT_TRUE(isPad);
    }
}

// Whole 32-bit codes and kinds print in full, down to INT32_MIN with its sign.
TEST(InputNamesTest, CodesOfAnyWidthFitTheName)
{
    NHashedString section;
    EXPECT_EQ(Name(NDefinedInput::Digital(1, INT32_MIN).GetString(section)), "TAZU_Key-2147483648");
    EXPECT_EQ(Name(NDefinedInput::Digital(INT32_MIN, 0).GetString(section)), "Bad button -2147483648");
    EXPECT_EQ(Name(NDefinedInput::Analog(INT32_MAX, 1.0f).GetString(section)), "Bad axis 2147483647");
}

namespace
{
// An "Input" string file of the test's own in a temporary content folder.
class InputNamesTextTest : public ::testing::Test
{
protected:
    // Writes a small Input.txt with CRLF line endings and three sections, registers the folder as
    // a stream source, then loads the file as a string table.
    void SetUp() override
    {
        folder.emplace("input-test");
        ASSERT_TRUE(folder->IsValid());
        ASSERT_TRUE(WriteAll(folder->Path("Input.txt"), "[Keyboard]\r\n"
                                                        "TAZU_Key44=Space bar\r\n"
                                                        "[Xbox]\r\n"
                                                        "XboxLSX(-)=<img>Pad:LeftStickLeft<img>\r\n"
                                                        "[Joystick]\r\n"
                                                        "JoyPOVHatY(-)=Hat down\r\n"));
        NStreamMgr::GetInstance()->AddSourceFolder(folder->Root().c_str());
        NLocMgr::GetInstance()->AddStringFile("Input.txt", true);
    }

    // Destroys both managers before removing the folder they were reading from.
    void TearDown() override
    {
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        folder.reset();
    }

    // Optional, so the folder is made in SetUp, where ASSERT can stop the test, and removed at a
    // chosen point in TearDown.
    std::optional<TempUserFolder> folder;
};
} // namespace

// GetDisplayText returns the table entry for the input's section and key, markup included, and
// sets isPad as GetDisplayString does; a key the table lacks comes back as a not-found message
// naming file, section and key.
TEST_F(InputNamesTextTest, NamesComeFromTheInputStringTable)
{
    const struct
    {
        NDefinedInput input;
        const char* text;
        bool pad;
    } cases[] = {
        {NDefinedInput::Digital(1, 44), "Space bar", false},
        {NDefinedInput::Analog(34, -1.0f), "<img>Pad:LeftStickLeft<img>", true},
        {NDefinedInput::Analog(33, -1.0f), "Hat down", true},
        {NDefinedInput::Analog(33, 1.0f), "[String Input.Joystick.JoyPOVHatY(+) not found]", true},
    };
    for (const auto& c : cases)
    {
        bool isPad = false;
        EXPECT_STREQ(c.input.GetDisplayText(isPad).c_str(), c.text);
        EXPECT_EQ(isPad, c.pad) << c.text;
    }
}
