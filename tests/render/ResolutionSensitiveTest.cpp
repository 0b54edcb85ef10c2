// Full-screen quads and render targets that follow the game resolution.

#include "GLTestEnvironment.h"
#include "MeshReadback.h"
#include "TestApplication.h"

#include "render/NGLObjectTexture.h"
#include "render/NResSensQuad.h"
#include "render/NResSensTarget.h"
#include "render/NTexMgr.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each test gets a fresh TestApplication after the base renderer setup, so the quads and targets
// it makes read their sizes from it and register with it.
class ResolutionSensitive : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The TestApplication constructor deletes whatever application object was installed and
        // puts itself in its place; its sizes stay 0 until the test calls SetSize.
        app = new TestApplication();
    }
    void TearDown() override
    {
        delete app;
        // The texture manager instance goes before the base teardown, so the next test's
        // GetInstance starts from a new one.
        NTexMgr::DestroyInstance();
        RendererTest::TearDown();
    }

    TestApplication* app = nullptr;
};

// Sizes are the share times the resolution, truncated: 1366 × 0.0625 = 85.375 gives 85, 768 ×
// 0.0625 = 48, and 15 × 0.0625 = 0.9375 gives 0, where the rebuilt quad is still expected to have
// 4 vertices and 6 indices.
TEST_F(ResolutionSensitive, QuadSharesOfTheScreenAreTruncated)
{
    app->SetSize(1280, 720);
    NResSensQuad quad(0.0625f, 0.0625f, false);
    EXPECT_EQ(quad.GetBuiltWidth(), 80);
    EXPECT_EQ(quad.GetBuiltHeight(), 45);
    const struct
    {
        int width, height, builtWidth, builtHeight;
    } cases[] = {{1366, 768, 85, 48}, {1280, 720, 80, 45}, {15, 15, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        quad.ResolutionChanged(c.width, c.height);
        EXPECT_EQ(quad.GetBuiltWidth(), c.builtWidth);
        EXPECT_EQ(quad.GetBuiltHeight(), c.builtHeight);
        EXPECT_EQ(quad.ScaleX(c.width), c.builtWidth);
        EXPECT_EQ(quad.ScaleY(c.height), c.builtHeight);
        // Rebuilt each time: still the one full-screen quad.
        const MeshReadback::Data data = MeshReadback::Read(quad);
        EXPECT_EQ(data.vertexCount, 4);
        EXPECT_EQ(data.indices.size(), 6u);
    }
}

// A quad made with no arguments is expected to follow the game size, 1080 x 1920, one made with
// true last the back buffer, 1920 x 1080, and a resolution change to the game size leaves the
// latter at the back buffer's.
TEST_F(ResolutionSensitive, AQuarterTurnSwapsTheGameSizeButNotAnUnrotatedQuads)
{
    // A 1920 x 1080 drawable turned a quarter: the game is 1080 x 1920.
    app->SetSize(1080, 1920);
    app->backBufferWidth = 1920;
    app->backBufferHeight = 1080;
    NResSensQuad game;
    NResSensQuad window(1.0f, 1.0f, true);
    EXPECT_EQ(game.GetBuiltWidth(), 1080);
    EXPECT_EQ(game.GetBuiltHeight(), 1920);
    EXPECT_EQ(window.GetBuiltWidth(), 1920);
    EXPECT_EQ(window.GetBuiltHeight(), 1080);
    window.ResolutionChanged(1080, 1920);
    EXPECT_EQ(window.GetBuiltWidth(), 1920);
    EXPECT_EQ(window.GetBuiltHeight(), 1080);
}

// Half of 64 x 48 is 32 x 24; after ResolutionChanged(40, 30) the target reports 20 x 15 straight
// away, while its colour texture keeps 32 x 24 until renderer->reset.
TEST_F(ResolutionSensitive, ATargetReportsItsNewSizeAtOnceAndIsRebuiltAtItByTheNextReset)
{
    app->SetSize(64, 48);
    NResSensTarget target(0.5f, 0.5f, NHashedString("__Test Half Target"), NTextureFormat_RGBA, false, false);
    EXPECT_EQ(target.width, 32);
    EXPECT_EQ(target.height, 24);
    ASSERT_NE(target.colourTexture, nullptr);

    target.ResolutionChanged(40, 30);
    EXPECT_EQ(target.width, 20);
    EXPECT_EQ(target.height, 15);
    // The device texture keeps the old size until the reset rebuilds it.
    const auto textureSize = [&target] {
        const auto* const texture = static_cast<const NGLObjectTexture*>(target.colourTexture);
        return std::vector<int>{texture->width, texture->height};
    };
    EXPECT_EQ(textureSize(), (std::vector<int>{32, 24}));
    renderer->reset(GLTest::Window(), width, height, vsync, fullscreenKept);
    EXPECT_EQ(textureSize(), (std::vector<int>{20, 15}));
}

// While alive the target is in the application's registry, the renderer's target list and the
// texture manager under its name; leaving the block must take it out of all three.
TEST_F(ResolutionSensitive, DestroyingATargetLeavesTheRegistryAndTheRenderersList)
{
    app->SetSize(16, 16);
    {
        NResSensTarget target(NHashedString("__Test Whole Target"), NTextureFormat_RGB, true, false);
        EXPECT_EQ(target.width, 16);
        EXPECT_EQ(app->registry.count, 1u);
        EXPECT_EQ(renderer->renderTargets.count, 1u);
        EXPECT_TRUE(NTexMgr::GetInstance()->isLoaded(NHashedString("__Test Whole Target")));
    }
    EXPECT_EQ(app->registry.count, 0u);
    EXPECT_EQ(renderer->renderTargets.count, 0u);
    EXPECT_FALSE(NTexMgr::GetInstance()->isLoaded(NHashedString("__Test Whole Target")));
}
}
