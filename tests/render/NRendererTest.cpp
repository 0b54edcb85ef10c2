/*
 * Tests NRenderer's frame bookkeeping, clears, device-loss and reset ordering, late use after
 * shutdown, and the GL error strings, against the live context set up by RendererTest. Plain
 * callback functions and RecordingResource append to the shared Events list, and each test
 * compares the exact sequence the renderer produced. The NRendererFrame fixture empties that list
 * before every test. The Read helpers fetch the centre pixel of the colour, depth and stencil
 * buffers through NGLReadBack. WriteMasks takes a snapshot of GL's write masks, so a clear can be
 * checked for leaving them as it found them.
 */
#include "GLTestEnvironment.h"

#include "render/NGLObjMgr.h"
#include "render/NGLReadBack.h"
#include "render/NResource.h"
#include "support/RecordingMessageBoxSink.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Shared across all callbacks and resources, because the callbacks are argument-free functions
// with nowhere else to record.
std::vector<std::string> Events;

void PreReset() { Events.push_back("pre"); }
void PostReset() { Events.push_back("post"); }
void LostDevice() { Events.push_back("lost"); }

class RecordingResource : public NResource
{
public:
    explicit RecordingResource(const char* resourceName) : name(resourceName) {}
    // Each entry carries the resource's name, so tests can check the order across several
    // resources.
    void ReleaseDynamic() override { Events.push_back(std::string("release ") + name); }
    void RenewDynamic() override { Events.push_back(std::string("renew ") + name); }

private:
    // Not owned; each test passes a string literal.
    const char* name;
};

class NRendererFrame : public RendererTest
{
protected:
    void SetUp() override
    {
        // Emptied before the base SetUp, so anything recorded while the renderer starts stays
        // visible to the test.
        Events.clear();
        RendererTest::SetUp();
    }
};

struct Pixel
{
    // Four bytes in this order, matching a one-pixel GL_RGBA / GL_UNSIGNED_BYTE read.
    uint8_t r, g, b, a;
};

// The clears cover the whole buffer, so the centre pixel stands for all of it.
Pixel ReadColour()
{
    Pixel pixel{};
    NGLReadBack::ReadPixels(GLTest::WindowWidth / 2, GLTest::WindowHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

float ReadDepth()
{
    // -1 lies outside GL's 0..1 depth range, so a read that writes nothing cannot pass as a real
    // depth.
    float depth = -1.0f;
    NGLReadBack::ReadPixels(GLTest::WindowWidth / 2, GLTest::WindowHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

int ReadStencil()
{
    uint8_t stencil = 0;
    NGLReadBack::ReadPixels(GLTest::WindowWidth / 2, GLTest::WindowHeight / 2, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE,
                 &stencil);
    return stencil;
}

struct WriteMasks
{
    GLboolean colour[4] = {};
    GLboolean depth = GL_FALSE;
    GLint stencil = 0;

    // Takes a snapshot of the current GL colour, depth and stencil write masks.
    static WriteMasks Read()
    {
        WriteMasks masks;
        glGetBooleanv(GL_COLOR_WRITEMASK, masks.colour);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &masks.depth);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &masks.stencil);
        return masks;
    }
    // Compares field by field, since the colour array has no == of its own.
    bool operator==(const WriteMasks& o) const
    {
        return colour[0] == o.colour[0] && colour[1] == o.colour[1] && colour[2] == o.colour[2] &&
               colour[3] == o.colour[3] && depth == o.depth && stencil == o.stencil;
    }
};
}

TEST_F(NRendererFrame, SecondBeginChangesNothingAndPresentStartsTheNextFrame)
{
    // The test expects Begin to set inFrame and clear presented. A repeated Begin keeps the frame,
    // and after End no Begin starts a frame until Present sets presented again.
    renderer->Begin();
    EXPECT_TRUE(renderer->inFrame);
    EXPECT_FALSE(renderer->presented);
    renderer->Begin();
    EXPECT_TRUE(renderer->inFrame);
    renderer->End();
    EXPECT_FALSE(renderer->inFrame);
    // Without a Present in between a new Begin starts nothing.
    renderer->Begin();
    EXPECT_FALSE(renderer->inFrame);
    renderer->Present();
    EXPECT_TRUE(renderer->presented);
    renderer->Begin();
    EXPECT_TRUE(renderer->inFrame);
}

TEST_F(NRendererFrame, PresentInsideAFrameDoesNotSwap)
{
    renderer->Begin();
    // Green is cleared inside an open frame; the Present before End is expected to leave presented
    // false.
    renderer->clearColor(NColor8(0, 255, 0, 255));
    renderer->Present();
    EXPECT_FALSE(renderer->presented);
    // No swap happened, so the back buffer still holds this frame's clear.
    const Pixel pixel = ReadColour();
    EXPECT_EQ(pixel.g, 255);
    renderer->End();
    renderer->Present();
    EXPECT_TRUE(renderer->presented);
}

TEST_F(NRendererFrame, InitAppliesTheDefaultStateAndSizes)
{
    // Expected defaults after init: counter-clockwise front faces, back-face culling, and depth
    // test and depth writes on.
    GLint frontFace = 0;
    GLint culled = 0;
    GLboolean depthWrites = GL_FALSE;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    glGetIntegerv(GL_CULL_FACE_MODE, &culled);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(frontFace, GL_CCW);
    EXPECT_EQ(culled, GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_TRUE(renderer->initialised);
    EXPECT_EQ(renderer->backBufferWidth, GLTest::WindowWidth);
    EXPECT_EQ(renderer->targetHeight, GLTest::WindowHeight);
    // At least one of the two framebuffer-object paths must have been detected.
    EXPECT_TRUE(renderer->arbFramebufferObjects || renderer->extFramebufferObjects);
}

// Each clear changes exactly its buffers, whatever write masks are set, and
// leaves the masks as it found them.
TEST_F(NRendererFrame, ClearsTouchOnlyTheirBuffersAndKeepTheWriteMasks)
{
    enum Kind
    {
        Both,
        ColourOnly,
        DepthOnly
    };
    struct Case
    {
        Kind kind;
        bool colourCleared;
        bool depthCleared;
    };
    // Each row names the call and whether colour and depth should change. Stencil is expected to
    // follow depth: 0 after a depth clear, 0x5A otherwise.
    const Case cases[] = {{Both, true, true}, {ColourOnly, true, false}, {DepthOnly, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // Known contents first, with every mask open.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        // Byte-exact clear values (10, 20, 30) so the pixel read back can be compared with no
        // tolerance.
        glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f);
        glClearDepth(0.25);
        glClearStencil(0x5A);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Masks a draw might have left behind.
        glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glStencilMask(0x0F);
        const WriteMasks before = WriteMasks::Read();

        const NColor8 colour(200, 100, 50, 255);
        if (c.kind == Both)
            renderer->clear(colour, 0.5f);
        else if (c.kind == ColourOnly)
            renderer->clearColor(colour);
        else
            renderer->clearDepth(0.5f);

        EXPECT_TRUE(WriteMasks::Read() == before);
        const Pixel pixel = ReadColour();
        if (c.colourCleared) {
            EXPECT_EQ(pixel.r, 200);
            EXPECT_EQ(pixel.g, 100);
            EXPECT_EQ(pixel.b, 50);
        } else {
            EXPECT_EQ(pixel.r, 10);
            EXPECT_EQ(pixel.g, 20);
            EXPECT_EQ(pixel.b, 30);
        }
        // Depth is stored at limited precision, so 0.5 and 0.25 are compared with a small
        // tolerance.
        EXPECT_NEAR(ReadDepth(), c.depthCleared ? 0.5f : 0.25f, 1e-4);
        EXPECT_EQ(ReadStencil(), c.depthCleared ? 0 : 0x5A);
    }
}

TEST_F(NRendererFrame, LostDeviceCallbacksRunOnceWhenTheDeviceIsLost)
{
    // Expected to fire only when the flag goes from false to true. The repeated true adds nothing,
    // and the true after false fires again, giving two "lost" entries.
    renderer->lostDeviceCallbacks.pushUniqueElement(LostDevice);
    renderer->SetLostDevice(true);
    renderer->SetLostDevice(true);
    EXPECT_TRUE(renderer->lostDevice);
    renderer->SetLostDevice(false);
    renderer->SetLostDevice(true);
    EXPECT_EQ(Events, (std::vector<std::string>{"lost", "lost"}));
}

TEST_F(NRendererFrame, ResetRunsCallbacksAndResourcesInOrder)
{
    RecordingResource first("first");
    RecordingResource second("second");
    renderer->preResetCallbacks.pushUniqueElement(PreReset);
    renderer->postResetCallbacks.pushUniqueElement(PostReset);
    renderer->RegisterDynamicResource(&first);
    renderer->RegisterDynamicResource(&second);
    // Registering first again is ignored, so the count stays at 2.
    renderer->RegisterDynamicResource(&first);
    EXPECT_EQ(renderer->dynamicResources.count, 2u);

    int newWidth = 32;
    int newHeight = 16;
    // Expected order: pre callbacks, then release of each resource in registration order, renew in
    // the same order, then post callbacks. The new 32 x 16 size becomes backBufferWidth and
    // targetHeight.
    renderer->reset(GLTest::Window(), newWidth, newHeight, vsync, fullscreenKept);
    EXPECT_EQ(Events, (std::vector<std::string>{"pre", "release first", "release second", "renew first",
                                                "renew second", "post"}));
    EXPECT_EQ(renderer->backBufferWidth, 32);
    EXPECT_EQ(renderer->targetHeight, 16);

    Events.clear();
    // Once unregistered, first gets neither a release nor a renew call.
    renderer->UnregisterDynamicResource(&first);
    renderer->reset(GLTest::Window(), newWidth, newHeight, vsync, fullscreenKept);
    EXPECT_EQ(Events, (std::vector<std::string>{"pre", "release second", "renew second", "post"}));
}

TEST_F(NRendererFrame, ResetWhileLostSkipsThePreResetCallbacksOnly)
{
    renderer->preResetCallbacks.pushUniqueElement(PreReset);
    renderer->postResetCallbacks.pushUniqueElement(PostReset);
    renderer->SetLostDevice(true);
    bool keptFullscreen = true;
    // While the device is lost, only the post callback is expected. The reset also clears
    // lostDevice and leaves keptFullscreen at true.
    renderer->reset(GLTest::Window(), width, height, vsync, keptFullscreen);
    EXPECT_EQ(Events, (std::vector<std::string>{"post"}));
    EXPECT_FALSE(renderer->lostDevice);
    EXPECT_TRUE(keptFullscreen);
}

TEST_F(NRendererFrame, RenewIsSkippedWhileTheDeviceIsLost)
{
    RecordingResource resource("r");
    renderer->RegisterDynamicResource(&resource);
    renderer->SetLostDevice(true);
    // The resource must not be renewed while lost; once the flag is cleared, the same call renews
    // it once.
    renderer->TryRenewDynamicResourcesAndFullscreen();
    EXPECT_TRUE(Events.empty());
    renderer->SetLostDevice(false);
    renderer->TryRenewDynamicResourcesAndFullscreen();
    EXPECT_EQ(Events, (std::vector<std::string>{"renew r"}));
}

TEST_F(NRendererFrame, ACleanedUpDeviceMakesNoContextAndFreesHandlesOnly)
{
    void* texture = nullptr;
    int levels = 0;
    renderer->CreateTexture(4, 4, NTextureFormat_RGBA, 1, false, texture, levels, nullptr, 0, false);
    ASSERT_NE(texture, nullptr);
    // The number of registered handles, taken while the texture still exists.
    const uint32_t registered = NGLObjMgr::GetInstance()->objects.count;

    NRenderer::DestroyInstance();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    // While ShutDown is set, GetInstance returns null instead of building a new renderer.
    EXPECT_EQ(NRenderer::GetInstance(), nullptr) << "no device may come back during shutdown";

    // A renderer without a context (as a cache freeing late would find it)
    // releases the handle and leaves GL alone.
    NRenderer::ShutDown = false;
    NRenderer* late = NRenderer::GetInstance();
    late->FreeTexture(texture);
    late->clear(NColor8(1, 2, 3, 4), 1.0f);
    late->Present();
    // Only the texture's handle is gone from the manager: one fewer than before. The clear and
    // Present on a renderer without a context are expected to leave GL alone.
    EXPECT_EQ(NGLObjMgr::GetInstance()->objects.count, registered - 1);
}

TEST(GLErrorText, NamesAndDescribesEveryCode)
{
    const struct
    {
        unsigned code;
        const char* name;
    } cases[] = {{0, "GL_NO_ERROR"},           {1280, "GL_INVALID_ENUM"},   {1281, "GL_INVALID_VALUE"},
                 {1282, "GL_INVALID_OPERATION"}, {1283, "GL_STACK_OVERFLOW"}, {1284, "GL_STACK_UNDERFLOW"},
                 {1285, "GL_OUT_OF_MEMORY"},     {1286, "Unknown GL error code"}, {7, "Unknown GL error code"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(GLGetErrorString(c.code), c.name);
    }
    EXPECT_STREQ(GLGetErrorDescription(1286), "Unknown GL error");
    EXPECT_STREQ(GLGetErrorDescription(1285),
                 "There is not enough memory left to execute the function. The state of OpenGL is undefined, except "
                 "for the state of the error flags, after this error is recorded.");
    EXPECT_STREQ(GLGetErrorDescription(0),
                 "No error has been recorded. The value of this symbolic constant is guaranteed to be zero.");
}
