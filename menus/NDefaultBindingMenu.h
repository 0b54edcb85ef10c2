#pragma once
// NDefaultBindingMenu: the prompt that binds one control. Once it has faded
// in, the next input the player gives is bound to the control (and taken
// from the group's other controls); Backspace clears the control and Escape
// leaves it as it was, so neither key can be bound here. It acts once, then
// closes. While it exists the application ignores its open-console control.
//
// Nothing is captured before the fade-in has ended, and the input devices
// are renewed only when the prompt opens, keeping what is held: the key or
// click that opened the prompt is never taken for the new binding.

#include "core/NHashedString.h"
#include "menus/NGameMenu.h"

class NDefaultBindingMenu : public NGameMenu
{
public:
    NDefaultBindingMenu(NHashedString group, NHashedString control);
    ~NDefaultBindingMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;

    NHashedString BindGroup;
    NHashedString BindControl;
    // Set once the prompt has acted.
    bool bFinished = false;
    // Set once the fade-in has ended; inputs count only from then on.
    bool bFadedIn = false;

private:
    void TakeInput();
};
