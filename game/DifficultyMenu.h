#pragma once
// A placeholder of the game's DifficultyMenu: an empty menu until it is written.
#include "menus/NGameMenu.h"

class DifficultyMenu : public NGameMenu
{
public:
    DifficultyMenu();
    ~DifficultyMenu() override;
    void Handle(const EMenuMessage& code, void* data) override;
};
