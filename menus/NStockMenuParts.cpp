/*
 * Builds stock-menu entries. Add names a button and hands it to Place, which sets the text, pin,
 * the game's default menu font and the scale, then adds the button to the menu. AddSpinner goes
 * through Add with a new button at scale 1. The selection lookups check the index against the
 * button count before reading.
 */
#include "menus/NStockMenuParts.h"

#include "app/NBaseGame.h"
#include "content/NLocMgr.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuButton.h"

NString NStockMenuParts::MenuText(const char* section, const char* key, const char* file)
{
    return NLocMgr::GetInstance()->GetString(NHashedString(file), NHashedString(section), NHashedString(key));
}

NMenuButton* NStockMenuParts::Add(NGameMenu& menu, NMenuButton* button, const NString& text, float x, float y,
                                  float scale, NHashedString name)
{
    button->Name = name;
    return Place(menu, button, text, Pin_Center, x, y, scale);
}

NMenuButton* NStockMenuParts::Place(NGameMenu& menu, NMenuButton* button, const NString& text, EPinLocation pin,
                                    float x, float y, float scale)
{
    NBaseGame* const game = NBaseGame::GetInstance();
    button->SetText(text);
    button->SetLocation(pin, x, y);
    // Without a game instance the font is set to null.
    button->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    button->SetScale(scale);
    menu.AddButton(button);
    return button;
}

NHashedString NStockMenuParts::SelectedName(const NGameMenu& menu)
{
    if (menu.Selection < 0 || menu.Selection >= static_cast<int32_t>(menu.Buttons.count))
        return gNullStr;
    const NMenuButton* const button = menu.Buttons[menu.Selection];
    return button != nullptr ? button->Name : gNullStr;
}

NMenuButton* NStockMenuParts::AddSpinner(NGameMenu& menu, const NString& text, float x, float y, NHashedString name)
{
    NMenuButton* const button = Add(menu, new NMenuButton(), text, x, y, 1.0f, name);
    // Kind 1 matches NOptionMenuParts::HorizontalSpinner.
    button->Kind = 1;
    return button;
}

NMenuButton* NStockMenuParts::Selected(const NGameMenu& menu)
{
    if (menu.Selection < 0 || menu.Selection >= static_cast<int32_t>(menu.Buttons.count))
        return nullptr;
    return menu.Buttons[menu.Selection];
}

int32_t NStockMenuParts::ClampedToInt(double value, double low, double high)
{
    // This is written as !(value > low) because NaN fails every comparison and so also takes low.
    // Example: in 0 to 10, 3.7 gives 3, -2.5 gives 0 and 1e20 gives 10.
    if (!(value > low))
        return static_cast<int32_t>(low);
    if (value >= high)
        return static_cast<int32_t>(high);
    return static_cast<int32_t>(value);
}
