/*
 * Helpers shared by the choice menus. Each width is measured at the font scale a button would use,
 * so widths, fitted scales and centring all agree in menu units. Descriptions are measured in the
 * wrap box first, then drawn centred from that width.
 */
#include "game/ChoiceMenuParts.h"

#include "app/NBaseGame.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"
#include "render/NFont.h"

NString ChoiceMenuParts::MenuText(const char* section, const char* key)
{
    return NStockMenuParts::MenuText(section, key, "GrisumMenus");
}

float ChoiceMenuParts::MeasureWidth(NFont* font, const NString& text, float s)
{
    if (font == nullptr)
        return 0.0f;
    // The font scale a button of text scale s draws with.
    const float lineHeight = static_cast<float>(font->metrics.height);
    // For example, with 56 line units, a 28-pixel font and s 0.8, the font scale is 0.8 × 56 / 28
    // = 1.6. A font that reports no height falls back to s itself.
    const float fontScale = lineHeight > 0.0f ? s * NMenuButton::LineUnits / lineHeight : s;
    float w = 0.0f;
    float h = 0.0f;
    font->MeasureText(text.c_str(), text.GetLength(), w, h, fontScale, fontScale, 0.0f, 0.0f, text.GetLength());
    return w;
}

// A text 1160 wide gets 0.8 × 928 / 1160 = 0.64, which draws it exactly 928 wide. Any width up to
// 928 keeps 0.8.
float ChoiceMenuParts::FittedScale(float w) { return w > FitWidth ? ChoiceScale * FitWidth / w : ChoiceScale; }

void ChoiceMenuParts::DrawDescription(const NString& text, float y)
{
    NBaseGame* const game = NBaseGame::GetInstance();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    if (font == nullptr || text.IsEmpty())
        return;
    const int length = text.GetLength();
    float w = 0.0f;
    float h = 0.0f;
    font->MeasureText(text.c_str(), length, w, h, DescriptionScale, DescriptionScale, DescriptionBox, DescriptionBox,
                      length);
    const NMenuMgr* const menus = NMenuMgr::GetInstance();
    const NColor8 colour = menus->MenuColor;
    // The left edge is 512 - w/2 plus the menus' slide. A 400-wide description starts at 312 when
    // the slide is 0.
    font->DrawShadowedText(text.c_str(), length, 512.0f - w / 2.0f + menus->SlideOffset, y, DescriptionScale,
                           DescriptionScale, colour, colour, false, DescriptionBox, DescriptionBox, 1.0f, 1.0f);
}
