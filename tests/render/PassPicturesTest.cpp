// Pictures drawn by the frame through the engine content's effects: the
// pre-HUD and final passes over full-screen quads that follow the screen
// size, the console and menu bands and the depth backdrop, read back from
// render targets.

#include "ContentPictureTest.h"
#include "TestDrawing.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "render/NConsoleBackdrop.h"
#include "render/NConsoleBackdropMaterial.h"
#include "render/NDefaultCalibrationMaterial.h"
#include "render/NDepthBackdropQuad.h"
#include "render/NFinalPassMaterial.h"
#include "render/NMenuBackdrop.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NRenderPass.h"
#include "render/NResSensQuad.h"
#include "render/NResSensTarget.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"
#include "support/RecordingMessageBoxSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int Side = 32;

struct Rgb
{
    int r, g, b;
};

class PassPictures : public ContentPictureTest
{
protected:
    PassPictures() : ContentPictureTest(Side) {}

    // Paints the target with the mesh's coloured quads.
    void Paint(NRenderTarget& target, const TestDrawing::Mesh& mesh)
    {
        TestDrawing::Program program(false);
        ASSERT_TRUE(program.IsValid());
        target.setAsActiveTarget(0);
        renderer->setDefaultState();
        renderer->clear(NColor8(0, 0, 0, 255), 1.0f);
        program.Use();
        TestDrawing::Draw(mesh, true, true);
        renderer->restoreBackBuffer();
    }

    // One pass into the output target, cleared to the colour, drawing the
    // renderables in one group in order.
    void DrawPass(std::initializer_list<NRenderableInterface*> renderables, NColor8 clear = NColor8(0, 0, 255, 255))
    {
        const NHashedString passName("__Test_Picture_Pass"), groupName("__Test_Picture_Group");
        if (renderer->GetRenderPass(passName) == nullptr) {
            NRenderPass* const pass = renderer->CreateRenderPass(passName);
            pass->targets.push(output.get());
            pass->clearColour = true;
            renderer->CreateRenderGroup(groupName);
            renderer->AddGroupToRenderPass(groupName, passName);
        }
        renderer->GetRenderPass(passName)->colour = clear;
        for (NRenderableInterface* renderable : renderables)
            renderer->AddRenderableToRenderGroup(renderable, groupName);
        renderer->RenderAll(gNullStr);
        for (NRenderableInterface* renderable : renderables)
            renderer->RemoveRenderableFromRenderGroup(renderable, groupName);
    }

    // The output's pixels, row 0 at the bottom.
    std::vector<NColor8> Pixels()
    {
        std::vector<NColor8> pixels(size_t(Side * Side));
        output->CopyToBuffer(pixels.data(), unsigned(pixels.size() * 4), gNullStr);
        return pixels;
    }

    // The pixel x from the left and y from the top of the output.
    static NColor8 At(const std::vector<NColor8>& pixels, int x, int y)
    {
        return pixels[size_t((Side - 1 - y) * Side + x)];
    }

    static void ExpectColour(NColor8 actual, Rgb expected, int tolerance, const char* where)
    {
        EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
        EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
        EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
    }

};

TEST_F(PassPictures, FinalPassTurnsTheFrameByTheRotationAndKeepsColoursAtNeutralBrightness)
{
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, grey{64, 64, 64};
    NResSensTarget frame(NHashedString("__DRUX_Final_Pass_Texture"), NTextureFormat_RGB, false, false);
    ASSERT_EQ(frame.width, Side);
    TestDrawing::Mesh quadrants;
    quadrants.AddQuad(-1, -1, 0, 0, 255, 0, 0);  // bottom left
    quadrants.AddQuad(0, -1, 1, 0, 0, 255, 0);   // bottom right
    quadrants.AddQuad(-1, 0, 0, 1, 0, 0, 255);   // top left
    quadrants.AddQuad(0, 0, 1, 1, 64, 64, 64);   // top right
    Paint(frame, quadrants);

    NFinalPassMaterial material;
    NResSensQuad quad(1.0f, 1.0f, true);
    quad.material = &material;
    const struct
    {
        int rotation;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {0, blue, grey, red, green},
        // A quarter turn right: the top edge comes out on the right.
        {1, red, blue, green, grey},
        {2, green, red, grey, blue},
        {3, grey, green, blue, red},
        // A rotation a user wrote out of range into the preferences draws unturned.
        {7, blue, grey, red, green},
        {-2, blue, grey, red, green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rotation " << c.rotation);
        app->rotation = c.rotation;
        app->brightness = 1.0f;
        DrawPass({&quad});
        const std::vector<NColor8> pixels = Pixels();
        const int near = Side / 4, far = Side - 1 - Side / 4;
        ExpectColour(At(pixels, near, near), c.topLeft, 2, "top left");
        ExpectColour(At(pixels, far, near), c.topRight, 2, "top right");
        ExpectColour(At(pixels, near, far), c.bottomLeft, 2, "bottom left");
        ExpectColour(At(pixels, far, far), c.bottomRight, 2, "bottom right");
    }
    frame.free(false);
}

TEST_F(PassPictures, FinalPassScalesTheFrameByTheBrightnessFactor)
{
    NResSensTarget frame(NHashedString("__DRUX_Final_Pass_Texture"), NTextureFormat_RGB, false, false);
    TestDrawing::Mesh field;
    field.AddQuad(-1, -1, 1, 1, 128, 128, 128);
    Paint(frame, field);
    NFinalPassMaterial material;
    NResSensQuad quad(1.0f, 1.0f, true);
    quad.material = &material;
    // The factor is 2 to the power of minus the "Brightness" preference:
    // -1 doubles the frame (white at most), 1 halves it.
    const struct
    {
        float factor;
        int grey;
    } cases[] = {{1.0f, 128}, {2.0f, 255}, {0.5f, 64}, {4.0f, 255}, {0.25f, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "factor " << c.factor);
        app->brightness = c.factor;
        DrawPass({&quad});
        ExpectColour(At(Pixels(), Side / 2, Side / 2), {c.grey, c.grey, c.grey}, 2, "centre");
    }
    frame.free(false);
}

TEST_F(PassPictures, PreHUDPassKeepsAFlatFieldAtEveryQualityAndScalesItByTheFade)
{
    NResSensTarget scene(NHashedString("__DRUX_PreHUD_Pass_Texture"), NTextureFormat_RGB, true, false);
    TestDrawing::Mesh field;
    field.AddQuad(-1, -1, 1, 1, 200, 120, 40);
    Paint(scene, field);
    NResSensQuad quad;
    const struct
    {
        float fade;
        Rgb expected;
    } fades[] = {{1.0f, {200, 120, 40}}, {0.5f, {100, 60, 20}}, {0.0f, {0, 0, 0}}};
    for (int quality = 0; quality <= 4; ++quality) {
        NPreHUDPassMaterial material(quality);
        quad.material = &material;
        for (const auto& f : fades) {
            SCOPED_TRACE(::testing::Message() << "quality " << quality << ", fade " << f.fade);
            app->fade = f.fade;
            DrawPass({&quad});
            const std::vector<NColor8> pixels = Pixels();
            for (int y : {0, Side / 2, Side - 1})
                for (int x : {0, Side / 2, Side - 1})
                    ExpectColour(At(pixels, x, y), f.expected, 1, "field");
        }
    }
    quad.material = nullptr;
}

TEST_F(PassPictures, PreHUDSmoothingBlendsAStaircaseEdgeWhereThePlainCopyKeepsItHard)
{
    NResSensTarget scene(NHashedString("__DRUX_PreHUD_Pass_Texture"), NTextureFormat_RGB, true, false);
    // White, with a black triangle (nearer, so that it passes the depth
    // test) below a shallow slope: a staircase of
    // single-pixel steps.
    TestDrawing::Mesh picture;
    picture.AddQuad(-1, -1, 1, 1, 255, 255, 255);
    picture.positions.insert(picture.positions.end(), {-1, -1, -0.5f, 1, -1, -0.5f, 1, 0.3f, -0.5f});
    picture.colours.insert(picture.colours.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    picture.uvs.insert(picture.uvs.end(), {0, 0, 0, 0, 0, 0});
    picture.indices.insert(picture.indices.end(), {4, 5, 6});
    Paint(scene, picture);
    NResSensQuad quad;
    int softened[5] = {};
    for (int quality = 0; quality <= 4; ++quality) {
        NPreHUDPassMaterial material(quality);
        quad.material = &material;
        DrawPass({&quad});
        for (const NColor8& p : Pixels())
            softened[quality] += p.r > 8 && p.r < 247;
    }
    EXPECT_EQ(softened[0], 0);
    for (int quality = 1; quality <= 4; ++quality)
        EXPECT_GT(softened[quality], 0) << "quality " << quality;
    quad.material = nullptr;
}

TEST_F(PassPictures, ConsoleAndMenuBandsShadeFromTheTopDownToTheirHeight)
{
    // Over white, a colour c of alpha a reads back as c a + 255 (1 - a).
    const auto over = [](int colour, int alpha) { return (colour * alpha + 255 * (255 - alpha) + 127) / 255; };
    NConsoleBackdrop console;
    NMenuBackdrop menu;
    NConsoleBackdropMaterial consoleMaterial(false);
    NConsoleBackdropMaterial menuMaterial(true);
    console.material = &consoleMaterial;
    menu.material = &menuMaterial;
    app->backdropOpacity = 1.0f;
    const struct
    {
        const char* name;
        NConsoleBackdrop* band;
        int topLeft, topRight, farLeft, farRight; // expected grey over white
    } cases[] = {
        {"console", &console, over(0, 255), over(0, 192), over(32, 255), over(32, 192)},
        {"menu", &menu, over(0, 128), over(0, 128), over(0, 192), over(0, 192)},
    };
    const NColor8 white(255, 255, 255, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.band->SetHeight(float(Side));
        DrawPass({c.band}, white);
        std::vector<NColor8> pixels = Pixels();
        const int last = Side - 1;
        // The far edge's colour is reached at the band's last row within one step.
        ExpectColour(At(pixels, 0, 0), {c.topLeft, c.topLeft, c.topLeft}, 2, "top left");
        ExpectColour(At(pixels, last, 0), {c.topRight, c.topRight, c.topRight}, 2, "top right");
        ExpectColour(At(pixels, 0, last), {c.farLeft, c.farLeft, c.farLeft}, 2, "far left");
        ExpectColour(At(pixels, last, last), {c.farRight, c.farRight, c.farRight}, 3, "far right");

        // Half the height: the lower half stays as it was.
        c.band->SetHeight(float(Side / 2));
        DrawPass({c.band}, white);
        pixels = Pixels();
        EXPECT_LT(At(pixels, 0, Side / 2 - 1).r, 255);
        ExpectColour(At(pixels, 0, Side / 2 + 1), {255, 255, 255}, 0, "below the band");

        // Height 0 draws nothing at all.
        c.band->SetHeight(0.0f);
        DrawPass({c.band}, white);
        pixels = Pixels();
        for (const NColor8& p : pixels)
            ASSERT_EQ(p, white);
    }
    // The menu band vanishes with the menus.
    app->backdropOpacity = 0.0f;
    menu.SetHeight(float(Side));
    DrawPass({&menu}, white);
    ExpectColour(At(Pixels(), 0, 0), {255, 255, 255}, 0, "no menu open");
    console.material = nullptr;
    menu.material = nullptr;
}

TEST_F(PassPictures, DepthBackdropFillsOnlyWhatNothingNearerCovers)
{
    NDepthBackdropQuad backdrop;
    ASSERT_NE(backdrop.material, nullptr);
    DrawPass({&backdrop});
    const std::vector<NColor8> pixels = Pixels();
    for (int y : {0, Side / 2, Side - 1})
        for (int x : {0, Side / 2, Side - 1})
            ExpectColour(At(pixels, x, y), {128, 128, 128}, 1, "backdrop");
}

TEST_F(PassPictures, CalibrationPictureOfTheContentIsSquare)
{
    NDefaultCalibrationMaterial material;
    ASSERT_NE(material.texture, nullptr);
    EXPECT_EQ(material.GetImageRatio(), 1.0f);
}
}
