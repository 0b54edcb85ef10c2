// The in-game console: typed text, the editing keys with their repeats, the
// history, Tab completion, the output, the history file, the layout of a
// drawn frame and its place in the frame loop, where keys and texts typed in
// one frame are taken in typing order. Keys are handed to the console as
// key events, or to the game's event handler as the system delivers them;
// time comes from a hand-stepped clock.

#include "app/NBaseGame.h"
#include "app/NConsoleCanvas.h"
#include "app/NGameConsole.h"
#include "app/NSteamworks.h"
#include "app/NSubroutineMgr.h"

#include "audio/NAudioMgr.h"
#include "content/NLocMgr.h"
#include "core/NFileIO.h"
#include "core/NText.h"
#include "core/NTickable.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"
#include "input/NInputHandler.h"
#include "render/NFont.h"

#include "support/AllocationCounter.h"
#include "support/ChildProcess.h"
#include "support/FakeClock.h"
#include "support/FakeInputBackend.h"
#include "support/RenderSingletons.h"
#include "support/TempUserFolder.h"
#include "support/TypedKeys.h"
#include "support/UnreadableFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The application with its event handler open to the tests.
class EventGame : public NBaseGame
{
public:
    using NBaseGame::HandleEvent;
};

class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NInputHandler::SetBackend(&keys);
        gTimer->SetClock(&clock);
        gTimer->init();
        NCore::Instance = game = MakeGame();
        game->RegisterConsoleCommands();
        console = &game->console;
        previousSink = NConsoleOutput::SetSink(console);
    }
    virtual NBaseGame* MakeGame() { return new EventGame(); }
    // An event of the pump, as the system delivers it (the fixture's own game).
    bool Hand(const SDL_Event& event) { return static_cast<EventGame*>(game)->HandleEvent(event); }
    void TearDown() override
    {
        NConsoleOutput::SetSink(previousSink);
        delete NCore::Instance;
        NCore::WantsToQuit = false;
        NControlConfig::DestroyInstance();
        NInputHandler::InputDeinit();
        NInputHandler::SetBackend(nullptr);
        NSubroutineMgr::DestroyInstance();
        NAudioMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        NStringMgr::DestroyInstance();
        NLocMgr::DestroyInstance();
        NSteamworks::DestroyInstance();
        gTimer->SetClock(nullptr);
        gTimer->init();
    }

    void Type(const char* text)
    {
        SDL_TextInputEvent event = {};
        event.type = SDL_TEXTINPUT;
        snprintf(event.text, sizeof event.text, "%s", text);
        console->InputText(event);
    }
    // One drawn frame's refresh after dt seconds.
    void Pass(float dt = 0.125f)
    {
        clock.AdvanceSeconds(dt);
        gTimer->update();
        console->RefreshAfterEdits();
    }
    // A press of the key (or its repeat) handed to the console, then a pass.
    void Press(SDL_Scancode key, uint16_t modifiers = 0, bool repeat = false)
    {
        console->InputKey(TypedKeys::Key(key, true, modifiers, repeat).key);
        Pass();
    }
    void Run(const char* line)
    {
        Type(line);
        Pass();
        Press(SDL_SCANCODE_RETURN);
    }
    std::string Input() const { return std::string(console->input); }
    std::vector<std::string> OutputLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : console->Output())
        {
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    FakeClock clock;
    FakeInputBackend keys;
    NBaseGame* game = nullptr;
    NGameConsole* console = nullptr;
    NConsoleOutputSink* previousSink = nullptr;
};

std::string Repeat(char c, size_t n)
{
    return std::string(n, c);
}
} // namespace

TEST_F(ConsoleTest, OpeningPausesAndTakesTheTypedText)
{
    console->Toggle();
    EXPECT_TRUE(console->IsOpen());
    EXPECT_TRUE(console->backdropVisible);
    EXPECT_TRUE(game->GamePaused());
    ASSERT_EQ(game->textReceivers.count, 1u);
    EXPECT_EQ(game->textReceivers[0], static_cast<TAZUTextInput*>(console));
    Type("a");
    Type("b");
    EXPECT_EQ(Input(), "ab") << "no text after opening is swallowed";

    console->Toggle();
    EXPECT_FALSE(console->IsOpen());
    EXPECT_FALSE(console->backdropVisible);
    EXPECT_FALSE(game->GamePaused());
    EXPECT_EQ(game->pauseCount, 0);
    EXPECT_EQ(game->textReceivers.count, 0u);
    // The line stays.
    console->Toggle();
    Type("c");
    EXPECT_EQ(Input(), "abc");
}

TEST_F(ConsoleTest, EditModeClosesTheConsoleAndEachToggleIsReportedInIt)
{
    console->Toggle();
    game->ToggleEditMode();
    EXPECT_FALSE(console->IsOpen());
    EXPECT_TRUE(game->editMode);
    EXPECT_EQ(game->textReceivers.count, 0u);
    EXPECT_EQ(game->pauseCount, 1) << "only edit mode holds the pause now";
    game->ToggleEditMode();
    const std::vector<std::string> lines = OutputLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"Edit mode enabled", "Edit mode disabled"}));
}

TEST_F(ConsoleTest, TheLineKeepsSixtyFourCharactersAndEditsAtTheCursor)
{
    Type(Repeat('a', 30).c_str());
    Type(Repeat('b', 30).c_str());
    Type("cccccccccc");
    EXPECT_EQ(Input(), Repeat('a', 30) + Repeat('b', 30) + "cccc");
    EXPECT_EQ(console->length, 64);
    EXPECT_EQ(console->cursor, 64);

    // Delete at the end and Backspace at the start do nothing.
    Press(SDL_SCANCODE_DELETE);
    EXPECT_EQ(console->length, 64);
    Press(SDL_SCANCODE_HOME);
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(console->length, 64);
    EXPECT_EQ(console->cursor, 0);

    // Editing in the middle of a short line.
    Press(SDL_SCANCODE_END);
    for (int i = 0; i < 64; ++i)
        Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(Input(), "");
    Type("abcd");
    Press(SDL_SCANCODE_HOME);
    Press(SDL_SCANCODE_DELETE);
    Press(SDL_SCANCODE_RIGHT);
    Type("X");
    Press(SDL_SCANCODE_END);
    Press(SDL_SCANCODE_LEFT);
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(Input(), "bXd");
    EXPECT_EQ(console->cursor, 2);
}

TEST_F(ConsoleTest, AHeldKeyActsOnEachRepeatOrOnlyOnItsPress)
{
    std::vector<TypedKeys::HeldKeyCase> cases = TypedKeys::HeldKeyCases();
    cases.push_back({"Return acts once a press", {{SDL_SCANCODE_RETURN, true}}, "abcdef", 6});
    for (const TypedKeys::HeldKeyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        console->input[0] = 0;
        console->cursor = console->length = 0;
        Type("abcdef");
        for (const TypedKeys::Stroke& stroke : c.strokes)
            Press(stroke.key, 0, stroke.repeat);
        EXPECT_EQ(Input(), c.text);
        EXPECT_EQ(console->cursor, c.cursor);
    }
    EXPECT_STREQ(console->history[23], "") << "a repeated Return ran the line";
}

TEST_F(ConsoleTest, ClearingTwiceKeepsExactlyTheFourBannerLines)
{
    game->console.Init();
    const std::vector<std::string> banner = OutputLines();
    ASSERT_EQ(banner.size(), 4u);
    EXPECT_EQ(banner[0], "DRUX Base Game 1.00.0000");
    EXPECT_EQ(banner[3], " ");
    Run("showname");
    Run("cls");
    Run("cls");
    EXPECT_EQ(OutputLines(), banner);
}

TEST_F(ConsoleTest, ACommandRunAgainInOtherLetterCaseMovesToTheNewestEntryAsTyped)
{
    Run("showname");
    Run("thread");
    Run("SHOWname");
    EXPECT_STREQ(console->history[23], "SHOWname");
    EXPECT_STREQ(console->history[22], "thread");
    EXPECT_STREQ(console->history[21], "");
    EXPECT_EQ(Input(), "");
    EXPECT_EQ(console->historyPosition, -1);
}

TEST_F(ConsoleTest, TheTwentyFifthCommandDropsTheOldest)
{
    for (int i = 1; i <= 25; ++i)
        Run(Text("c%02d", i));
    EXPECT_STREQ(console->history[0], "c02");
    EXPECT_STREQ(console->history[23], "c25");
    // Enter on an empty line stores nothing.
    Press(SDL_SCANCODE_RETURN);
    EXPECT_STREQ(console->history[23], "c25");
}

TEST_F(ConsoleTest, UpAndDownBrowseTheHistory)
{
    Type("abc");
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(Input(), "") << "Up on an empty history";

    Run("first");
    Run("second");
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(Input(), "second");
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(Input(), "first");
    Press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Input(), "second");
    // Older than the oldest wraps round to the newest.
    Press(SDL_SCANCODE_UP);
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(Input(), "second");
    EXPECT_EQ(console->cursor, 6);
}

TEST_F(ConsoleTest, TabInsertsReplacesAndWrapsThroughTheCandidates)
{
    Type("se");
    Pass();
    EXPECT_STREQ(console->hint, "t") << "the shortest candidate leads without history";
    ASSERT_EQ(console->matches.count, 3u);
    const char* const cycle[] = {"set", "setres", "setlanguage", "set"};
    for (const char* expected : cycle)
    {
        Press(SDL_SCANCODE_TAB);
        EXPECT_EQ(Input(), expected);
        EXPECT_STREQ(console->hint, "");
    }
    // An edit ends the cycle and lists anew.
    Type(" ");
    Pass();
    ASSERT_EQ(console->matches.count, 1u);
    EXPECT_STREQ(NameText(console->matches[0].usage), "[section] variable value");
}

TEST_F(ConsoleTest, CandidatesFromTheHistoryComeFirstTheNewestLeading)
{
    struct Case
    {
        std::vector<const char*> history;
        std::vector<const char*> order;
    };
    const Case cases[] = {
        {{}, {"set", "setres", "setlanguage"}},
        {{"setlanguage"}, {"setlanguage", "set", "setres"}},
        {{"setres 640x480", "setlanguage"}, {"setlanguage", "setres", "set"}},
        {{"setlanguage", "SETRES 1x1"}, {"setres", "setlanguage", "set"}},
    };
    for (const Case& c : cases)
    {
        memset(console->history, 0, sizeof console->history);
        for (size_t i = 0; i < c.history.size(); ++i)
            snprintf(console->history[24 - c.history.size() + i], NGameConsole::EntrySize, "%s", c.history[i]);
        console->input[0] = 0;
        console->cursor = console->length = 0;
        Type("se");
        Pass();
        std::vector<std::string> order;
        for (const ConsoleCommandMatch& match : console->matches)
            order.emplace_back(NameText(match.name));
        EXPECT_EQ(order, std::vector<std::string>(c.order.begin(), c.order.end()))
            << (c.history.empty() ? "no history" : c.history.back());
    }
}

// A line is kept whole however long it is: it is broken only where it is
// drawn, so a copy of the output and anyone reading the lines get it whole.
TEST_F(ConsoleTest, LoggedTextBecomesOneWholeLinePerLineFeed)
{
    console->ConsoleLog("one\ntwo\nthree");
    const std::vector<std::string> lines = OutputLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    const std::string message = "long " + Repeat('z', 5000) + " and its tail";
    console->ConsoleLog(message.c_str());
    EXPECT_EQ(console->Output()[23], message);
    NString copied;
    console->BuildOutputText(copied);
    EXPECT_EQ(std::string(copied.c_str()), "one\r\ntwo\r\nthree\r\n" + message + "\r\n");
    for (int i = 0; i < 30; ++i)
        console->ConsoleLog("filler");
    EXPECT_EQ(OutputLines().size(), 24u) << "the oldest lines fall out";
}

TEST_F(ConsoleTest, CopyBuildsTrimmedLinesAndPasteTakesTheFirstLineThatIsNotBlank)
{
    console->ConsoleLog("  alpha  ");
    console->ConsoleLog("beta\t");
    NString text;
    console->BuildOutputText(text);
    EXPECT_STREQ(text.c_str(), "alpha\r\nbeta\r\n");

    Type("x");
    console->PasteText("\n   \n  set ShowFPS 1\nsecond");
    EXPECT_EQ(Input(), "x  set ShowFPS 1");
    console->PasteText(Repeat('p', 80).c_str());
    EXPECT_EQ(console->length, 64);
    // No clipboard is attached: Ctrl+V inserts nothing.
    Press(SDL_SCANCODE_V, KMOD_LCTRL);
    EXPECT_EQ(console->length, 64);
}

TEST_F(ConsoleTest, TheHistoryFileKeepsTheOrderAndClosesTheGaps)
{
    TempUserFolder folder("grisum-console");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("ConsoleMemory.txt");
    snprintf(console->history[0], NGameConsole::EntrySize, "%s", "set ShowFPS 1");
    snprintf(console->history[5], NGameConsole::EntrySize, "%s", "show a:b=c;d");
    snprintf(console->history[9], NGameConsole::EntrySize, "%s", "quit");
    ASSERT_TRUE(console->SaveMemory(path.c_str()));

    NGameConsole loaded;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loaded.LoadMemory(path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a saved history reads back whole";
    EXPECT_FALSE(std::filesystem::exists(path + ".refused"));
    EXPECT_STREQ(loaded.history[0], "set ShowFPS 1");
    EXPECT_STREQ(loaded.history[1], "show a:b=c;d");
    EXPECT_STREQ(loaded.history[2], "quit");
    for (int i = 3; i < NGameConsole::HistoryEntries; ++i)
        EXPECT_STREQ(loaded.history[i], "") << i;
}

TEST_F(ConsoleTest, AHostileHistoryFileIsCutAndItsGapsStay)
{
    TempUserFolder folder("grisum-console");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("ConsoleMemory.txt");
    std::ofstream(path, std::ios::binary) << "MemoryLine00: " << Repeat('L', 80) << "\r\n"
                                          << "MemoryLine03 = a:b=c;d\r\n"
                                          << "MemoryLine07: ;semicolon first\r\n"
                                          << "MemoryLine24: beyond the last entry\r\n"
                                          << "MemoryLine1: not a key of the file\r\n"
                                          << "[Other]\r\nMemoryLine05: another section\r\n";
    const std::string original = ReadAll(path);
    NGameConsole loaded;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loaded.LoadMemory(path.c_str()));
    const std::string said = testing::internal::GetCapturedStderr();
    // The shutdown's save replaces the file: what it dropped is kept beside it
    // first, and the report names it for the console.
    EXPECT_EQ(ReadAll(path + ".refused"), original);
    EXPECT_NE(said.find("3 entries name no history line, the first being \"MemoryLine24\""), std::string::npos)
        << said;
    EXPECT_EQ(said, std::string(loaded.GetMemoryFile().GetProblem().c_str()) + "\n");
    EXPECT_EQ(std::string(loaded.history[0]), Repeat('L', 64));
    EXPECT_STREQ(loaded.history[3], "a:b=c;d");
    EXPECT_STREQ(loaded.history[7], ";semicolon first");
    for (int i : {1, 2, 4, 5, 6, 8, 23})
        EXPECT_STREQ(loaded.history[i], "") << i;

    NGameConsole missing;
    EXPECT_FALSE(missing.LoadMemory(folder.Path("none.txt").c_str()));
    EXPECT_STREQ(missing.history[0], "");
}

// A start and a shutdown of the console leave a history file that is there
// but cannot be read exactly as it was: the history starts empty, the reason
// is reported, and the shutdown's save does not empty it.
TEST_F(ConsoleTest, AHistoryFileThatCannotBeReadIsKeptAsItIs)
{
    TempUserFolder folder("grisum-console");
    ASSERT_TRUE(folder.IsValid());
    const std::string before = "MemoryLine00: show FOV\r\n";
    for (const UnreadableShape& shape : kUnreadableShapes)
    {
        SCOPED_TRACE(shape.name);
        const std::string path = folder.Path(shape.folder ? "Folder.txt" : "ConsoleMemory.txt");
        ASSERT_TRUE(PlaceUnreadable(path, shape, before));
        int status = -1;
        const std::vector<std::string> lines = InUnprivilegedChild(
            folder.Root(),
            [&](std::vector<std::string>& report) {
                NGameConsole loaded;
                testing::internal::CaptureStderr();
                report.push_back(std::string("loaded=") + (loaded.LoadMemory(path.c_str()) ? "yes" : "no"));
                report.push_back(std::string("history=") + loaded.history[0]);
                snprintf(loaded.history[0], NGameConsole::EntrySize, "%s", "quit");
                report.push_back(std::string("saved=") + (loaded.SaveMemory(path.c_str()) ? "yes" : "no"));
                report.push_back("said=" + OnOneLine(testing::internal::GetCapturedStderr()));
                const std::string other = folder.Path("Other.txt");
                report.push_back(std::string("other=") + (loaded.SaveMemory(other.c_str()) ? "yes" : "no"));
            },
            status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(Reported(lines, "unprivileged"), "yes");
        EXPECT_EQ(Reported(lines, "loaded"), "no");
        EXPECT_EQ(Reported(lines, "history"), "");
        EXPECT_EQ(Reported(lines, "saved"), "no");
        EXPECT_EQ(Reported(lines, "other"), "yes") << "another file is saved as ever";
        EXPECT_EQ(ChangesSincePlaced(path, shape, before), "");
        const std::string said = Reported(lines, "said");
        EXPECT_NE(said.find("console history file \"" + path + "\" cannot be read"), std::string::npos) << said;
        EXPECT_EQ(said.find("\\n"), said.size() - 2) << "one line: " << said;
    }
}

TEST_F(ConsoleTest, ADamagedHistoryFileIsReportedAndWhatCanBeReadIsLoaded)
{
    TempUserFolder folder("grisum-console");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("ConsoleMemory.txt");
    ASSERT_TRUE(WriteAll(path, std::string("MemoryLine00: quit\r\nshow FOV\r\n\0\0MemoryLine01: cls\r\n", 51)));
    NGameConsole loaded;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(loaded.LoadMemory(path.c_str()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(loaded.history[0], "quit");
    EXPECT_STREQ(loaded.history[1], "");
    EXPECT_NE(said.find("console history file \"" + path + "\" is damaged (line 2 is not a setting, a section or "
                        "a comment; a zero byte on line 3 ends what can be read)"),
              std::string::npos)
        << said;
}

namespace
{
// Records what a frame would draw; each text is 8 pixels a byte, lines 10
// high, on a screen of a given size.
class RecordingCanvas final : public NConsoleCanvas
{
public:
    RecordingCanvas(float width = 800.0f, float height = 600.0f) : width(width), height(height) {}
    struct Drawn
    {
        float x;
        float y;
        std::string text;
        int grey;
        bool shadowed;
    };
    float LineHeight() const override { return 10.0f; }
    void Measure(const char* text, float& width, float& height) const override
    {
        std::string last;
        int lines = 1;
        for (const char* p = text; *p != 0; ++p)
        {
            if (*p == '\n')
            {
                ++lines;
                last.clear();
            }
            else
                last += *p;
        }
        width = 8.0f * static_cast<float>(last.size());
        height = 10.0f * static_cast<float>(lines);
    }
    float MeasureWidth(const char*, size_t length) const override { return 8.0f * static_cast<float>(length); }
    float ScreenWidth() const override { return width; }
    float ScreenHeight() const override { return height; }
    void DrawText(float x, float y, const char* text, const NColor8& colour) override
    {
        drawn.push_back({x, y, text, colour.r, false});
    }
    void DrawShadowedText(float x, float y, const char* text, const NColor8& colour) override
    {
        drawn.push_back({x, y, text, colour.r, true});
    }
    std::vector<Drawn> drawn;

private:
    float width;
    float height;
};
} // namespace

TEST_F(ConsoleTest, AFrameDrawsTheTextTheCursorTheHintAndTheCandidates)
{
    console->ConsoleLog("first");
    console->ConsoleLog("second");
    Type("se");
    Press(SDL_SCANCODE_LEFT);
    RecordingCanvas canvas;
    console->DrawLayout(canvas);

    // Two output lines: the backdrop covers 3 + 2 lines.
    EXPECT_FLOAT_EQ(console->backdropHeight, 50.0f);
    EXPECT_STREQ(console->DisplayText(), "first\nsecond\n> se");
    EXPECT_STREQ(console->SizingText(), "\n\n> s");
    ASSERT_EQ(canvas.drawn.size(), 3u + 2u * 3u);
    EXPECT_EQ(canvas.drawn[0].text, "first\nsecond\n> se");
    EXPECT_FLOAT_EQ(canvas.drawn[0].x, 10.0f);
    EXPECT_FLOAT_EQ(canvas.drawn[0].y, 10.0f);
    // The cursor after "> s" on the third line, shown right after the edit.
    EXPECT_EQ(canvas.drawn[1].text, "_");
    EXPECT_FLOAT_EQ(canvas.drawn[1].x, 10.0f + 24.0f);
    EXPECT_FLOAT_EQ(canvas.drawn[1].y, 30.0f);
    EXPECT_EQ(canvas.drawn[2].text, "t");
    EXPECT_EQ(canvas.drawn[2].grey, 128);
    // Candidates from row n + 1 = 6: name in light grey, usage after it.
    EXPECT_EQ(canvas.drawn[3].text, "set");
    EXPECT_FLOAT_EQ(canvas.drawn[3].y, 60.0f);
    EXPECT_EQ(canvas.drawn[3].grey, 192);
    EXPECT_TRUE(canvas.drawn[3].shadowed);
    EXPECT_EQ(canvas.drawn[4].text, "[section] variable value");
    EXPECT_FLOAT_EQ(canvas.drawn[4].x, 10.0f + 32.0f);
    EXPECT_EQ(canvas.drawn[7].text, "setlanguage");
    EXPECT_FLOAT_EQ(canvas.drawn[7].y, 80.0f);

    // Without a console font the key pass still runs and nothing is drawn.
    console->backdropHeight = 1.0f;
    Type("t");
    console->Draw();
    EXPECT_EQ(Input(), "ste") << "typed at the cursor, one left of the end";
    EXPECT_FLOAT_EQ(console->backdropHeight, 1.0f);
}

// On a narrow screen the output and the typed line are drawn in rows that fit
// between the margins, the backdrop counts every row, and the cursor stands
// on the row it is in.
TEST_F(ConsoleTest, ANarrowScreenDrawsRowsThatFitAndTheBackdropCountsThem)
{
    // 200 pixels less a line height each side: 22 bytes a row.
    RecordingCanvas canvas(200.0f, 600.0f);
    console->ConsoleLog("alpha beta gamma delta epsilon");
    Type(Repeat('x', 30).c_str());
    console->DrawLayout(canvas);
    EXPECT_STREQ(console->DisplayText(),
                 ("alpha beta gamma delta\nepsilon\n> " + Repeat('x', 20) + "\n" + Repeat('x', 10)).c_str());
    EXPECT_FLOAT_EQ(console->backdropHeight, 10.0f * (2 + 2 + 2));
    ASSERT_GE(canvas.drawn.size(), 2u);
    EXPECT_EQ(canvas.drawn[1].text, "_");
    EXPECT_FLOAT_EQ(canvas.drawn[1].x, 10.0f + 80.0f) << "after the ten on the last row";
    EXPECT_FLOAT_EQ(canvas.drawn[1].y, 40.0f);

    Press(SDL_SCANCODE_HOME);
    canvas.drawn.clear();
    console->DrawLayout(canvas);
    EXPECT_STREQ(console->SizingText(), "\n\n> ");
    EXPECT_FLOAT_EQ(canvas.drawn[1].y, 30.0f);

    // The same text at a width where everything fits is drawn as stored.
    RecordingCanvas wide(800.0f, 600.0f);
    console->DrawLayout(wide);
    EXPECT_STREQ(console->DisplayText(), ("alpha beta gamma delta epsilon\n> " + Repeat('x', 30)).c_str());
    EXPECT_FLOAT_EQ(console->backdropHeight, 10.0f * (2 + 1 + 1));
}

// A screen too short for the scroll-back shows its newest rows and keeps the
// backdrop and the input on the screen.
TEST_F(ConsoleTest, AShortScreenShowsTheNewestRows)
{
    for (const char* line : {"one", "two", "three", "four", "five"})
        console->ConsoleLog(line);
    RecordingCanvas canvas(800.0f, 65.0f);
    console->DrawLayout(canvas);
    EXPECT_STREQ(console->DisplayText(), "three\nfour\nfive\n> ");
    EXPECT_FLOAT_EQ(console->backdropHeight, 60.0f);
}

namespace
{
// The console font with the game's real glyph table; it keeps each quad it
// lays out with the character it shows.
class GlyphRecordingFont final : public NFont
{
public:
    struct Glyph
    {
        float left, right, top, bottom;
        char character;
    };

    bool Load()
    {
        std::ifstream in(std::string(GRISUM_CONTENT_DIR) + "/Font_Tahoma_8_256.uv", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return !bytes.empty() && LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    void DrawBatch(NRenderer*, int quadCount) override
    {
        const float* const p = batch.Positions();
        const float* const t = batch.TexCoords0();
        for (int q = 0; q < quadCount; ++q)
        {
            const int v = q * 4;
            Glyph glyph{p[v * 3], p[(v + 1) * 3], -p[v * 3 + 1], -p[(v + 2) * 3 + 1], '?'};
            for (int code = 1; code < 256; ++code)
            {
                const NFontMapping* const mapping = FindGlyph(static_cast<uint32_t>(code));
                if (mapping != nullptr && mapping->left == t[v * 2] && mapping->top == t[v * 2 + 1])
                    glyph.character = static_cast<char>(code);
            }
            glyphs.push_back(glyph);
        }
    }

    std::vector<Glyph> glyphs;
};

class FontedGame final : public NBaseGame
{
public:
    NFont* GetDefaultConsoleFont() override { return font; }
    NFont* font = nullptr;
};

class ConsolePictureTest : public ConsoleTest
{
protected:
    NBaseGame* MakeGame() override
    {
        fonted = new FontedGame();
        fonted->font = &font;
        return fonted;
    }
    void TearDown() override
    {
        ConsoleTest::TearDown();
        RenderSingletons::DestroyAll();
    }

    GlyphRecordingFont font;
    FontedGame* fonted = nullptr;
};

std::string WithoutSpaces(const std::string& text)
{
    std::string kept;
    for (const char c : text)
    {
        if (c != ' ')
            kept += c;
    }
    return kept;
}
} // namespace

// The save line a refused save with every copy name taken writes, in every
// window the video menu offers at its smallest and most common, upright and
// turned, with a per-user folder of an ordinary name and of a 200-character
// one: every glyph lies inside the picture and every character is drawn.
TEST_F(ConsolePictureTest, TheSaveLineIsDrawnWhollyInsideTheScreen)
{
    ASSERT_TRUE(font.Load());
    const struct
    {
        int width, height, tate;
    } screens[] = {{800, 600, 0}, {640, 480, 0}, {1280, 720, 0}, {800, 600, 1}, {640, 480, 1}, {640, 480, 3}};
    for (const std::string& folder : {std::string("player"), Repeat('q', 200)})
    {
        const std::string user = "/home/" + folder + "/.local/share/Grisum Team/Grisum";
        const std::string path = user + "/Saves/Autosave.gsg";
        const std::string line = "The game was not saved: the saved game \"" + path +
                                 "\" is refused (it was written by a later version of the game) and no copy of it "
                                 "could be kept (\"" + path + ".refused\" to \"" + path +
                                 ".refused.20\" are all taken); it is left as it is, and nothing is saved over it "
                                 "while no copy of it can be kept.";
        console->ConsoleLog(line.c_str());
        for (const auto& screen : screens)
        {
            SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " turned " +
                         std::to_string(screen.tate) + ", folder of " + std::to_string(folder.size()));
            game->Fullscreen = false;
            game->WidthWindowed = screen.width;
            game->HeightWindowed = screen.height;
            game->Tate = screen.tate;
            game->SetCurrentScreenRes();
            const float width = static_cast<float>(game->GetGameWidth());
            const float height = static_cast<float>(game->GetGameHeight());
            ASSERT_EQ(width, static_cast<float>(screen.tate % 2 != 0 ? screen.height : screen.width));

            font.glyphs.clear();
            console->Draw();
            font.RenderWith(nullptr, nullptr);
            std::string drawn;
            int outside = 0;
            float lowest = 0.0f;
            for (const GlyphRecordingFont::Glyph& glyph : font.glyphs)
            {
                drawn += glyph.character;
                if (glyph.left < 0.0f || glyph.right > width || glyph.top < 0.0f || glyph.bottom > height)
                    ++outside;
                lowest = std::max(lowest, glyph.bottom);
            }
            EXPECT_EQ(outside, 0) << drawn;
            EXPECT_NE(WithoutSpaces(drawn).find(WithoutSpaces(line)), std::string::npos) << drawn;
            EXPECT_GE(console->backdropHeight, lowest) << "the backdrop lies under every row";
        }
    }
}

namespace
{
// Measures like the recording canvas and keeps nothing.
class SilentCanvas final : public NConsoleCanvas
{
public:
    float LineHeight() const override { return 10.0f; }
    void Measure(const char* text, float& width, float& height) const override
    {
        width = static_cast<float>(strlen(text));
        height = 10.0f;
    }
    float MeasureWidth(const char*, size_t length) const override { return static_cast<float>(length); }
    float ScreenWidth() const override { return 200.0f; }
    float ScreenHeight() const override { return 600.0f; }
    void DrawText(float, float, const char*, const NColor8&) override { ++draws; }
    void DrawShadowedText(float, float, const char*, const NColor8&) override { ++draws; }
    int draws = 0;
};
} // namespace

TEST_F(ConsoleTest, OpenConsoleFramesWithoutEditsAllocateNothing)
{
    console->ConsoleLog(("a line broken over rows " + Repeat('w', 300) + " and the rest").c_str());
    console->Toggle();
    Type("se");
    Pass();
    SilentCanvas canvas;
    console->DrawLayout(canvas);
    // A held key that edits nothing, and the cursor moving.
    uint64_t allocations = 0;
    {
        AllocationCounter counter;
        for (int frame = 0; frame < 10; ++frame)
        {
            Press(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, frame > 0);
            console->Draw();
            console->DrawLayout(canvas);
        }
        Press(SDL_SCANCODE_LEFT);
        console->DrawLayout(canvas);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(canvas.draws, 12 * (3 + 2 * 3));
}

// The frame's typing keeps its storage: once it has held a frame's keys and
// texts, frames of as much typing allocate nothing on their way in.
TEST_F(ConsoleTest, FramesOfTypingAllocateNothingOnceTheirStorageIsThere)
{
    console->Toggle();
    // Typed and taken back within the frame: "abc", Left, Backspace, Right,
    // Delete at the end, and two Backspaces.
    const std::vector<SDL_Event> frame = TypedKeys::Typing("abc<\b>\x7f\b\b");
    const auto type = [&] {
        for (const SDL_Event& event : frame)
            Hand(event);
        game->DispatchCachedSDLEvents();
    };
    type();
    EXPECT_EQ(Input(), "");
    uint64_t allocations = 0;
    {
        AllocationCounter counter;
        for (int i = 0; i < 10; ++i)
            type();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(Input(), "");
}

TEST_F(ConsoleTest, TheCursorBlinksWithAPeriodOfAQuarterPi)
{
    const float t = console->lastInputTime;
    struct Case
    {
        float after;
        bool shown;
    };
    const Case cases[] = {{0.0f, true}, {0.1f, true}, {0.25f, false}, {0.5f, false}, {0.6f, true}, {0.785f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(console->CursorShown(t + c.after), c.shown) << c.after;
}

TEST_F(ConsoleTest, TheConsoleControlOpensAndClosesItInTheFrameLoop)
{
    NEngineControls::CreateControls();
    NEngineControls::SetUpDefaultControlBindings();
    game->startupThrottlingDone = true;
    const SDL_Scancode grave = SDL_SCANCODE_GRAVE;
    keys.keys[grave] = 1;
    clock.AdvanceSeconds(0.02);
    game->RunFrame();
    EXPECT_TRUE(console->IsOpen());
    EXPECT_TRUE(game->GamePaused());
    keys.keys[grave] = 0;
    Hand(TypedKeys::Text("a"));
    clock.AdvanceSeconds(0.02);
    game->RunFrame();
    EXPECT_TRUE(console->IsOpen());
    EXPECT_EQ(Input(), "a");

    // While a binding is captured the key does not close it; Pause does.
    game->bindingCapture = true;
    keys.keys[grave] = 1;
    clock.AdvanceSeconds(0.02);
    game->RunFrame();
    EXPECT_TRUE(console->IsOpen());
    keys.keys[grave] = 0;
    game->bindingCapture = false;
    keys.keys[SDL_SCANCODE_ESCAPE] = 1;
    clock.AdvanceSeconds(0.02);
    game->RunFrame();
    EXPECT_FALSE(console->IsOpen());
    EXPECT_FALSE(game->GamePaused());
}

// Keys and texts typed within one frame, handed to the game's event handler
// as the system delivers them, are taken in the order they were typed: a
// line run by Return holds the letters typed before it and none after.
TEST_F(ConsoleTest, KeysAndTextsTypedInOneFrameAreTakenInTypingOrder)
{
    NEngineControls::CreateControls();
    NEngineControls::SetUpDefaultControlBindings();
    game->startupThrottlingDone = true;
    struct Case
    {
        const char* what;
        std::vector<const char*> frames; // the keys typed in each frame
        std::vector<std::string> run;
        std::string input;
        int cursor;
    };
    const Case cases[] = {
        {"two lines and the start of a third", {"zork1\nzork2\nzo"}, {"zork1", "zork2"}, "zo", 2},
        {"a line ended in the frame after its first letters", {"whi", "ch6\nwhich7"}, {"which6"}, "which7", 6},
        {"the editing keys between letters", {"abc<<\x7fx$\by^z>"}, {}, "zaxy", 2},
        {"Tab completes the letters typed before it", {"se\t 1"}, {}, "set 1", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        memset(console->history, 0, sizeof console->history);
        console->input[0] = 0;
        console->cursor = console->length = 0;
        console->Toggle();
        for (const char* frame : c.frames)
        {
            for (const SDL_Event& event : TypedKeys::Typing(frame))
                EXPECT_TRUE(Hand(event));
            clock.AdvanceSeconds(0.02);
            game->RunFrame();
        }
        clock.AdvanceSeconds(0.02);
        game->RunFrame();
        std::vector<std::string> run;
        for (const char* line : console->history)
        {
            if (line[0] != 0)
                run.emplace_back(line);
        }
        EXPECT_EQ(run, c.run);
        EXPECT_EQ(Input(), c.input);
        EXPECT_EQ(console->cursor, c.cursor);
        ASSERT_TRUE(console->IsOpen());
        console->Toggle();
    }
}
