/*
 * Implements the one-line editor. InputKey handles each key event: it first claims the input
 * handler's repeat slot for keys that repeat, then edits through Remove, TryInsertChar and
 * PasteFromClipboard, which keep TextLength, CursorPos and the trailing NUL in step. Cursor steps
 * and cuts use the UTF-8 continuation-byte test, so no multi-byte character is split. Every change
 * of text or cursor resets the blink offset to the timer's current time. The edited flag collects
 * changes between calls to TickInput, and the Ender is told when Return, keypad Enter or Escape is
 * pressed.
 */
#include "menus/NTextEntryBackend.h"

#include "app/NBaseGame.h"
#include "app/NConsoleOutput.h"
#include "core/NText.h"
#include "core/NTimer.h"
#include "input/NInputHandler.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

#include <cstring>

namespace
{
// This tests for a byte of the form 10xxxxxx, which continues a multi-byte UTF-8 character.
// Example: 0xA9 & 0xC0 is 0x80, so it is a continuation; 0xC3 gives 0xC0, a lead byte.
bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Keys that edit rather than type, and keys that type nothing in a line.
bool IsEditingKey(int scancode)
{
    // These keys never reach the key table: Type refuses them, and InputKey's typing step leaves
    // them out.
    switch (scancode)
    {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_TAB:
    case SDL_SCANCODE_GRAVE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_ENTER: return true;
    default: return false;
    }
}

// Whether Ctrl, and Alt, were held for a key, as its own event names them:
// the keyboard read at the poll may show a modifier pressed after the key.
// (The application hands on each press with the modifiers held as it went
// down, and each repeat with those held at its frame.)
struct HeldModifiers
{
    bool ctrl;
    bool alt;
};

HeldModifiers ModifiersHeld(uint16_t eventModifiers)
{
    // KMOD_CTRL and KMOD_ALT each cover both the left and the right key.
    return {(eventModifiers & KMOD_CTRL) != 0, (eventModifiers & KMOD_ALT) != 0};
}
} // namespace

NTextEntryBackend::NTextEntryBackend() { Allocate(); }

NTextEntryBackend::NTextEntryBackend(int32_t size)
{
    // A size below 1 keeps DefaultSize, but a buffer is still allocated.
    if (size >= 1)
        BufferSize = size;
    else
        NConsoleOutput::Log(Text("A text field of %d bytes holds nothing; it keeps %d.", size, DefaultSize));
    Allocate();
}

NTextEntryBackend::~NTextEntryBackend()
{
    Deactivate();
    delete[] Buffer;
}

void NTextEntryBackend::Allocate()
{
    delete[] Buffer;
    // The buffer is one byte longer than BufferSize and zero-filled, so a full buffer still ends
    // in a NUL.
    Buffer = new char[static_cast<size_t>(BufferSize) + 1]();
    CursorPos = TextLength = 0;
    ResetCursorBlinkOffset();
}

bool NTextEntryBackend::SetBufferSize(int32_t size)
{
    if (size < 1)
        return false;
    BufferSize = size;
    Allocate();
    return true;
}

void NTextEntryBackend::CreateBuffer() { Allocate(); }

void NTextEntryBackend::FreeBuffer()
{
    delete[] Buffer;
    Buffer = nullptr;
    CursorPos = TextLength = 0;
    ResetCursorBlinkOffset();
}

void NTextEntryBackend::SetText(const NString& text)
{
    if (Buffer == nullptr)
        return;
    const char* const bytes = text.c_str();
    int32_t length = text.GetLength();
    if (length > BufferSize)
    {
        // Cut before the character that would not fit whole.
        length = BufferSize;
        // Example: with BufferSize 4 and the text 'a', 'b', 'c' followed by a two-byte character
        // at bytes 3 and 4, length starts at 4. Byte 4 is a continuation, so length drops to 3 and
        // only "abc" is kept.
        while (length > 0 && IsContinuation(bytes[length]))
            --length;
    }
    // The whole buffer is zeroed first, so no byte of the old text remains past the new end.
    memset(Buffer, 0, static_cast<size_t>(BufferSize) + 1);
    memcpy(Buffer, bytes, static_cast<size_t>(length));
    // A NUL inside the text ends it.
    TextLength = static_cast<int32_t>(strlen(Buffer));
    CursorPos = TextLength;
    ResetCursorBlinkOffset();
}

NString NTextEntryBackend::GetText() const { return NString(Buffer); }

void NTextEntryBackend::SetCursorPos(int32_t position)
{
    // Example: for 'a' followed by a two-byte character (length 3), position 2 falls on the
    // continuation byte and moves back to 1.
    CursorPos = position < 0 ? 0 : (position > TextLength ? TextLength : position);
    while (CursorPos > 0 && CursorPos < TextLength && IsContinuation(Buffer[CursorPos]))
        --CursorPos;
    ResetCursorBlinkOffset();
}

float NTextEntryBackend::GetCursorBlinkBase() const
{
    // Without a timer the blink base is 0.
    return gTimer != nullptr ? gTimer->getAbsoluteTime() : 0.0f;
}

void NTextEntryBackend::ResetCursorBlinkOffset() { CursorBlinkOffset = GetCursorBlinkBase(); }

bool NTextEntryBackend::TryInsertChar(char c)
{
    // The buffer is full at BufferSize bytes; the extra byte is kept for the NUL.
    if (Buffer == nullptr || TextLength >= BufferSize)
        return false;
    // Shifts the bytes after the cursor one place to the right; the NUL is written again below.
    memmove(Buffer + CursorPos + 1, Buffer + CursorPos, static_cast<size_t>(TextLength - CursorPos));
    Buffer[CursorPos] = c;
    ++CursorPos;
    ++TextLength;
    Buffer[TextLength] = '\0';
    ResetCursorBlinkOffset();
    return true;
}

void NTextEntryBackend::PasteFromClipboard()
{
    const NString clipboard = GetClipboardText();
    const char* line = clipboard.c_str();
    const char* const end = line + clipboard.GetLength();
    // The first line with anything but blanks in it, without its blanks at
    // either end.
    while (line < end)
    {
        // Each pass takes one line. '\r' is trimmed along with the blanks, so lines ending in CRLF
        // are handled the same way.
        const char* lineEnd = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        if (lineEnd == nullptr)
            lineEnd = end;
        const char* first = line;
        const char* last = lineEnd;
        while (first < last && (*first == ' ' || *first == '\t' || *first == '\r'))
            ++first;
        while (last > first && (last[-1] == ' ' || last[-1] == '\t' || last[-1] == '\r'))
            --last;
        if (first < last)
        {
            while (first < last)
            {
                // Gathers a lead byte and its continuation bytes, so the whole character is
                // checked against the space left.
                const char* next = first + 1;
                while (next < last && IsContinuation(*next))
                    ++next;
                // Stops at the first character that would not fit; the characters before it stay
                // inserted.
                if (TextLength + (next - first) > BufferSize)
                    return;
                for (; first < next; ++first)
                    TryInsertChar(*first);
            }
            // Only the first non-blank line is pasted; later lines are ignored.
            return;
        }
        // After a final line without a newline, lineEnd is end, so this steps past end and the
        // loop stops.
        line = lineEnd + 1;
    }
}

void NTextEntryBackend::Activate()
{
    // Without a game instance nothing is registered.
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->AddTAZUTextInterface(this);
}

void NTextEntryBackend::Deactivate()
{
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->RemoveTAZUTextInterface(this);
}

int32_t NTextEntryBackend::PreviousCharacter(int32_t position) const
{
    // Example: for 'a' followed by a two-byte character at bytes 1 and 2, position 3 gives 1 and
    // position 1 gives 0.
    int32_t start = position - 1;
    while (start > 0 && IsContinuation(Buffer[start]))
        --start;
    return start < 0 ? 0 : start;
}

int32_t NTextEntryBackend::NextCharacter(int32_t position) const
{
    // Example: with the same text, position 1 gives 3, the end of the two-byte character.
    int32_t next = position + 1;
    while (next < TextLength && IsContinuation(Buffer[next]))
        ++next;
    return next > TextLength ? TextLength : next;
}

void NTextEntryBackend::Remove(int32_t from, int32_t to)
{
    // Moves the tail, including its NUL, down over the removed bytes.
    memmove(Buffer + from, Buffer + to, static_cast<size_t>(TextLength - to) + 1);
    TextLength -= to - from;
    // A cursor inside the removed range lands at from; a cursor after it shifts left by the number
    // of bytes removed.
    if (CursorPos > from)
        CursorPos = CursorPos >= to ? CursorPos - (to - from) : from;
    ResetCursorBlinkOffset();
}

bool NTextEntryBackend::Type(int scancode, uint16_t modifiers)
{
    // Scancodes outside the key-state range are refused before they reach the input handler.
    if (scancode < 0 || scancode >= static_cast<int>(CompleteInputState::KeyCount) || IsEditingKey(scancode))
        return false;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool caps = (modifiers & KMOD_CAPS) != 0;
    // Shift and Caps Lock come from the event's modifiers; a 0 from the table means the key types
    // nothing.
    const uint8_t c = NInputHandler::GetInstance()->GetTranslatedChar(static_cast<uint8_t>(scancode), shift, caps);
    return c != 0 && TryInsertChar(static_cast<char>(c));
}

bool NTextEntryBackend::EndsTypingOn(const SDL_KeyboardEvent& event) const
{
    return EndsTyping(event) != EndingKey::None;
}

NTextEntryBackend::EndingKey NTextEntryBackend::EndsTyping(const SDL_KeyboardEvent& event) const
{
    // Key repeats never end the editing, and neither does any key when there is no buffer or no
    // Ender.
    if (Buffer == nullptr || ender == nullptr || event.repeat != 0)
        return EndingKey::None;
    switch (event.keysym.scancode)
    {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return EndingKey::Accept;
    case SDL_SCANCODE_ESCAPE: return EndingKey::Cancel;
    default: return EndingKey::None;
    }
}

void NTextEntryBackend::InputKey(const SDL_KeyboardEvent& event)
{
    if (Buffer == nullptr)
        return;
    const int key = event.keysym.scancode;
    const uint16_t modifiers = event.keysym.mod;
    const HeldModifiers held = ModifiersHeld(modifiers);
    // repeat is 0 for the first press of a key and nonzero for its repeats.
    const bool press = event.repeat == 0;
    // The keys that act again while held share the input handler's one
    // repeat slot: the press of any of them takes it from the key before.
    // Every key the typing step sees counts, a modifier (Shift) as well.
    const bool typingStep = !IsEditingKey(key) && !held.ctrl && !held.alt;
    const bool repeats = key == SDL_SCANCODE_BACKSPACE || key == SDL_SCANCODE_DELETE || key == SDL_SCANCODE_LEFT ||
                         key == SDL_SCANCODE_RIGHT || (held.ctrl && key == SDL_SCANCODE_V) || typingStep;
    // Only a press claims the repeat slot, so repeats leave the slot with the key that already
    // holds it.
    if (press && repeats)
        NInputHandler::StartKeyRepeat(static_cast<uint32_t>(key));
    switch (key)
    {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_ESCAPE:
    {
        // Repeats of these keys return here without telling the Ender.
        const EndingKey ending = EndsTyping(event);
        if (ending != EndingKey::None)
            ender->TypingEnded(ending == EndingKey::Accept);
        return;
    }
    case SDL_SCANCODE_BACKSPACE:
        if (CursorPos > 0)
        {
            Remove(PreviousCharacter(CursorPos), CursorPos);
            edited = true;
        }
        return;
    case SDL_SCANCODE_DELETE:
        if (CursorPos < TextLength)
        {
            Remove(CursorPos, NextCharacter(CursorPos));
            edited = true;
        }
        return;
    case SDL_SCANCODE_LEFT:
        CursorPos = CursorPos > 0 ? PreviousCharacter(CursorPos) : 0;
        ResetCursorBlinkOffset();
        return;
    case SDL_SCANCODE_RIGHT:
        CursorPos = CursorPos < TextLength ? NextCharacter(CursorPos) : TextLength;
        ResetCursorBlinkOffset();
        return;
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
        // Home and End ignore repeats.
        if (press)
        {
            CursorPos = key == SDL_SCANCODE_HOME ? 0 : TextLength;
            ResetCursorBlinkOffset();
        }
        return;
    default: break;
    }
    // Copy acts only on a press, while paste also acts on repeats.
    if (held.ctrl && key == SDL_SCANCODE_C && press)
    {
        CopyToClipboard();
        ResetCursorBlinkOffset();
        edited = true;
    }
    else if (held.ctrl && key == SDL_SCANCODE_V)
    {
        PasteFromClipboard();
        ResetCursorBlinkOffset();
        edited = true;
    }
    else if (typingStep && Type(key, modifiers))
        edited = true;
}

bool NTextEntryBackend::TickInput()
{
    // Returns the flag and clears it, so each change is reported once.
    const bool was = edited;
    edited = false;
    return was;
}
