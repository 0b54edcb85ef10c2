/*
 * Tints the text's gradient by the menus' colour and draws only the typed part of a TypedFont,
 * moved by the menus' slide offset.
 */
#include "game/TypedMenuText.h"

#include "core/NCore.h"
#include "game/TypedFont.h"
#include "render/NFont.h"

NColor8 TypedMenuText::Tinted(NColor8 colour, NColor8 menuColour)
{
    // Dividing by 256 keeps the result in a byte: 255 x 255 / 256 gives 254, and 128 x 255 gives
    // 127.
    const auto times = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b) / 256); };
    return NColor8(times(colour.r, menuColour.r), times(colour.g, menuColour.g), times(colour.b, menuColour.b),
                   times(colour.a, menuColour.a));
}

void TypedMenuText::Draw(NFont* font, const TypedFont& text, float y)
{
    if (font == nullptr)
        return;
    NCore& core = NCore::Current();
    const NColor8 menuColour = core.GetMenuColor();
    const NColor8 top = Tinted(NColor8(255, 255, 255, 255), menuColour);
    const NColor8 bottom = Tinted(NColor8(64, 128, 192, 255), menuColour);
    // The typed count is passed as the length, so the display text is cut to what has been
    // revealed.
    font->DrawShadowedText(text.GetDisplay(), text.GetTypedCount(), Left + core.GetMenuSlideOffset(), y, Scale, Scale,
                           top, bottom, true, WrapWidth, HeightLimit, 1.0f, 1.0f);
}
