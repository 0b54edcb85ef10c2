/*
 * Exercises NRenderTarget against the GL context that the RendererTest fixture supplies. Each test
 * makes targets through Make, binds them with setAsActiveTarget, clears or draws through the
 * renderer, and reads the colour back with CopyToBuffer or LockTexture. The fixture owns every
 * target it makes and frees each one before the base teardown, so a test that frees a target
 * itself must also drop it from the list. The tests cover when colour and depth-stencil storage
 * appear, how the renderer tracks its target list and viewport, and what a renderer reset keeps or
 * rebuilds.
 */
#include "GLTestEnvironment.h"
#include "TestDrawing.h"

#include "render/NGLObjMgr.h"
#include "render/NGLObjectTexture.h"
#include "render/NRenderTarget.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct RGBA
{
    uint8_t r, g, b, a;
};

constexpr int Side = 8;

// Holds every target a test makes so that TearDown can release their GL objects in one place.
class NRenderTargetDevice : public RendererTest
{
protected:
    void TearDown() override
    {
        // Each target is freed before RendererTest::TearDown runs, so the targets go first and the
        // base fixture's teardown comes last.
        for (std::unique_ptr<NRenderTarget>& target : targets)
            target->free(false);
        targets.clear();
        RendererTest::TearDown();
    }

    // By default this makes an 8 x 8 RGBA target with both trailing flags false; the returned
    // pointer stays valid until TearDown or targets.clear().
    NRenderTarget* Make(int w = Side, int h = Side)
    {
        targets.push_back(std::make_unique<NRenderTarget>(gNullStr, w, h, NTextureFormat_RGBA, false, false));
        return targets.back().get();
    }

    static std::vector<RGBA> Read(NRenderTarget& target)
    {
        // The buffer is prefilled with 1, 2, 3, 4 so a test can tell pixels the copy wrote from
        // ones it left untouched; its byte size is the pixel count times 4.
        std::vector<RGBA> pixels(size_t(target.width * target.height), RGBA{1, 2, 3, 4});
        target.CopyToBuffer(reinterpret_cast<NColor8*>(pixels.data()), unsigned(pixels.size() * 4), gNullStr);
        return pixels;
    }

    static GLenum Status(NRenderTarget& target)
    {
        // Binding the target also makes it the active one, and per the first test this is the step
        // that creates its depth-stencil attachment.
        target.setAsActiveTarget(0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }

    // These are freed and destroyed in TearDown, or earlier by a test that clears the vector
    // itself.
    std::vector<std::unique_ptr<NRenderTarget>> targets;
};

// The width of the level of the target's colour texture; 0 while the level has no storage.
GLint LevelWidth(const NRenderTarget& target, int level)
{
    // The current 2D binding is saved and restored so the query leaves untouched any bindings a
    // test goes on to check.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, static_cast<const NGLObject*>(target.colourTexture)->glName);
    GLint levelWidth = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &levelWidth);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return levelWidth;
}

void ExpectHalves(const std::vector<RGBA>& pixels, int width)
{
    for (size_t i = 0; i < pixels.size(); ++i) {
        // With width 8, columns 0 to 3 count as the left, red half and columns 4 to 7 as the
        // right, blue half; green is not checked.
        const bool left = int(i) % width < width / 2;
        SCOPED_TRACE(i);
        EXPECT_EQ(pixels[i].r, left ? 255 : 0);
        EXPECT_EQ(pixels[i].b, left ? 0 : 255);
        EXPECT_EQ(pixels[i].a, 255);
    }
}
}

TEST_F(NRenderTargetDevice, TargetIsCompleteWithDepthAndStencilAndListedOnce)
{
    // Creation makes the framebuffer and colour texture at once, while the depth-stencil buffer
    // waits for the first bind, which attaches 24 depth bits and 8 stencil bits.
    NRenderTarget* target = Make();
    EXPECT_TRUE(target->created);
    ASSERT_NE(target->framebuffer, nullptr);
    ASSERT_NE(target->colourTexture, nullptr);
    EXPECT_EQ(target->depthStencil, nullptr) << "made when the target is first drawn into";
    EXPECT_EQ(Status(*target), GLenum(GL_FRAMEBUFFER_COMPLETE));
    ASSERT_NE(target->depthStencil, nullptr);
    GLint depthBits = 0;
    GLint stencilBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
    // Binding the target also sets the renderer's recorded target width and the GL viewport width
    // to the target's size.
    EXPECT_EQ(renderer->targetWidth, Side);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], Side);

    // Restoring the back buffer brings back framebuffer 0 and the window's width.
    renderer->restoreBackBuffer();
    EXPECT_EQ(renderer->targetWidth, GLTest::WindowWidth);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    ASSERT_EQ(renderer->renderTargets.count, 1u);
    // free removes the target from the renderer's list and releases its GL objects, which leaves
    // the object manager empty because this is the only target.
    target->free(false);
    EXPECT_EQ(renderer->renderTargets.count, 0u);
    EXPECT_EQ(target->framebuffer, nullptr);
    EXPECT_EQ(NGLObjMgr::GetInstance()->objects.count, 0u) << "every handle of the target is released";
    // Dropping the already freed target here keeps TearDown from calling free on it a second time.
    targets.clear();
}

TEST_F(NRenderTargetDevice, ClearedTargetReadsBackItsColour)
{
    // A 4 x 2 target gives 8 pixels, and each must hold the clear colour exactly, alpha included.
    NRenderTarget* target = Make(4, 2);
    target->setAsActiveTarget(0);
    renderer->clearColor(NColor8(12, 34, 56, 78));
    for (const RGBA& pixel : Read(*target)) {
        EXPECT_EQ(pixel.r, 12);
        EXPECT_EQ(pixel.g, 34);
        EXPECT_EQ(pixel.b, 56);
        EXPECT_EQ(pixel.a, 78);
    }
}

TEST_F(NRenderTargetDevice, DrawnTargetSampledIntoAnotherShowsItsColours)
{
    // A red left half and a blue right half are drawn into one target with the colour program;
    // that target's texture is then drawn over all of a second target with the textured program,
    // and the halves must read back unchanged.
    TestDrawing::Program colour(false);
    TestDrawing::Program textured(true);
    ASSERT_TRUE(colour.IsValid() && textured.IsValid());
    TestDrawing::Mesh halves;
    halves.AddQuad(-1, -1, 0, 1, 255, 0, 0);
    halves.AddQuad(0, -1, 1, 1, 0, 0, 255);
    TestDrawing::Mesh whole;
    whole.AddQuad(-1, -1, 1, 1, 255, 255, 255);
    NVertBuf* halvesVertices = halves.MakeVertexBuffer();
    NIndBuf* halvesIndices = halves.MakeIndexBuffer();
    NVertBuf* wholeVertices = whole.MakeVertexBuffer();
    NIndBuf* wholeIndices = whole.MakeIndexBuffer();

    NRenderTarget* drawn = Make();
    drawn->setAsActiveTarget(0);
    renderer->clear(NColor8(0, 0, 0, 0), 1.0f);
    colour.Use();
    renderer->setVertexBuffer(halvesVertices);
    renderer->setIndexBuffer(halvesIndices);
    renderer->render(-1);
    ExpectHalves(Read(*drawn), Side);

    NRenderTarget* sampled = Make();
    sampled->setAsActiveTarget(0);
    renderer->clear(NColor8(0, 0, 0, 0), 1.0f);
    textured.Use();
    glActiveTexture(GL_TEXTURE0);
    // The texture is bound to unit 0 by hand because the renderer is given none here, and it is
    // unbound again after the draw.
    glBindTexture(GL_TEXTURE_2D, static_cast<NGLObject*>(drawn->colourTexture)->glName);
    renderer->setVertexBuffer(wholeVertices);
    renderer->setIndexBuffer(wholeIndices);
    renderer->render(-1);
    glBindTexture(GL_TEXTURE_2D, 0);
    ExpectHalves(Read(*sampled), Side);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    TestDrawing::Destroy(halvesVertices);
    TestDrawing::Destroy(halvesIndices);
    TestDrawing::Destroy(wholeVertices);
    TestDrawing::Destroy(wholeIndices);
}

TEST_F(NRenderTargetDevice, ResetKeepsTheStorageOfATargetWhoseSizeHoldsAndRebuildsTheOthers)
{
    // Both targets get the same clear colour, and only resized changes size before the reset.
    NRenderTarget* kept = Make();
    NRenderTarget* resized = Make();
    for (NRenderTarget* target : {kept, resized}) {
        target->setAsActiveTarget(0);
        renderer->clearColor(NColor8(9, 8, 7, 6));
    }
    const void* const keptTexture = kept->colourTexture;
    const void* const keptFramebuffer = kept->framebuffer;
    const void* const keptDepth = kept->depthStencil;
    // Setting the width field by hand, from 8 to 4, makes resized's recorded size differ from its
    // storage.
    resized->width = Side / 2;
    // width, height, vsync and fullscreenKept come from the fixture, so the window itself keeps
    // its settings.
    renderer->reset(GLTest::Window(), width, height, vsync, fullscreenKept);

    // A target whose size held keeps the same texture, framebuffer and depth-stencil handles and
    // its contents, 9, 8, 7, 6 in every pixel.
    EXPECT_EQ(kept->colourTexture, keptTexture);
    EXPECT_EQ(kept->framebuffer, keptFramebuffer);
    EXPECT_EQ(kept->depthStencil, keptDepth);
    for (const RGBA& pixel : Read(*kept)) {
        EXPECT_EQ(pixel.r, 9);
        EXPECT_EQ(pixel.g, 8);
        EXPECT_EQ(pixel.b, 7);
        EXPECT_EQ(pixel.a, 6);
    }
    // The rebuilt texture is 4 x 8, taking the new width and the unchanged height.
    const auto* const rebuilt = static_cast<const NGLObjectTexture*>(resized->colourTexture);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->width, Side / 2);
    EXPECT_EQ(rebuilt->height, Side);
    EXPECT_EQ(Status(*resized), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(Status(*kept), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(renderer->renderTargets.count, 2u);
}

TEST_F(NRenderTargetDevice, ResetRebuildsEveryTargetInPlace)
{
    NRenderTarget* first = Make();
    NRenderTarget* second = Make(4, 4);
    // This count is taken after both targets exist, so an equal count after the reset means as
    // many new handles were made as old ones released.
    const uint32_t handles = NGLObjMgr::GetInstance()->objects.count;
    renderer->reset(GLTest::Window(), width, height, vsync, fullscreenKept);

    ASSERT_EQ(renderer->renderTargets.count, 2u);
    // The targets keep their addresses and their order in the renderer's list.
    EXPECT_EQ(renderer->renderTargets[0], first);
    EXPECT_EQ(renderer->renderTargets[1], second);
    EXPECT_EQ(NGLObjMgr::GetInstance()->objects.count, handles) << "old handles released, new ones made";
    EXPECT_EQ(Status(*first), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(Status(*second), GLenum(GL_FRAMEBUFFER_COMPLETE));
    second->setAsActiveTarget(0);
    renderer->clearColor(NColor8(9, 8, 7, 6));
    // Index 15 is the last pixel of the 4 x 4 target.
    EXPECT_EQ(Read(*second)[15].g, 8);
}

TEST_F(NRenderTargetDevice, ColourStorageIsMadeWhenTheTargetIsFirstDrawnIntoOrReadAndKeepsTheBindingsFound)
{
    // These are three ways a target's colour storage can first be needed; each pass through the
    // loop builds fresh targets and frees them at its end.
    enum class FirstUse { Drawn, CopiedOut, Locked };
    const FirstUse uses[] = {FirstUse::Drawn, FirstUse::CopiedOut, FirstUse::Locked};
    for (const FirstUse use : uses) {
        SCOPED_TRACE(int(use));
        NRenderTarget* const other = Make();
        NRenderTarget* const target = Make(4, 2);
        // A new 4 x 2 target has a texture, but its level 0 reports width 0 until first use.
        EXPECT_EQ(LevelWidth(*target, 0), 0) << "no storage before the first use";

        // other becomes the bound framebuffer and has its texture on unit 0, so the checks below
        // can see whether making target's storage changed the framebuffer binding.
        other->setAsActiveTarget(0);
        GLint otherFrame = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &otherFrame);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<NGLObject*>(other->colourTexture)->glName);
        std::vector<RGBA> pixels;
        switch (use) {
        case FirstUse::Drawn:
            target->setAsActiveTarget(0);
            renderer->clearColor(NColor8(12, 34, 56, 78));
            pixels = Read(*target);
            for (const RGBA& pixel : pixels)
                EXPECT_EQ(pixel.g, 34);
            break;
        case FirstUse::CopiedOut:
        case FirstUse::Locked: {
            if (use == FirstUse::CopiedOut) {
                pixels = Read(*target);
            } else {
                // LockTexture on level 0 returns the pixel bytes, and the 8 RGBA pixels of the 4 x
                // 2 level are copied out before UnlockTexture.
                const uint8_t* const bytes = renderer->LockTexture(target->colourTexture, 0, true);
                ASSERT_NE(bytes, nullptr);
                pixels.assign(reinterpret_cast<const RGBA*>(bytes), reinterpret_cast<const RGBA*>(bytes) + 8);
                renderer->UnlockTexture(target->colourTexture, 0);
            }
            // Read before ever drawn: the fresh storage, not the reader's buffer.
            for (const RGBA& pixel : pixels)
                EXPECT_EQ(pixel.r, 0);
            GLint frame = -1;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
            EXPECT_EQ(frame, otherFrame) << "the target drawn into stays bound";
            break;
        }
        }
        EXPECT_EQ(pixels.size(), 8u);
        // After any of the three uses, level 0 is 4 texels wide.
        EXPECT_EQ(LevelWidth(*target, 0), 4);
        EXPECT_EQ(Status(*target), GLenum(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Each pass restores the back buffer and frees its own targets so the next pass starts
        // from the same state.
        renderer->restoreBackBuffer();
        for (std::unique_ptr<NRenderTarget>& made : targets)
            made->free(false);
        targets.clear();
    }
}

TEST_F(NRenderTargetDevice, AMipmappedTargetLaysOutItsWholeChainAtOnce)
{
    // 8 x 4: levels of 8, 4, 2 and 1 texels across.
    targets.push_back(std::make_unique<NRenderTarget>(gNullStr, 8, 4, NTextureFormat_RGBA, true, false));
    // This target is built with the first trailing flag true, unlike those from Make, and the test
    // expects that to lay out the full mip chain.
    NRenderTarget* const mipmapped = targets.back().get();
    NRenderTarget* const single = Make(8, 4);
    for (NRenderTarget* target : {mipmapped, single})
        target->setAsActiveTarget(0);
    // Binding each target once is enough to make its storage, and the back buffer is restored
    // before the level queries.
    renderer->restoreBackBuffer();
    // Widths halve from 8 down to 1, while the single-level target has storage only at level 0, so
    // its levels 1 to 3 report 0.
    const GLint chain[] = {8, 4, 2, 1};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(LevelWidth(*mipmapped, level), chain[level]);
        EXPECT_EQ(LevelWidth(*single, level), level == 0 ? 8 : 0);
    }
}
