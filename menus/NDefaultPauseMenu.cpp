/*
 * Builds the pause buttons with hashed names and acts on the name of the selected one rather than
 * its index, because Options is left out in demo mode and the indices shift. Title asks for
 * confirmation first. Only the Yes answer, OnConfirmedReset, resets the game and brings up the
 * title menu.
 */
#include "menus/NDefaultPauseMenu.h"

#include "app/NBaseGame.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

using NStockMenuParts::Add;
using NStockMenuParts::MenuText;

namespace
{
const char* const Section = "PauseMenu";

bool DemoMode()
{
    const NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr && game->demoMode;
}
} // namespace

NDefaultPauseMenu::NDefaultPauseMenu()
{
    // Demo mode is read once, here. In demo mode Title moves up to 384 to take the Options slot.
    const bool demo = DemoMode();
    Add(*this, new NMenuButton(), MenuText(Section, "Resume"), 512.0f, 328.0f, 1.0f, NHashedString("Resume"));
    if (!demo)
        Add(*this, new NMenuButton(), MenuText(Section, "Options"), 512.0f, 384.0f, 1.0f, NHashedString("Options"));
    Add(*this, new NMenuButton(), MenuText(Section, "Title"), 512.0f, demo ? 384.0f : 440.0f, 1.0f,
        NHashedString("Title"));
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultPauseMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    NBaseGame* const game = NBaseGame::GetInstance();
    if (code != MenuMsg_Accept || game == nullptr)
        return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    const NHashedString name = NStockMenuParts::SelectedName(*this);
    if (name == NHashedString("Resume"))
        mgr->CloseMenu(MenuNav_Back);
    else if (name == NHashedString("Options"))
    {
        if (NGameMenu* const options = game->GetOptionsMenu())
            mgr->OpenMenu(options, MenuNav_Forward);
    }
    else if (name == NHashedString("Title"))
    {
        NDefaultConfirmationMenu::Ask(this, MenuText(Section, "ConfirmReset"), &OnConfirmedReset);
    }
}

void NDefaultPauseMenu::OnConfirmedReset(NGameMenu*)
{
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr)
        return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    // Taken before ResetGame, so the title menu is chosen, and its entrance set, from the demo
    // mode the paused game had.
    const bool demo = game->demoMode;
    game->ResetGame(true);
    // Every menu is closed first, so the title is the only menu opened afterwards.
    mgr->CloseAll(MenuNav_Back);
    if (NGameMenu* const title = game->GetTitleScreenMenu(!demo))
        mgr->OpenMenu(title, MenuNav_Forward);
    // The title just queued shows without the backdrop fading in, and
    // slides in.
    if (!demo)
        mgr->FakeContinuity(true, true);
}
