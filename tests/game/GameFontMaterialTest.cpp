// The game font's material: text placed on a 320 x 200 screen whatever the
// window, every other parameter answered as the plain screen material does.

#include "game/GameFontMaterial.h"

#include "render/RecordingMapping.h"

#include "app/NBaseGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// An application object of another size, so that answers taken from the
// real screen would differ.
class WideGame : public NBaseGame
{
};
} // namespace

TEST(GameFontMaterialTest, AnswersTheFrameUnitsAndPassesOtherNamesOn)
{
    WideGame game;
    NCore::Instance = &game;
    game.gameWidth = 1920;
    game.gameHeight = 1080;
    game.gameAspect = 1920.0f / 1080.0f;

    GameFontMaterial material;
    material.SetNames(GameFontMaterial::Names);
    CountingInformant deferred("someOtherParam", 7.0f);
    ASSERT_TRUE(material.SetDeferredSPI(&deferred));

    std::vector<UniformCall> calls;
    const struct
    {
        const char* name;
        float value;
    } cases[] = {
        {"invHalfScreenWidth", 1.0f / 160.0f},
        {"invHalfScreenHeight", 0.01f},
        {"xOffset", 0.0f},
        {"yOffset", 0.0f},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        calls.clear();
        RecordingMapping mapping(row.name, ShaderParamType_Float, calls);
        EXPECT_TRUE(material.SetParam(&mapping, gNullStr, &material));
        EXPECT_EQ(calls, std::vector<UniformCall>({UniformCall{row.name, "float", {row.value}}}));
    }
    EXPECT_EQ(deferred.asked, 0) << "the four are answered here";

    calls.clear();
    RecordingMapping other("someOtherParam", ShaderParamType_Float, calls);
    EXPECT_TRUE(material.SetParam(&other, gNullStr, &material));
    EXPECT_EQ(deferred.asked, 1);
    EXPECT_EQ(calls, std::vector<UniformCall>({UniformCall{"someOtherParam", "float", {7.0f}}}));

    // The element texture is the game font's, as the screen material binds it.
    calls.clear();
    RecordingMapping texture("elemTex", ShaderParamType_Texture, calls);
    EXPECT_TRUE(material.SetParam(&texture, gNullStr, &material));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "texture");
    EXPECT_EQ(calls[0].values[0], float(NHashedString("Game Font Texture").GetId()));
    NCore::Instance = nullptr;
}
