#pragma once
// NDefaultTextEntryMenu: the engine's stock menu around one text field: a
// header line, the field and Accept, optionally Cancel. Cancel (the button
// or the cancel key) closes it only when it has the Cancel choice. The text
// entered is not passed anywhere.

#include "core/NString.h"
#include "menus/NGameMenu.h"

class NMenuLabel;
class NMenuTextEntry;

class NDefaultTextEntryMenu : public NGameMenu
{
public:
    explicit NDefaultTextEntryMenu(bool withCancel);

    void Handle(const EMenuMessage& code, void* data) override;
    void MoveSelection(EMoveDirection direction) override { NGameMenu::MoveSelection(direction); }

    void SetHeaderText(const NString& text);

    NMenuLabel* HeaderLabel = nullptr;
    NMenuTextEntry* Field = nullptr;
    bool HasCancelChoice = false;
};
