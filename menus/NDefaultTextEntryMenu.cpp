/*
 * Builds a text field under an empty header label. Accept stands alone at 512, or, when Cancel is
 * offered, Accept sits at 256 and Cancel at 768, symmetric about 512. Both buttons only close the
 * menu.
 */
#include "menus/NDefaultTextEntryMenu.h"

#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuTextEntry.h"
#include "menus/NStockMenuParts.h"

using NStockMenuParts::Add;
using NStockMenuParts::MenuText;

NDefaultTextEntryMenu::NDefaultTextEntryMenu(bool withCancel) : HasCancelChoice(withCancel)
{
    SuppressCancelClose = true;
    const char* const section = "TextEntryMenu";
    Add(*this, new NMenuButton(), MenuText(section, "Accept"), withCancel ? 256.0f : 512.0f, 440.0f, 1.0f,
        NHashedString("Accept"));
    if (withCancel)
        Add(*this, new NMenuButton(), MenuText(section, "Cancel"), 768.0f, 440.0f, 1.0f, NHashedString("Cancel"));
    // The header stays empty until SetHeaderText, which needs the label created here.
    HeaderLabel = static_cast<NMenuLabel*>(Add(*this, new NMenuLabel(), NString(), 512.0f, 216.0f, 0.75f));
    Field = static_cast<NMenuTextEntry*>(Add(*this, new NMenuTextEntry(), NString("foo"), 512.0f, 328.0f, 2.0f));
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultTextEntryMenu::SetHeaderText(const NString& text) { HeaderLabel->SetText(text); }

void NDefaultTextEntryMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    if (code == MenuMsg_Accept)
    {
        // Accept is button 0 and Cancel is button 1. Selection 1 closes the menu only when that
        // button exists.
        if (Selection == 0 || (Selection == 1 && HasCancelChoice))
            NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
    }
    else if (code == MenuMsg_Cancel && HasCancelChoice)
        NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}
