/*
 * Answers the underlay shader's four own parameters by name and passes every other name to the
 * menu HUD material.
 */
#include "render/NMenuUnderlayMaterial.h"

#include "core/NColor.h"
#include "core/NCore.h"
#include "core/NVecMath.h"
#include "render/NShaderParams.h"

bool NMenuUnderlayMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    // Hashed once, on the first call, and then compared for each parameter.
    static const NHashedString OpacityColorName("OpacityColor");
    static const NHashedString TexSizeName("TexSize");
    static const NHashedString TexSplitName("TexSplit");
    static const NHashedString CenterScaleName("CenterScale");
    const NHashedString name = mapping->GetName();
    if (name == OpacityColorName)
    {
        // The menu colour is converted to float components and sent as one four-component vector,
        // alpha last.
        const NColor32f colour(NCore::Current().GetMenuColor());
        mapping->SetVectorValue(NVec4(colour.r, colour.g, colour.b, colour.a));
        return true;
    }
    if (name == TexSizeName)
    {
        mapping->SetFloatValue(TexSize);
        return true;
    }
    if (name == TexSplitName)
    {
        mapping->SetFloatValue(TexSplit);
        return true;
    }
    if (name == CenterScaleName)
    {
        mapping->SetFloatValue(CenterScale);
        return true;
    }
    // Whatever the base returns, true or false, becomes this material's answer.
    return NDefaultHUDMaterial_Menu::SetParam(mapping, pass, first);
}
