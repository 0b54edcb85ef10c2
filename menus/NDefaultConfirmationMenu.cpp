/*
 * Lays out Yes, No and an optional Cancel as buttons 0, 1 and 2, then the question label, so
 * Selection maps straight onto the choices. Handle turns Accept on a choice into a queued close
 * followed by the matching callback with the user menu. The two static helpers fetch the game's
 * confirmation menu, fill in the text and callbacks when it is the stock class, and open it
 * forward: TryConfirmChanges asks for the variant with Cancel, Ask for the one without.
 */
#include "menus/NDefaultConfirmationMenu.h"

#include "app/NBaseGame.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

using NStockMenuParts::Add;
using NStockMenuParts::MenuText;

namespace
{
const NVec2 Margin(80.0f, 64.0f);
}

NDefaultConfirmationMenu::NDefaultConfirmationMenu(bool withCancel) : HasCancelChoice(withCancel)
{
    const char* const section = "ConfirmationMenu";
    // Two choices sit at 320 and 704; three at 256, 512 and 768, around the centre at 512.
    Add(*this, new NMenuButton(), MenuText(section, "Yes"), withCancel ? 256.0f : 320.0f, 440.0f);
    Add(*this, new NMenuButton(), MenuText(section, "No"), withCancel ? 512.0f : 704.0f, 440.0f);
    if (withCancel)
        Add(*this, new NMenuButton(), MenuText(section, "Cancel"), 768.0f, 440.0f);
    // Added after the choices, so the label never takes a choice's index; its text is empty until
    // SetConfirmationText.
    QuestionLabel = static_cast<NMenuLabel*>(Add(*this, new NMenuLabel(), NString(), 512.0f, 328.0f, 0.75f));
    AddEncompassingUnderlay(Margin);
}

void NDefaultConfirmationMenu::SetConfirmationText(const NString& text)
{
    QuestionLabel->SetText(text);
    // Cleared first, so each call leaves one underlay, sized around the new text.
    ClearUnderlays();
    AddEncompassingUnderlay(Margin);
}

void NDefaultConfirmationMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (code)
    {
    // Index 2 is Cancel and index 1 is No.
    case MenuMsg_Opened: Selection = HasCancelChoice ? 2 : 1; break;
    case MenuMsg_Accept:
        if (Selection == 0)
        {
            mgr->CloseMenu(MenuNav_Back);
            // A missing user menu or callback leaves only the close.
            if (UserMenu != nullptr && AcceptCallback != nullptr)
                AcceptCallback(UserMenu);
        }
        else if (Selection == 1)
        {
            mgr->CloseMenu(MenuNav_Back);
            if (UserMenu != nullptr && RejectCallback != nullptr)
                RejectCallback(UserMenu);
        }
        else if (Selection == 2 && HasCancelChoice)
            mgr->CloseMenu(MenuNav_Back);
        break;
    case MenuMsg_Cancel:
        // The base has closed the question already.
        if (!HasCancelChoice && UserMenu != nullptr && RejectCallback != nullptr)
            RejectCallback(UserMenu);
        break;
    default: break;
    }
}

void NDefaultConfirmationMenu::TryConfirmChanges(NGameMenu* optionMenu, bool changesMade, const char* section,
                                                 Callback onAccept, Callback onReject)
{
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    if (!changesMade)
    {
        // Nothing to confirm: the option menu itself is closed, with no question.
        mgr->CloseMenu(MenuNav_Back);
        return;
    }
    NBaseGame* const game = NBaseGame::GetInstance();
    NGameMenu* const asked = game != nullptr ? game->GetConfirmationMenu(true) : nullptr;
    // No question to ask: the option menu stays open and nothing is queued.
    if (asked == nullptr)
        return;
    // The game may supply a question of its own class; only the stock one
    // is known to take the text and callbacks.
    if (auto* const question = dynamic_cast<NDefaultConfirmationMenu*>(asked))
    {
        question->SetConfirmationText(MenuText(section, "ConfirmChanges"));
        question->UserMenu = optionMenu;
        question->RejectCallback = onReject;
        question->AcceptCallback = onAccept;
    }
    // A question of another class is opened too, without the text and callbacks.
    mgr->OpenMenu(asked, MenuNav_Forward);
}

void NDefaultConfirmationMenu::Ask(NGameMenu* userMenu, const NString& text, Callback onAccept)
{
    NBaseGame* const game = NBaseGame::GetInstance();
    NGameMenu* const asked = game != nullptr ? game->GetConfirmationMenu(false) : nullptr;
    if (asked == nullptr)
        return;
    // The game may supply a question of its own class; only the stock one
    // is known to take the text and callbacks.
    if (auto* const question = dynamic_cast<NDefaultConfirmationMenu*>(asked))
    {
        question->SetConfirmationText(text);
        question->UserMenu = userMenu;
        question->AcceptCallback = onAccept;
    }
    NMenuMgr::GetInstance()->OpenMenu(asked, MenuNav_Forward);
}
