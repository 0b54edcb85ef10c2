// The line editor behind text fields, driven frame by frame from key states
// set by hand on a fake keyboard, with the frame clock on a fake counter:
// typing through the key table, the shared repeat slot, the editing keys,
// the shortcuts, a full buffer and characters of more than one byte.

#include "menus/NTextEntryBackend.h"

#include "app/NConsoleOutput.h"
#include "core/NTimer.h"
#include "input/NInputHandler.h"
#include "support/FakeClock.h"
#include "support/FakeInputBackend.h"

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
    NString GetClipboardText() const override { return NString(clipboard.c_str()); }
    std::string clipboard;
};

class LineEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gTimer->SetClock(&clock);
        gTimer->init();
        NInputHandler::SetBackend(&keys);
        NInputHandler::GetInstance();
    }
    void TearDown() override
    {
        NInputHandler::InputDeinit();
        NInputHandler::SetBackend(nullptr);
        gTimer->SetClock(nullptr);
        gTimer->init();
    }

    // One frame dt seconds after the last: the clock, the keys, the editor.
    bool Frame(float dt = 1.0f / 60.0f)
    {
        clock.AdvanceSeconds(dt);
        gTimer->update();
        NInputHandler::GetInstance()->poll(dt, HighLevelDevice_KeyboardMouse);
        return editor.TickInput();
    }
    void Hold(SDL_Scancode key) { keys.keys[key] = 1; }
    void Release(SDL_Scancode key) { keys.keys[key] = 0; }
    // Down for one frame, then up for one.
    void Press(SDL_Scancode key)
    {
        Hold(key);
        Frame();
        Release(key);
        Frame();
    }
    std::string Text() const { return editor.GetText().c_str(); }

    FakeClock clock;
    FakeInputBackend keys;
    ClipboardBackend editor;
};

TEST_F(LineEditorTest, AHeldKeyActsOnThePressAQuarterSecondLaterAndThenEveryTwentiethOfASecond)
{
    struct Case
    {
        const char* what;
        float step;
        std::vector<float> removals; // seconds after the press
    };
    // At ten frames a second a repeat can only land on a frame: the 0.25 s
    // mark is reached on the frame at 0.3 s.
    const Case cases[] = {
        {"ten frames a second", 0.1f, {0.0f, 0.3f, 0.4f}},
        {"a hundred frames a second", 0.01f, {0.0f, 0.25f, 0.30f, 0.35f, 0.40f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor.SetText("abcdefghij");
        Frame();
        Hold(SDL_SCANCODE_BACKSPACE);
        std::vector<float> removals;
        const int frames = int(std::lround(0.4f / c.step));
        for (int k = 0; k <= frames; ++k)
        {
            const int before = editor.TextLength;
            const bool changed = Frame(c.step);
            EXPECT_EQ(changed, editor.TextLength < before);
            if (editor.TextLength < before)
                removals.push_back(float(k) * c.step);
        }
        Release(SDL_SCANCODE_BACKSPACE);
        Frame();
        ASSERT_EQ(removals.size(), c.removals.size());
        for (size_t i = 0; i < removals.size(); ++i)
            EXPECT_NEAR(removals[i], c.removals[i], c.step + 1e-4f) << "removal " << i;
    }
}

TEST_F(LineEditorTest, BackspaceHeldForFourTenthsOfASecondAtTenFramesASecondRemovesThreeCharacters)
{
    editor.SetText("abcdef");
    Frame(0.1f);
    Hold(SDL_SCANCODE_BACKSPACE);
    for (int k = 0; k < 5; ++k) // pressed at 0, still held at 0.4 s
        Frame(0.1f);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(editor.GetCursorPos(), 3);
}

TEST_F(LineEditorTest, TwoKeysPressedInOneFrameTypeOneCharacter)
{
    Hold(SDL_SCANCODE_A);
    Hold(SDL_SCANCODE_B);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Text(), "a");
    EXPECT_FALSE(Frame()) << "both held, neither repeats yet";
    EXPECT_EQ(Text(), "a");
}

TEST_F(LineEditorTest, TypingGoesThroughTheKeyTableWithShiftAndCapsLock)
{
    struct Case
    {
        SDL_Scancode key;
        uint16_t modifiers;
        const char* typed;
    };
    const Case cases[] = {
        {SDL_SCANCODE_G, 0, "g"},          {SDL_SCANCODE_G, KMOD_LSHIFT, "G"}, {SDL_SCANCODE_G, KMOD_CAPS, "G"},
        {SDL_SCANCODE_2, KMOD_RSHIFT, "@"}, {SDL_SCANCODE_2, KMOD_CAPS, "2"},   {SDL_SCANCODE_F1, 0, ""},
    };
    for (const Case& c : cases)
    {
        editor.SetText("");
        keys.modState = c.modifiers;
        Press(c.key);
        EXPECT_EQ(Text(), c.typed) << SDL_GetScancodeName(c.key) << " with modifiers " << c.modifiers;
    }
}

TEST_F(LineEditorTest, CtrlOrAltHeldTypesNothingWhileTheEditingKeysStillWork)
{
    for (SDL_Scancode modifier : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT})
    {
        SCOPED_TRACE(SDL_GetScancodeName(modifier));
        editor.SetText("abc");
        Hold(modifier);
        Frame();
        Press(SDL_SCANCODE_X);
        EXPECT_EQ(Text(), "abc");
        Press(SDL_SCANCODE_LEFT);
        Press(SDL_SCANCODE_BACKSPACE);
        EXPECT_EQ(Text(), "ac");
        Press(SDL_SCANCODE_DELETE);
        EXPECT_EQ(Text(), "a");
        Release(modifier);
        Frame();
    }
}

TEST_F(LineEditorTest, AFullBufferIgnoresTypingAndPasteWhileBackspaceRemoves)
{
    ASSERT_TRUE(editor.SetBufferSize(4));
    editor.SetText("abcd");
    editor.clipboard = "xy";
    Press(SDL_SCANCODE_Q);
    EXPECT_EQ(Text(), "abcd");
    Hold(SDL_SCANCODE_LCTRL);
    Hold(SDL_SCANCODE_V);
    EXPECT_TRUE(Frame()) << "the shortcut was taken";
    Release(SDL_SCANCODE_V);
    Release(SDL_SCANCODE_LCTRL);
    Frame();
    EXPECT_EQ(Text(), "abcd");
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(Text(), "abc");
    // Room for one more: the paste stops where the buffer is full.
    Hold(SDL_SCANCODE_LCTRL);
    Press(SDL_SCANCODE_V);
    Release(SDL_SCANCODE_LCTRL);
    Frame();
    EXPECT_EQ(Text(), "abcx");
}

TEST_F(LineEditorTest, APasteTakesTheFirstLineThatIsNotBlankWithoutItsOuterBlanks)
{
    editor.SetText("<>");
    Press(SDL_SCANCODE_LEFT);
    editor.clipboard = "  \n\t \n  two words \nlast";
    Hold(SDL_SCANCODE_RCTRL);
    Press(SDL_SCANCODE_V);
    EXPECT_EQ(Text(), "<two words>");
    // Nothing is kept by a copy, and an empty clipboard pastes nothing.
    editor.clipboard.clear();
    Press(SDL_SCANCODE_C);
    Press(SDL_SCANCODE_V);
    EXPECT_EQ(Text(), "<two words>");
}

TEST_F(LineEditorTest, HomeAndEndActOncePerPressAndNeverRepeat)
{
    editor.SetText("abcdef");
    Hold(SDL_SCANCODE_HOME);
    Frame();
    EXPECT_EQ(editor.GetCursorPos(), 0);
    Press(SDL_SCANCODE_RIGHT);
    for (int k = 0; k < 60; ++k) // a second held
        Frame();
    EXPECT_EQ(editor.GetCursorPos(), 1) << "Home held does not act again";
    Release(SDL_SCANCODE_HOME);
    Frame();
    Press(SDL_SCANCODE_HOME);
    EXPECT_EQ(editor.GetCursorPos(), 0) << "a new press acts";

    Hold(SDL_SCANCODE_END);
    Frame();
    EXPECT_EQ(editor.GetCursorPos(), 6);
    Press(SDL_SCANCODE_LEFT);
    for (int k = 0; k < 60; ++k)
        Frame();
    EXPECT_EQ(editor.GetCursorPos(), 5) << "End held does not act again";
}

TEST_F(LineEditorTest, ACharacterOfTwoBytesIsNeverCutInTwo)
{
    const std::string e = "\xC3\xA9"; // é
    // Cut to a buffer that ends inside it: the character is left out whole.
    ASSERT_TRUE(editor.SetBufferSize(2));
    editor.SetText(("a" + e).c_str());
    EXPECT_EQ(Text(), "a");

    ASSERT_TRUE(editor.SetBufferSize(8));
    editor.SetText(("a" + e + "b").c_str());
    Press(SDL_SCANCODE_BACKSPACE);
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(Text(), "a");

    editor.SetText(("a" + e + "b").c_str());
    Press(SDL_SCANCODE_LEFT);
    Press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(editor.GetCursorPos(), 1) << "the cursor steps over the whole character";
    Press(SDL_SCANCODE_DELETE);
    EXPECT_EQ(Text(), "ab");

    editor.SetText(("a" + e + "b").c_str());
    editor.SetCursorPos(2); // inside it: back to its start
    EXPECT_EQ(editor.GetCursorPos(), 1);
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
    NConsoleOutput::SetSink(&console);
    for (int size : {0, -5})
    {
        console.lines.clear();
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
    Frame(1.0f);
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
        clock.AdvanceSeconds(0.5);
        Hold(step.key);
        EXPECT_EQ(Frame(), step.changesText) << SDL_GetScancodeName(step.key);
        EXPECT_FLOAT_EQ(editor.GetCursorBlinkOffset(), editor.GetCursorBlinkBase()) << SDL_GetScancodeName(step.key);
        Release(step.key);
        Frame();
    }
    EXPECT_GT(editor.GetCursorBlinkOffset(), start + 1.9f);
}
} // namespace
