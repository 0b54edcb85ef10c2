/*
 * Loads the sky box effect and answers its shader values: the camera depth range through the
 * shared helper, a fixed sky colour, and everything else through the deferred informants.
 */
#include "game/SkyBoxMaterial.h"

#include "core/NVecMath.h"
#include "game/SceneMaterialSources.h"
#include "render/NShaderParams.h"

SkyBoxMaterial::SkyBoxMaterial()
{
    LoadEffect(EffectFile, NHashedString(ShaderName), NHashedString(Technique));
}

SkyBoxMaterial::~SkyBoxMaterial()
{
    UnloadEffect(NHashedString(ShaderName));
}

bool SkyBoxMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString SkyColor("SkyColor");
    bool answered = false;
    // When the helper recognises the name, its own answer is returned as it is, even when that
    // answer is false.
    if (AnswerCameraDepth(mapping, answered))
        return answered;
    if (mapping->GetName() == SkyColor)
    {
        mapping->SetVectorValue(NVec4(0.0625f, 0.0625f, 0.0625f, 0.0f));
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
