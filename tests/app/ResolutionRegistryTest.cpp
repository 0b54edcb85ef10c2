// The application's registry of objects sized after the screen, and its
// makers of the full-screen pass and depth backdrop objects.

#include "app/NBaseGame.h"

#include "render/NDepthBackdropMaterial.h"
#include "render/NDepthBackdropQuad.h"
#include "render/NFinalPassMaterial.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NRenderer.h"
#include "render/NResolutionSensitive.h"
#include "support/RenderSingletons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Each Recorder appends "name WxH" here when it is told of a new resolution, so a test can check
// both the sizes and the order of the calls; SetUp clears it.
std::vector<std::string> Told;

// A registry member that only records what it is told; the first test shows that constructing one
// already files it in the current application's registry, and that destroying it takes it out
// again.
class Recorder : public NResolutionSensitive
{
public:
    explicit Recorder(const char* recorderName) : name(recorderName) {}
    void ResolutionChanged(int width, int height) override
    {
        Told.push_back(name + " " + std::to_string(width) + "x" + std::to_string(height));
    }
    std::string name;
};

class ResolutionRegistry : public ::testing::Test
{
protected:
    // The new object is also made the NCore instance, so Recorders built inside a test land in
    // this game's registry, as the first test checks before any explicit registration.
    void SetUp() override
    {
        Told.clear();
        NRenderer::ShutDown = false;
        NCore::Instance = game = new NBaseGame();
    }
    // NCore::Instance is the same object as game, so this deletes it exactly once; the render
    // singletons that the pass-material makers may create go with it.
    void TearDown() override
    {
        delete NCore::Instance;
        RenderSingletons::DestroyAll();
    }

    // Copies the registry into a std::vector so EXPECT_EQ can compare it with a literal list and
    // print both sides on failure.
    std::vector<NResolutionSensitive*> Registry() const
    {
        return std::vector<NResolutionSensitive*>(game->resolutionSensitives.begin(),
                                                  game->resolutionSensitives.end());
    }

    NBaseGame* game = nullptr;
};

TEST_F(ResolutionRegistry, RegistrationIsIdempotentAndDestructionTakesOutTheFirstOccurrence)
{
    Recorder first("first");
    auto second = std::make_unique<Recorder>("second");
    EXPECT_EQ(Registry(), (std::vector<NResolutionSensitive*>{&first, second.get()}));
    game->RegisterResolutionSensitive(&first);
    game->RegisterResolutionSensitive(second.get());
    // Registering objects that are already present leaves the list as it was: still {first,
    // second}, with no duplicates.
    EXPECT_EQ(Registry(), (std::vector<NResolutionSensitive*>{&first, second.get()}));

    // Filed twice by hand: going away takes out one entry only.
    game->resolutionSensitives.push(second.get());
    // The pointer is kept only for the comparison below; after the reset it points at freed memory
    // and is never dereferenced.
    Recorder* const gone = second.get();
    game->resolutionSensitives.push(&first);
    second.reset();
    // Before the reset the list was {first, second, second, first}; destroying second removed only
    // its first entry, which leaves the stale pointer at index 1.
    EXPECT_EQ(Registry(), (std::vector<NResolutionSensitive*>{&first, gone, &first}));
    // The stale entry is erased by hand so the registry holds no freed object when first and the
    // game are destroyed later.
    game->resolutionSensitives.erase(1, 1);
}

TEST_F(ResolutionRegistry, ANewGameResolutionIsToldToEveryObjectInRegistrationOrder)
{
    Recorder first("first"), second("second"), third("third");
    game->PixelSize = 1.0f;
    game->SetAllVideoOptions(1280, 720, false, false, false, false, 0, 0);
    EXPECT_EQ(Told, (std::vector<std::string>{"first 1280x720", "second 1280x720", "third 1280x720"}));
    Told.clear();
    // With PixelSize 2 each object is told the size divided by it, 1366 / 2 = 683 and 768 / 2 =
    // 384; with PixelSize 1 it got 1280x720 unchanged.
    game->PixelSize = 2.0f;
    game->SetAllVideoOptions(1366, 768, false, false, false, false, 0, 0);
    EXPECT_EQ(Told, (std::vector<std::string>{"first 683x384", "second 683x384", "third 683x384"}));
}

TEST_F(ResolutionRegistry, PassMaterialHooksTakeTheQualityPreferenceAndTheQuadItsMaterial)
{
    // FXAA quality 0 and 3 must select the "None" and "High" effect cache names; the makers hand
    // back new objects, so a unique_ptr owns and deletes each one.
    const struct
    {
        int quality;
        const char* cacheName;
    } cases[] = {{0, "__PreHUD_Pass Shader (FXAA: None)"}, {3, "__PreHUD_Pass Shader (FXAA: High)"}};
    for (const auto& c : cases) {
        game->FXAA = c.quality;
        std::unique_ptr<NPreHUDPassMaterial> material(game->GetNewPreHUDPassMaterial());
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetEffectCacheName(), NHashedString(c.cacheName));
    }
    std::unique_ptr<NFinalPassMaterial> final(game->GetNewFinalPassMaterial());
    EXPECT_NE(final, nullptr);
    std::unique_ptr<NDepthBackdropQuad> quad(game->GetNewDepthBackdropRenderable());
    ASSERT_NE(quad, nullptr);
    // The depth backdrop quad must carry a material of the depth backdrop kind, which dynamic_cast
    // checks.
    EXPECT_NE(dynamic_cast<NDepthBackdropMaterial*>(quad->material), nullptr);
}
}
