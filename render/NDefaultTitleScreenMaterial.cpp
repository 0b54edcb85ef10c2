/*
 * Loads the title effect and the core's title picture under fixed cache names, and answers three
 * parameters: the picture's cache name, a placement matrix, and a fade tint taken from the menu
 * colour's alpha. Placement works like the calibration picture's, but shrinks the picture to keep
 * it within 90 % of the menu area's width, and on each query the core's title override may lift it
 * vertically. Placement and Fade are static and depend only on their arguments.
 */
#include "render/NDefaultTitleScreenMaterial.h"

#include "core/NColor.h"
#include "core/NCore.h"
#include "render/NMenuArea.h"
#include "render/NShaderParams.h"
#include "render/NTexture.h"

namespace
{
const NHashedString& EffectName()
{
    static const NHashedString name("__Default_Title Shader");
    return name;
}

const NHashedString& TextureName()
{
    static const NHashedString name("__Default_Title Texture");
    return name;
}

// The picture never takes more than this share of the menus' width.
constexpr float WidestShare = 0.9f;
constexpr float GoldenRatio = 1.618034f;

float Saturate(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
}

NDefaultTitleScreenMaterial::NDefaultTitleScreenMaterial()
{
    LoadEffect("__DRUX_Default_Title.fxo", EffectName(), NHashedString("TitleTech"));
    texture = LoadTexture(NCore::Current().GetDefaultTitleScreenTextureFilename(), TextureName());
}

NDefaultTitleScreenMaterial::~NDefaultTitleScreenMaterial()
{
    texture = nullptr;
    UnloadEffect(EffectName());
    UnloadTexture(TextureName());
}

NMat4 NDefaultTitleScreenMaterial::Placement(float imageRatio, float aspect, float slide, float scale, float offset)
{
    const NMenuArea area(aspect, slide);
    const float ratio = imageRatio / aspect;
    // The picture's width on the 4:3 area, as a share of the widest allowed.
    const float width = (aspect < NMenuArea::Aspect ? NMenuArea::Aspect * ratio * area.k : aspect * ratio) * scale /
                        WidestShare;
    float a = ratio * area.k;
    float b = area.k;
    // Dividing both axes by the same width keeps the picture's proportions; a width of 1 or less
    // leaves it at its natural size.
    if (width > 1.0f) {
        a /= width;
        b /= width;
    }
    return CreateScaleMatrix(NVec3(a * scale, b * scale, scale)) *
           CreateTranslationMatrix(NVec3(area.slide, offset * area.k, 0.0f));
}

NVec4 NDefaultTitleScreenMaterial::Fade(float progress)
{
    // Opaque over the first 61.8 % of the fade, brightening from black over
    // the last 61.8 %.
    const float alpha = Saturate(progress * GoldenRatio);
    const float brightness = Saturate((progress - 0.381966f) * GoldenRatio);
    return NVec4(brightness, brightness, brightness, alpha);
}

bool NDefaultTitleScreenMaterial::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                           NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    static const NHashedString Opacity("OpacityColor");
    static const NHashedString Picture("TitleTex");

    const NHashedString name = mapping->GetName();
    if (name == Picture) {
        mapping->SetStringValue(TextureName());
        return true;
    }
    NCore& app = NCore::Current();
    if (name == WvpMat) {
        // Starts at 0 and changes only through the core's override; it is added to the configured
        // offset each time the matrix is asked for.
        float lift = 0.0f;
        app.OverrideMenuTitleYOffset(lift);
        mapping->SetMatrixValue(Placement(NMenuArea::ImageRatio(texture), app.GetGameAspect(),
                                          app.GetMenuSlideOffset(), app.GetDefaultTitleScreenScale(),
                                          app.GetDefaultTitleScreenOffset() + lift));
        return true;
    }
    if (name == Opacity) {
        // The menu colour's alpha byte, 0 to 255, becomes the fade progress; e.g. 128 gives about
        // 0.502.
        mapping->SetVectorValue(Fade(static_cast<float>(app.GetMenuColor().a) / 255.0f));
        return true;
    }
    return NMaterial::SetParam(mapping, passName, first);
}
