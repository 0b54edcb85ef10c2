/*
 * Builds a stock game-options page with only a Back button and sends Back and Cancel through the
 * shared confirm-changes flow. Nothing here sets bChangesMade, so that flow sees no changes, and
 * either answer closes the menu back one step.
 */
#include "menus/NDefaultGameOptionsMenu.h"

#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

namespace
{
const char* const Section = "GameOptionsMenu";
}

NDefaultGameOptionsMenu::NDefaultGameOptionsMenu()
{
    SuppressCancelClose = true;
    bChangesMade = false;
    NStockMenuParts::Add(*this, new NMenuButton(), NStockMenuParts::MenuText(Section, "Back"), 512.0f, 576.0f);
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultGameOptionsMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    // Back is button 0 and the only button. Cancel takes the same path whatever is selected.
    if ((code == MenuMsg_Accept && Selection == 0) || code == MenuMsg_Cancel)
        TryConfirmChanges();
}

void NDefaultGameOptionsMenu::TryConfirmChanges()
{
    NDefaultConfirmationMenu::TryConfirmChanges(this, bChangesMade, Section, &OnAcceptedChanges,
                                                &OnRejectedChanges);
}

void NDefaultGameOptionsMenu::OnAcceptedChanges(NGameMenu*) { NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back); }
void NDefaultGameOptionsMenu::OnRejectedChanges(NGameMenu*) { NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back); }
