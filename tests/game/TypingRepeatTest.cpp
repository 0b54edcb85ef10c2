// A held key repeats in the console and in a text field by the editors' own
// timing, whatever the frame rate and whether or not the system sends repeats
// of its own: the key acts on its press, again a quarter of a second later,
// then every twentieth of a second, at most once a frame. The console's
// letters are its texts, which repeat as the system sends them. The editors
// share one repeating key, and each says which presses take it: in the
// console only the keys that repeat there, in a text field every key it
// types with as well (Shift too) unless Ctrl or Alt is held. Whether Ctrl or
// Alt is held for a letter is as its own press had it: a letter pressed
// before the modifier, both within one frame, types in either editor.

#include "DemoGameStart.h"
#include "GameKeys.h"

#include "menus/NDefaultTextEntryMenu.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuTextEntry.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace
{
using GameKeys::Key;
using GameKeys::Tap;

constexpr const char* Start = "abcdefghij";

// Where the held key goes.
enum class Editor
{
    Console,
    Field,
};

// A frame rate, whether the system repeats the held key every frame (text
// too, for a key that types), and how many times the key has acted a quarter
// and half a second after its press.
struct RepeatCase
{
    int perSecond;
    bool systemRepeats;
    int atQuarter;
    int atHalf;
};

// What a held key did to the editor's text and cursor.
struct Held
{
    std::string text;
    int cursor;
};

class TypingRepeatTest : public ::testing::TestWithParam<RepeatCase>
{
};

// The editor's text and cursor.
Held Read(GrisumGame& game, NDefaultTextEntryMenu* field, Editor editor)
{
    if (editor == Editor::Console)
        return {game.console.input, game.console.cursor};
    return {field->Field->Backend.GetText().c_str(), field->Field->Backend.GetCursorPos()};
}

void Reset(GrisumGame& game, NDefaultTextEntryMenu* field, Editor editor)
{
    if (editor == Editor::Console)
    {
        snprintf(game.console.input, sizeof game.console.input, "%s", Start);
        game.console.length = game.console.cursor = static_cast<int>(strlen(Start));
        return;
    }
    field->Field->Backend.SetText(Start);
}

// Runs the game and, in it, body in the console and then in a text field
// being edited; the lines the body reports.
std::vector<std::string> InEachEditor(
    const char* name,
    const std::function<void(GameHarness&, Editor, NDefaultTextEntryMenu*, std::vector<std::string>&)>& body)
{
    TempUserFolder user{name};
    EXPECT_TRUE(user.IsValid());
    return RunGame(user.DataHome(), HarnessOptions(), [&](GameHarness& harness, std::vector<std::string>& report) {
        harness.CloseEverything();
        NDefaultTextEntryMenu* field = nullptr;
        for (const Editor editor : {Editor::Console, Editor::Field})
        {
            // The console's key opens it, and closes it again for the field.
            Tap(harness, SDL_SCANCODE_GRAVE, "`");
            if (editor == Editor::Field)
                field = OpenEditedTextField(harness);
            body(harness, editor, field, report);
        }
    });
}

// How many times the key acted: characters removed, places moved, letters
// typed.
int Actions(const Held& held, SDL_Scancode key)
{
    const int length = static_cast<int>(strlen(Start));
    switch (key)
    {
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_DELETE: return length - static_cast<int>(held.text.size());
    case SDL_SCANCODE_LEFT: return length - held.cursor;
    default: return static_cast<int>(held.text.size()) - length;
    }
}
} // namespace

std::string RepeatCaseName(const ::testing::TestParamInfo<RepeatCase>& info)
{
    return std::to_string(info.param.perSecond) + "PerSecond" +
           (info.param.systemRepeats ? "_WithSystemRepeats" : "_WithoutSystemRepeats");
}

TEST_P(TypingRepeatTest, AHeldKeyRepeatsByTheEditorsTiming)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    const RepeatCase c = GetParam();
    const SDL_Scancode keys[] = {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_DELETE, SDL_SCANCODE_LEFT, SDL_SCANCODE_K};
    // Frames until a quarter of a second has passed, and half a second.
    const int quarter = c.perSecond / 4;
    const int half = c.perSecond / 2;
    const std::vector<std::string> lines = InEachEditor(
        "grisum-typing-repeat",
        [&](GameHarness& harness, Editor editor, NDefaultTextEntryMenu* field, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            for (const SDL_Scancode key : keys)
            {
                Reset(game, field, editor);
                if (key == SDL_SCANCODE_DELETE)
                    Tap(harness, SDL_SCANCODE_HOME);
                const char* const text = key == SDL_SCANCODE_K ? "k" : nullptr;
                Key(harness, key, true, text);
                harness.Frames(1, c.perSecond);
                // Frames after the press's: the system's repeats, when
                // it sends them, come with every one.
                int texts = 1;
                const auto hold = [&](int frames) {
                    for (int i = 0; i < frames; ++i)
                    {
                        if (c.systemRepeats)
                        {
                            Key(harness, key, true, text, true);
                            texts += text != nullptr ? 1 : 0;
                        }
                        harness.Frames(1, c.perSecond);
                    }
                };
                const std::string name = std::string(editor == Editor::Console ? "console " : "field ") +
                                         SDL_GetScancodeName(key);
                hold(quarter - 1);
                report.push_back(name + " before=" + std::to_string(Actions(Read(game, field, editor), key)));
                hold(1);
                report.push_back(name + " quarter=" + std::to_string(Actions(Read(game, field, editor), key)));
                hold(half - quarter);
                report.push_back(name + " half=" + std::to_string(Actions(Read(game, field, editor), key)));
                report.push_back(name + " texts=" + std::to_string(texts));
                Key(harness, key, false);
                harness.Frames(2, c.perSecond);
            }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "status"), "0");
    for (const char* editor : {"console ", "field "})
        for (const char* key : {"Backspace", "Delete", "Left", "K"})
        {
            const std::string name = std::string(editor) + key;
            SCOPED_TRACE(name);
            const bool consoleLetter = std::string(editor) == "console " && std::string(key) == "K";
            if (consoleLetter)
            {
                // The console's letters are the system's texts, every one
                // that fits in its line.
                const int texts = std::atoi(Reported(lines, name + " texts").c_str());
                const int room = NGameConsole::MaxInput - static_cast<int>(strlen(Start));
                EXPECT_EQ(Reported(lines, name + " half"), std::to_string(std::min(texts, room)));
                continue;
            }
            EXPECT_EQ(Reported(lines, name + " before"), "1") << "a repeat came before a quarter of a second";
            EXPECT_EQ(Reported(lines, name + " quarter"), std::to_string(c.atQuarter));
            EXPECT_EQ(Reported(lines, name + " half"), std::to_string(c.atHalf));
        }
}

// Where a quarter of a second is a whole number of frames, the first repeat
// comes in the frame that ends it and the next ones every twentieth of a
// second exactly: the press, then 0.25, 0.30, ... 0.50 s. At 10 frames a
// second they fall due at 0.3, 0.4 and 0.5 s: once a frame, no more.
INSTANTIATE_TEST_SUITE_P(TypingRepeat, TypingRepeatTest,
                         ::testing::Values(RepeatCase{60, false, 2, 7}, RepeatCase{60, true, 2, 7},
                                           RepeatCase{120, false, 2, 7}, RepeatCase{120, true, 2, 7},
                                           RepeatCase{10, false, 1, 4}, RepeatCase{10, true, 1, 4}),
                         RepeatCaseName);

// A key pressed while another repeats: whether the first goes on repeating
// is the editor's rule. The key is held on "abcdefghij" with the cursor at
// its end, the second key pressed 5 frames later (before the first repeat),
// at 60 frames a second. A modifier pressed within the key's own frame,
// before the frame reads the keyboard, was not held as the key went down:
// the key types.
struct SecondKeyCase
{
    const char* what;
    Editor editor;
    // Held from before the key (SDL_SCANCODE_UNKNOWN for none).
    SDL_Scancode before;
    SDL_Scancode key;
    // Pressed while the key is held (SDL_SCANCODE_UNKNOWN for none).
    SDL_Scancode second;
    // Times the key acted half a second after its press.
    int actions;
    // The second key pressed within the key's own frame.
    bool sameFrame = false;
};

TEST(TypingRepeatKeyTest, AKeyPressedWhileAnotherRepeatsMovesTheRepeatOnlyByTheEditorsRules)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    constexpr SDL_Scancode none = SDL_SCANCODE_UNKNOWN;
    const SDL_Scancode back = SDL_SCANCODE_BACKSPACE;
    const SecondKeyCase cases[] = {
        {"console: Shift leaves Backspace repeating", Editor::Console, none, back, SDL_SCANCODE_LSHIFT, 7},
        {"console: Ctrl leaves Backspace repeating", Editor::Console, none, back, SDL_SCANCODE_RCTRL, 7},
        {"console: Alt leaves Backspace repeating", Editor::Console, none, back, SDL_SCANCODE_LALT, 7},
        {"field: Ctrl leaves Backspace repeating", Editor::Field, none, back, SDL_SCANCODE_LCTRL, 7},
        {"field: Shift with Ctrl held leaves Backspace repeating", Editor::Field, SDL_SCANCODE_LCTRL, back,
         SDL_SCANCODE_LSHIFT, 7},
        {"field: Shift takes the repeat from Backspace", Editor::Field, none, back, SDL_SCANCODE_RSHIFT, 1},
        {"field: a letter held with Ctrl types nothing, nor on its repeats", Editor::Field, SDL_SCANCODE_RCTRL,
         SDL_SCANCODE_K, none, 0},
        {"console: a letter, then Ctrl in its frame: typed", Editor::Console, none, SDL_SCANCODE_K, SDL_SCANCODE_LCTRL,
         1, true},
        {"console: a letter, then Alt in its frame: typed", Editor::Console, none, SDL_SCANCODE_K, SDL_SCANCODE_LALT,
         1, true},
        {"field: a letter, then Ctrl in its frame: typed, not repeated", Editor::Field, none, SDL_SCANCODE_K,
         SDL_SCANCODE_LCTRL, 1, true},
        {"field: a letter, then Alt in its frame: typed, not repeated", Editor::Field, none, SDL_SCANCODE_K,
         SDL_SCANCODE_LALT, 1, true},
    };
    const std::vector<std::string> lines = InEachEditor(
        "grisum-typing-second-key",
        [&](GameHarness& harness, Editor editor, NDefaultTextEntryMenu* field, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            for (const SecondKeyCase& c : cases)
            {
                if (c.editor != editor)
                    continue;
                Reset(game, field, editor);
                if (c.before != none)
                    Key(harness, c.before, true);
                harness.Frames(1, 60);
                // The press's frame, 5 frames, the second key's frame
                // and those up to half a second after the press.
                Key(harness, c.key, true, c.sameFrame ? "k" : nullptr);
                if (c.sameFrame)
                    Key(harness, c.second, true);
                harness.Frames(6, 60);
                if (c.second != none && !c.sameFrame)
                    Key(harness, c.second, true);
                harness.Frames(25, 60);
                report.push_back(std::string(c.what) + "=" +
                                 std::to_string(Actions(Read(game, field, editor), c.key)));
                for (const SDL_Scancode key : {c.before, c.key, c.second})
                    if (key != none)
                        Key(harness, key, false);
                harness.Frames(2, 60);
            }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "status"), "0");
    for (const SecondKeyCase& c : cases)
        EXPECT_EQ(Reported(lines, c.what), std::to_string(c.actions)) << c.what;
}
