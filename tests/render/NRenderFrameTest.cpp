/*
 * Runs whole frames through the renderer and checks the resulting pixels. The tests cover which
 * render passes clear their targets, where passes without targets draw, how viewport fractions
 * become pixel rectangles, how a stage picks and orders passes, when targets are dumped to files,
 * and how materials without a technique are handled. The fixture makes passes that each clear one
 * colour into an optional target, calls RenderAll, and reads back one pixel from an owned target
 * or from the back buffer. The fixture's vector owns the targets, and TearDown frees them only
 * after resetting the renderer's default target.
 */
#include "GLTestEnvironment.h"

#include "render/NGLReadBack.h"
#include "render/NMaterial.h"
#include "render/NMesh.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderStage.h"
#include "render/NRenderTarget.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace
{
// Opaque pure colours, so a read-back pixel shows which pass cleared last.
const NColor8 Red(255, 0, 0, 255);
const NColor8 Green(0, 255, 0, 255);
const NColor8 Blue(0, 0, 255, 255);

class NRenderFrame : public RendererTest
{
protected:
    // The default target is reset first because the setter test leaves a fixture target as the
    // renderer's default, and that pointer would dangle once the targets are freed.
    void TearDown() override
    {
        renderer->SetDefaultRenderTarget(nullptr);
        for (std::unique_ptr<NRenderTarget>& target : targets)
            target->free(false);
        targets.clear();
        RendererTest::TearDown();
    }

    // Makes a square RGBA target with sides of side pixels (4 by default). The pointer stays valid
    // until TearDown because the vector holds unique_ptrs.
    NRenderTarget* Target(int side = 4)
    {
        targets.push_back(std::make_unique<NRenderTarget>(gNullStr, side, side, NTextureFormat_RGBA, false, false));
        return targets.back().get();
    }

    // With a null target the pass has no targets of its own, which the back-buffer and setter
    // cases rely on.
    NRenderPass* Pass(const char* name, NRenderTarget* target, NColor8 colour)
    {
        NRenderPass* pass = renderer->CreateRenderPass(NHashedString(name));
        if (target)
            pass->targets.push(target);
        pass->clearColour = true;
        pass->colour = colour;
        return pass;
    }

    // Copies the whole target at four bytes per pixel and returns the first pixel, which is enough
    // because the tests only compare clear colours.
    static NColor8 Corner(NRenderTarget& target)
    {
        std::vector<NColor8> pixels(size_t(target.width * target.height));
        target.CopyToBuffer(pixels.data(), unsigned(pixels.size() * 4), gNullStr);
        return pixels[0];
    }

    // Reads the pixel at the origin of whatever framebuffer is bound, so callers restore the back
    // buffer first.
    static NColor8 BackBufferCorner()
    {
        uint8_t p[4] = {};
        NGLReadBack::ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return NColor8(p[0], p[1], p[2], p[3]);
    }

    std::vector<std::unique_ptr<NRenderTarget>> targets;
};
}

TEST_F(NRenderFrame, ASecondPassOnTheSameTargetsClearsOnlyWhenAlwaysAsked)
{
    // Each round uses a new target and destroys its passes afterwards, so passes from the first
    // round do not run in the second.
    for (const bool always : {false, true}) {
        SCOPED_TRACE(always);
        NRenderTarget* target = Target();
        Pass("First", target, Red);
        Pass("Second", target, Green)->clearAlways = always;
        renderer->RenderAll(gNullStr);
        // Without clearAlways, the second pass shares the first pass's targets and skips its
        // clear, so Red remains.
        EXPECT_EQ(Corner(*target), always ? Green : Red);
        renderer->DestroyAllRenderPasses();
    }
}

TEST_F(NRenderFrame, PassesWithoutTargetsUseTheBackBufferOrTheSettersTarget)
{
    const struct
    {
        bool firstDisabled, always;
        NColor8 backBuffer;
    } cases[] = {
        {true, false, Blue},  // not the first pass, nothing changed: no clear
        {true, true, Green},
        {false, false, Red},  // the first pass clears though nothing changed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.firstDisabled << c.always);
        renderer->restoreBackBuffer();
        // Blue marks the back buffer before the frame, so a Blue result means no pass cleared it.
        renderer->clearColor(Blue);
        NRenderPass* first = Pass("Off", nullptr, Red);
        first->enabled = !c.firstDisabled;
        Pass("Screen", nullptr, Green)->clearAlways = c.always;
        renderer->RenderAll(gNullStr);
        renderer->restoreBackBuffer();
        EXPECT_EQ(BackBufferCorner(), c.backBuffer);
        renderer->DestroyAllRenderPasses();
    }

    // A target setter with no targets of its own makes target the renderer's default. The
    // target-less Screen pass then clears that target to Green, and the back buffer keeps its
    // Blue.
    NRenderTarget* target = Target();
    NRenderPass* setter = renderer->CreateRenderPass(NHashedString("Setter"));
    setter->targetSetter = true;
    setter->setterTarget = target;
    Pass("Screen", nullptr, Green);
    renderer->restoreBackBuffer();
    renderer->clearColor(Blue);
    renderer->RenderAll(gNullStr);
    EXPECT_EQ(Corner(*target), Green);
    EXPECT_EQ(renderer->defaultRenderTarget, target) << "the setter's target stays the default";
    renderer->restoreBackBuffer();
    EXPECT_EQ(BackBufferCorner(), Blue);
}

TEST_F(NRenderFrame, ViewportFractionsRoundFromTheTopOfTheTarget)
{
    // Viewport y is measured from the top, so GL's bottom-up y is (1 - y - height) times the side,
    // e.g. (1 - 0.1 - 0.8) * 100 = 10.
    NRenderTarget* target = Target(100);
    const struct
    {
        float x, y, w, h;
        GLint want[4];
    } cases[] = {
        {0.0f, 0.1f, 1.0f, 0.8f, {0, 10, 100, 80}},
        {0.0f, 0.0f, 1.0f, 1.0f, {0, 0, 100, 100}},
        {0.25f, 0.0f, 0.5f, 0.25f, {25, 75, 50, 25}},
        {0.004f, 0.006f, 0.5f, 0.5f, {0, 49, 50, 50}},
    };
    // In the last case x comes to 0.4 pixel and y to (1 - 0.006 - 0.5) * 100 = 49.4, which end at
    // 0 and 49.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " " << c.y << " " << c.w << " " << c.h);
        NRenderPass* pass = Pass("Part", target, Red);
        pass->viewport.x = c.x;
        pass->viewport.y = c.y;
        pass->viewport.width = c.w;
        pass->viewport.height = c.h;
        pass->viewport.minDepth = 0.25f;
        renderer->RenderAll(gNullStr);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), std::vector<GLint>(c.want, c.want + 4));
        GLfloat range[2] = {};
        glGetFloatv(GL_DEPTH_RANGE, range);
        EXPECT_FLOAT_EQ(range[0], 0.25f);
        renderer->DestroyAllRenderPasses();
    }
}

TEST_F(NRenderFrame, TheNullStageDrawsEveryPassInCreationOrder)
{
    // The null stage runs both passes in creation order, so FrameB's Green is the last clear.
    NRenderTarget* target = Target();
    Pass("FrameA", target, Red)->clearAlways = true;
    Pass("FrameB", target, Green)->clearAlways = true;
    renderer->RenderAll(gNullStr);
    EXPECT_EQ(Corner(*target), Green);

    // Passes run in the order they were added to the stage, so Reversed ends on FrameA's Red.
    renderer->CreateRenderStage(NHashedString("Reversed"));
    renderer->AddPassToRenderStage(NHashedString("FrameB"), NHashedString("Reversed"));
    renderer->AddPassToRenderStage(NHashedString("FrameA"), NHashedString("Reversed"));
    renderer->RenderAll(NHashedString("Reversed"));
    EXPECT_EQ(Corner(*target), Red);
    // A stage name that was never created gives the same Green as the null stage.
    renderer->RenderAll(NHashedString("Unknown"));
    EXPECT_EQ(Corner(*target), Green);
}

TEST_F(NRenderFrame, DumpWritesThePreviousTargetsAtEachChangeOnce)
{
    // Dumps land in the working directory, so the test works inside a temporary folder and returns
    // before checking.
    TempUserFolder folder("frame-dump");
    ASSERT_TRUE(folder.IsValid());
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.Root().c_str()), 0);

    // The targets go one, two, one, so the target changes twice, and each change writes the target
    // just left: two files.
    NRenderTarget* one = Target();
    NRenderTarget* two = Target(8);
    Pass("FrameA", one, Red);
    Pass("FrameB", two, Green);
    Pass("FrameC", one, Blue);
    renderer->dumpTargetsOnce = true;
    renderer->RenderAll(gNullStr);
    // The dumping frame clears the flag, so the second RenderAll writes no more files.
    EXPECT_FALSE(renderer->dumpTargetsOnce);
    renderer->RenderAll(gNullStr);
    const std::vector<std::string> files = folder.List();
    ASSERT_EQ(chdir(previous), 0);

    EXPECT_EQ(files, (std::vector<std::string>{"RENDER_TARGET_OUTPUT_0000.bmp", "RENDER_TARGET_OUTPUT_0001.bmp"}));
}

TEST_F(NRenderFrame, RenderablesWithoutATechniqueAreSkipped)
{
    NRenderTarget* target = Target();
    // Both meshes share one material without a technique. Two frames leave only the clear, and the
    // material is recorded once.
    NMaterial techniqueless;
    NMesh mesh;
    mesh.material = &techniqueless;
    NMesh other;
    other.material = &techniqueless;
    Pass("Only", target, Red);
    renderer->CreateRenderGroup(NHashedString("Group"));
    renderer->AddGroupToRenderPass(NHashedString("Group"), NHashedString("Only"));
    renderer->AddRenderableToRenderGroup(&mesh, NHashedString("Group"));
    renderer->AddRenderableToRenderGroup(&other, NHashedString("Group"));
    renderer->RenderAll(gNullStr);
    renderer->RenderAll(gNullStr);
    EXPECT_EQ(Corner(*target), Red);
    EXPECT_EQ(renderer->techniquelessMaterials.count, 1u);
}
