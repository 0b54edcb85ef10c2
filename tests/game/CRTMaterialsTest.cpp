// The six materials of the CRT frame chain without a window: every
// parameter each answers and from where, the names each recognises and
// leaves alone, what goes down the deferred informants, the frame
// selectors, the bloom step and overscan at their edges, the effects and
// textures they hold, and the CRT switch before anything exists.

#include "game/CompositeMaterial.h"
#include "game/MakeBloomMaterial.h"
#include "game/CRTMaterialParams.h"
#include "game/NoCRTMaterial.h"
#include "game/PostProcessMaterial.h"
#include "game/ScreenMaterial.h"
#include "game/UseBloomMaterial.h"

#include "app/RegisteredGameTest.h"
#include "game/GrisumGame.h"
#include "render/NRenderPass.h"
#include "render/NRenderer.h"
#include "render/NResSensCamera.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"
#include "render/RecordingMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
enum Which
{
    Composite,
    Screen,
    MakeBloom,
    UseBloom,
    PostProcess,
    NoCRT,
};

std::unique_ptr<NMaterial> Make(Which which)
{
    switch (which)
    {
    case Composite: return std::make_unique<CompositeMaterial>();
    case Screen: return std::make_unique<ScreenMaterial>();
    case MakeBloom: return std::make_unique<MakeBloomMaterial>();
    case UseBloom: return std::make_unique<UseBloomMaterial>();
    case PostProcess: return std::make_unique<PostProcessMaterial>();
    case NoCRT: return std::make_unique<NoCRTMaterial>();
    }
    return nullptr;
}

float Id(const char* texture)
{
    return float(NHashedString(texture).GetId());
}

class CRTMaterialsTest : public RegisteredGameTest<GrisumGame>
{
protected:
    void SetUp() override
    {
        RegisteredGameTest<GrisumGame>::SetUp();
        game.gameWidth = 1280;
        game.gameHeight = 720;
        game.SpecularLight = 0.5f;
    }
    void TearDown() override
    {
        delete game.camera;
        game.camera = nullptr;
        RegisteredGameTest<GrisumGame>::TearDown();
    }

    // The game camera as start-up places it.
    void MakeCamera()
    {
        game.camera = new NResSensCamera(1.0f, 16.0f / 9.0f, 0.1f, 20.0f);
        game.camera->setPos(NVec3(-2.35f, 0.0f, 0.0f));
    }

    // What the material sends for the name, and whether the deferred
    // informant was asked.
    struct Asked
    {
        std::vector<UniformCall> calls;
        int deferred = 0;
    };
    static Asked Ask(NMaterial& material, const char* name)
    {
        Asked asked;
        CountingInformant deferred("someOtherParam", 7.0f);
        material.SetDeferredSPI(&deferred);
        RecordingMapping mapping(name, ShaderParamType_Unknown, asked.calls);
        material.SetParam(&mapping, gNullStr, &material);
        material.SetDeferredSPI(nullptr);
        asked.deferred = deferred.asked;
        return asked;
    }
};

struct Row
{
    Which material;
    const char* name;
    std::vector<UniformCall> calls; // empty: recognised and left unanswered
};

// Every name in the materials' tables, with the camera at (-2.35, 0, 0),
// near 0.1 and far 20, a game of 1280 x 720, OverscanPercent 0.92,
// SpecularLight 0.5, no menu open and both frame selectors clear.
std::vector<Row> Table()
{
    const float overscan = 1.0f / 0.92f;
    const float invDepth = 1.0f / (20.0f - 0.1f);
    const std::vector<float> bloomScale = {0.025f * (720.0f / 1280.0f), 0.025f, 0.0f, 0.0f};
    return {
        {Composite, "curFrameMap", {{"curFrameMap", "texture", {Id("Clean Frame")}}}},
        {Composite, "prevFrameMap", {{"prevFrameMap", "texture", {Id("Composite Frame 2")}}}},
        {Composite, "nearPlaneDepth", {{"nearPlaneDepth", "float", {0.1f}}}},
        {Composite, "invNearFarPlaneDepth", {{"invNearFarPlaneDepth", "float", {invDepth}}}},
        {Screen, "overscan", {{"overscan", "float", {overscan}}}},
        {Screen, "compFrameMap", {{"compFrameMap", "texture", {Id("Composite Frame 1")}}}},
        {Screen, "scanlinesMap", {{"scanlinesMap", "texture", {Id("Scanlines")}}}},
        {Screen, "nearPlaneDepth", {{"nearPlaneDepth", "float", {0.1f}}}},
        {Screen, "invNearFarPlaneDepth", {{"invNearFarPlaneDepth", "float", {invDepth}}}},
        {Screen, "camPos", {{"camPos", "vector", {-2.35f, 0.0f, 0.0f, 0.0f}}}},
        {Screen, "lightPos", {{"lightPos", "vector", {-10.0f, -5.0f, 10.0f, 0.0f}}}},
        {Screen, "lightBrightness", {{"lightBrightness", "float", {0.5f}}}},
        {MakeBloom, "ColorBuffer", {{"ColorBuffer", "texture", {Id("Color Buffer")}}}},
        {MakeBloom, "BloomBuffer", {}},
        {MakeBloom, "BloomScale", {{"BloomScale", "vector", bloomScale}}},
        {MakeBloom, "PauseOpacity", {{"PauseOpacity", "float", {0.0f}}}},
        {UseBloom, "ColorBuffer", {}},
        {UseBloom, "BloomBuffer", {{"BloomBuffer", "texture", {Id("Bloom Buffer")}}}},
        {UseBloom, "BloomScale", {{"BloomScale", "vector", bloomScale}}},
        {UseBloom, "PauseOpacity", {{"PauseOpacity", "float", {0.0f}}}},
        {PostProcess, "ColorBuffer", {{"ColorBuffer", "texture", {Id("Color Buffer")}}}},
        {PostProcess, "BloomBuffer", {{"BloomBuffer", "texture", {Id("Bloom Buffer")}}}},
        {PostProcess, "BloomScale", {{"BloomScale", "vector", bloomScale}}},
        {PostProcess, "PauseOpacity", {}},
        // With neither second bloom pass on, the frame alone.
        {PostProcess, "BloomMix", {{"BloomMix", "vector", {1.0f, 0.0f, 0.0f, 0.0f}}}},
        {NoCRT, "overscan", {{"overscan", "float", {overscan}}}},
        {NoCRT, "compFrameMap", {{"compFrameMap", "texture", {Id("Clean Frame")}}}},
        {NoCRT, "nearPlaneDepth", {{"nearPlaneDepth", "float", {0.1f}}}},
        {NoCRT, "invNearFarPlaneDepth", {{"invNearFarPlaneDepth", "float", {invDepth}}}},
    };
}
} // namespace

TEST_F(CRTMaterialsTest, EveryMaterialAnswersItsTableAndKeepsItFromTheDeferredInformants)
{
    MakeCamera();
    for (const Row& row : Table())
    {
        SCOPED_TRACE(std::to_string(row.material) + " " + row.name);
        const std::unique_ptr<NMaterial> material = Make(row.material);
        const Asked asked = Ask(*material, row.name);
        EXPECT_EQ(asked.calls, row.calls);
        EXPECT_EQ(asked.deferred, 0) << "a name of the table never goes down the chain";
    }
}

TEST_F(CRTMaterialsTest, OtherNamesGoDownTheDeferredInformants)
{
    MakeCamera();
    for (const Which which : {Composite, Screen, MakeBloom, UseBloom, PostProcess, NoCRT})
    {
        SCOPED_TRACE(which);
        const std::unique_ptr<NMaterial> material = Make(which);
        // The names one material answers are unknown to another: "overscan"
        // to the bloom materials, "ColorBuffer" to the screen.
        for (const char* name : {"someOtherParam", "wvpMat"})
        {
            const Asked asked = Ask(*material, name);
            EXPECT_EQ(asked.deferred, 1) << name;
        }
        const Asked answered = Ask(*material, "someOtherParam");
        EXPECT_EQ(answered.calls, std::vector<UniformCall>({{"someOtherParam", "float", {7.0f}}}));
    }
    const std::unique_ptr<NMaterial> bloom = Make(MakeBloom);
    EXPECT_EQ(Ask(*bloom, "overscan").deferred, 1);
    const std::unique_ptr<NMaterial> screen = Make(Screen);
    EXPECT_EQ(Ask(*screen, "ColorBuffer").deferred, 1);
}

// The final quad's mix gives what "Bloom Buffer Pass 2" gave when it added
// the bloom, dimmed by the backdrop's opacity, into the colour buffer; with
// the pass off the frame passes unchanged.
TEST(BloomMixTest, TheFinalQuadsWeightsMatchTheSecondBloomPassAddingItsBloom)
{
    const struct
    {
        bool plain;
        float opacity;
    } cases[] = {{false, 0.0f}, {false, 0.7f}, {true, 0.0f}, {true, 0.4f}, {true, 1.0f}};
    const float frames[] = {0.0f, 0.2f, 0.9f};
    const float blooms[] = {0.0f, 0.3f, 0.7f};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.plain) + " " + std::to_string(row.opacity));
        const NVec4 mix = CRTMaterialParams::BloomMix(row.plain, row.opacity);
        for (const float frame : frames)
            for (const float bloom : blooms)
            {
                const float blended = row.plain ? frame + bloom * (1.0f - row.opacity) : frame;
                EXPECT_NEAR(mix.x * frame + mix.y * bloom, blended, 1e-6f) << frame << " " << bloom;
            }
    }
}

TEST_F(CRTMaterialsTest, TheFrameSelectorsNameTheCompositeFrames)
{
    CompositeMaterial composite;
    ScreenMaterial screen;
    // The first frame: the selectors are clear; the composite pass writes
    // composite 1, reads the other one, and the screen shows composite 1.
    EXPECT_EQ(Ask(composite, "prevFrameMap").calls,
              std::vector<UniformCall>({{"prevFrameMap", "texture", {Id("Composite Frame 2")}}}));
    EXPECT_EQ(Ask(screen, "compFrameMap").calls,
              std::vector<UniformCall>({{"compFrameMap", "texture", {Id("Composite Frame 1")}}}));
    composite.frameSelector = true;
    screen.frameSelector = true;
    EXPECT_EQ(Ask(composite, "prevFrameMap").calls,
              std::vector<UniformCall>({{"prevFrameMap", "texture", {Id("Composite Frame 1")}}}));
    EXPECT_EQ(Ask(screen, "compFrameMap").calls,
              std::vector<UniformCall>({{"compFrameMap", "texture", {Id("Composite Frame 2")}}}));
    // The current frame is always the clean one.
    EXPECT_EQ(Ask(composite, "curFrameMap").calls,
              std::vector<UniformCall>({{"curFrameMap", "texture", {Id("Clean Frame")}}}));
}

TEST_F(CRTMaterialsTest, WithoutAGameCameraTheCameraValuesAreLeftUnset)
{
    ASSERT_EQ(game.GetCamera(), nullptr);
    const struct
    {
        Which material;
        const char* name;
    } unset[] = {
        {Composite, "nearPlaneDepth"}, {Composite, "invNearFarPlaneDepth"}, {Screen, "nearPlaneDepth"},
        {Screen, "invNearFarPlaneDepth"}, {Screen, "camPos"}, {NoCRT, "nearPlaneDepth"},
        {NoCRT, "invNearFarPlaneDepth"},
    };
    for (const auto& row : unset)
    {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<NMaterial> material = Make(row.material);
        const Asked asked = Ask(*material, row.name);
        EXPECT_TRUE(asked.calls.empty());
        EXPECT_EQ(asked.deferred, 0);
    }
    // The rest is still answered.
    ScreenMaterial screen;
    EXPECT_EQ(Ask(screen, "lightBrightness").calls,
              std::vector<UniformCall>({{"lightBrightness", "float", {0.5f}}}));
}

TEST_F(CRTMaterialsTest, TheBloomStepFollowsTheGameSizeAndKeepsItsLastValueWhileMinimised)
{
    const struct
    {
        int width;
        int height;
        std::vector<float> step; // empty: nothing sent
    } cases[] = {
        {1280, 720, {0.0140625f, 0.025f, 0.0f, 0.0f}},
        {640, 400, {0.015625f, 0.025f, 0.0f, 0.0f}},
        // A minimised window: nothing is sent, so the effect keeps the last step.
        {0, 0, {}},
        {0, 720, {}},
    };
    for (const Which which : {MakeBloom, UseBloom})
    {
        const std::unique_ptr<NMaterial> material = Make(which);
        for (const auto& row : cases)
        {
            SCOPED_TRACE(std::to_string(which) + " " + std::to_string(row.width) + "x" + std::to_string(row.height));
            game.gameWidth = row.width;
            game.gameHeight = row.height;
            const Asked asked = Ask(*material, "BloomScale");
            EXPECT_EQ(asked.deferred, 0);
            if (row.step.empty())
            {
                EXPECT_TRUE(asked.calls.empty());
                continue;
            }
            ASSERT_EQ(asked.calls.size(), 1u);
            ASSERT_EQ(asked.calls[0].kind, "vector");
            for (size_t i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(asked.calls[0].values[i], row.step[i]) << i;
        }
    }
}

TEST_F(CRTMaterialsTest, OverscanIsOneOverTheSettingAsAPlainDivision)
{
    const struct
    {
        const char* setting;
        float overscan;
    } cases[] = {
        {"0.92", 1.0869565f},
        {"1", 1.0f},
        {"1.2", 1.0f / 1.2f},
        // The options menu keeps the setting within 20 % of 1; a hand-edited
        // 0 gives an infinite factor and no failure.
        {"0", std::numeric_limits<float>::infinity()},
    };
    for (const Which which : {Screen, NoCRT})
    {
        const std::unique_ptr<NMaterial> material = Make(which);
        for (const auto& row : cases)
        {
            SCOPED_TRACE(row.setting);
            Set("Video", "OverscanPercent", row.setting);
            const Asked asked = Ask(*material, "overscan");
            ASSERT_EQ(asked.calls.size(), 1u);
            EXPECT_FLOAT_EQ(asked.calls[0].values[0], row.overscan);
        }
    }
}

TEST_F(CRTMaterialsTest, TheThreePostProcessMaterialsShareOneCountedEffect)
{
    NShaderMgr* const effects = NShaderMgr::GetInstance();
    const NHashedString post("Post Process Shader");
    const auto count = [&] {
        const auto* const entry = effects->shaders.find(post);
        return entry != nullptr ? entry->value.count : 0;
    };
    auto make = std::make_unique<MakeBloomMaterial>();
    auto use = std::make_unique<UseBloomMaterial>();
    auto final = std::make_unique<PostProcessMaterial>();
    EXPECT_EQ(count(), 3);
    make.reset();
    EXPECT_EQ(count(), 2);
    final.reset();
    EXPECT_EQ(count(), 1);
    use.reset();
    EXPECT_FALSE(effects->isLoaded(post)) << "the last one gives the effect back";

    // Each of the others holds its own effect, the screen its scanlines too.
    const struct
    {
        Which material;
        const char* effect;
    } own[] = {{Composite, "Composite Shader"}, {Screen, "Screen Shader"}, {NoCRT, "No CRT Shader"}};
    for (const auto& row : own)
    {
        SCOPED_TRACE(row.effect);
        std::unique_ptr<NMaterial> material = Make(row.material);
        EXPECT_TRUE(effects->isLoaded(NHashedString(row.effect)));
        EXPECT_EQ(NTexMgr::GetInstance()->isLoaded(NHashedString("Scanlines")), row.material == Screen);
        material.reset();
        EXPECT_FALSE(effects->isLoaded(NHashedString(row.effect)));
        EXPECT_FALSE(NTexMgr::GetInstance()->isLoaded(NHashedString("Scanlines")));
    }
}

TEST_F(CRTMaterialsTest, TheCRTSwitchBeforeThePresentationExistsTouchesNothing)
{
    // As when "Config.ini" is read in preinit: no renderer, no quads.
    ASSERT_EQ(NRenderer::Instance, nullptr);
    Set("Video", "CRTSim", "false");
    Set("Video", "CRTSim", "true");
    EXPECT_EQ(NRenderer::Instance, nullptr) << "the switch makes no renderer";
    // Passes without the quads (as after DeleteAssets) keep their states.
    NRenderer* const renderer = NRenderer::GetInstance();
    game.CreateRenderPasses();
    Set("Video", "CRTSim", "false");
    for (const char* pass : {"Quad Pass", "Screen Pass", "Bloom Buffer Pass 1", "Bloom Buffer Pass 2"})
        EXPECT_TRUE(renderer->GetRenderPass(NHashedString(pass))->enabled) << pass;
}
