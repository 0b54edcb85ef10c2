// The values the full-screen pass, backdrop, calibration, title and sprite
// classes answer, asked through recording mappings with no GL context: the
// effects and textures they load compile and read to nothing.

#include "RecordingMapping.h"
#include "TestApplication.h"

#include "render/NConsoleBackdrop.h"
#include "render/NConsoleBackdropMaterial.h"
#include "render/NDefaultCalibrationMaterial.h"
#include "render/NDefaultTitleScreenMaterial.h"
#include "render/NDepthBackdropMaterial.h"
#include "render/NFinalPassMaterial.h"
#include "render/NMenuArea.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NRenderer.h"
#include "render/NResSensCamera.h"
#include "render/NShaderMgr.h"
#include "render/NSprite.h"
#include "render/NTexMgr.h"
#include "render/NTexture.h"
#include "support/RenderSingletons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test gets its own TestApplication, whose fields the materials read, and the render
// singletons are destroyed after it so no loaded effect or texture carries over.
class PassMaterialParams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the application is made, so every test starts with the renderer not
        // shutting down.
        NRenderer::ShutDown = false;
        app = new TestApplication();
    }

    void TearDown() override
    {
        // The application goes first, then the singletons, so no effect or texture loaded under
        // this test is left to the next.
        delete app;
        RenderSingletons::DestroyAll();
    }

    // What the informant uploads for the parameter; empty when it does not
    // answer (no deferred informant is linked, so nothing else can).
    static std::vector<UniformCall> Ask(NShaderParamInformant& informant, const char* name)
    {
        std::vector<UniformCall> calls;
        RecordingMapping mapping(name, ShaderParamType_Unknown, calls);
        // The informant is asked for no particular pass and names itself as the first informant in
        // the chain.
        const bool answered = informant.SetParam(&mapping, gNullStr, &informant);
        // Answering and recording must agree: a true result with no upload, or an upload with
        // false, fails here.
        EXPECT_EQ(answered, !calls.empty()) << name;
        // Names are interned ignoring case: another test may have made the
        // same name first in another spelling.
        for (UniformCall& call : calls)
            if (NHashedString(call.uniform.c_str()) == NHashedString(name))
                call.uniform = name;
        return calls;
    }

    static UniformCall Texture(const char* uniform, const char* cacheName)
    {
        // A texture upload is recorded as the interned id of the cache name, converted to float.
        return UniformCall{uniform, "texture", {float(NHashedString(cacheName).GetId())}};
    }

    // Flattens all 16 elements in storage order, so matrices compare element by element.
    static std::vector<float> Matrix(const NMat4& m) { return std::vector<float>(m.m, m.m + 16); }

    TestApplication* app = nullptr;
};

using Calls = std::vector<UniformCall>;

// Qualities below 0 take the None effect and those above 4 take Ultra; e.g. -1 gives None and 7
// gives Ultra.
TEST_F(PassMaterialParams, PreHUDQualityChoosesItsEffectAndOutOfRangeQualitiesTakeTheNearestEnd)
{
    const struct
    {
        int quality;
        const char* cacheName;
    } cases[] = {
        {-1, "__PreHUD_Pass Shader (FXAA: None)"},  {0, "__PreHUD_Pass Shader (FXAA: None)"},
        {1, "__PreHUD_Pass Shader (FXAA: Low)"},    {2, "__PreHUD_Pass Shader (FXAA: Medium)"},
        {3, "__PreHUD_Pass Shader (FXAA: High)"},   {4, "__PreHUD_Pass Shader (FXAA: Ultra)"},
        {7, "__PreHUD_Pass Shader (FXAA: Ultra)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        // Scoped to one iteration, so the effect must be released when the material goes.
        const NPreHUDPassMaterial material(c.quality);
        EXPECT_EQ(material.GetEffectCacheName(), NHashedString(c.cacheName));
        // The effect is held under that name while the material lives.
        EXPECT_NE(NShaderMgr::GetInstance()->get(NHashedString(c.cacheName)), nullptr);
    }
    // Once every material is gone, no effect of any quality remains cached.
    for (const auto& c : cases)
        EXPECT_EQ(NShaderMgr::GetInstance()->get(NHashedString(c.cacheName)), nullptr) << c.cacheName;
}

TEST_F(PassMaterialParams, PreHUDAnswersItsTargetFrameStepSmoothingAndFadeFromTheApplication)
{
    app->SetSize(1920, 1080);
    app->fade = 0.5f;
    NPreHUDPassMaterial material(2);
    EXPECT_EQ(Ask(material, "PreHUDPassBackbuffer"),
              Calls{Texture("PreHUDPassBackbuffer", "__DRUX_PreHUD_Pass_Texture")});
    // rcpFrame is (1/width, 1/height, 0, 0); at 1920 by 1080 that is (1/1920, 1/1080).
    EXPECT_EQ(Ask(material, "rcpFrame"), (Calls{{"rcpFrame", "vector", {1.0f / 1920, 1.0f / 1080, 0, 0}}}));
    // Quality 2 turns smoothing on.
    EXPECT_EQ(Ask(material, "bUseFXAA"), (Calls{{"bUseFXAA", "bool", {1}}}));
    EXPECT_EQ(Ask(material, "FadeOut"), (Calls{{"FadeOut", "float", {0.5f}}}));

    // Read at each call: a new resolution and fade apply on the next frame.
    app->SetSize(1280, 720);
    app->fade = 1.0f;
    EXPECT_EQ(Ask(material, "rcpFrame"), (Calls{{"rcpFrame", "vector", {1.0f / 1280, 1.0f / 720, 0, 0}}}));
    EXPECT_EQ(Ask(material, "FadeOut"), (Calls{{"FadeOut", "float", {1.0f}}}));
    // Rotation belongs to the final pass; the pre-HUD material does not answer it.
    EXPECT_TRUE(Ask(material, "tateMat").empty());
}

TEST_F(PassMaterialParams, FinalPassRotationMatricesFollowTheStoredRotationAndOutOfRangeDrawsUnturned)
{
    // A default NMat4 stands for the unturned case; each other matrix changes only its top-left
    // 2x2 block.
    NMat4 right, half, left;
    right.m[0] = 0, right.m[1] = -1, right.m[4] = 1, right.m[5] = 0;
    half.m[0] = -1, half.m[5] = -1;
    left.m[0] = 0, left.m[1] = 1, left.m[4] = -1, left.m[5] = 0;
    const struct
    {
        int rotation;
        NMat4 expected;
    } cases[] = {{0, NMat4()}, {1, right}, {2, half}, {3, left}, {-1, NMat4()}, {4, NMat4()}, {1000, NMat4()}};
    NFinalPassMaterial material;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        app->rotation = c.rotation;
        EXPECT_EQ(Ask(material, "tateMat"), (Calls{{"tateMat", "matrix", Matrix(c.expected)}}));
    }
    // Half a turn is diag(-1, -1, 1, 1).
    EXPECT_EQ(Matrix(material.GetRotationMatrix(2)),
              (std::vector<float>{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(PassMaterialParams, FinalPassAnswersItsTargetAndTheBrightnessFactor)
{
    app->brightness = 0.75f;
    NFinalPassMaterial material;
    EXPECT_EQ(Ask(material, "FinalPassBackbuffer"),
              Calls{Texture("FinalPassBackbuffer", "__DRUX_Final_Pass_Texture")});
    // The brightness factor is passed through unchanged.
    EXPECT_EQ(Ask(material, "Brightness"), (Calls{{"Brightness", "float", {0.75f}}}));
    EXPECT_TRUE(Ask(material, "rcpFrame").empty());
}

TEST_F(PassMaterialParams, BothPassMaterialsAnswerTheLensParametersWithNoWarp)
{
    // The lens values leave the picture unwarped: scales of 1, offsets of 0 and a warp vector of
    // (1, 0, 0, 0).
    const Calls expected[] = {
        {{"LensCenter", "float", {0}}}, {{"Rift_Scale", "float", {1}}}, {{"Rift_Offset", "float", {0}}},
        {{"VertScale", "float", {1}}},  {{"FOVScale", "float", {1}}},   {{"HmdWarpParam", "vector", {1, 0, 0, 0}}},
    };
    NPreHUDPassMaterial preHUD(0);
    NFinalPassMaterial final;
    // Both materials are asked through the base type, as the Ask helper takes it.
    for (NShaderParamInformant* material : {static_cast<NShaderParamInformant*>(&preHUD),
                                            static_cast<NShaderParamInformant*>(&final)}) {
        for (const Calls& e : expected)
            EXPECT_EQ(Ask(*material, e[0].uniform.c_str()), e);
    }
}

TEST_F(PassMaterialParams, ConsoleBandHeightMatrixScalesDownwardsAndZeroCollapsesIt)
{
    NConsoleBackdrop band;
    // Before any SetHeight the band's matrix is the default NMat4.
    EXPECT_EQ(Ask(band, "wvpMat"), (Calls{{"wvpMat", "matrix", Matrix(NMat4())}}));
    const struct
    {
        float height;
        float y; // the far edge's y after the matrix
    } cases[] = {{0.0f, 0.0f}, {240.0f, -240.0f}, {17.5f, -17.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        band.SetHeight(c.height);
        const std::vector<UniformCall> calls = Ask(band, "wvpMat");
        ASSERT_EQ(calls.size(), 1u);
        const std::vector<float>& m = calls[0].values;
        // SetHeight(h) gives the scale (1, -h, 0): with 240, element 5, the y scale, is -240, and
        // height 0 flattens y to 0.
        EXPECT_EQ(m, Matrix(CreateScaleMatrix(NVec3(1.0f, -c.height, 0.0f))));
        // The far edge (y = 1) lands at -height; x is untouched.
        EXPECT_FLOAT_EQ(m[5], c.y);
        EXPECT_FLOAT_EQ(m[0], 1.0f);
    }
}

TEST_F(PassMaterialParams, BackdropOpacityFollowsTheMenusOnlyWithTheFlag)
{
    const struct
    {
        bool flag;
        float menus; // the menu manager's backdrop opacity
        float expected;
    } cases[] = {{false, 0.0f, 1.0f}, {false, 0.4f, 1.0f}, {true, 0.0f, 0.0f}, {true, 0.4f, 0.4f}, {true, 1.0f, 1.0f}};
    app->SetSize(1280, 720);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.flag << " " << c.menus);
        // Without the flag the opacity is always 1; with it, it is the menus' value, e.g. 0.4
        // gives 0.4.
        NConsoleBackdropMaterial material(c.flag);
        app->backdropOpacity = c.menus;
        EXPECT_EQ(Ask(material, "BackdropOpacity"), (Calls{{"BackdropOpacity", "float", {c.expected}}}));
        // invHalfScreenHeight is 2/height, here 2/720, whatever the flag.
        EXPECT_EQ(Ask(material, "invHalfScreenHeight"), (Calls{{"invHalfScreenHeight", "float", {2.0f / 720}}}));
    }
}

TEST_F(PassMaterialParams, DepthBackdropMaterialAnswersItsColour)
{
    NDepthBackdropMaterial material;
    EXPECT_EQ(Ask(material, "BackdropColor"), (Calls{{"BackdropColor", "vector", {0.5f, 0.5f, 0.5f, 0.5f}}}));
    // This material answers only its colour, not a placement matrix.
    EXPECT_TRUE(Ask(material, "wvpMat").empty());
}

// Scale (sx, sy, sz) then move by (tx, ty, 0), as a row-major matrix.
std::vector<float> Placed(float sx, float sy, float sz, float tx, float ty)
{
    // Elements 12 and 13 hold the translation, in the last row of the row-major layout.
    return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, tx, ty, 0, 1};
}

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A size mismatch stops the comparison before any element is read.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

TEST_F(PassMaterialParams, CalibrationPictureIsFittedToTheMenuArea)
{
    const float wide = 16.0f / 9.0f;
    const struct
    {
        const char* name;
        float ratio, aspect, slide, scale, offset;
        std::vector<float> expected;
    } cases[] = {
        // A square picture on a wide screen: narrowed by 9/16, the slide by 3/4.
        {"square at 16:9", 1.0f, wide, 0.4f, 1.0f, 0.2f, Placed(0.5625f, 1, 1, 0.3f, 0.2f)},
        // 5:4 is narrower than 4:3: everything shrinks by k = 0.9375, the slide stays.
        {"ratio 2 at 5:4", 2.0f, 1.25f, 0.4f, 1.0f, 0.2f, Placed(1.5f, 0.9375f, 1, 0.4f, 0.1875f)},
        {"ratio 2 at 5:4, scale 0.5", 2.0f, 1.25f, 0.0f, 0.5f, 0.2f, Placed(0.75f, 0.46875f, 0.5f, 0, 0.1875f)},
        {"exactly 4:3", 1.0f, 4.0f / 3, 0.4f, 1.0f, 0.0f, Placed(0.75f, 1, 1, 0.4f, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Matrix(NDefaultCalibrationMaterial::Placement(c.ratio, c.aspect, c.slide, c.scale, c.offset)),
                   c.expected);
    }
}

TEST_F(PassMaterialParams, TitlePictureNeverTakesMoreThanNinetyPercentOfTheMenuWidth)
{
    const float wide = 16.0f / 9.0f;
    const float w = 2.0f * 0.5f / 0.9f; // 1.111: a ratio-2 picture at scale 0.5 is too wide
    const struct
    {
        const char* name;
        float ratio, aspect, slide, scale, offset;
        std::vector<float> expected;
    } cases[] = {
        {"ratio 2, scale 0.5, 4:3", 2.0f, 4.0f / 3, 0.0f, 0.5f, 0.35f,
         Placed(1.5f / w * 0.5f, 1 / w * 0.5f, 0.5f, 0, 0.35f)},
        {"ratio 2, scale 0.5, 16:9", 2.0f, wide, 0.4f, 0.5f, 0.35f,
         Placed(2 / wide / w * 0.5f, 1 / w * 0.5f, 0.5f, 0.3f, 0.35f)},
        // Narrow enough: not shrunk.
        {"ratio 1, scale 0.5, 16:9", 1.0f, wide, 0.0f, 0.5f, 0.0f, Placed(0.5625f * 0.5f, 0.5f, 0.5f, 0, 0)},
        {"ratio 2, scale 0.5, 5:4", 2.0f, 1.25f, 0.0f, 0.5f, 0.2f,
         Placed(1.5f / w * 0.5f, 0.9375f / w * 0.5f, 0.5f, 0, 0.1875f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Matrix(NDefaultTitleScreenMaterial::Placement(c.ratio, c.aspect, c.slide, c.scale, c.offset)),
                   c.expected);
    }
}

TEST_F(PassMaterialParams, TitleFadeRevealsThePictureThenBrightensIt)
{
    const struct
    {
        float p, alpha, c;
    } cases[] = {{0.0f, 0, 0}, {0.2f, 0.323607f, 0}, {0.5f, 0.809017f, 0.190983f}, {0.7f, 1, 0.514590f}, {1, 1, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.p);
        const NVec4 tint = NDefaultTitleScreenMaterial::Fade(k.p);
        EXPECT_NEAR(tint.w, k.alpha, 1e-5f);
        EXPECT_NEAR(tint.x, k.c, 1e-5f);
        // All three colour channels carry the same grey.
        EXPECT_EQ(tint.x, tint.y);
        EXPECT_EQ(tint.x, tint.z);
    }
}

TEST_F(PassMaterialParams, PictureMaterialsReadTheMenuStateAtEachCall)
{
    app->SetSize(1600, 900);
    app->slide = 0.4f;
    app->calibrationScale = 1.0f;
    app->calibrationOffset = 0.2f;
    app->titleScale = 0.25f;
    app->titleOffset = 0.3f;
    app->titleLift = 0.1f;
    // Each channel becomes its byte over 255: 255, 51, 0, 127 gives 1, 0.2, 0 and 127/255.
    app->menuColour = NColor8(255, 51, 0, 127);
    // Without a GL context neither picture loads: the ratio is 0, not NaN.
    NDefaultCalibrationMaterial calibration;
    NDefaultTitleScreenMaterial title;
    EXPECT_EQ(calibration.GetImageRatio(), 0.0f);

    // With ratio 0 the x scale is 0; 1600 by 900 is 16:9, so the slide of 0.4 becomes 0.3.
    EXPECT_EQ(Ask(calibration, "wvpMat"), (Calls{{"wvpMat", "matrix", Placed(0, 1, 1, 0.3f, 0.2f)}}));
    const std::vector<UniformCall> tint = Ask(calibration, "OpacityColor");
    ASSERT_EQ(tint.size(), 1u);
    EXPECT_EQ(tint[0].kind, "vector");
    ExpectNear(tint[0].values, {1.0f, 0.2f, 0.0f, 127 / 255.0f});
    EXPECT_EQ(Ask(calibration, "CalibrationTex"),
              Calls{Texture("CalibrationTex", "__Default_Calibration Texture")});

    const std::vector<UniformCall> placed = Ask(title, "wvpMat");
    ASSERT_EQ(placed.size(), 1u);
    // The top menu's lift is added to the title's own offset.
    ExpectNear(placed[0].values, Placed(0, 0.25f, 0.25f, 0.3f, 0.4f));
    // The title's fade level is the menu colour's alpha, 127/255.
    const NVec4 fade = NDefaultTitleScreenMaterial::Fade(127 / 255.0f);
    EXPECT_EQ(Ask(title, "OpacityColor"), (Calls{{"OpacityColor", "vector", {fade.x, fade.y, fade.z, fade.w}}}));
    EXPECT_EQ(Ask(title, "TitleTex"), Calls{Texture("TitleTex", "__Default_Title Texture")});
}

TEST_F(PassMaterialParams, ImageRatioIsZeroForAMissingOrEmptyTexture)
{
    const struct
    {
        const char* name;
        int width, height;
        float expected;
    } cases[] = {
        {"never loaded", -1, -1, 0.0f}, {"no height", 64, 0, 0.0f}, {"no width", 0, 32, 0.0f}, {"2:1", 64, 32, 2.0f},
    };
    // A null texture also gives a ratio of 0.
    EXPECT_EQ(NMenuArea::ImageRatio(nullptr), 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NTexture texture(static_cast<void*>(nullptr), gNullStr, nullptr);
        texture.width = c.width;
        texture.height = c.height;
        EXPECT_EQ(NMenuArea::ImageRatio(&texture), c.expected);
    }
}

TEST_F(PassMaterialParams, SpriteBindsItsTextureNameAndReportsNoSizeWithoutATexture)
{
    NSprite sprite;
    EXPECT_TRUE(sprite.visible);
    EXPECT_EQ(sprite.GetMaterial(), nullptr);
    EXPECT_EQ(sprite.GetTemplate(), nullptr);
    EXPECT_EQ(sprite.GetTextureDimensions().x, 0.0f);
    EXPECT_EQ(sprite.GetTextureDimensions().y, 0.0f);
    // With no texture the sprite uploads gNullStr's id.
    EXPECT_EQ(Ask(sprite, "DiffuseMap"), (Calls{{"DiffuseMap", "texture", {float(gNullStr.GetId())}}}));

    // The file is missing, but the cache name is still bound and registered, with no size.
    sprite.LoadTex(NString("missing_sprite.dds"), NHashedString("__Test Sprite"));
    EXPECT_EQ(Ask(sprite, "DiffuseMap"), Calls{Texture("DiffuseMap", "__Test Sprite")});
    EXPECT_EQ(sprite.GetTextureDimensions().x, 0.0f);
    EXPECT_TRUE(NTexMgr::GetInstance()->isLoaded(NHashedString("__Test Sprite")));
    // Another texture gives the first back; so does the sprite's end.
    sprite.LoadTex(NString("missing_other.dds"), NHashedString("__Test Sprite 2"));
    // Loading a second texture releases the first.
    EXPECT_FALSE(NTexMgr::GetInstance()->isLoaded(NHashedString("__Test Sprite")));
    EXPECT_TRUE(NTexMgr::GetInstance()->isLoaded(NHashedString("__Test Sprite 2")));
}

TEST_F(PassMaterialParams, ResolutionSensitiveCameraTakesTheNewAspect)
{
    NResSensCamera camera(1.0f, 1.0f, 1.0f, 100.0f);
    camera.ResolutionChanged(1280, 720);
    EXPECT_FLOAT_EQ(camera.getAspectRatio(), 1280.0f / 720.0f);
    camera.ResolutionChanged(720, 1280);
    EXPECT_FLOAT_EQ(camera.getAspectRatio(), 720.0f / 1280.0f);
    // A height of 0 is ignored and the previous aspect is kept.
    camera.ResolutionChanged(720, 0);
    EXPECT_FLOAT_EQ(camera.getAspectRatio(), 720.0f / 1280.0f);
}

TEST_F(PassMaterialParams, ResolutionSensitiveObjectsJoinTheApplicationsRegistryWhenMadeAndLeaveItWhenDestroyed)
{
    {
        NResSensCamera first(1.0f, 1.0f, 1.0f, 100.0f);
        NResSensCamera second(1.0f, 1.0f, 1.0f, 100.0f);
        // Each camera registers itself when constructed, in construction order.
        ASSERT_EQ(app->registry.count, 2u);
        EXPECT_EQ(app->registry[0], static_cast<NResolutionSensitive*>(&first));
        EXPECT_EQ(app->registry[1], static_cast<NResolutionSensitive*>(&second));
    }
    // Leaving the scope unregisters both.
    EXPECT_EQ(app->registry.count, 0u);
}
}
