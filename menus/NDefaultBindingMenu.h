#pragma once
// NDefaultBindingMenu: the prompt that binds one control. From its first
// update, while it still fades in too, the next input the player gives is
// bound to the control (and taken from the group's other controls);
// Backspace clears the control and Escape leaves it as it was, so neither
// key can be bound here. It acts once, then closes. From the moment it opens
// until it is gone every press is its own, decided as its event is read
// (NBaseGame::DecidePress): none acts on a control, the console key
// included, then or while held on after the prompt has gone.
//
// Only its own presses act on it: the key or click that opened the prompt,
// or any press made before it opened, is never taken for the new binding,
// however long it is held, and counts only once it has been let go and
// pressed again. The input devices are renewed when the prompt opens, going
// on from the keyboard and mouse as they were.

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
