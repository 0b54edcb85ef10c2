#pragma once
// A placeholder of the game's sigil picture menu: an empty menu until it is
// written.
#include "core/NString.h"
#include "menus/NGameMenu.h"

class SigilMenu : public NGameMenu
{
public:
    SigilMenu(const NString& name, bool endFlag);
    ~SigilMenu() override;
    void Handle(const EMenuMessage& code, void* data) override;

private:
    bool endFlag = false;
};
