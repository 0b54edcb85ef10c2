/*
 * Puts four buttons in a column, in the order of the index constants, leading to the game's
 * bindings, mouse and joystick menus or back. Opening renews the input devices. Accepting opens
 * the chosen submenu from the game forward, or closes for Back; with no game nothing happens.
 */
#include "menus/NDefaultControlsTopMenu.h"

#include "app/NBaseGame.h"
#include "menus/NControlsMenuParts.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

NDefaultControlsTopMenu::NDefaultControlsTopMenu()
{
    using namespace NStockMenuParts;
    const char* const section = "ControlsMenu";
    const char* const keys[] = {"Bindings", "Mouse", "Joysticks", "Back"};
    float y = 300.0f;
    for (const char* key : keys)
    {
        Add(*this, new NMenuButton(), MenuText(section, key), 512.0f, y);
        y += 56.0f;
    }
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultControlsTopMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    if (code == MenuMsg_Opened)
    {
        NControlsMenuParts::RefreshInputDevices();
        // Opened returns here, so only Accept reaches the switch below.
        return;
    }
    NBaseGame* const game = NBaseGame::GetInstance();
    // Without a game even Back does nothing.
    if (code != MenuMsg_Accept || game == nullptr)
        return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (Selection)
    {
    case BindingsIndex: mgr->OpenMenu(game->GetControlGroupsMenu(), MenuNav_Forward); break;
    case MouseIndex: mgr->OpenMenu(game->GetMouseControlsMenu(), MenuNav_Forward); break;
    case JoysticksIndex: mgr->OpenMenu(game->GetJoysticksMenu(), MenuNav_Forward); break;
    case BackIndex: mgr->CloseMenu(MenuNav_Back); break;
    default: break;
    }
}
