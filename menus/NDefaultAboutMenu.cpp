/*
 * Builds the stock about page and answers its Accept. The site button is named so that Handle can
 * tell it apart from Back. With no game the address is empty.
 */
#include "menus/NDefaultAboutMenu.h"

#include "app/NBaseGame.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

using NStockMenuParts::Add;
using NStockMenuParts::MenuText;

NDefaultAboutMenu::NDefaultAboutMenu()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    SiteAddress = game != nullptr ? NString(game->GetProjectSite()) : NString();
    const char* const section = "AboutMenu";
    Add(*this, new NMenuButton(), MenuText(section, "Back"), 512.0f, 576.0f);
    Add(*this, new NMenuLabel(), MenuText(section, "PlaceholderText"), 512.0f, 192.0f);
    // The name "SiteButton" is what Handle compares against to tell this button from Back.
    Add(*this, new NMenuButton(), SiteAddress, 512.0f, 256.0f, 1.0f, NHashedString("SiteButton"));
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultAboutMenu::Handle(const EMenuMessage& code, void* data)
{
    // The base class handles the message first. Only Accept is acted on after it.
    NGameMenu::Handle(code, data);
    if (code != MenuMsg_Accept)
        return;
    if (NStockMenuParts::SelectedName(*this) == NHashedString("SiteButton"))
    {
        // Only web addresses are opened, each as one argument of the
        // desktop's opener.
        if (NBaseGame* const game = NBaseGame::GetInstance())
            game->OpenURL(SiteAddress);
    }
    else
        NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}
