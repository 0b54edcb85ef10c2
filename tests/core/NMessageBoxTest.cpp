/*
 * Checks how message boxes are routed. NMessageBox::Show passes text, title and style to whatever
 * sink is current. A RecordingMessageBoxSink collects the boxes while it lives, and the sink
 * before it returns once it is gone, so recorders nest. Any box shown with no recorder present
 * must fail the running case instead of waiting for a click. StyleFlags maps a style to a flag
 * value. IsHeadless reads CI, DISPLAY and WAYLAND_DISPLAY. With CI set, the system's own sink
 * prints to stderr.
 */
#include "core/NMessageBox.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(MessageBox, SinkRecordsTextTitleAndStyle)
{
    RecordingMessageBoxSink sink;
    // The second text holds percent signs and must come back exactly as given, so Show cannot
    // treat text as a format. Style 7 is not one of the named styles, yet it is still recorded
    // unchanged.
    const struct
    {
        int style;
        const char* text;
    } cases[] = {
        {MessageBox_Error, "Shader failed to compile"},
        {MessageBox_Warning, "100% of %s and %n"},
        {MessageBox_Information, "done"},
        {7, "no icon"},
    };
    for (const auto& c : cases)
        NMessageBox::Show(c.text, "Title", static_cast<NMessageBoxStyle>(c.style));

    // ASSERT rather than EXPECT, so the indexed loop below never reads past the recorded boxes.
    ASSERT_EQ(sink.Boxes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(sink.Boxes[i].Text, cases[i].text);
        EXPECT_EQ(sink.Boxes[i].Title, "Title");
        EXPECT_EQ(sink.Boxes[i].Style, cases[i].style);
    }
}

TEST(MessageBox, NullTextOrTitleShowsNothing)
{
    RecordingMessageBoxSink sink;
    NMessageBox::Show(nullptr, "Title", MessageBox_Error);
    NMessageBox::Show("Text", nullptr, MessageBox_Error);
    NMessageBox::Show(nullptr, nullptr, MessageBox_Error);
    // A null text or a null title makes Show return before the sink sees anything.
    EXPECT_TRUE(sink.Boxes.empty());
}

TEST(MessageBox, SinksNestAndRestore)
{
    RecordingMessageBoxSink outer;
    {
        RecordingMessageBoxSink inner;
        NMessageBox::Show("a", "t", MessageBox_Error);
        // While the inner recorder lives it takes the box, and the outer one gets nothing.
        EXPECT_EQ(inner.Boxes.size(), 1u);
    }
    NMessageBox::Show("b", "t", MessageBox_Error);
    // Once inner is destroyed, outer is current again and holds only "b".
    ASSERT_EQ(outer.Boxes.size(), 1u);
    EXPECT_EQ(outer.Boxes[0].Text, "b");
}

TEST(MessageBox, StyleFlags)
{
    const struct
    {
        int style;
        unsigned flags;
    } cases[] = {{1, 0x10}, {2, 0x20}, {3, 0x40}, {0, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NMessageBox::StyleFlags(static_cast<NMessageBoxStyle>(c.style)), c.flags)
            << "style " << c.style;
}

TEST(MessageBox, HeadlessWhenCiIsSetOrThereIsNoDisplay)
{
    const struct
    {
        const char* ci;
        const char* display;
        const char* wayland;
        bool headless;
    } cases[] = {
        {"true", ":99", nullptr, true},
        {nullptr, nullptr, nullptr, true},
        {nullptr, "", "", true},
        {nullptr, ":0", nullptr, false},
        {nullptr, nullptr, "wayland-0", false},
    };
    // CI being set wins even when a display exists. Missing and empty variables both count as no
    // display. Either display variable with a value is enough to show boxes.
    for (const auto& c : cases)
    {
        // A nullptr entry in the table means that variable is absent for the case.
        const ScopedVariable ci("CI", c.ci);
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(NMessageBox::IsHeadless(), c.headless)
            << "CI=" << (c.ci ? c.ci : "-") << " DISPLAY=" << (c.display ? c.display : "-");
    }
}

TEST(MessageBox, DefaultSinkPrintsInsteadOfBlockingInCi)
{
    const ScopedVariable ci("CI", "true");
    // The system's own sink, in place of the test program's.
    NMessageBoxSink* const testProgramSink = NMessageBox::SetSink(nullptr);
    testing::internal::CaptureStderr();
    NMessageBox::Show("Missing %s file 100%", "Load error", MessageBox_Error);
    // Stderr is captured only around the one Show call, so the printed text holds this box alone.
    const std::string printed = testing::internal::GetCapturedStderr();
    NMessageBox::SetSink(testProgramSink);
    EXPECT_NE(printed.find("Load error"), std::string::npos);
    // The text must be printed verbatim, percent signs included.
    EXPECT_NE(printed.find("Missing %s file 100%"), std::string::npos) << printed;
}

// Every test program fails a case that shows a box it does not record, with
// the box's title and text, instead of leaving the box to wait for a click;
// a recorder takes the boxes while it lives and hands back to that sink.
TEST(MessageBox, ABoxNoTestRecordsFailsTheCaseWithItsTitleAndText)
{
    // The failure message must carry the quoted title, a colon and then the text.
    EXPECT_NONFATAL_FAILURE(NMessageBox::Show("The pack is damaged", "Load error", MessageBox_Error),
                            "\"Load error\": The pack is damaged");
    {
        RecordingMessageBoxSink expected;
        NMessageBox::Show("Expected here", "Title", MessageBox_Warning);
        EXPECT_EQ(expected.Boxes.size(), 1u);
    }
    // After the recorder is destroyed the failing sink is current again.
    EXPECT_NONFATAL_FAILURE(NMessageBox::Show("Once the recorder is gone", "Title", MessageBox_Information),
                            "Once the recorder is gone");
}
