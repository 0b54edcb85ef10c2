// What the menu manager says about its top menu reaching the materials that
// draw menus: the quad, underlay, title picture and backdrop materials ask
// the application, which forwards to the manager. Each value is shown twice:
// with no menu open (the application's "no menu" answer) and half way
// through a fade-in of a menu that overrides every value it may.

#include "MenuFixture.h"

#include "menus/NMenuQuadMaterial.h"
#include "render/NConsoleBackdropMaterial.h"
#include "render/NDefaultTitleScreenMaterial.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NMenuArea.h"
#include "render/NMenuUnderlayMaterial.h"
#include "render/RecordingMapping.h"

#include <memory>
#include <vector>

namespace
{
class OverridingMenu : public RecordingMenu
{
public:
    OverridingMenu() : RecordingMenu("Overriding", nullptr) {}
    void OverrideXOffset(float& offset) override { offset += 0.25f; }
    void OverrideYOffset(float& offset) override { offset = 0.125f; }
    void OverrideTitleYOffset(float& offset) override { offset = 0.5f; }
    void OverrideMenuOpacity(float& opacity) override { opacity *= 0.5f; }
    void OverrideBackdropOpacity(float& opacity) override { opacity *= 0.5f; }
};

// The values one material uploads for the named uniforms, in that order.
std::vector<UniformCall> Ask(NShaderParamInformant& material, std::initializer_list<const char*> names,
                             EShaderParamType type = ShaderParamType_Float)
{
    std::vector<UniformCall> calls;
    for (const char* name : names)
    {
        RecordingMapping mapping(name, type, calls);
        EXPECT_TRUE(material.SetParam(&mapping, gNullStr, &material)) << name;
    }
    return calls;
}

UniformCall Float(const char* name, float value) { return {name, "float", {value}}; }
UniformCall Vector(const char* name, NVec4 v) { return {name, "vector", {v.x, v.y, v.z, v.w}}; }
UniformCall Matrix(const char* name, const NMat4& m) { return {name, "matrix", std::vector<float>(m.m, m.m + 16)}; }
} // namespace

TEST_F(MenuTest, EveryValueTheApplicationForwardsReachesTheMaterialsThatDrawMenus)
{
    game->gameAspect = 4.0f / 3.0f; // the slide is used as it stands
    std::unique_ptr<NMenuQuadMaterial> quad(NHUDMaterialFactory::BuildHUDMaterial<NMenuQuadMaterial>());
    std::unique_ptr<NMenuUnderlayMaterial> underlay(game->GetMeshUnderlayMaterial());
    NConsoleBackdropMaterial backdrop(true);
    NDefaultTitleScreenMaterial title;
    const float ratio = NMenuArea::ImageRatio(title.texture);
    auto titleMatrix = [&](float slide, float lift) {
        return NDefaultTitleScreenMaterial::Placement(ratio, game->gameAspect, slide,
                                                       game->GetDefaultTitleScreenScale(),
                                                       game->GetDefaultTitleScreenOffset() + lift);
    };
    const NVec4 white(1.0f, 1.0f, 1.0f, 1.0f);

    // No menu: opaque white, no slide, no offsets, no backdrop.
    EXPECT_EQ(Ask(*quad, {"xOffset", "yOffset"}), (std::vector{Float("xOffset", 0.0f), Float("yOffset", 0.0f)}));
    EXPECT_EQ(Ask(*quad, {"OpacityColor"}, ShaderParamType_Vector), std::vector{Vector("OpacityColor", white)});
    EXPECT_EQ(Ask(backdrop, {"BackdropOpacity"}), std::vector{Float("BackdropOpacity", 0.0f)});
    EXPECT_EQ(Ask(title, {"wvpMat"}, ShaderParamType_Matrix), std::vector{Matrix("wvpMat", titleMatrix(0.0f, 0.0f))});

    mgr->OpenMenu(new OverridingMenu(), MenuNav_Forward);
    Frame(); // pushed, its fade-in starts
    now += 0.125f;
    mgr->Update(now); // half way: opacity 0.5, slide (1 - 0.5)^4 arriving forward

    // Alpha: 0.5 halved by the menu, 63 of 255. Slide 0.0625 plus the
    // menu's 0.25; its own vertical offset; the backdrop's 1 halved.
    const NColor32f alpha63(NColor8(255, 255, 255, 63));
    const NVec4 faded(alpha63.r, alpha63.g, alpha63.b, alpha63.a);
    const std::vector offsets{Float("xOffset", 0.3125f), Float("yOffset", 0.125f)};
    EXPECT_EQ(Ask(*quad, {"xOffset", "yOffset"}), offsets);
    EXPECT_EQ(Ask(*quad, {"OpacityColor"}, ShaderParamType_Vector), std::vector{Vector("OpacityColor", faded)});
    EXPECT_EQ(Ask(*underlay, {"xOffset", "yOffset"}), offsets);
    EXPECT_EQ(Ask(*underlay, {"OpacityColor"}, ShaderParamType_Vector), std::vector{Vector("OpacityColor", faded)});
    EXPECT_EQ(Ask(backdrop, {"BackdropOpacity"}), std::vector{Float("BackdropOpacity", 0.5f)});
    EXPECT_EQ(Ask(title, {"wvpMat"}, ShaderParamType_Matrix),
              std::vector{Matrix("wvpMat", titleMatrix(0.0625f, 0.5f))});
    EXPECT_EQ(Ask(title, {"OpacityColor"}, ShaderParamType_Vector),
              std::vector{Vector("OpacityColor", NDefaultTitleScreenMaterial::Fade(63.0f / 255.0f))});
}
