/*
 * Puts each option button together by hand: text, centre pin, the game's default font (null
 * without a game) and scale 1, then adds it to the menu. The panel is built by the menu around all
 * its buttons and widened afterwards when needed. The selection lookups check Selection against
 * the button count before they index Buttons.
 */
#include "menus/NOptionMenuParts.h"

#include "app/NBaseGame.h"
#include "content/NLocMgr.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuUnderlay.h"

NString NOptionMenuParts::MenuString(const char* section, const char* key)
{
    return NLocMgr::GetInstance()->GetString(NHashedString("Menus"), NHashedString(section), NHashedString(key));
}

NMenuButton* NOptionMenuParts::AddOptionButton(NGameMenu& menu, const NString& text, float x, float y,
                                         NHashedString name, int32_t kind)
{
    NBaseGame* const game = NBaseGame::GetInstance();
    NMenuButton* const button = new NMenuButton();
    button->SetText(text);
    button->SetLocation(Pin_Center, x, y);
    button->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    button->SetScale(1.0f);
    button->Name = name;
    button->Kind = kind;
    menu.AddButton(button);
    return button;
}

NMenuUnderlay* NOptionMenuParts::AddOptionPanel(NGameMenu& menu, float minWidth)
{
    NMenuUnderlay* const panel = menu.AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
    // Example: with minWidth 400, a built width of 320 becomes 400 and the height is kept. A panel
    // already wider than 400 is left alone.
    if (minWidth > 0.0f && panel->width <= minWidth)
        panel->SetDimensions(minWidth, panel->height);
    return panel;
}

NMenuButton* NOptionMenuParts::SelectedButton(const NGameMenu& menu)
{
    // A negative or out-of-range Selection means nothing is selected, so Buttons is not indexed.
    if (menu.Selection < 0 || menu.Selection >= static_cast<int32_t>(menu.Buttons.count))
        return nullptr;
    return menu.Buttons[menu.Selection];
}

NHashedString NOptionMenuParts::SelectedName(const NGameMenu& menu)
{
    const NMenuButton* const button = SelectedButton(menu);
    // A null entry in Buttons also gives the null name.
    return button != nullptr ? button->Name : gNullStr;
}
