/*
 * Loads the sprite effect, answers only the mask colour itself and passes every other name down to
 * the deferred informants.
 */
#include "game/SpriteMaterial.h"

#include "core/NVecMath.h"
#include "render/NShaderParams.h"

SpriteMaterial::SpriteMaterial()
{
    LoadEffect(EffectFile, NHashedString(ShaderName), NHashedString(Technique));
}

SpriteMaterial::~SpriteMaterial()
{
    UnloadEffect(NHashedString(ShaderName));
}

bool SpriteMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString MaskColor("MaskColor");
    if (mapping->GetName() == MaskColor)
    {
        // Opaque black, the same for every sprite.
        mapping->SetVectorValue(NVec4(0.0f, 0.0f, 0.0f, 1.0f));
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
