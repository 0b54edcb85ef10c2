#pragma once
// What the campaign and difficulty menus share: their texts from the game's
// menu string file, the scale of a choice (0.8, made smaller so that a long
// text fits 928 wide), the step between choices, and the description of the
// selected choice drawn centred below the list.

#include "core/NString.h"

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
// Width of the text on one line with font at scale s on both axes; 0
// without a font.
float MeasureWidth(NFont* font, const NString& text, float s);
// The choice scale for a text of width w measured at the choice scale.
float FittedScale(float w);
// The menu font's line height x the choice scale: the distance between two
// choices; 0 without a font.
float LineStep(NFont* font);
// Draws the text in the menu font with its shadow, wrapped to the
// description box, centred on x = 512 (following the menus' slide) with its
// top at y, in the menus' colour.
void DrawDescription(const NString& text, float y);
}
