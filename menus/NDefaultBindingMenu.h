#pragma once
// NDefaultBindingMenu: the prompt that binds one control. From its first
// update, while it still fades in too, the next input the player gives is
// bound to the control (and taken from the group's other controls);
// Backspace clears the control and Escape leaves it as it was, so neither
// key can be bound here. It acts once, then closes. While it exists every
// press is its own (NBaseGame::TakeNewPresses): none acts on a control, the
// console key included, then or while held on after the prompt has gone.
//
// The input devices are renewed when the prompt opens, keeping what is held
// as already down: the key or click that opened the prompt is never taken
// for the new binding, however long it is held, and counts only once it has
// been let go and pressed again.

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

private:
    void TakeInput();
};
