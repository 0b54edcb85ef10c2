/*
 * Answers the shader's OpacityColor parameter with the core's current menu colour as a float
 * vector, and leaves every other parameter to the menu HUD material.
 */
#include "menus/NMenuQuadMaterial.h"

#include "core/NColor.h"
#include "core/NCore.h"
#include "core/NVecMath.h"
#include "render/NShaderParams.h"

bool NMenuQuadMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString OpacityColor("OpacityColor");
    if (mapping->GetName() == OpacityColor)
    {
        const NColor32f colour(NCore::Current().GetMenuColor());
        mapping->SetVectorValue(NVec4(colour.r, colour.g, colour.b, colour.a));
        return true;
    }
    return NDefaultHUDMaterial_Menu::SetParam(mapping, pass, first);
}
