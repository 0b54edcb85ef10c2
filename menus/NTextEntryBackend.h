#pragma once
// NTextEntryBackend: the one-line editor behind a menu text field, a byte
// buffer of a fixed number of bytes with a cursor, edited by the key presses
// the application hands it while it is the top text receiver, in the order
// they were typed: printable keys through the input handler's
// key-to-character table, Backspace, Delete, Left, Right, Home, End and the
// copy and paste shortcuts (Ctrl with C or V); Return or keypad Enter and
// Escape end the editing, and the keys typed after them are not its own.
// Held keys act again on the repeats the application hands on.
//
// The text is bytes, but a multi-byte UTF-8 character is never cut in two:
// cutting a text to the buffer, Backspace, Delete and the cursor moves step
// over whole characters.

#include "app/TAZUTextInput.h"
#include "core/NString.h"

#include <cstdint>

class NTextEntryBackend : public TAZUTextInput
{
public:
    static constexpr int32_t DefaultSize = 24;

    NTextEntryBackend();
    // A size below 1 is refused (logged): the editor keeps DefaultSize.
    explicit NTextEntryBackend(int32_t size);
    ~NTextEntryBackend() override;
    NTextEntryBackend(const NTextEntryBackend&) = delete;
    NTextEntryBackend& operator=(const NTextEntryBackend&) = delete;

    // Told when a key ends the editing.
    class Ender
    {
    public:
        virtual ~Ender() = default;
        // Return or keypad Enter (accepted) or Escape; the field ends the
        // editing, which takes the editor off the receiver stack.
        virtual void TypingEnded(bool accepted) = 0;
    };

    // Typing comes from the key presses, through the key table.
    void EditText(const SDL_TextEditingEvent&) override {}
    void InputText(const SDL_TextInputEvent&) override {}
    // One press or repeat: typing (neither Ctrl nor Alt held, by the event
    // or by the keyboard), an editing key, a shortcut, or a key that ends the
    // editing (Alt+Return never comes here: it is the window's). Home, End,
    // Ctrl+C, Return and Escape act once a press; the others on every repeat
    // too, and their press makes them the input handler's repeat key.
    void InputKey(const SDL_KeyboardEvent& event) override;
    // Return, keypad Enter and Escape end the editing on their press, when
    // there is a field to tell.
    bool EndsTypingOn(const SDL_KeyboardEvent& event) const override;

    // A new empty buffer of that many bytes; the text is lost. False, and
    // nothing changed, for a size below 1.
    bool SetBufferSize(int32_t size);
    int32_t GetBufferSize() const { return BufferSize; }
    // A new empty buffer of BufferSize bytes.
    void CreateBuffer();
    // Frees the buffer: the editor holds no text and edits nothing until a
    // buffer is created.
    void FreeBuffer();

    // The text cut to the buffer (before any character that would not fit
    // whole), the cursor at its end.
    void SetText(const NString& text);
    NString GetText() const;
    // Clamped to the text, and moved back to the start of a character it
    // would fall inside.
    void SetCursorPos(int32_t position);
    int32_t GetCursorPos() const { return CursorPos; }
    int32_t GetTextLength() const { return TextLength; }

    // The absolute time now, and of the latest change of text or cursor.
    float GetCursorBlinkBase() const;
    float GetCursorBlinkOffset() const { return CursorBlinkOffset; }
    void ResetCursorBlinkOffset();

    // Inserts one byte at the cursor; false when the buffer is full.
    bool TryInsertChar(char c);
    // No clipboard is attached: copying keeps nothing.
    void CopyToClipboard() {}
    // The first line of the clipboard text that is not blank, inserted at
    // the cursor while whole characters of it fit.
    void PasteFromClipboard();
    // The clipboard's text: empty, as no clipboard is attached.
    virtual NString GetClipboardText() const { return NString(); }

    // Becoming and ending being the application's top text receiver.
    void Activate();
    void Deactivate();
    // Whether, since the last call, the text changed or a copy or paste
    // shortcut was taken; cursor moves alone answer false.
    bool TickInput();

    // Told when a key ends the editing; without one those keys do nothing.
    Ender* ender = nullptr;
    int32_t BufferSize = DefaultSize;
    char* Buffer = nullptr;
    int32_t CursorPos = 0;
    int32_t TextLength = 0;
    float CursorBlinkOffset = 0.0f;

private:
    void Allocate();
    // Removes the bytes [from, to) of the text.
    void Remove(int32_t from, int32_t to);
    // The start of the character before position, and the end of the one
    // that starts at it.
    int32_t PreviousCharacter(int32_t position) const;
    int32_t NextCharacter(int32_t position) const;
    // Types the key's character on the key table, if it has one.
    bool Type(int scancode, uint16_t modifiers);
    // How a key press ends the editing, if it does.
    enum class EndingKey : uint8_t
    {
        None,
        Accept,
        Cancel,
    };
    EndingKey EndsTyping(const SDL_KeyboardEvent& event) const;

    // What the keys did since the last TickInput.
    bool edited = false;
};
