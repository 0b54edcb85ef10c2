#pragma once
// The pieces the stock option pages build themselves from: a button of the
// application's menu font pinned at its centre at scale 1, the texts of the
// engine's "Menus" string file, and the panel behind the buttons.

#include "core/NHashedString.h"
#include "core/NString.h"

class NGameMenu;
class NMenuButton;
class NMenuUnderlay;

namespace NOptionMenuParts
{
// What a mouse click on a button sends.
constexpr int32_t PlainButton = 0;
constexpr int32_t HorizontalSpinner = 1;

// The text of key in section of "Menus" (the marker text when it is missing).
NString MenuString(const char* section, const char* key);

// A new button added to menu: text, centre at (x, y), the application's
// default menu font at scale 1, name and kind.
NMenuButton* AddOptionButton(NGameMenu& menu, const NString& text, float x, float y, NHashedString name, int32_t kind);

// The panel around every button with a margin of (80, 64), at least
// minWidth wide (0 keeps it as built).
NMenuUnderlay* AddOptionPanel(NGameMenu& menu, float minWidth);

// The name of the selected button; the null name when nothing valid is
// selected.
NHashedString SelectedName(const NGameMenu& menu);
// The selected button, or null.
NMenuButton* SelectedButton(const NGameMenu& menu);
}
