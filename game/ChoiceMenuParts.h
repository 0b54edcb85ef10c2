#pragma once
// What the campaign and difficulty menus share: their texts from the game's
// menu string file, the scale of a choice (0.8, made smaller so that a long
// text fits 928 wide), the step between choices, and the description of the
// selected choice drawn centred below the list.
//
// Widths and steps are in menu units, as the buttons draw their text: a
// choice at scale 0.8 is 0.8 x 56 units tall whatever the font's own pixel
// height, so the choices are that far apart and a title is measured as wide
// as it will be drawn.

#include "core/NString.h"
#include "menus/NMenuButton.h"

class NFont;

namespace ChoiceMenuParts
{
constexpr float ChoiceScale = 0.8f;
constexpr float FitWidth = 928.0f;
constexpr float DescriptionScale = 0.5f;
// Wrap width and height limit of a description.
constexpr float DescriptionBox = 768.0f;

// The text of key in section of "GrisumMenus".
NString MenuText(const char* section, const char* key);
// Width in menu units of the text on one line drawn with font at the text
// scale s (as a button of that scale draws it); 0 without a font.
float MeasureWidth(NFont* font, const NString& text, float s);
// The choice scale for a text whose width at the choice scale is w.
float FittedScale(float w);
// The distance between two choices: one line at the choice scale.
constexpr float LineStep = ChoiceScale * NMenuButton::LineUnits;
// Draws the text in the menu font with its shadow, wrapped to the
// description box, centred on x = 512 (following the menus' slide) with its
// top at y, in the menus' colour.
void DrawDescription(const NString& text, float y);
}
