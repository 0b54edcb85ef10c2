#pragma once
// NGameConsole: the drop-down developer console. A scroll-back of the last 24
// output lines, each kept whole and drawn broken into rows that fit the
// screen, a one-line editor of at most 64 characters, a 24-entry command
// history kept across runs, and Tab completion over the registered console
// words with a grey hint and a list of candidates. As a text receiver it
// takes typed text and its editing keys in the order they were typed, so a
// line run by Return holds what was typed before it and nothing after;
// every console message reaches it through NConsoleOutput.

#include "app/NConsoleCommandData.h"
#include "app/NConsoleOutput.h"
#include "app/NConsoleRowBreaker.h"
#include "app/TAZUTextInput.h"
#include "core/NString.h"
#include "core/NUserFile.h"
#include "core/NUtilVector.h"

#include <cstdint>
#include <string>

class NConsoleBackdrop;
class NConsoleCanvas;

class NGameConsole : public TAZUTextInput, public NConsoleOutputSink
{
public:
    // Lines kept, and also the most rows of them drawn.
    static constexpr int OutputLines = 24;
    static constexpr int HistoryEntries = 24;
    static constexpr int EntrySize = 65;
    // The input line's limit; longer typed, pasted or completed text is dropped.
    static constexpr int MaxInput = 64;
    static constexpr int InputSize = 257;
    // The bytes of output rows drawn in a frame, line feeds included: the
    // newest rows up to this leave the console font's per-frame copies room
    // for the input, the cursor, the hint and the candidates.
    static constexpr size_t OutputTextBudget = 2048;
    // The output rows, then the prompt and the input broken into rows.
    static constexpr size_t DisplayTextSize = OutputTextBudget + 2 * (MaxInput + 2) + 1;

    NGameConsole();
    ~NGameConsole() override;
    NGameConsole(const NGameConsole&) = delete;
    NGameConsole& operator=(const NGameConsole&) = delete;

    // The banner in the last four output lines: project, engine, legal notice
    // with the author, and one blank line.
    void Init();
    // Empties the output and writes the banner again.
    void ClearMemory();
    // Opens (receiver stack, backdrop, game paused) or closes; the input,
    // history and output stay.
    void Toggle();
    // The receiver-stack halves of Toggle alone.
    void Open();
    void Close();
    void Update();
    bool IsOpen() const { return open; }

    void EditText(const SDL_TextEditingEvent& event) override;
    // Inserts the bytes at the cursor up to the limit. The console key's own
    // character never gets here: the application keeps it back.
    void InputText(const SDL_TextInputEvent& event) override;
    // The editing keys: Backspace, Delete, the arrows (Up and Down browse the
    // history), Home, End, Return and keypad Enter (run the line), Tab
    // (completion), Ctrl+C (copy) and Ctrl+V (paste). Return, Home, End, Tab
    // and Ctrl+C act once a press, the others on every repeat too, and
    // their press makes them the input handler's repeat key.
    void InputKey(const SDL_KeyboardEvent& event) override;
    // Console messages arrive here once the console is the output sink.
    void Line(const char* line) override { ConsoleLog(line); }

    // Appends text, one whole output line per piece between line feeds; the
    // oldest lines fall out. Lines are broken into rows only to be drawn.
    void ConsoleLog(const char* text);

    // The hint and candidates for the line as edited since the last time.
    void RefreshAfterEdits();
    // The refresh, then the frame's drawing when the console font exists.
    void Draw();
    // The drawing of one frame after the refresh, on the given canvas: the
    // backdrop height, the output and input, the cursor, the hint and the
    // candidates with their usages. The text stands a line height in from
    // the left and right edges, broken into rows that fit between them; the
    // newest output rows are drawn, as many as the screen's height and the
    // font's per-frame room allow, up to OutputLines. Lines are broken again
    // only when the output, the input or the width has changed.
    void DrawLayout(NConsoleCanvas& canvas);

    // The history as an INI file in the unnamed section, non-empty entries
    // under MemoryLine00, MemoryLine01, ... oldest first. The file is
    // replaced atomically; false when it could not be written, and false
    // without writing for the file the last load kept unread. A file changed
    // on disk since the console read or wrote it stays, and the history is
    // kept beside it (NUserFile::Save).
    bool SaveMemory(const char* path);
    // Entries MemoryLine00 to MemoryLine23 into history entries 0 to 23, each
    // cut to 64 characters; missing keys leave their entries, and lines that
    // cannot be read are reported as damage. False when the file could not
    // be read: missing, or there but unreadable, which is reported and kept
    // from later saves (NUserFile).
    bool LoadMemory(const char* path);
    // The last load's file, and why it was kept unread, if it was.
    const NUserFile& GetMemoryFile() const { return memoryFile; }

    // The output, each non-empty line whole, trimmed and ended by CR LF,
    // oldest first. No system clipboard is attached, so copying stops there.
    void CopyConsoleOutputToClipboard();
    void BuildOutputText(NString& out) const;
    // With no clipboard attached the clipboard text is empty and nothing is
    // inserted. PasteText does the insertion for a given clipboard text: its
    // first line that is not blank, up to the input limit.
    void PasteConsoleInputFromClipboard();
    void PasteText(const char* clipboard);

    // Candidate order: the one used more recently in the history first, one
    // found there before one not, else the shorter name.
    static int SortPotentialMatches(const ConsoleCommandMatch* a, const ConsoleCommandMatch* b, void* console);

    // Whether the blinking cursor shows at that time (seconds on the global
    // timer): at once after every edit, then half of each π/4 s period.
    bool CursorShown(float now) const;

    // The texts of the last Draw: the display text (rows joined by line
    // feeds) and the measuring text (line feeds and the input's row up to
    // the cursor).
    const char* DisplayText() const;
    const char* SizingText() const;

    // The output lines, oldest first; an empty line is kept but not drawn.
    // Only the console writes them: the drawn rows hold offsets into them,
    // which its own writers mark as stale.
    const std::string (&Output() const)[OutputLines] { return output; }

    // ---- State -----------------------------------------------------------------
    bool open = false;
    char history[HistoryEntries][EntrySize] = {};
    char input[InputSize] = {};
    int cursor = 0;
    int length = 0;
    NUtilVector<ConsoleCommandMatch> matches;
    char typedText[EntrySize] = {};
    char hint[EntrySize] = {};
    char completion[EntrySize] = {};
    int matchIndex = 0;
    // Length of the typed word the candidates were made for.
    int matchWordLength = 0;
    char historyWords[HistoryEntries][EntrySize] = {};
    float lastInputTime = 0.0f;
    int historyPosition = -1;
    bool changed = false;
    // What the console asks of its backdrop; the backdrop object follows it.
    bool backdropVisible = false;
    float backdropHeight = 0.0f;
    NConsoleBackdrop* backdrop = nullptr;

private:
    std::string output[OutputLines];

    // Inserts one byte at the cursor while the line is below the limit.
    bool InsertByte(char c);
    void InsertText(const char* text);
    void SetInput(const char* text);
    void StampInput();
    void RunInputLine();
    void BrowseHistory(int step);
    // Tab: the typed word completed by the current candidate, the next one
    // offered for the next Tab.
    void Complete();
    void RefreshCandidates();
    void RefreshHistoryWords();
    void SetSuffixFrom(int candidate, char* out) const;
    // Where one row of the output lies: its line and its bytes in it.
    struct OutputRow
    {
        int line = 0;
        NConsoleRow row;
    };
    // The newest OutputLines rows of the output at that width, oldest first.
    void BreakOutput(const NConsoleCanvas& canvas, float width);
    // The prompt and the input at that width.
    void BreakInput(const NConsoleCanvas& canvas, float width);
    // Of the output rows kept, the newest that fit in at most that many rows
    // and in the budget.
    int ShownOutputRows(int room) const;
    void BuildDisplayTexts(int shownRows);
    // Hands visibility and height to the backdrop object.
    void PushBackdropState();

    // Token list reused by the history-word refresh.
    NUtilVector<char*> wordTokens;

    // The rows as last broken, and what they were broken for: the output's
    // count of changes, the input and the width.
    OutputRow outputRows[OutputLines];
    int outputRowCount = 0;
    uint32_t outputChanges = 0;
    uint32_t outputChangesBroken = 0;
    float outputWidth = -1.0f;
    char prompted[MaxInput + 3] = {};
    NConsoleRow inputRows[MaxInput + 2];
    int inputRowCount = 0;
    char inputBroken[InputSize] = {};
    float inputWidth = -1.0f;
    NUserFile memoryFile{"console history file"};
};
