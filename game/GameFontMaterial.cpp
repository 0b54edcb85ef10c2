/*
 * Answers the game font's screen parameters with constants, so text is laid out in a fixed 320 x
 * 200 frame; other names fall through to the HUD material.
 */
#include "game/GameFontMaterial.h"

#include "render/NShaderParams.h"

bool GameFontMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString InvHalfScreenWidth("invHalfScreenWidth");
    static const NHashedString InvHalfScreenHeight("invHalfScreenHeight");
    static const NHashedString XOffset("xOffset");
    static const NHashedString YOffset("yOffset");
    const NHashedString name = mapping->GetName();
    if (name == InvHalfScreenWidth)
    {
        // 160 and 100 are half of 320 and 200.
        mapping->SetFloatValue(1.0f / 160.0f);
        return true;
    }
    if (name == InvHalfScreenHeight)
    {
        mapping->SetFloatValue(1.0f / 100.0f);
        return true;
    }
    if (name == XOffset || name == YOffset)
    {
        // Zero offsets add no shift to positions.
        mapping->SetFloatValue(0.0f);
        return true;
    }
    return NDefaultHUDMaterial::SetParam(mapping, pass, first);
}
