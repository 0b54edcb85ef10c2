/*
 * Keeps the console's output as a fixed ring of lines, the typed input line with its cursor, a
 * command history, and the autocompletion candidates. Key and text events edit the input and set
 * changed; the next Tab or draw then calls RefreshAfterEdits, which fetches candidates from the
 * game and sorts them by recent use in history, then by length. Enter moves the line into history
 * and hands a copy to the game to run. Each draw breaks output and input into rows for the canvas
 * width, keeps the newest output rows that fit, and fills two static buffers: one drawn, one
 * measured to place the cursor and hint. SaveMemory and LoadMemory keep the history as
 * MemoryLineNN keys in a user file.
 */
#include "app/NGameConsole.h"

#include "app/NBaseGame.h"
#include "app/NConsoleCanvas.h"
#include "app/NConsoleFontCanvas.h"
#include "content/NINIFile.h"
#include "content/NINIFileParser.h"
#include "core/NQuickSort.h"
#include "core/NText.h"
#include "core/NTimer.h"
#include "input/NInputHandler.h"
#include "render/NConsoleBackdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
// Drawing formats into these two buffers every frame.
char DisplayBuffer[NGameConsole::DisplayTextSize];
char SizingBuffer[NGameConsole::DisplayTextSize];

// The text of a name; the null name (a word without usage) reads empty.
const char* NameOrEmpty(const NHashedString& name)
{
    if (name == gNullStr)
        return "";
    const char* const text = name.getString();
    return text != nullptr ? text : "";
}

float Now()
{
    // Without a timer every stamp reads 0, so the cursor blink stays at its first phase.
    return gTimer != nullptr ? gTimer->getAbsoluteTime() : 0.0f;
}

// The keys that act again while held: the editing keys that move or delete
// one step, and the paste shortcut.
bool RepeatsHere(SDL_Scancode key, bool ctrl)
{
    switch (key)
    {
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT: return true;
    case SDL_SCANCODE_V: return ctrl;
    default: return false;
    }
}

// Copies text into a fixed buffer, cut to fit.
template <size_t N>
void CopyCut(char (&out)[N], const char* text)
{
    // snprintf always terminates within N bytes; a null text copies as empty.
    snprintf(out, N, "%s", text != nullptr ? text : "");
}

void CopyCut(char* out, size_t size, const char* text, size_t limit)
{
    // Reads at most limit bytes and keeps one byte for the terminator, so size must be above 0:
    // size 8 with a 20-byte text copies 7 bytes.
    size_t n = strnlen(text, limit);
    if (n >= size)
        n = size - 1;
    memcpy(out, text, n);
    out[n] = 0;
}

// Calls take(start, length) for each piece of text between line feeds, in
// order, while it answers true.
template <class Take>
void ForEachLine(const char* text, const Take& take)
{
    // Each piece is passed, empty ones included: "a\nb" gives ("a",1) then ("b",1), and "a\n"
    // gives ("a",1) then ("",0).
    if (text == nullptr)
        return;
    const char* start = text;
    for (const char* p = text;; ++p)
    {
        if (*p != '\n' && *p != 0)
            continue;
        if (!take(start, static_cast<size_t>(p - start)) || *p == 0)
            return;
        start = p + 1;
    }
}

} // namespace

NGameConsole::NGameConsole()
{
    matches.setMinCapacity(8);
    matches.setFixed(true);
    wordTokens.setMinCapacity(8);
    wordTokens.setFixed(true);
}

NGameConsole::~NGameConsole()
{
    matches.free();
    wordTokens.free();
}

void NGameConsole::Init()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr)
        return;
    // The banner fills the fixed slots 20 to 23 and leaves earlier slots as they are; later
    // ConsoleLog calls rotate it up.
    output[20] = Text("%s %s", game->GetProjectName(), game->GetProjectVersion());
    output[21] = Text("%s %s", game->GetEngineName(), game->GetEngineVersion());
    output[22] = Text("%s %s", game->GetCopyright(), game->GetAuthorName());
    output[23] = " ";
    // Bumping outputChanges makes the next draw break the output into rows again.
    ++outputChanges;
}

void NGameConsole::ClearMemory()
{
    for (std::string& line : output)
        line.clear();
    ++outputChanges;
    // Init runs after the clear, so the banner survives a clear.
    Init();
}

void NGameConsole::Open()
{
    // History browsing restarts only when the input is empty; a half-typed line keeps its place.
    if (length == 0)
        historyPosition = -1;
    lastInputTime = Now();
    // Registering the console with the game lets it receive text and key events; Close removes it.
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->AddTAZUTextInterface(this);
}

void NGameConsole::Close()
{
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->RemoveTAZUTextInterface(this);
}

void NGameConsole::Toggle()
{
    // Opening shows the backdrop and pauses the game; closing hides the backdrop and resumes the
    // game. PushBackdropState passes each change on at once.
    open = !open;
    NBaseGame* const game = NBaseGame::GetInstance();
    if (open)
    {
        Open();
        backdropVisible = true;
        PushBackdropState();
        if (game != nullptr)
            game->PauseGame(true);
        return;
    }
    Close();
    backdropVisible = false;
    PushBackdropState();
    if (game != nullptr)
        game->PauseGame(false);
}

void NGameConsole::Update() {}

void NGameConsole::EditText(const SDL_TextEditingEvent&) {}

void NGameConsole::InputText(const SDL_TextInputEvent& event)
{
    // The loop is bounded by the event's array as well as its terminator, and each byte, including
    // those of a multi-byte character, is inserted on its own.
    for (size_t i = 0; i < sizeof event.text && event.text[i] != 0; ++i)
    {
        if (InsertByte(event.text[i]))
            changed = true;
    }
}

bool NGameConsole::InsertByte(char c)
{
    // A full line refuses the byte and answers false, so callers leave changed alone.
    if (length >= MaxInput)
        return false;
    // Moves the tail together with its terminator one place right: "ab" with cursor 1 and 'x'
    // becomes "axb" with cursor 2.
    memmove(input + cursor + 1, input + cursor, static_cast<size_t>(length - cursor) + 1);
    input[cursor] = c;
    ++cursor;
    ++length;
    StampInput();
    return true;
}

void NGameConsole::InsertText(const char* text)
{
    for (const char* p = text; *p != 0; ++p)
    {
        if (InsertByte(*p))
            changed = true;
    }
}

void NGameConsole::SetInput(const char* text)
{
    // The cursor moves to the end of the new text.
    CopyCut(input, InputSize, text, MaxInput);
    length = static_cast<int>(strlen(input));
    cursor = length;
}

void NGameConsole::StampInput()
{
    lastInputTime = Now();
}

void NGameConsole::ConsoleLog(const char* text)
{
    // The oldest line's storage is reused for the newest.
    ForEachLine(text, [this](const char* start, size_t length) {
        // Each line shifts every stored line one place toward the front, dropping the oldest, and
        // is written into the last slot; a text ending in '\n' therefore adds an empty line as
        // well.
        std::rotate(std::begin(output), std::begin(output) + 1, std::end(output));
        output[OutputLines - 1].assign(start, length);
        return true;
    });
    ++outputChanges;
}

// ---- The key pass -------------------------------------------------------------------

void NGameConsole::RunInputLine()
{
    // A repeated command moves to the newest place; the oldest entry falls
    // out only when no entry is free.
    int removed = 0;
    int firstEmpty = -1;
    int same = -1;
    for (int i = 0; i < HistoryEntries; ++i)
    {
        if (same < 0 && CompareIgnoringCase(history[i], input) == 0)
            same = i;
        if (firstEmpty < 0 && history[i][0] == 0)
            firstEmpty = i;
    }
    // The slot chosen is the repeated entry, else the first empty one, else the oldest at 0. Every
    // later entry shifts down one, and the line goes last. With history [a, b, c, ""...], a new
    // "b" leaves [a, c, ..., b]; with an empty history, each line lands in the last slot.
    removed = same >= 0 ? same : firstEmpty >= 0 ? firstEmpty : 0;
    memmove(history[removed], history[removed + 1], sizeof history[0] * static_cast<size_t>(HistoryEntries - 1 - removed));
    CopyCut(history[HistoryEntries - 1], EntrySize, input, MaxInput);

    // The line is run from a copy: a handler may log, clear or edit the console.
    char line[EntrySize];
    CopyCut(line, sizeof line, input, MaxInput);
    input[0] = 0;
    cursor = length = 0;
    historyPosition = -1;
    changed = true;
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->consoleCommand(line);
}

void NGameConsole::BrowseHistory(int step)
{
    const int start = historyPosition;
    // From -1, meaning not browsing, Up wraps to the last, newest slot and searches down to 0,
    // while Down starts at 0 and searches up to the last slot. While browsing, the search goes
    // once around and stops back where it began. Empty entries are passed over, and an all-empty
    // history ends on an empty line.
    const int limit = start != -1 ? start : (step < 0 ? 0 : HistoryEntries - 1);
    int position = start;
    do
    {
        position += step;
        if (position < 0)
            position = HistoryEntries - 1;
        else if (position >= HistoryEntries)
            position = 0;
    } while (history[position][0] == 0 && position != limit);
    historyPosition = position;
    SetInput(history[position]);
    changed = true;
    StampInput();
}

void NGameConsole::InputKey(const SDL_KeyboardEvent& event)
{
    // Keys that act once a press; the others repeat while held.
    const bool press = event.repeat == 0;
    // Editing keys act on every event, repeats included; only Enter, Home, End, Tab and Ctrl+C
    // wait for a fresh press.
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    // A key that repeats here starts its repeat when it is pressed; any
    // other key (a modifier, a letter, whose text comes on its own) leaves
    // the key that repeats now repeating.
    if (press && RepeatsHere(event.keysym.scancode, ctrl))
        NInputHandler::StartKeyRepeat(static_cast<uint32_t>(event.keysym.scancode));
    switch (event.keysym.scancode)
    {
    case SDL_SCANCODE_BACKSPACE:
        if (cursor > 0)
        {
            // Moves the tail together with its terminator one place left over the byte before the
            // cursor.
            memmove(input + cursor - 1, input + cursor, static_cast<size_t>(length - cursor) + 1);
            --cursor;
            --length;
            changed = true;
            StampInput();
        }
        return;
    case SDL_SCANCODE_DELETE:
        if (cursor < length)
        {
            // Shifts the bytes after the cursor, terminator included, one place left: length -
            // cursor bytes.
            memmove(input + cursor, input + cursor + 1, static_cast<size_t>(length - cursor));
            --length;
            changed = true;
            StampInput();
        }
        return;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        // Only a fresh press with a non-empty line runs it, so holding Enter runs it once.
        if (press && length > 0)
        {
            RunInputLine();
            StampInput();
        }
        return;
    case SDL_SCANCODE_UP: BrowseHistory(-1); return;
    case SDL_SCANCODE_DOWN: BrowseHistory(1); return;
    case SDL_SCANCODE_LEFT:
        if (cursor > 0)
            --cursor;
        StampInput();
        return;
    case SDL_SCANCODE_RIGHT:
        if (cursor < length)
            ++cursor;
        StampInput();
        return;
    case SDL_SCANCODE_HOME:
        if (press)
        {
            cursor = 0;
            StampInput();
        }
        return;
    case SDL_SCANCODE_END:
        if (press)
        {
            cursor = length;
            StampInput();
        }
        return;
    case SDL_SCANCODE_C:
        if (ctrl && press)
            CopyConsoleOutputToClipboard();
        return;
    case SDL_SCANCODE_V:
        // Paste acts on repeats too and always marks the input changed.
        if (ctrl)
        {
            PasteConsoleInputFromClipboard();
            changed = true;
        }
        return;
    case SDL_SCANCODE_TAB:
        if (press)
            Complete();
        return;
    default: return;
    }
}

void NGameConsole::Complete()
{
    // The candidates are those of the line as typed up to the Tab.
    RefreshAfterEdits();
    // On the first Tab after an edit typedText is empty, so the line as typed is saved. On later
    // Tabs the line is reset to that saved text, which removes the previous completion before the
    // next one goes in.
    if (typedText[0] != 0)
        SetInput(typedText);
    else
        CopyCut(typedText, EntrySize, input, MaxInput);
    InsertText(completion);
    // When nothing could be inserted (an empty completion or a full line), the candidates stay as
    // they are.
    if (!changed)
        return;
    // The next Tab replaces this completion with the next candidate.
    changed = false;
    hint[0] = 0;
    completion[0] = 0;
    if (matches.count > 0)
    {
        // Cycles through the sorted candidates, wrapping to 0 after the last: with three, indexes
        // run 1, 2, 0.
        matchIndex = (matchIndex + 1) % static_cast<int>(matches.count);
        SetSuffixFrom(matchIndex, completion);
    }
}

void NGameConsole::RefreshAfterEdits()
{
    if (!changed)
        return;
    changed = false;
    RefreshCandidates();
}

void NGameConsole::RefreshCandidates()
{
    typedText[0] = 0;
    matchIndex = 0;
    NBaseGame* const game = NBaseGame::GetInstance();
    // The game answers how many bytes of the current word the candidates share with the input;
    // without a game there are no candidates.
    matchWordLength = game != nullptr ? game->GetAutocompleteMatches(input, matches) : 0;
    if (game == nullptr)
        matches.clear();
    hint[0] = 0;
    completion[0] = 0;
    RefreshHistoryWords();
    if (matches.count == 0)
        return;
    // Sorts with this console as the context, so the comparison can read historyWords.
    QuickSort(&matches[0], matches.count, &SortPotentialMatches, this);
    SetSuffixFrom(0, hint);
    SetSuffixFrom(0, completion);
}

void NGameConsole::SetSuffixFrom(int candidate, char* out) const
{
    // Skips the part already typed: with matchWordLength 3, candidate "setres" gives "res", and a
    // name no longer than the typed part gives an empty suffix.
    const char* const name = NameOrEmpty(matches[static_cast<uint32_t>(candidate)].name);
    const size_t skip = static_cast<size_t>(matchWordLength);
    CopyCut(out, EntrySize, strlen(name) > skip ? name + skip : "", MaxInput);
}

void NGameConsole::RefreshHistoryWords()
{
    for (int i = 0; i < HistoryEntries; ++i)
    {
        // Only each entry's first word is kept, since the candidates are compared with command
        // names.
        NBaseGame::parseCommand(history[i], wordTokens);
        CopyCut(historyWords[i], EntrySize, wordTokens.count > 0 ? wordTokens[0] : "", MaxInput);
    }
    // Parsing an empty line last leaves wordTokens with nothing taken from the history.
    NBaseGame::parseCommand("", wordTokens);
}

int NGameConsole::SortPotentialMatches(const ConsoleCommandMatch* a, const ConsoleCommandMatch* b, void* context)
{
    const NGameConsole* const console = static_cast<const NGameConsole*>(context);
    const char* const nameA = NameOrEmpty(a->name);
    const char* const nameB = NameOrEmpty(b->name);
    int foundA = -1;
    int foundB = -1;
    // Searches from the newest slot down, so each name finds its most recent use. When both were
    // used, the newer one sorts first. A used name sorts before an unused one. Unused names sort
    // shorter first, and names of equal length compare equal.
    for (int i = HistoryEntries - 1; i >= 0 && (foundA < 0 || foundB < 0); --i)
    {
        const char* const word = console->historyWords[i];
        if (word[0] == 0)
            continue;
        if (foundA < 0 && CompareIgnoringCase(word, nameA) == 0)
            foundA = i;
        if (foundB < 0 && CompareIgnoringCase(word, nameB) == 0)
            foundB = i;
    }
    if (foundA >= 0 && foundB >= 0)
        return foundB - foundA;
    if (foundA >= 0 || foundB >= 0)
        return foundA >= 0 ? -1 : 1;
    const size_t lengthA = strlen(nameA);
    const size_t lengthB = strlen(nameB);
    return lengthA < lengthB ? -1 : lengthA > lengthB ? 1 : 0;
}

// ---- Clipboard ------------------------------------------------------------------------

void NGameConsole::BuildOutputText(NString& out) const
{
    // Empty lines are left out and each kept line is trimmed and ended with CR LF.
    out = "";
    for (const std::string& line : output)
    {
        if (line.empty())
            continue;
        out += NString(line.c_str()).Trimmed();
        out += "\r\n";
    }
}

void NGameConsole::CopyConsoleOutputToClipboard()
{
    NString text;
    BuildOutputText(text);
    // No system clipboard is attached: the text goes nowhere.
}

void NGameConsole::PasteConsoleInputFromClipboard()
{
    // No system clipboard is attached: its text is empty.
    PasteText("");
}

void NGameConsole::PasteText(const char* clipboard)
{
    // Blank lines are skipped, the first line with text is inserted byte by byte, and the scan
    // then stops, so at most one line is pasted.
    ForEachLine(clipboard, [this](const char* start, size_t length) {
        if (NString(start, static_cast<int>(length)).Trimmed().GetLength() == 0)
            return true;
        // The line's own bytes go in, as typed, up to the limit.
        for (size_t i = 0; i < length; ++i)
        {
            if (InsertByte(start[i]))
                changed = true;
        }
        return false;
    });
    StampInput();
}

// ---- Drawing ---------------------------------------------------------------------------

bool NGameConsole::CursorShown(float now) const
{
    constexpr float HalfPi = 1.57079632679f;
    // The sine shifted by a quarter turn is positive for about 0.196 s after each keystroke, then
    // negative for about 0.393 s, repeating every 2π/8 seconds; each StampInput restarts the
    // visible phase.
    return std::sin(8.0f * (now - lastInputTime) + HalfPi) > 0.0f;
}

void NGameConsole::BreakOutput(const NConsoleCanvas& canvas, float width)
{
    // A ring of the newest rows: only they can be drawn, and a line of any
    // length is broken into it without storage of its own.
    int next = 0;
    outputRowCount = 0;
    for (int line = 0; line < OutputLines; ++line)
    {
        const std::string& text = output[line];
        if (text.empty())
            continue;
        NConsoleRowBreaker breaker(text.c_str(), text.size(), width, canvas);
        NConsoleRow row;
        while (breaker.Next(row))
        {
            outputRows[next] = OutputRow{line, row};
            // Once more rows than OutputLines are made, next wraps and overwrites the oldest rows.
            next = (next + 1) % OutputLines;
            outputRowCount = std::min(outputRowCount + 1, OutputLines);
        }
    }
    if (outputRowCount == OutputLines)
        std::rotate(std::begin(outputRows), std::begin(outputRows) + next, std::end(outputRows));
    outputChangesBroken = outputChanges;
    outputWidth = width;
}

void NGameConsole::BreakInput(const NConsoleCanvas& canvas, float width)
{
    // inputBroken records the input these rows were made from, so DrawLayout can tell when to
    // break it again.
    snprintf(inputBroken, sizeof inputBroken, "%s", input);
    snprintf(prompted, sizeof prompted, "> %.*s", MaxInput, input);
    NConsoleRowBreaker breaker(prompted, strlen(prompted), width, canvas, NConsoleRowBreaker::Breaks::WhereFull);
    inputRowCount = 0;
    NConsoleRow row;
    // The row count is capped by the size of inputRows.
    while (inputRowCount < static_cast<int>(std::size(inputRows)) && breaker.Next(row))
        inputRows[inputRowCount++] = row;
    inputWidth = width;
}

int NGameConsole::ShownOutputRows(int room) const
{
    int shown = 0;
    size_t bytes = 0;
    // Counts rows back from the newest, each costing its length plus a line feed, until room or
    // OutputTextBudget would be passed: with a budget of 100, rows of 40, 40 and 30 bytes show
    // two.
    while (shown < std::min(room, outputRowCount))
    {
        const size_t row = outputRows[outputRowCount - 1 - shown].row.length + 1;
        if (bytes + row > OutputTextBudget)
            break;
        bytes += row;
        ++shown;
    }
    return shown;
}

void NGameConsole::BuildDisplayTexts(int shownRows)
{
    size_t used = 0;
    size_t sized = 0;
    // Each shown output row puts its text and a line feed in DisplayBuffer, but only a line feed
    // in SizingBuffer.
    for (int i = outputRowCount - shownRows; i < outputRowCount; ++i)
    {
        const OutputRow& shown = outputRows[i];
        memcpy(DisplayBuffer + used, output[shown.line].data() + shown.row.start, shown.row.length);
        used += shown.row.length;
        DisplayBuffer[used++] = '\n';
        SizingBuffer[sized++] = '\n';
    }
    // The cursor stands on the last row starting at or before it; on the
    // spaces of a break it ends the row before them.
    const size_t cursorAt = 2 + static_cast<size_t>(cursor);
    int cursorRow = 0;
    for (int i = 0; i < inputRowCount; ++i)
    {
        const NConsoleRow& row = inputRows[i];
        memcpy(DisplayBuffer + used, prompted + row.start, row.length);
        used += row.length;
        DisplayBuffer[used++] = '\n';
        if (row.start <= cursorAt)
            cursorRow = i;
    }
    // The last line feed becomes the terminator.
    DisplayBuffer[used > 0 ? used - 1 : 0] = 0;
    for (int i = 0; i < cursorRow; ++i)
        SizingBuffer[sized++] = '\n';
    const NConsoleRow& row = inputRows[cursorRow];
    // The cursor row's text up to the cursor goes into SizingBuffer: a row starting at 0 of length
    // 30 with cursorAt 12 copies 12 bytes.
    const size_t before = std::min(cursorAt, row.start + row.length) - row.start;
    memcpy(SizingBuffer + sized, prompted + row.start, before);
    SizingBuffer[sized + before] = 0;
}

const char* NGameConsole::DisplayText() const { return DisplayBuffer; }
const char* NGameConsole::SizingText() const { return SizingBuffer; }

void NGameConsole::DrawLayout(NConsoleCanvas& canvas)
{
    const float h = canvas.LineHeight();
    const float width = canvas.ScreenWidth() - 2.0f * h;
    // Output is broken again only when a line was logged or the width changed. Input is broken
    // again when its text or the width changed.
    if (outputChangesBroken != outputChanges || outputWidth != width)
        BreakOutput(canvas, width);
    if (inputWidth != width || strcmp(inputBroken, input) != 0)
        BreakInput(canvas, width);
    // The screen's rows less the margins above and below and the input's;
    // a screen of no known height holds them all.
    const float screenHeight = canvas.ScreenHeight();
    // With a screen 720 high, h 16 and one input row, room is 45 - 2 - 1 = 42 output rows.
    const int room = screenHeight > 0.0f && h > 0.0f
                         ? static_cast<int>(screenHeight / h) - 2 - inputRowCount
                         : OutputLines;
    const int shownRows = ShownOutputRows(std::max(0, room));
    BuildDisplayTexts(shownRows);
    const int n = 2 + shownRows + inputRowCount;
    // The backdrop covers a margin row above and below, plus the shown output and input rows.
    backdropHeight = h * static_cast<float>(n);
    PushBackdropState();

    const NColor8 white(255, 255, 255, 255);
    const NColor8 grey(128, 128, 128, 255);
    const NColor8 lightGrey(192, 192, 192, 255);
    canvas.DrawText(h, h, DisplayBuffer, white);

    float w = 0.0f;
    float m = 0.0f;
    // SizingBuffer ends where the cursor stands, so its measured size places the cursor mark and
    // the grey hint right after the typed text.
    canvas.Measure(SizingBuffer, w, m);
    canvas.DrawText(h + w, m, CursorShown(Now()) ? "_" : " ", white);
    canvas.DrawText(h + w, m, hint, grey);

    for (uint32_t j = 0; j < matches.count; ++j)
    {
        // Candidates are listed one per row below the backdrop, each name followed by its usage.
        const float y = h * static_cast<float>(n + 1 + static_cast<int>(j));
        const char* const name = NameOrEmpty(matches[j].name);
        canvas.DrawShadowedText(h, y, name, lightGrey);
        char spaced[EntrySize + 1];
        snprintf(spaced, sizeof spaced, "%s ", name);
        float nameWidth = 0.0f;
        float nameHeight = 0.0f;
        canvas.Measure(spaced, nameWidth, nameHeight);
        canvas.DrawShadowedText(h + nameWidth, y, NameOrEmpty(matches[j].usage), grey);
    }
}

void NGameConsole::Draw()
{
    // Candidates are refreshed before drawing, so the hint follows the latest edits; without a
    // game or a console font nothing is drawn.
    RefreshAfterEdits();
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr || game->GetDefaultConsoleFont() == nullptr)
        return;
    NConsoleFontCanvas canvas(*game->GetDefaultConsoleFont(), static_cast<float>(game->GetGameWidth()),
                              static_cast<float>(game->GetGameHeight()));
    DrawLayout(canvas);
}

void NGameConsole::PushBackdropState()
{
    if (backdrop == nullptr)
        return;
    // Without a backdrop the state is only stored; the fields keep the last values for the next
    // push.
    backdrop->visible = backdropVisible;
    backdrop->SetHeight(backdropHeight);
}

// ---- History file ----------------------------------------------------------------------

bool NGameConsole::SaveMemory(const char* path)
{
    NINIFile file;
    // Keys are numbered over the non-empty entries only, so gaps in the history close up in the
    // file.
    int key = 0;
    for (const char* entry : history)
    {
        if (entry[0] == 0)
            continue;
        file.CreateEntry(gNullStr, NHashedString(Text("MemoryLine%02d", key++)), NString(entry));
    }
    std::string text;
    const bool whole = file.WriteText(text);
    // True only when the file was saved and the text was written whole.
    return memoryFile.Save(path, text) != NUserFile::SaveResult::NotSaved && whole;
}

namespace
{
// The history file as read: its entries, and what in it names no entry.
struct MemoryRead
{
    NINIFile file;
    int strays = 0;
    NString firstStray;
};

// The keys of the history, MemoryLine00 to MemoryLine23, outside any section.
bool IsMemoryKey(const char* section, const char* name)
{
    // Only keys outside any section count; the name is compared, case aside, with each MemoryLine
    // key in turn.
    if (section != nullptr)
        return false;
    for (int n = 0; n < NGameConsole::HistoryEntries; ++n)
    {
        if (CompareIgnoringCase(name, Text("MemoryLine%02d", n)) == 0)
            return true;
    }
    return false;
}

void AddMemoryEntry(const char* section, const char* name, const char* value, void* userData)
{
    MemoryRead& read = *static_cast<MemoryRead*>(userData);
    if (IsMemoryKey(section, name))
    {
        NINIFile::AddEntry(section, name, value, &read.file);
        return;
    }
    // Every stray entry is counted, but only the first is named, with section and name each cut to
    // 40 bytes.
    if (read.strays++ == 0)
        read.firstStray = Text("%s%.40s%s%.40s", section != nullptr ? "[" : "", section != nullptr ? section : "",
                               section != nullptr ? "] " : "", name);
}
} // namespace

bool NGameConsole::LoadMemory(const char* path)
{
    std::string data;
    // A file that cannot be read leaves the history untouched and answers false.
    if (memoryFile.Read(path, data) != NUserFile::ReadResult::Read)
        return false;
    MemoryRead read;
    NINIFileParser parser;
    parser.ParseINIFileText(data.c_str(), static_cast<int>(data.size()), &AddMemoryEntry, &read);
    NString damage = parser.DescribeSkipped();
    if (read.strays > 0)
    {
        if (!damage.IsEmpty())
            damage += "; ";
        damage += Text("%d entries name no history line, the first being \"%s\"", read.strays,
                       read.firstStray.c_str());
    }
    // The history is replaced at shutdown, so the player's file is kept
    // first when any of it was dropped.
    if (!damage.IsEmpty())
        memoryFile.KeepRefused(path, data, (NString("is damaged (") + damage + "): only what could be read is used").c_str());
    for (int n = 0; n < HistoryEntries; ++n)
    {
        NString value;
        // Entry MemoryLineNN fills slot NN; a slot with no entry keeps what it held.
        if (read.file.GetEntry(gNullStr, NHashedString(Text("MemoryLine%02d", n)), value))
            CopyCut(history[n], EntrySize, value.c_str(), MaxInput);
    }
    return true;
}
