#pragma once
// What the engine's stock menus build their entries with: texts from the
// string tables, and buttons pinned at their centre in the game's default
// menu font.

#include <cstdint>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "menus/NMenuTypes.h"

class NGameMenu;
class NMenuButton;

namespace NStockMenuParts
{
// The text of key in section of the string file ("Menus" unless given).
NString MenuText(const char* section, const char* key, const char* file = "Menus");

// Gives button its text, its centre at (x, y), the game's default menu
// font, the scale and the name, adds it to menu (which owns it from then
// on) and returns it.
NMenuButton* Add(NGameMenu& menu, NMenuButton* button, const NString& text, float x, float y, float scale = 1.0f,
                 NHashedString name = gNullStr);
// The same with the button's pin at (x, y) instead of its centre, unnamed.
NMenuButton* Place(NGameMenu& menu, NMenuButton* button, const NString& text, EPinLocation pin, float x, float y,
                   float scale);

// The name of the selected button, the null name when none is selected.
NHashedString SelectedName(const NGameMenu& menu);

// Add for a horizontal spinner: a click on its left half sends left, on its
// right half right.
NMenuButton* AddSpinner(NGameMenu& menu, const NString& text, float x, float y, NHashedString name);
// The selected button, or null when none is selected.
NMenuButton* Selected(const NGameMenu& menu);

// value clamped into low .. high, then cut toward zero: a setting from a
// hand-edited file may hold any finite float, far beyond what an int holds,
// so a number shown for it is bounded before it is converted. Not a number
// gives low.
int32_t ClampedToInt(double value, double low, double high);
}
