#pragma once
// NDefaultAboutMenu: the engine's stock about page: a text, a button showing
// the site's address that opens it in the desktop's browser, and Back.

#include "core/NString.h"
#include "menus/NGameMenu.h"

class NDefaultAboutMenu : public NGameMenu
{
public:
    NDefaultAboutMenu();

    void Handle(const EMenuMessage& code, void* data) override;

    // The address the site button opens and shows: the game's site.
    NString SiteAddress;
};
