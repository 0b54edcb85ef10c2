/*
 * Loads the monitor effect and answers its parameters on each request. Camera depth values come
 * from the shared scene helper. The tint and the light brightness come from the scene material
 * settings, read afresh each time. camPos comes from the scene camera, and lightPos is a fixed
 * point. Any name not handled here goes down the deferred chain.
 */
#include "game/MonitorMaterial.h"

#include "core/NVecMath.h"
#include "game/SceneMaterialSources.h"
#include "render/NCamera.h"
#include "render/NShaderParams.h"

MonitorMaterial::MonitorMaterial()
{
    LoadEffect(EffectFile, NHashedString(ShaderName), NHashedString(Technique));
}

MonitorMaterial::~MonitorMaterial()
{
    UnloadEffect(NHashedString(ShaderName));
}

bool MonitorMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString MonitorColor("MonitorColor");
    static const NHashedString CamPos("camPos");
    static const NHashedString LightPos("lightPos");
    static const NHashedString LightBrightness("lightBrightness");
    const NHashedString name = mapping->GetName();
    bool answered = false;
    // Depth names are handled before the checks below. When the helper takes the name, its answer
    // ends the lookup.
    if (AnswerCameraDepth(mapping, answered))
        return answered;
    if (name == MonitorColor)
    {
        // The tint is in fixed proportions scaled by the brightness: a brightness of 1 gives
        // (0.59, 0.56, 0.5), and 0 gives black.
        const float b = ReadSceneMaterialSettings().borderBrightness;
        mapping->SetVectorValue(NVec4(0.59f * b, 0.56f * b, 0.5f * b, 0.0f));
        return true;
    }
    if (name == CamPos)
    {
        const NCamera* const camera = SceneMaterialCamera();
        // With no camera the value is left unset, and false is returned rather than passing the
        // name on.
        if (camera == nullptr)
            return false;
        const NVec3& at = camera->getPos();
        mapping->SetVectorValue(NVec4(at.x, at.y, at.z, 0.0f));
        return true;
    }
    if (name == LightPos)
    {
        // The light the screen model is lit by.
        mapping->SetVectorValue(NVec4(-10.0f, -5.0f, 10.0f, 0.0f));
        return true;
    }
    if (name == LightBrightness)
    {
        mapping->SetFloatValue(ReadSceneMaterialSettings().specularLight);
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
