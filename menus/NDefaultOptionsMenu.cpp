/*
 * Builds the options list from five localized keys placed 56 units apart from y 216, then Donate
 * and Back. It opens the page that the game's factory returns for the chosen button.
 */
#include "menus/NDefaultOptionsMenu.h"

#include "app/NBaseGame.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

using NStockMenuParts::Add;
using NStockMenuParts::MenuText;

NDefaultOptionsMenu::NDefaultOptionsMenu()
{
    const char* const section = "OptionsMenu";
    const char* const keys[] = {"Game", "Video", "Audio", "Controls", "About"};
    float y = 216.0f;
    for (const char* key : keys)
    {
        Add(*this, new NMenuButton(), MenuText(section, key), 512.0f, y);
        y += 56.0f;
    }
    // Donate is button 5 and lands at 496 after the loop; it opens the support menu. Back is
    // button 6 at 552, which matches BackIndex.
    Add(*this, new NMenuButton(), MenuText("TitleMenu", "Donate", "GrisumMenus"), 512.0f, y);
    Add(*this, new NMenuButton(), MenuText(section, "Back"), 512.0f, y + 56.0f);
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultOptionsMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    NBaseGame* const game = NBaseGame::GetInstance();
    if (code != MenuMsg_Accept || game == nullptr)
        return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    NGameMenu* page = nullptr;
    switch (Selection)
    {
    case 0: page = game->GetGameOptionsMenu(); break;
    case 1: page = game->GetVideoMenu(); break;
    case 2: page = game->GetAudioMenu(); break;
    case 3: page = game->GetTopLevelControlsMenu(); break;
    case 4: page = game->GetAboutMenu(); break;
    case 5: page = game->GetSupportMenu(); break;
    case BackIndex: mgr->CloseMenu(MenuNav_Back); return;
    default: return;
    }
    // A factory that returns null for a page leaves the options menu open and unchanged.
    if (page != nullptr)
        mgr->OpenMenu(page, MenuNav_Forward);
}
