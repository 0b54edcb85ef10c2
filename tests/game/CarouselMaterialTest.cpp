// The carousel's material without a window, through a mapping that records
// what it is set to, at carousel times chosen by setting the engine time:
// which picture each period shows, how the quad turns about its far pivot,
// where it stands on screens of three shapes, the wedge's own placement and
// tint, the grain drawn through the shared random source, and the effect
// and twelve textures it holds for its lifetime.

#include "game/CarouselMaterial.h"

#include "app/RegisteredGameTest.h"
#include "content/NStreamMgr.h"
#include "core/NRandom.h"
#include "game/GrisumGame.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"
#include "render/NTexture.h"
#include "render/RecordingMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float Pi = 3.14159265f;

class CarouselMaterialTest : public RegisteredGameTest<GrisumGame>
{
protected:
    void SetUp() override
    {
        RegisteredGameTest<GrisumGame>::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
        game.gameAspect = 4.0f / 3.0f;
    }

    // The engine time at which the carousel built at engine time start shows
    // carousel time t.
    void SetCarouselTime(float start, float t) { game.engineTime = start + t / CarouselMaterial::ClockRate; }

    std::vector<UniformCall> Ask(CarouselMaterial& material, const char* name, const char* pass = "Menu Pass")
    {
        std::vector<UniformCall> calls;
        RecordingMapping mapping(name, ShaderParamType_Unknown, calls);
        EXPECT_TRUE(material.SetParam(&mapping, NHashedString(pass), &material)) << name;
        return calls;
    }
    NMat4 Matrix(CarouselMaterial& material, const char* pass = "Menu Pass")
    {
        const std::vector<UniformCall> calls = Ask(material, "wvpMat", pass);
        NMat4 m;
        if (calls.size() == 1 && calls[0].values.size() == 16)
            std::copy(calls[0].values.begin(), calls[0].values.end(), m.m);
        else
            ADD_FAILURE() << "no matrix";
        return m;
    }
};

// A point of the quad's own frame on the screen (row vectors).
NVec2 Place(const NMat4& m, float x, float y)
{
    return NVec2(x * m.m[0] + y * m.m[4] + m.m[12], x * m.m[1] + y * m.m[5] + m.m[13]);
}
// How far the quad's own x axis is turned on the screen, in radians.
float Turn(const NMat4& m) { return std::atan2(m.m[1], m.m[0]); }

TEST_F(CarouselMaterialTest, EachPeriodShowsTheNextPictureOfTheOrderFromTheStart)
{
    const float start = 100.0f;
    game.engineTime = start;
    CarouselMaterial material;
    const int order[] = {1, 7, 2, 3, 8, 9, 0, 1};
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        SetCarouselTime(start, 44.0f * float(k) + 22.0f);
        const std::string name = "CarouselTexture" + std::to_string(order[k]);
        EXPECT_EQ(Ask(material, "CarouselTex"),
                  std::vector<UniformCall>({UniformCall{"CarouselTex", "texture", {float(NHashedString(name.c_str()).GetId())}}}));
    }
    EXPECT_EQ(CarouselMaterial::PictureForPeriod(-3), NHashedString("CarouselTexture1"))
        << "a period before the start shows the first picture";
}

TEST_F(CarouselMaterialTest, EachPictureSwingsInAboutTheFarPivotStandsThenSwingsOut)
{
    game.engineTime = 0.0f;
    CarouselMaterial material;
    const struct
    {
        float t;
        float turn; // radians, by the sign the swing gives it
    } rows[] = {
        {0.5f, -Pi / 4.0f}, {1.0f, 0.0f}, {22.0f, 0.0f}, {43.0f, 0.0f}, {43.5f, Pi / 4.0f}, {43.999f, Pi},
        {44.5f, -Pi / 4.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.t);
        SetCarouselTime(0.0f, row.t);
        EXPECT_NEAR(Turn(Matrix(material)), row.turn, 0.02f);
    }
    // At the start the picture is half a turn about the pivot (4, -4) of its
    // own frame: its centre stands mirrored through the pivot.
    SetCarouselTime(0.0f, 0.0f);
    const NMat4 first = Matrix(material);
    EXPECT_NEAR(std::fabs(Turn(first)), Pi, 0.02f);
    const NVec2 mirrored = Place(first, 0.0f, 0.0f);
    EXPECT_NEAR(mirrored.x, 0.5f + 8.0f * 0.35f, 0.05f);
    EXPECT_NEAR(mirrored.y, -0.5f - 8.0f * 0.35f, 0.05f);
    // The pivot itself never moves.
    for (const float t : {0.0f, 0.5f, 22.0f, 43.5f})
    {
        SetCarouselTime(0.0f, t);
        const NVec2 pivot = Place(Matrix(material), 4.0f, -4.0f);
        EXPECT_NEAR(pivot.x, 0.5f + 4.0f * 0.35f, 0.03f) << t;
        EXPECT_NEAR(pivot.y, -0.5f - 4.0f * 0.35f, 0.03f) << t;
    }
}

TEST_F(CarouselMaterialTest, TheRestingPictureKeepsItsShapeOnWideAndNarrowScreens)
{
    game.engineTime = 0.0f;
    CarouselMaterial material;
    SetCarouselTime(0.0f, 22.0f);
    // The picture is 256 x 192: on a 4:3 screen a square in clip units.
    const struct
    {
        float aspect;
        float centreX, centreY, halfWidth, halfHeight;
    } rows[] = {
        {4.0f / 3.0f, 0.5f, -0.5f, 0.35f, 0.35f},
        {16.0f / 9.0f, 0.375f, -0.5f, 0.35f * 0.75f, 0.35f},
        {5.0f / 4.0f, 0.5f, -0.5f * 0.9375f, 0.35f, 0.35f * 0.9375f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.aspect);
        game.gameAspect = row.aspect;
        const NMat4 m = Matrix(material);
        const NVec2 centre = Place(m, 0.0f, 0.0f);
        const NVec2 corner = Place(m, 1.0f, 1.0f);
        // The wobble moves the size by a few thousandths at most.
        EXPECT_NEAR(centre.x, row.centreX, 1e-4f);
        EXPECT_NEAR(centre.y, row.centreY, 1e-4f);
        EXPECT_NEAR(corner.x - centre.x, row.halfWidth, 0.0015f);
        EXPECT_NEAR(corner.y - centre.y, row.halfHeight, 0.0015f);
    }
}

TEST_F(CarouselMaterialTest, TheWedgePassDrawsAWideBlueLightTurnedRoundBehindTheScene)
{
    game.engineTime = 0.0f;
    CarouselMaterial material;
    for (const float t : {3.0f, 17.25f, 30.0f})
    {
        SCOPED_TRACE(t);
        SetCarouselTime(0.0f, t);
        const NMat4 wedge = Matrix(material, CarouselMaterial::WedgePass);
        const NVec2 centre = Place(wedge, 0.0f, 0.0f);
        EXPECT_NEAR(centre.x, -0.1f, 1e-4f);
        EXPECT_NEAR(centre.y, -0.1f, 1e-4f);
        EXPECT_NEAR(std::fabs(Turn(wedge)), Pi, 1e-3f) << "turned round: the cone opens to the left";
        EXPECT_NEAR(std::fabs(wedge.m[0]), 6.0f * 0.5f, 6.0f * 0.5f * 0.026f);
        EXPECT_NEAR(std::fabs(wedge.m[5]), 0.5f, 0.5f * 0.026f);

        const std::vector<UniformCall> light = Ask(material, "FlickerBright", CarouselMaterial::WedgePass);
        ASSERT_EQ(light.size(), 1u);
        const float b = light[0].values[3];
        EXPECT_NEAR(b, 1.0f, 0.1f);
        EXPECT_EQ(light[0].values, (std::vector<float>{0.2f * b, 0.5f * b, 1.5f * b, b}));
        const std::vector<UniformCall> picture = Ask(material, "FlickerBright");
        ASSERT_EQ(picture.size(), 1u);
        const float p = picture[0].values[0];
        EXPECT_NEAR(p, 1.0f, 0.05f);
        EXPECT_EQ(picture[0].values, (std::vector<float>{p, p, p, p}));
    }
    // The flicker moves with time.
    SetCarouselTime(0.0f, 3.0f);
    const float early = Ask(material, "FlickerBright")[0].values[0];
    SetCarouselTime(0.0f, 3.4f);
    EXPECT_NE(Ask(material, "FlickerBright")[0].values[0], early);
}

int Draws[2];
int DrawIndex = 0;
int Sequence() { return Draws[DrawIndex++ % 2]; }

TEST_F(CarouselMaterialTest, GrainComesFromTheSharedRandomSourceSecondDrawFirst)
{
    CarouselMaterial material;
    Draws[0] = 1 << 30;
    Draws[1] = 3 << 29;
    DrawIndex = 0;
    NRandom::SetSource(&Sequence);
    const std::vector<UniformCall> grain = Ask(material, "GrainPos");
    NRandom::SetSource(nullptr);
    EXPECT_EQ(DrawIndex, 2);
    EXPECT_EQ(grain, std::vector<UniformCall>({UniformCall{"GrainPos", "vector", {0.75f, 0.5f, 0.0f, 0.0f}}}));

    EXPECT_EQ(Ask(material, "CarouselMaskTex"),
              std::vector<UniformCall>({UniformCall{"CarouselMaskTex", "texture",
                                                    {float(NHashedString("CarouselMaskTexture").GetId())}}}));
    EXPECT_EQ(Ask(material, "CarouselGrainTex"),
              std::vector<UniformCall>({UniformCall{"CarouselGrainTex", "texture",
                                                    {float(NHashedString("CarouselGrainTexture").GetId())}}}));
    // Other names go down the chain.
    CountingInformant deferred("Elsewhere", 2.0f);
    ASSERT_TRUE(material.SetDeferredSPI(&deferred));
    EXPECT_EQ(Ask(material, "Elsewhere"), std::vector<UniformCall>({UniformCall{"Elsewhere", "float", {2.0f}}}));
    EXPECT_EQ(deferred.asked, 1);
}

TEST_F(CarouselMaterialTest, TheTableCosineFollowsTheCosine)
{
    // The carousel's times, and so the angles asked for, are never negative.
    for (float x = 0.0f; x <= 80.0f; x += 0.173f)
        EXPECT_NEAR(CarouselMaterial::FastCos(x), std::cos(x), 4e-4f) << x;
    // Exact where the table holds the value.
    EXPECT_FLOAT_EQ(CarouselMaterial::FastCos(0.0f), 1.0f);
    EXPECT_NEAR(CarouselMaterial::FastCos(Pi), -1.0f, 1e-5f);
}

TEST_F(CarouselMaterialTest, TheEffectAndTwelveTexturesAreHeldForTheMaterialsLifetime)
{
    std::vector<std::string> names;
    for (int n = 0; n < 10; ++n)
        names.push_back("CarouselTexture" + std::to_string(n));
    names.push_back("CarouselMaskTexture");
    names.push_back("CarouselGrainTexture");
    {
        CarouselMaterial material;
        ASSERT_NE(NShaderMgr::Instance, nullptr);
        EXPECT_NE(NShaderMgr::Instance->get(NHashedString(CarouselMaterial::ShaderName)), nullptr);
        for (const std::string& name : names)
        {
            const NTexture* const texture = NTexMgr::Instance->get(NHashedString(name.c_str()));
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_GT(texture->width, 0) << name << " read from the content";
        }
    }
    EXPECT_EQ(NShaderMgr::Instance->get(NHashedString(CarouselMaterial::ShaderName)), nullptr);
    for (const std::string& name : names)
        EXPECT_EQ(NTexMgr::Instance->get(NHashedString(name.c_str())), nullptr) << name;
}
} // namespace
