// The line editor behind text fields, handed key presses and repeats as the
// application hands them on, with the frame clock on a fake counter: typing
// through the key table, the repeats, the editing keys, the shortcuts, the
// keys that end the editing, a full buffer and characters of more than one
// byte.

#include "menus/NTextEntryBackend.h"

#include "app/NConsoleOutput.h"
#include "core/NTimer.h"
#include "input/NInputHandler.h"
#include "support/FakeClock.h"
#include "support/TypedKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A clipboard a test fills.
class ClipboardBackend : public NTextEntryBackend
{
public:
    using NTextEntryBackend::NTextEntryBackend;
    // Builds a fresh NString from the test's string each time, so a test sets what a paste sees by
    // assigning clipboard before the shortcut press.
    NString GetClipboardText() const override { return NString(clipboard.c_str()); }
    std::string clipboard;
};

// Each test gets its own clock and editor; the global timer reads the fake clock, so repeat and
// blink timing follow AdvanceSeconds and not real time.
class LineEditorTest : public ::testing::Test
{
protected:
    // The clock is set before init, so the timer starts on the fake counter; the input handler is
    // fetched here, ahead of any key, and released again in TearDown.
    void SetUp() override
    {
        gTimer->SetClock(&clock);
        gTimer->init();
        NInputHandler::GetInstance();
    }
    // Undoes SetUp in reverse order: the handler goes first, then the timer leaves the fixture's
    // clock, which dies with the fixture, and is re-initialised without it.
    void TearDown() override
    {
        NInputHandler::InputDeinit();
        gTimer->SetClock(nullptr);
        gTimer->init();
    }

    // A press of the key (or its repeat) dt seconds after the last, then
    // whether the editor reports a change.
    bool Press(SDL_Scancode key, uint16_t modifiers = 0, bool repeat = false, float dt = 1.0f / 60.0f)
    {
        // The clock moves and the timer updates before the key reaches the editor, so the editor
        // sees this press's time; the default step of 1/60 s is one frame.
        clock.AdvanceSeconds(dt);
        gTimer->update();
        editor.InputKey(TypedKeys::Key(key, true, modifiers, repeat).key);
        // TickInput works through what InputKey queued; the tests expect true for a change of text
        // or a taken shortcut, and false for a cursor move alone.
        return editor.TickInput();
    }
    // Copied into a std::string so EXPECT_EQ compares contents, not pointers.
    std::string Text() const { return editor.GetText().c_str(); }

    // Declared before the editor, so the clock is built first and destroyed last.
    FakeClock clock;
    ClipboardBackend editor;
};

TEST_F(LineEditorTest, AHeldKeyActsOnEachRepeatOrOnlyOnItsPress)
{
    // Adds one case to the shared ones: from "abcdef", with the cursor at the end (6), K pressed
    // and then repeated inserts two k's, so the cursor ends at 8.
    std::vector<TypedKeys::HeldKeyCase> cases = TypedKeys::HeldKeyCases();
    cases.push_back({"a letter repeats", {{SDL_SCANCODE_K, false}, {SDL_SCANCODE_K, true}}, "abcdefkk", 8});
    for (const TypedKeys::HeldKeyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor.SetText("abcdef");
        for (const TypedKeys::Stroke& stroke : c.strokes)
            Press(stroke.key, 0, stroke.repeat);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(editor.GetCursorPos(), c.cursor);
    }
}

// All three presses are queued before a single TickInput, so queue order alone decides the text:
// B, A, B gives "bab", and the second B is typed again although B was already pressed.
TEST_F(LineEditorTest, KeysPressedTogetherTypeInTheOrderTheyWentDown)
{
    editor.InputKey(TypedKeys::Key(SDL_SCANCODE_B, true).key);
    editor.InputKey(TypedKeys::Key(SDL_SCANCODE_A, true).key);
    editor.InputKey(TypedKeys::Key(SDL_SCANCODE_B, true).key);
    EXPECT_TRUE(editor.TickInput());
    EXPECT_EQ(Text(), "bab");
    // The first tick emptied the queue, so a second tick has nothing to report.
    EXPECT_FALSE(editor.TickInput()) << "a change is reported once";
}

TEST_F(LineEditorTest, TypingGoesThroughTheKeyTableWithShiftAndCapsLock)
{
    struct Case
    {
        SDL_Scancode key;
        uint16_t modifiers;
        const char* typed;
    };
    // Shift and Caps Lock both capitalise a letter, but only Shift reaches the shifted symbol of
    // 2; F1 has no entry in the table and types nothing.
    const Case cases[] = {
        {SDL_SCANCODE_G, 0, "g"},          {SDL_SCANCODE_G, KMOD_LSHIFT, "G"}, {SDL_SCANCODE_G, KMOD_CAPS, "G"},
        {SDL_SCANCODE_2, KMOD_RSHIFT, "@"}, {SDL_SCANCODE_2, KMOD_CAPS, "2"},   {SDL_SCANCODE_F1, 0, ""},
    };
    for (const Case& c : cases)
    {
        editor.SetText("");
        Press(c.key, c.modifiers);
        EXPECT_EQ(Text(), c.typed) << SDL_GetScancodeName(c.key) << " with modifiers " << c.modifiers;
    }
}

TEST_F(LineEditorTest, CtrlOrAltHeldTypesNothingWhileTheEditingKeysStillWork)
{
    for (const uint16_t modifier : {KMOD_LCTRL, KMOD_RCTRL, KMOD_LALT, KMOD_RALT})
    {
        SCOPED_TRACE(modifier);
        editor.SetText("abc");
        EXPECT_FALSE(Press(SDL_SCANCODE_X, modifier));
        EXPECT_EQ(Text(), "abc");
        // From "abc" with the cursor at the end, Left puts it between b and c; Backspace then
        // removes b ("ac") and Delete removes c ("a"), even with the modifier held.
        Press(SDL_SCANCODE_LEFT, modifier);
        Press(SDL_SCANCODE_BACKSPACE, modifier);
        EXPECT_EQ(Text(), "ac");
        Press(SDL_SCANCODE_DELETE, modifier);
        EXPECT_EQ(Text(), "a");
    }
}

TEST_F(LineEditorTest, AFullBufferIgnoresTypingAndPasteWhileBackspaceRemoves)
{
    // Four bytes: "abcd" fills the buffer exactly, so Q finds no room.
    ASSERT_TRUE(editor.SetBufferSize(4));
    editor.SetText("abcd");
    editor.clipboard = "xy";
    EXPECT_FALSE(Press(SDL_SCANCODE_Q));
    EXPECT_EQ(Text(), "abcd");
    // Nothing fits, yet Press is true, because taking the shortcut counts on its own.
    EXPECT_TRUE(Press(SDL_SCANCODE_V, KMOD_LCTRL)) << "the shortcut was taken";
    EXPECT_EQ(Text(), "abcd");
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(Text(), "abc");
    // Room for one more: the paste stops where the buffer is full.
    Press(SDL_SCANCODE_V, KMOD_LCTRL);
    EXPECT_EQ(Text(), "abcx");
}

TEST_F(LineEditorTest, APasteTakesTheFirstLineThatIsNotBlankWithoutItsOuterBlanks)
{
    editor.SetText("<>");
    // Left puts the cursor between < and >, so the paste lands inside them: the first two lines
    // hold only blanks, the third is trimmed to "two words", and "last" is not pasted.
    Press(SDL_SCANCODE_LEFT);
    editor.clipboard = "  \n\t \n  two words \nlast";
    Press(SDL_SCANCODE_V, KMOD_RCTRL);
    EXPECT_EQ(Text(), "<two words>");
    // Nothing is kept by a copy, and an empty clipboard pastes nothing.
    editor.clipboard.clear();
    EXPECT_TRUE(Press(SDL_SCANCODE_C, KMOD_RCTRL)) << "the shortcut was taken";
    EXPECT_FALSE(Press(SDL_SCANCODE_C, KMOD_RCTRL, true)) << "copy acts once a press";
    Press(SDL_SCANCODE_V, KMOD_RCTRL);
    EXPECT_EQ(Text(), "<two words>");
}

TEST_F(LineEditorTest, ReturnAndEscapeEndTheEditingOncePerPress)
{
    // Records the accepted flag of each TypingEnded call in order, so a case checks both how many
    // ends happened and of which kind.
    struct Ends final : NTextEntryBackend::Ender
    {
        void TypingEnded(bool accepted) override { ends.push_back(accepted); }
        std::vector<bool> ends;
    } ender;
    editor.ender = &ender;
    const struct
    {
        SDL_Scancode key;
        uint16_t modifiers;
        bool repeat;
        std::vector<bool> ends;
    } cases[] = {
        {SDL_SCANCODE_RETURN, 0, false, {true}},
        {SDL_SCANCODE_KP_ENTER, 0, false, {true}},
        {SDL_SCANCODE_ESCAPE, 0, false, {false}},
        {SDL_SCANCODE_RETURN, 0, true, {}},
        {SDL_SCANCODE_ESCAPE, 0, true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(SDL_GetScancodeName(c.key)) + (c.repeat ? " repeated" : ""));
        ender.ends.clear();
        editor.SetText("abc");
        // None of these keys changes the text, so Press is false even when the editing ended.
        EXPECT_FALSE(Press(c.key, c.modifiers, c.repeat));
        EXPECT_EQ(ender.ends, c.ends);
        EXPECT_EQ(Text(), "abc");
    }
    // The ender lives in this test body while the editor lives on with the fixture, so the pointer
    // is cleared before the ender goes.
    editor.ender = nullptr;
}

TEST_F(LineEditorTest, ACharacterOfTwoBytesIsNeverCutInTwo)
{
    const std::string e = "\xC3\xA9"; // é
    // Cut to a buffer that ends inside it: the character is left out whole.
    ASSERT_TRUE(editor.SetBufferSize(2));
    editor.SetText(("a" + e).c_str());
    EXPECT_EQ(Text(), "a");

    // Eight bytes hold a, the character's two bytes and b: four bytes in all.
    ASSERT_TRUE(editor.SetBufferSize(8));
    editor.SetText(("a" + e + "b").c_str());
    // From the end, the first Backspace removes b and the second removes both bytes of the
    // character at once, leaving "a".
    Press(SDL_SCANCODE_BACKSPACE);
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(Text(), "a");

    editor.SetText(("a" + e + "b").c_str());
    // Left twice from byte 4 goes over b to byte 3, then over both bytes of the character to byte
    // 1; Delete there removes the whole character.
    Press(SDL_SCANCODE_LEFT);
    Press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(editor.GetCursorPos(), 1) << "the cursor steps over the whole character";
    Press(SDL_SCANCODE_DELETE);
    EXPECT_EQ(Text(), "ab");

    editor.SetText(("a" + e + "b").c_str());
    editor.SetCursorPos(2); // inside it: back to its start
    EXPECT_EQ(editor.GetCursorPos(), 1);
    // Right from byte 1 jumps over both bytes to byte 3, and Backspace there removes the whole
    // character before it.
    Press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(editor.GetCursorPos(), 3);
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(Text(), "ab");
}

TEST_F(LineEditorTest, ABufferOfNoBytesIsRefused)
{
    struct Lines final : NConsoleOutputSink
    {
        void Line(const char* line) override { lines.emplace_back(line); }
        std::vector<std::string> lines;
    } console;
    // Console output goes to the local sink so the refusal's line can be counted; the sink is
    // reset at the end because console dies with this test.
    NConsoleOutput::SetSink(&console);
    for (int size : {0, -5})
    {
        console.lines.clear();
        // Both zero and a negative size are refused when the backend is built: one console line is
        // written and the size falls back to DefaultSize.
        NTextEntryBackend made(size);
        EXPECT_EQ(console.lines.size(), 1u) << "a refused size is said";
        EXPECT_EQ(made.GetBufferSize(), NTextEntryBackend::DefaultSize) << size;
        made.SetText("abc");
        EXPECT_STREQ(made.GetText().c_str(), "abc");
        EXPECT_FALSE(made.SetBufferSize(size));
        EXPECT_EQ(made.GetBufferSize(), NTextEntryBackend::DefaultSize);
        EXPECT_STREQ(made.GetText().c_str(), "abc") << "a refused size loses nothing";
    }
    NConsoleOutput::SetSink(nullptr);
}

TEST_F(LineEditorTest, EveryChangeOfTextOrCursorRestartsTheBlink)
{
    // The clock moves one second before the blink is reset, so start is taken at a later time than
    // the timer's start.
    clock.AdvanceSeconds(1.0);
    gTimer->update();
    editor.ResetCursorBlinkOffset();
    const float start = editor.GetCursorBlinkOffset();
    struct Step
    {
        SDL_Scancode key;
        bool changesText;
    };
    for (const Step step : {Step{SDL_SCANCODE_K, true}, Step{SDL_SCANCODE_LEFT, false}, Step{SDL_SCANCODE_END, false},
                            Step{SDL_SCANCODE_BACKSPACE, true}})
    {
        EXPECT_EQ(Press(step.key, 0, false, 0.5f), step.changesText) << SDL_GetScancodeName(step.key);
        // After every press, whether or not it changed the text, the offset is back at its base
        // value, which the test reads as a restarted blink.
        EXPECT_FLOAT_EQ(editor.GetCursorBlinkOffset(), editor.GetCursorBlinkBase()) << SDL_GetScancodeName(step.key);
    }
    // Four presses of 0.5 s put the last restart 2 s after start; 1.9 leaves room for float
    // rounding.
    EXPECT_GT(editor.GetCursorBlinkOffset(), start + 1.9f);
}
} // namespace
