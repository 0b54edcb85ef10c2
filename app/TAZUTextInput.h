#pragma once
// TAZUTextInput: something that takes typed text (the console, a text field).
// It puts itself on the application's receiver stack while it is open; the
// topmost receiver gets the text-editing and text-input events.

#include <SDL2/SDL_events.h>

class TAZUTextInput
{
public:
    virtual ~TAZUTextInput() = default;
    // A composition in progress, handed on as it arrives.
    virtual void EditText(const SDL_TextEditingEvent& event) = 0;
    // Typed text, handed on after the frame it was typed in.
    virtual void InputText(const SDL_TextInputEvent& event) = 0;
};
