// Screen-space materials: the parameters that map pixels to the screen, plain
// and following the menus' layout and slide, and the loads they share.

#include "ContentRendererTest.h"
#include "RecordingMapping.h"
#include "ScreenCore.h"

#include "render/NDefaultFontMaterial.h"
#include "render/NDefaultMenuFontMaterial.h"
#include "render/NGLObjMgr.h"
#include "render/NGenGlyphsMaterial.h"
#include "render/NGenGlyphsMaterial_Menu.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NMenuUnderlayMaterial.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"
#include "render/NTexture.h"
#include "render/NXboxGlyphsMaterial.h"
#include "render/NXboxGlyphsMaterial_Menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The value a material answers for one parameter; NAN when it answers none.
float Answer(NMaterial& material, const char* name)
{
    std::vector<UniformCall> calls;
    RecordingMapping mapping(name, ShaderParamType_Float, calls);
    // Anything other than exactly one call carrying one value reads as NAN. A refused name does,
    // and so does a vector parameter.
    if (!material.SetParam(&mapping, gNullStr, &material) || calls.size() != 1 || calls[0].values.size() != 1)
        return NAN;
    return calls[0].values[0];
}

// The tests set fields on this screen state before asking, and the materials' answers follow those
// fields.
class NHUDMaterialParams : public ::testing::Test
{
protected:
    ScreenCore core;
};
} // namespace

TEST_F(NHUDMaterialParams, APlainMaterialMapsTheGameResolution)
{
    // 1280 gives 1 / 640 = 0.0015625, and 720 gives 2 / 720. The plain material adds no offset.
    core.width = 1280;
    core.height = 720;
    NDefaultFontMaterial material;
    material.SetNames(NDefaultFontMaterial::Names);
    EXPECT_FLOAT_EQ(Answer(material, "invHalfScreenWidth"), 0.0015625f);
    EXPECT_FLOAT_EQ(Answer(material, "invHalfScreenHeight"), 2.0f / 720.0f);
    EXPECT_EQ(Answer(material, "xOffset"), 0.0f);
    EXPECT_EQ(Answer(material, "yOffset"), 0.0f);

    // Texture parameters are answered with the hashed id of their cache name, and modColor is
    // answered as opaque white.
    std::vector<UniformCall> calls;
    for (const char* name : {"elemTex", "modTex", "modColor"}) {
        RecordingMapping mapping(name, ShaderParamType_Texture, calls);
        EXPECT_TRUE(material.SetParam(&mapping, gNullStr, &material)) << name;
    }
    const std::vector<UniformCall> expected = {
        {"elemTex", "texture", {float(NHashedString("__Default_Font_Tahoma_8").GetId())}},
        {"modTex", "texture", {float(NHashedString("__Default_Mod").GetId())}},
        {"modColor", "vector", {1, 1, 1, 1}},
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(NHUDMaterialParams, AMenuMaterialFollowsTheMenuLayoutAndItsSlide)
{
    // The menu material answers the menu's pixel sizes directly as the inverse half-screen sizes,
    // and menuBorderY as yOffset.
    core.menuPixelWidth = 0.125f;
    core.menuPixelHeight = 0.25f;
    core.menuBorderX = 0.5f;
    core.menuBorderY = 0.0625f;
    NDefaultMenuFontMaterial material;
    material.SetNames(NDefaultMenuFontMaterial::Names);
    EXPECT_FLOAT_EQ(Answer(material, "invHalfScreenWidth"), 0.125f);
    EXPECT_FLOAT_EQ(Answer(material, "invHalfScreenHeight"), 0.25f);
    EXPECT_FLOAT_EQ(Answer(material, "yOffset"), 0.0625f);
    // The element parameters as the plain material answers them.
    EXPECT_FLOAT_EQ(Answer(material, "elemTex"), float(NHashedString("__Default_Font_Tahoma_8").GetId()));

    // xOffset is menuBorderX plus the slide. The slide is scaled only when the aspect is wider
    // than 4:3. For 16:9 that gives 0.2 * (4/3) / (16/9) = 0.2 * 0.75 = 0.15, so xOffset is 0.65.
    const struct
    {
        float aspect, slide, xOffset;
    } cases[] = {
        {4.0f / 3.0f, 0.2f, 0.5f + 0.2f},       // exactly 4:3: unscaled
        {16.0f / 9.0f, 0.2f, 0.5f + 0.15f},     // wider: times (4/3) / aspect
        {5.0f / 4.0f, -0.4f, 0.5f - 0.4f},      // narrower: unscaled
        {16.0f / 9.0f, 0.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.aspect << " " << c.slide);
        core.aspect = c.aspect;
        core.slide = c.slide;
        EXPECT_FLOAT_EQ(Answer(material, "xOffset"), c.xOffset);
    }

    // The top menu's overrides see the scaled slide and have the last word.
    core.xOverride = [](float& offset) { offset = offset * 10.0f + 1.0f; };
    // The expected 3.0 equals 0.5 + (0.15 * 10 + 1). So the x override received the scaled slide
    // alone, and the 0.5 border was added to its result. Had the override seen the full 0.65, the
    // answer would be 7.5.
    core.yOverride = [](float& offset) { offset += 0.25f; };
    core.aspect = 16.0f / 9.0f;
    core.slide = 0.2f;
    EXPECT_FLOAT_EQ(Answer(material, "xOffset"), 0.5f + 0.15f * 10.0f + 1.0f);
    EXPECT_FLOAT_EQ(Answer(material, "yOffset"), 0.0625f + 0.25f);
}

TEST_F(NHUDMaterialParams, TheUnderlayMaterialFadesWithTheMenusAndGivesItsPictureLayout)
{
    // An alpha byte of 51 reads as 51 / 255 = 0.2. The colour channels of 255 read as 1.
    core.menuPixelWidth = 0.125f;
    core.menuBorderY = 0.0625f;
    core.menuColour = NColor8(255, 255, 255, 51);
    NMenuUnderlayMaterial material;
    material.SetNames(NMenuUnderlayMaterial::Names);
    std::vector<UniformCall> calls;
    for (const char* name : {"OpacityColor", "TexSize", "TexSplit", "CenterScale", "elemTex"}) {
        RecordingMapping mapping(name, ShaderParamType_Unknown, calls);
        EXPECT_TRUE(material.SetParam(&mapping, gNullStr, &material)) << name;
    }
    ASSERT_EQ(calls.size(), 5u);
    ASSERT_EQ(calls[0].kind, "vector");
    ASSERT_EQ(calls[0].values.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(calls[0].values[i], i < 3 ? 1.0f : 0.2f, 1e-6f) << "the manager's colour, byte over 255";
    // The opacity call was checked with a tolerance, so it is removed before the exact comparison
    // of the rest.
    calls.erase(calls.begin());
    const std::vector<UniformCall> expected = {
        {"TexSize", "float", {64}},
        {"TexSplit", "float", {0.25f}},
        {"CenterScale", "float", {3}},
        {"elemTex", "texture", {float(NHashedString("MENU_UNDERLAY_TEXTURE").GetId())}},
    };
    EXPECT_EQ(calls, expected);
    // The menu placement as every menu material answers it.
    EXPECT_FLOAT_EQ(Answer(material, "invHalfScreenWidth"), 0.125f);
    EXPECT_FLOAT_EQ(Answer(material, "yOffset"), 0.0625f);
    // With a fully opaque menu colour, every channel comes out exactly 1.
    core.menuColour = NColor8(255, 255, 255, 255);
    calls.clear();
    RecordingMapping opaque("OpacityColor", ShaderParamType_Vector, calls);
    material.SetParam(&opaque, gNullStr, &material);
    EXPECT_EQ(calls, (std::vector<UniformCall>{{"OpacityColor", "vector", {1, 1, 1, 1}}}));
}

TEST_F(NHUDMaterialParams, UnknownNamesGoDownTheChain)
{
    // Both a plain and a menu material pass names they do not know to their deferred informant.
    // Without one, the name is reported as not set. The informant is detached before it goes out
    // of scope at the end of each pass, so the material keeps no pointer to a destroyed object.
    NDefaultHUDMaterial plain;
    NDefaultMenuFontMaterial menu;
    for (NMaterial* material : {static_cast<NMaterial*>(&plain), static_cast<NMaterial*>(&menu)}) {
        EXPECT_TRUE(std::isnan(Answer(*material, "glow"))) << "reported as not set without a deferred informant";
        CountingInformant deferred("glow", 3.0f);
        material->SetDeferredSPI(&deferred);
        EXPECT_FLOAT_EQ(Answer(*material, "glow"), 3.0f);
        EXPECT_EQ(deferred.asked, 1);
        material->SetDeferredSPI(nullptr);
    }
}

namespace
{
// Materials built by the factory against the engine's content folder.
class NHUDMaterialLoads : public ContentRendererTest
{
protected:
    // The unique_ptr deletes each material when CheckBuilt returns. Its loads are therefore
    // released before the next material is built, which the checks after the last build rely on.
    template <class T>
    void CheckBuilt(const char* name)
    {
        SCOPED_TRACE(name);
        std::unique_ptr<T> material(NHUDMaterialFactory::BuildHUDMaterial<T>());
        // The effect file is printed only when the technique is missing, to show which file
        // failed.
        EXPECT_NE(material->GetDefaultTechnique(), nullptr) << T::Names.effectFile;
        for (const char* cache : {T::Names.elementTextureCacheName, T::Names.modulationTextureCacheName}) {
            const NTexture* texture = NTexMgr::GetInstance()->get(NHashedString(cache));
            ASSERT_NE(texture, nullptr) << cache;
            EXPECT_NE(texture->handle, nullptr) << cache << ": its file is missing";
        }
    }
};
} // namespace

// After every material has been built and deleted, the shared modulation texture and glyph shader
// are no longer loaded.
TEST_F(NHUDMaterialLoads, EveryEngineMaterialFindsItsEffectTechniqueAndTextures)
{
    CheckBuilt<NDefaultFontMaterial>("font");
    CheckBuilt<NDefaultMenuFontMaterial>("menu font");
    CheckBuilt<NXboxGlyphsMaterial>("rounded glyphs");
    CheckBuilt<NXboxGlyphsMaterial_Menu>("rounded menu glyphs");
    CheckBuilt<NGenGlyphsMaterial>("generic glyphs");
    CheckBuilt<NGenGlyphsMaterial_Menu>("generic menu glyphs");
    CheckBuilt<NMenuUnderlayMaterial>("underlay");
    // Each material gave back what it loaded.
    EXPECT_FALSE(NTexMgr::GetInstance()->isLoaded(NHashedString("__Default_Mod")));
    EXPECT_FALSE(NShaderMgr::GetInstance()->isLoaded(NHashedString("__Default_Glyph Shader")));
}

// The plain and menu font materials share one font texture and one shader. Deleting one material
// keeps both loaded; deleting the second unloads them.
TEST_F(NHUDMaterialLoads, MaterialsSharingCacheNamesShareOneLoad)
{
    const NHashedString font("__Default_Font_Tahoma_8"), shader("__Default_Font Shader");
    auto* plain = NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>();
    NTexture* const loaded = NTexMgr::GetInstance()->get(font);
    auto* menu = NHUDMaterialFactory::BuildHUDMaterial<NDefaultMenuFontMaterial>();
    EXPECT_EQ(NTexMgr::GetInstance()->get(font), loaded) << "one texture for both";
    EXPECT_EQ(plain->GetDefaultTechnique(), menu->GetDefaultTechnique()) << "one effect for both";
    delete plain;
    EXPECT_TRUE(NTexMgr::GetInstance()->isLoaded(font));
    EXPECT_TRUE(NShaderMgr::GetInstance()->isLoaded(shader));
    delete menu;
    EXPECT_FALSE(NTexMgr::GetInstance()->isLoaded(font));
    EXPECT_FALSE(NShaderMgr::GetInstance()->isLoaded(shader));

    // A material never initialised takes no reference away from another.
    auto* kept = NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>();
    {
        // This material gets names but is never built by the factory. Destroying it must not
        // release the loads that kept holds.
        NDefaultFontMaterial unloaded;
        unloaded.SetNames(NDefaultFontMaterial::Names);
    }
    EXPECT_TRUE(NTexMgr::GetInstance()->isLoaded(font));
    delete kept;
}
