/*
 * Gives the scene materials their settings and camera from the running application object. Each
 * call casts NCore::Instance anew, so it follows the current instance and falls back to default
 * settings or a null camera when the instance is not of the expected type.
 */
#include "game/SceneMaterialSources.h"

#include "core/NCore.h"
#include "game/GrisumGame.h"
#include "render/NCamera.h"
#include "render/NShaderParams.h"

SceneMaterialSettings ReadSceneMaterialSettings()
{
    SceneMaterialSettings settings;
    if (const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance))
    {
        settings.borderBrightness = game->BorderBrightness;
        settings.specularLight = game->SpecularLight;
        settings.egaMode = game->EGAMode;
    }
    return settings;
}

NCamera* SceneMaterialCamera()
{
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::Instance);
    return game != nullptr ? game->GetCamera() : nullptr;
}

// Returns false for any other name so the caller passes it on. The second value is 1/(far − near):
// near 0.1 and far 100.1 give 0.01.
bool AnswerCameraDepth(NShaderParamMapping* mapping, bool& answered)
{
    static const NHashedString NearPlaneDepth("nearPlaneDepth");
    static const NHashedString InvNearFarPlaneDepth("invNearFarPlaneDepth");
    const NHashedString name = mapping->GetName();
    if (name != NearPlaneDepth && name != InvNearFarPlaneDepth)
        return false;
    answered = false;
    const NCamera* const camera = SceneMaterialCamera();
    if (camera == nullptr)
        return true;
    if (name == NearPlaneDepth)
        mapping->SetFloatValue(camera->getNearClip());
    else
        mapping->SetFloatValue(1.0f / (camera->getFarClip() - camera->getNearClip()));
    answered = true;
    return true;
}
