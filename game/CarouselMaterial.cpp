/*
 * Draws a slowly changing picture carousel, in a plain pass and a tinted wedge pass, by answering
 * the effect's parameters from one clock. The constructor loads the effect, the PictureCount
 * pictures, a mask and a grain texture, and records the start time from which CarouselTime counts
 * in ClockRate units. Each Period of that time shows one picture chosen by PictureForPeriod. Near
 * the start and end of every period SwingTurns turns the placement round, while HarmonicSum drives
 * a small wobble of the scale and a flicker of the brightness. FastCos reads these cosines from a
 * 256-entry sine table built on first use.
 */
#include "game/CarouselMaterial.h"

#include "app/NBaseGame.h"
#include "core/NMat4.h"
#include "core/NRandom.h"
#include "core/NText.h"
#include "core/NVecMath.h"
#include "render/NShaderParams.h"
#include "render/NTexture.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;

// The golden ratio's powers: five wobble and flicker frequencies that never
// line up.
constexpr float Harmonics[5] = {1.0f, 1.6180340f, 2.618034f, 4.236068f, 6.854102f};

// A 44th of a period as the single-precision values the swing divides by.
constexpr float SwingInShare = 0.022727273f;
constexpr float SwingOutDivisor = 0.022727251f;

// The periods show these pictures in turn; pictures 4, 5 and 6 are loaded
// but never shown.
constexpr int PictureOrder[7] = {1, 7, 2, 3, 8, 9, 0};

// Built once on first use: entry n holds sin(2πn / 256), worked out in double, so entry 64 is 1.
const std::array<float, 256>& SineTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> entries{};
        for (int n = 0; n < 256; ++n)
            entries[static_cast<size_t>(n)] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * n / 256.0));
        return entries;
    }();
    return table;
}

// Names "CarouselTexture0" upward, one per picture; the constructor loads under these names and
// the destructor releases them.
const std::array<NHashedString, CarouselMaterial::PictureCount>& PictureNames()
{
    static const std::array<NHashedString, CarouselMaterial::PictureCount> names = [] {
        std::array<NHashedString, CarouselMaterial::PictureCount> made;
        for (int n = 0; n < CarouselMaterial::PictureCount; ++n)
            made[static_cast<size_t>(n)] = NHashedString(Text("CarouselTexture%d", n));
        return made;
    }();
    return names;
}

const NHashedString& MaskName()
{
    static const NHashedString name("CarouselMaskTexture");
    return name;
}
const NHashedString& GrainName()
{
    static const NHashedString name("CarouselGrainTexture");
    return name;
}

// Five fast cosines at the frequency times each harmonic.
float HarmonicSum(float frequency, float t)
{
    float sum = 0.0f;
    for (const float harmonic : Harmonics)
        sum += CarouselMaterial::FastCos(TwoPi * frequency * harmonic * t);
    return sum;
}

NVec3 AboutFarAxis() { return NVec3(0.0f, 0.0f, -1.0f); }

float Aspect() { return NCore::Current().GetGameAspect(); }

NMat4 PlacementMatrix(float t, bool wedge, const NTexture* picture)
{
    // The picture's own shape on a screen of the game's aspect.
    float base = 4.0f / 3.0f;
    // Without a first picture the shape falls back to 4:3; the matrix uses picture 0's shape
    // whichever picture the period shows.
    if (picture != nullptr)
        base = static_cast<float>(picture->width) / static_cast<float>(picture->height);
    // For example, a 640 x 480 picture in a 16:9 game gives 1.333 / 1.778 = 0.75.
    base /= Aspect();
    if (wedge)
        base *= 6.0f;
    const float wobble = wedge ? 0.025f : 0.00375f;
    // HarmonicSum stays within -5 to 5, so dividing by 5 keeps the change within plus or minus the
    // wobble: at most 0.00375 for the plain picture.
    float sx = base + wobble * HarmonicSum(0.55f, t) / 5.0f;
    float sy = 1.0f + wobble * HarmonicSum(0.45f, t) / 5.0f;
    float tx = wedge ? -0.1f : 0.5f;
    float ty = wedge ? -0.1f : -0.5f;
    // The menu slide offset is added before the aspect correction below, so it is scaled along
    // with the rest.
    tx += NCore::Current().GetMenuSlideOffset();

    // Narrower screens shrink the whole carousel; wider ones only pull it in.
    const float r = Aspect();
    // At 5:4 (r = 1.25) q = 0.9375 shrinks both scales and the vertical offset; at 16:9 only tx
    // changes, by 0.75, so the plain picture's 0.5 becomes 0.375.
    if (r < 4.0f / 3.0f)
    {
        const float q = r / (4.0f / 3.0f);
        sx *= q;
        sy *= q;
        ty *= q;
    }
    else
        tx *= (4.0f / 3.0f) / r;

    const float size = wedge ? 0.5f : 0.35f;
    const float swing = CarouselMaterial::SwingTurns(t);
    // The translation, the rotation and the opposite translation turn the picture by swing turns
    // about the -z axis, round a point four units off the origin on each axis.
    NMat4 m = CreateTranslationMatrix(NVec3(-4.0f, 4.0f, 0.0f)) * CreateRotationMatrix(AboutFarAxis(), swing * TwoPi) *
              CreateTranslationMatrix(NVec3(4.0f, -4.0f, 0.0f));
    if (wedge)
        m = m * CreateRotationMatrix(AboutFarAxis(), Pi);
    return m * CreateScaleMatrix(NVec3(sx * size, sy * size, size)) * CreateTranslationMatrix(NVec3(tx, ty, 0.0f));
}

NVec4 Flicker(float t, bool wedge)
{
    // The sum stays within -5 to 5, so b stays within 0.9 to 1.1 for the wedge and within 0.95 to
    // 1.05 for the plain picture.
    const float sum = HarmonicSum(0.75f, t);
    if (wedge)
    {
        // The wedge keeps its colour ratio of 0.2 : 0.5 : 1.5 while b scales the colour and alpha
        // together.
        const float b = 1.0f + 0.1f * sum / 5.0f;
        return NVec4(0.2f * b, 0.5f * b, 1.5f * b, b);
    }
    const float b = 1.0f + 0.05f * sum / 5.0f;
    return NVec4(b, b, b, b);
}

// The division is done in double, so a draw from 0 to 2^31 - 1 maps into [0, 1).
float Unit(int draw) { return static_cast<float>(static_cast<double>(draw) / 2147483648.0); }
} // namespace

CarouselMaterial::CarouselMaterial()
{
    LoadEffect(EffectFile, NHashedString(ShaderName), NHashedString(Technique));
    for (int n = 0; n < PictureCount; ++n)
        Pictures[n] = LoadTexture(Text("car%d.dds", n), PictureNames()[static_cast<size_t>(n)]);
    Mask = LoadTexture("car_mask.dds", MaskName());
    Grain = LoadTexture("car_grain.dds", GrainName());
    const NBaseGame* const game = NBaseGame::GetInstance();
    // The start is taken in the same ClockRate units as CarouselTime, so time is 0 when the
    // material is built and the first period shows PictureOrder[0], picture 1.
    CarouselStartTime = ClockRate * (game != nullptr ? game->engineTime : 0.0f);
}

CarouselMaterial::~CarouselMaterial()
{
    // Releases under the same names the constructor loaded under, one release per load, including
    // pictures the order never shows.
    UnloadEffect(NHashedString(ShaderName));
    for (const NHashedString& name : PictureNames())
        UnloadTexture(name);
    UnloadTexture(MaskName());
    UnloadTexture(GrainName());
}

float CarouselMaterial::FastCos(float x)
{
    // Maps x to a table position at 256 steps per 2π, shifted a quarter period so the sine table
    // gives a cosine: x = 0 gives position 64, where the entry is 1.
    const float position = (x + Pi / 2.0f) * 128.0f / Pi;
    // The cast truncates towards zero, and f is the share of the way from entry i to entry i + 1
    // used for linear interpolation.
    const int64_t i = static_cast<int64_t>(position);
    const float f = position - static_cast<float>(i);
    const std::array<float, 256>& table = SineTable();
    // The remainder of a negative index is negative: wrap it into the table.
    const auto entry = [&table](int64_t n) { return table[static_cast<size_t>(((n % 256) + 256) % 256)]; };
    // The neighbour of entry 255 wraps to entry 0, so interpolation across the end of the table
    // stays continuous.
    return (1.0f - f) * entry(i) + f * entry(i + 1);
}

NHashedString CarouselMaterial::PictureForPeriod(int64_t period)
{
    // Seven periods make one cycle: period 8 shows PictureOrder[1], picture 7.
    int64_t m = period % 7;
    // A negative period shows the first picture of the order.
    if (m < 0)
        m = 0;
    return PictureNames()[static_cast<size_t>(PictureOrder[m])];
}

float CarouselMaterial::SwingTurns(float t)
{
    // u is the fraction of the current period already passed, from 0 up to 1.
    const float u = t / Period - std::floor(t / Period);
    // Entering a period the swing runs from -0.5 turns back to 0 along a parabola: halfway through
    // the share, in = 0.5 and the swing is -0.125 turns.
    if (u < SwingInShare)
    {
        const float in = 1.0f - u / SwingInShare;
        return -0.5f * in * in;
    }
    // Leaving a period it grows from 0 towards +0.5 turns; +0.5 and -0.5 turns are the same
    // rotation, so the placement meets itself across the boundary where CarouselTex changes
    // picture.
    if (u > 1.0f - SwingInShare)
    {
        const float out = (u - (1.0f - SwingInShare)) / SwingOutDivisor;
        return 0.5f * out * out;
    }
    // Between the two shares the carousel rests at no turn.
    return 0.0f;
}

float CarouselMaterial::CarouselTime() const
{
    const NBaseGame* const game = NBaseGame::GetInstance();
    // Without a game instance the engine time counts as 0, so the carousel time is minus the start
    // time.
    return ClockRate * (game != nullptr ? game->engineTime : 0.0f) - CarouselStartTime;
}

bool CarouselMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString WvpMat("wvpMat");
    static const NHashedString CarouselTex("CarouselTex");
    static const NHashedString CarouselMaskTex("CarouselMaskTex");
    static const NHashedString CarouselGrainTex("CarouselGrainTex");
    static const NHashedString GrainPos("GrainPos");
    static const NHashedString FlickerBright("FlickerBright");
    static const NHashedString Wedge(WedgePass);

    const NHashedString name = mapping->GetName();
    // The pass picks the wedge variant of the placement and the flicker; the picture, mask and
    // grain names are the same for both passes.
    const float t = CarouselTime();
    const bool wedge = pass == Wedge;
    if (name == WvpMat)
        mapping->SetMatrixValue(PlacementMatrix(t, wedge, Pictures[0]));
    else if (name == CarouselTex)
        mapping->SetStringValue(PictureForPeriod(static_cast<int64_t>(std::floor(t / Period))));
    else if (name == CarouselMaskTex)
        mapping->SetStringValue(MaskName());
    else if (name == CarouselGrainTex)
        mapping->SetStringValue(GrainName());
    else if (name == GrainPos)
    {
        // The second draw is the first coordinate.
        const float drawnFirst = Unit(NRandom::Rand());
        // Separate statements fix the order of the two draws; the order in which constructor
        // arguments are evaluated would not.
        const float drawnSecond = Unit(NRandom::Rand());
        mapping->SetVectorValue(NVec4(drawnSecond, drawnFirst, 0.0f, 0.0f));
    }
    else if (name == FlickerBright)
        mapping->SetVectorValue(Flicker(t, wedge));
    else
        return NShaderParamInformant::SetParam(mapping, pass, first);
    return true;
}
