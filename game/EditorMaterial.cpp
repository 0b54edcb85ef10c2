/*
 * A one-texture material: its effect lives as long as the material, and "DiffuseMap" binds
 * whatever name textureName holds at that moment.
 */
#include "game/EditorMaterial.h"

#include "render/NShaderParams.h"

EditorMaterial::EditorMaterial() : textureName(gNullStr)
{
    LoadEffect(EffectFile, NHashedString(ShaderName), NHashedString(Technique));
}

EditorMaterial::~EditorMaterial()
{
    UnloadEffect(NHashedString(ShaderName));
}

bool EditorMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString DiffuseMap("DiffuseMap");
    if (mapping->GetName() == DiffuseMap)
    {
        // The name is passed as it stands. A null name is bound unchanged.
        mapping->SetStringValue(textureName);
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
