#pragma once
// NTextEntryBackend: the one-line editor behind a menu text field, a byte
// buffer of a fixed number of characters with a cursor. This holds the text
// and the cursor; the per-frame keyboard editing (TickInput) reports no
// change until the line editor is built.

#include "app/TAZUTextInput.h"
#include "core/NString.h"

#include <cstdint>

class NTextEntryBackend : public TAZUTextInput
{
public:
    explicit NTextEntryBackend(int32_t size = 24);
    ~NTextEntryBackend() override;
    NTextEntryBackend(const NTextEntryBackend&) = delete;
    NTextEntryBackend& operator=(const NTextEntryBackend&) = delete;

    // Editing is driven by TickInput only.
    void EditText(const SDL_TextEditingEvent&) override {}
    void InputText(const SDL_TextInputEvent&) override {}

    // The text cut to the buffer size, the cursor at its end.
    void SetText(const NString& text);
    NString GetText() const { return NString(Buffer); }
    int32_t GetCursorPos() const { return CursorPos; }
    int32_t GetBufferSize() const { return BufferSize; }
    // Becoming and ending being the application's top text receiver.
    void Activate();
    void Deactivate();
    // True when this frame's keys changed the text.
    bool TickInput() { return false; }
    // The absolute time now, and of the latest change.
    float GetCursorBlinkBase() const;
    float GetCursorBlinkOffset() const { return CursorBlinkOffset; }

    int32_t BufferSize = 24;
    char* Buffer = nullptr;
    int32_t CursorPos = 0;
    int32_t TextLength = 0;
    float CursorBlinkOffset = 0.0f;
};
