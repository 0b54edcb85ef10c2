#include "render/NDefaultCalibrationMaterial.h"

#include "core/NColor.h"
#include "core/NCore.h"
#include "core/NVecMath.h"
#include "render/NMenuArea.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"
#include "render/NTexture.h"

namespace
{
const NHashedString& EffectName()
{
    static const NHashedString name("__Default_Calibration Shader");
    return name;
}

const NHashedString& TextureName()
{
    static const NHashedString name("__Default_Calibration Texture");
    return name;
}
}

NDefaultCalibrationMaterial::NDefaultCalibrationMaterial()
{
    LoadEffect("__DRUX_Default_Calibration.fxo", EffectName(), NHashedString("CalibrationTech"));
    NCore* const core = NCore::GetInstance();
    NRenderer* const renderer = NRenderer::GetInstance();
    if (core != nullptr && renderer != nullptr)
        texture = renderer->loadTexture(core->GetDefaultCalibrationTextureFilename(), TextureName(), nullptr);
}

NDefaultCalibrationMaterial::~NDefaultCalibrationMaterial()
{
    texture = nullptr;
    UnloadEffect(EffectName());
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->unloadTexture(TextureName());
}

float NDefaultCalibrationMaterial::GetImageRatio()
{
    return NMenuArea::ImageRatio(texture);
}

NMat4 NDefaultCalibrationMaterial::Placement(float imageRatio, float aspect, float slide, float scale, float offset)
{
    const NMenuArea area(aspect, slide);
    const float ratio = imageRatio / aspect;
    return CreateScaleMatrix(NVec3(ratio * area.k * scale, area.k * scale, scale)) *
           CreateTranslationMatrix(NVec3(area.slide, offset * area.k, 0.0f));
}

bool NDefaultCalibrationMaterial::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                           NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    static const NHashedString Opacity("OpacityColor");
    static const NHashedString Picture("CalibrationTex");

    const NHashedString name = mapping->GetName();
    if (name == Picture) {
        mapping->SetStringValue(TextureName());
        return true;
    }
    NCore* const core = NCore::GetInstance();
    if (name == WvpMat) {
        const float aspect = core != nullptr ? core->GetGameAspect() : 0.0f;
        const float slide = core != nullptr ? core->GetMenuSlideOffset() : 0.0f;
        const float scale = core != nullptr ? core->GetDefaultCalibrationScale() : 1.0f;
        const float offset = core != nullptr ? core->GetDefaultCalibrationOffset() : 0.0f;
        mapping->SetMatrixValue(Placement(GetImageRatio(), aspect, slide, scale, offset));
        return true;
    }
    if (name == Opacity) {
        const NColor32f colour(core != nullptr ? core->GetMenuColor() : NColor8(255, 255, 255, 255));
        mapping->SetVectorValue(NVec4(colour.r, colour.g, colour.b, colour.a));
        return true;
    }
    return NCalibrationImageInterface::SetParam(mapping, passName, first);
}
