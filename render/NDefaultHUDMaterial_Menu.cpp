/*
 * Replaces the HUD material's four position parameters with the menu layout's values: pixel scales
 * from the core's menu sizes, and offsets made of the menu border plus a slide term. Each offset
 * term is passed by reference to the core's override hook, which may change it, before it is
 * returned, and this happens on every query of xOffset or yOffset. Texture and colour parameters
 * still come from the base HUD material.
 */
#include "render/NDefaultHUDMaterial_Menu.h"

#include "core/NCore.h"
#include "render/NShaderParams.h"

float NDefaultHUDMaterial_Menu::MenuXOffsetTerm()
{
    constexpr float FourThirds = 4.0f / 3.0f;
    NCore& app = NCore::Current();
    const float aspect = app.GetGameAspect();
    float offset = app.GetMenuSlideOffset();
    // Wider than 4:3 the menu area is narrower than the screen, so its slide
    // is too.
    if (aspect > FourThirds)
        offset *= FourThirds / aspect;
    // Called after scaling, so the override sees and may replace the final value.
    app.OverrideMenuXOffset(offset);
    return offset;
}

float NDefaultHUDMaterial_Menu::MenuYOffsetTerm()
{
    // Starts at 0; whatever the override leaves is the returned term.
    float offset = 0.0f;
    NCore::Current().OverrideMenuYOffset(offset);
    return offset;
}

bool NDefaultHUDMaterial_Menu::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString InvHalfScreenWidth("invHalfScreenWidth");
    static const NHashedString InvHalfScreenHeight("invHalfScreenHeight");
    static const NHashedString XOffset("xOffset");
    static const NHashedString YOffset("yOffset");
    const NHashedString name = mapping->GetName();
    const NCore* const core = NCore::GetInstance();
    if (name == InvHalfScreenWidth) {
        // Without a core, every position parameter falls back to 0 here.
        mapping->SetFloatValue(core ? core->GetMenuPixelWidth() : 0.0f);
        return true;
    }
    if (name == InvHalfScreenHeight) {
        mapping->SetFloatValue(core ? core->GetMenuPixelHeight() : 0.0f);
        return true;
    }
    if (name == XOffset) {
        mapping->SetFloatValue((core ? core->GetMenuBorderX() : 0.0f) + MenuXOffsetTerm());
        return true;
    }
    if (name == YOffset) {
        mapping->SetFloatValue((core ? core->GetMenuBorderY() : 0.0f) + MenuYOffsetTerm());
        return true;
    }
    return NDefaultHUDMaterial::SetParam(mapping, pass, first);
}
