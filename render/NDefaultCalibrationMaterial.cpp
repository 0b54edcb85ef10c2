/*
 * Loads the calibration effect and picture into the renderer's caches under fixed cache names, and
 * answers the effect's parameters: the picture's cache name, a placement matrix built from the
 * core's aspect, slide, scale and offset, and the menu colour as the opacity tint. The constructor
 * loads and the destructor unloads by the same names, so every instance, including those built
 * through the protected constructor, asks for the same cache entries. Placement is static and
 * reads nothing but its arguments.
 */
#include "render/NDefaultCalibrationMaterial.h"

#include "core/NColor.h"
#include "core/NCore.h"
#include "core/NVecMath.h"
#include "render/NMenuArea.h"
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

// Delegates, so the stock picture takes the same load path as a game's own picture.
NDefaultCalibrationMaterial::NDefaultCalibrationMaterial()
    : NDefaultCalibrationMaterial(NCore::Current().GetDefaultCalibrationTextureFilename())
{
}

NDefaultCalibrationMaterial::NDefaultCalibrationMaterial(const char* pictureFile)
{
    LoadEffect("__DRUX_Default_Calibration.fxo", EffectName(), NHashedString("CalibrationTech"));
    texture = LoadTexture(pictureFile, TextureName());
}

NDefaultCalibrationMaterial::~NDefaultCalibrationMaterial()
{
    texture = nullptr;
    UnloadEffect(EffectName());
    UnloadTexture(TextureName());
}

float NDefaultCalibrationMaterial::GetImageRatio()
{
    return NMenuArea::ImageRatio(texture);
}

NMat4 NDefaultCalibrationMaterial::Placement(float imageRatio, float aspect, float slide, float scale, float offset)
{
    const NMenuArea area(aspect, slide);
    // Image ratio over screen aspect gives x's scale relative to y's; e.g. a 4:3 picture (1.333)
    // on a 16:9 screen (1.778) gives 0.75, so x is scaled by 0.75 × area.k × scale while y gets
    // area.k × scale.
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
    // Answered with the cache name, not the texture pointer, and before the core is looked up.
    if (name == Picture) {
        mapping->SetStringValue(TextureName());
        return true;
    }
    NCore& app = NCore::Current();
    if (name == WvpMat) {
        mapping->SetMatrixValue(Placement(GetImageRatio(), app.GetGameAspect(), app.GetMenuSlideOffset(),
                                          app.GetDefaultCalibrationScale(), app.GetDefaultCalibrationOffset()));
        return true;
    }
    if (name == Opacity) {
        const NColor32f colour(app.GetMenuColor());
        mapping->SetVectorValue(NVec4(colour.r, colour.g, colour.b, colour.a));
        return true;
    }
    return NCalibrationImageInterface::SetParam(mapping, passName, first);
}
