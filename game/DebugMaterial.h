#pragma once
// DebugMaterial: the material of the room's tile meshes. It binds the tile
// sheet, or its EGA twin while the EGAMode setting is on; the setting is read
// at every SetParam, so switching it changes the tiles on the next frame
// without a rebuild. Both sheets stay loaded as long as the material lives.
// Effect "debug.fxo" under the cache name "Debug Shader", technique
// "DebugTech"; names it does not know go to its deferred informant.

#include "render/NMaterial.h"

class DebugMaterial : public NMaterial
{
public:
    static constexpr const char* EffectFile = "debug.fxo";
    static constexpr const char* ShaderName = "Debug Shader";
    static constexpr const char* Technique = "DebugTech";
    static constexpr const char* TilesFile = "tiles.bmp";
    static constexpr const char* TilesName = "Texture_WorldTiles";
    static constexpr const char* EGATilesFile = "ega_tiles.bmp";
    static constexpr const char* EGATilesName = "Texture_WorldTiles_EGA";

    DebugMaterial();
    ~DebugMaterial() override;
    DebugMaterial(const DebugMaterial&) = delete;
    DebugMaterial& operator=(const DebugMaterial&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
