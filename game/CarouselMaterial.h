#pragma once
// CarouselMaterial: the support page's picture carousel on one unit quad.
// Its clock runs at 1.5 times engine time from 0 at construction; each
// picture stands for 44 carousel seconds, swinging in about a far pivot
// during the first 44th of its period and out during the last, with a slow
// wobble, a brightness flicker and moving grain. Drawn by the pass
// "CarouselWedgePass" the same quad becomes a wide, tinted light wedge
// behind the scene; by any other pass, the picture.
//
// Effect "carousel.fxo" under "Carousel Shader" (technique "CarouselTech"),
// the pictures "car0.dds" .. "car9.dds" under "CarouselTexture0" .. 9, the
// mask "car_mask.dds" and the grain "car_grain.dds"; all are given back at
// destruction. Every value is computed at each SetParam from the engine
// time, the game's aspect and the menus' slide; names it does not know go
// to its deferred informant.

#include "core/NHashedString.h"
#include "render/NMaterial.h"

class NTexture;

class CarouselMaterial : public NMaterial
{
public:
    static constexpr const char* EffectFile = "carousel.fxo";
    static constexpr const char* ShaderName = "Carousel Shader";
    static constexpr const char* Technique = "CarouselTech";
    static constexpr const char* WedgePass = "CarouselWedgePass";
    static constexpr int PictureCount = 10;
    // Carousel seconds each picture stands.
    static constexpr float Period = 44.0f;
    // Carousel seconds per engine second.
    static constexpr float ClockRate = 1.5f;

    CarouselMaterial();
    ~CarouselMaterial() override;
    CarouselMaterial(const CarouselMaterial&) = delete;
    CarouselMaterial& operator=(const CarouselMaterial&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;

    // The cosine from the 256-entry sine table, interpolated linearly.
    static float FastCos(float x);
    // The cache name of the picture shown in the period n (pictures 1, 7,
    // 2, 3, 8, 9, 0 in turn; a negative period counts as the first).
    static NHashedString PictureForPeriod(int64_t period);
    // The turn in whole turns at carousel time t: -1/2 at the start of a
    // period easing to 0 by its first 44th, 0 until its last 44th, then
    // easing out to +1/2.
    static float SwingTurns(float t);

    // The carousel time now: 1.5 x engine time less the start.
    float CarouselTime() const;

    NTexture* Pictures[PictureCount] = {};
    NTexture* Mask = nullptr;
    NTexture* Grain = nullptr;
    float CarouselStartTime = 0.0f;
};
