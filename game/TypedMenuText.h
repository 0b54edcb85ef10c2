#pragma once
// How the game's about and support pages draw their long typed text (the
// typed part in the menu font at 65 %, a white-to-blue gradient tinted by
// the menus' fade colour, wrapped at 928 units, with a one-unit shadow,
// sliding with the menu) and the line height their buttons are placed by.

#include "core/NColor.h"

class NFont;
class TypedFont;

namespace TypedMenuText
{
constexpr float Left = 48.0f;
constexpr float Scale = 0.65f;
constexpr float WrapWidth = 928.0f;
constexpr float HeightLimit = 76800.0f;

// L, the line height the pages place their buttons by, in menu units. The
// support page's links stand 0.6 L apart at scale 0.75, whose lines are
// 42 units tall (NMenuButton::LineUnits x 0.75): at 70 they just touch.
constexpr float ButtonLine = 70.0f;

// Each channel of colour times the menus' colour, (a x b) / 256 cut
// toward zero.
NColor8 Tinted(NColor8 colour, NColor8 menuColour);

// Queues the typed part of text at the top y for this frame; nothing
// without a font.
void Draw(NFont* font, const TypedFont& text, float y);
} // namespace TypedMenuText
