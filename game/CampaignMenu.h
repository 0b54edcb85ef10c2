#pragma once
// A placeholder of the game's CampaignMenu: an empty menu until it is written.
#include "menus/NGameMenu.h"

class CampaignMenu : public NGameMenu
{
public:
    CampaignMenu();
    ~CampaignMenu() override;
    void Handle(const EMenuMessage& code, void* data) override;
};
