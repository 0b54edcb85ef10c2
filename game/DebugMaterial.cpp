/*
 * The tile material loads its effect and both tile sheets up front and unloads all three at
 * destruction. SetParam only answers "DiffuseMap"; everything else goes down the informant chain.
 */
#include "game/DebugMaterial.h"

#include "game/SceneMaterialSources.h"
#include "render/NShaderParams.h"

DebugMaterial::DebugMaterial()
{
    LoadEffect(EffectFile, NHashedString(ShaderName), NHashedString(Technique));
    LoadTexture(TilesFile, NHashedString(TilesName));
    LoadTexture(EGATilesFile, NHashedString(EGATilesName));
}

DebugMaterial::~DebugMaterial()
{
    UnloadTexture(NHashedString(TilesName));
    UnloadTexture(NHashedString(EGATilesName));
    UnloadEffect(NHashedString(ShaderName));
}

bool DebugMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString DiffuseMap("DiffuseMap");
    static const NHashedString Tiles(TilesName);
    static const NHashedString EGATiles(EGATilesName);
    if (mapping->GetName() == DiffuseMap)
    {
        // The scene settings are read on every call, so only the name bound to the shader changes.
        // Both sheets are already loaded.
        mapping->SetStringValue(ReadSceneMaterialSettings().egaMode ? EGATiles : Tiles);
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
