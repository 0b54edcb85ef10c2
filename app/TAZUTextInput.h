#pragma once
// TAZUTextInput: something that takes typing (the console, a text field).
// It puts itself on the application's receiver stack while it is open; the
// topmost receiver gets the text-editing events, and the frame's key presses
// and typed texts in the order they were typed.

#include <SDL2/SDL_events.h>

class TAZUTextInput
{
public:
    virtual ~TAZUTextInput() = default;
    // A composition in progress, handed on as it arrives.
    virtual void EditText(const SDL_TextEditingEvent& event) = 0;
    // Typed text, handed on with the frame's typing (NBaseGame::HandOnTyping).
    virtual void InputText(const SDL_TextInputEvent& event) = 0;
    // A key press, or the system's repeat of the last key pressed while this
    // receiver was on top, handed on with the texts in typing order.
    virtual void InputKey(const SDL_KeyboardEvent&) {}
    // Whether handing on this key press ends the receiver's typing, so that
    // it leaves the stack and the presses after it are no longer its own
    // (a text field's Return or Escape).
    virtual bool EndsTypingOn(const SDL_KeyboardEvent&) const { return false; }
};
