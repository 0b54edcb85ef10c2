/*
 * Runs the OpenGL device through its life: a singleton created on demand and refused after
 * shutdown; init, which creates the window's context and checks the driver; reset, which releases
 * and rebuilds dynamic resources and render targets between callback lists; and deinit, which
 * deletes the context and forgets cached bindings. Begin, End and Present keep a frame open
 * between its start and the swap. The clears save and restore GL write masks, and the loaders
 * forward to the effect and texture caches. The operations listed last are empty on this platform.
 */
#include "render/NRenderer.h"

#include "core/NMessageBox.h"
#include "core/NString.h"
#include "render/NMipChainMaker.h"
#include "render/NRenderTarget.h"
#include "render/NResource.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

NRenderer* NRenderer::Instance = nullptr;
bool NRenderer::ShutDown = false;

namespace
{
constexpr const char* InitFailureTitle = "Graphics start-up failed";

// Calls each entry in index order, skipping null entries.
void RunAll(const NUtilVector<void (*)()>& callbacks)
{
    for (uint32_t i = 0; i < callbacks.count; ++i) {
        if (callbacks[i])
            callbacks[i]();
    }
}

// glGetString answers null on error, so the failure message gets a fixed word instead of a null
// pointer in the concatenation.
const char* GLText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "unknown";
}
}

NRenderer* NRenderer::GetInstance()
{
    if (!Instance && !ShutDown)
        Instance = new NRenderer();
    return Instance;
}

void NRenderer::DestroyInstance()
{
    // The destructor already clears Instance when this is the singleton; ShutDown is set
    // afterwards so GetInstance never recreates it.
    delete Instance;
    Instance = nullptr;
    ShutDown = true;
}

// The && chain stops at the first attribute SDL refuses, leaving the later ones unset;
// SDL_GL_SetAttribute returns 0 on success.
bool NRenderer::SetContextAttributes()
{
    // An OpenGL 2 context is requested the classic way (no profile bit), which
    // always gives a compatibility context; asking for a core profile would
    // lose the fixed-function state the device relies on.
    return SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8) == 0 && SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8) == 0 && SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8) == 0 && SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) == 0;
}

NRenderer::NRenderer() = default;

NRenderer::~NRenderer()
{
    // deinit also destroys passes and groups, but stages are destroyed only here.
    deinit();
    DestroyAllRenderStages();
    if (Instance == this)
        Instance = nullptr;
}

// ---- Life cycle ---------------------------------------------------------------

bool NRenderer::failInit(const char* text)
{
    // The box is shown before deinit, so the text is still valid; deinit then deletes any context
    // this attempt made and resets the cached state.
    NMessageBox::Show(text, InitFailureTitle, MessageBox_Error);
    deinit();
    return false;
}

bool NRenderer::init(SDL_Window* gameWindow, int& width, int& height, bool&, bool&, NUtilVector<NHashedString>&)
{
    // A second init first deletes the previous context instead of leaking it.
    if (glContext)
        deinit();
    if (!gameWindow) {
        const NString text = NString("The game window could not be opened, so there is nothing to draw into: ") +
                             SDL_GetError();
        return failInit(text.c_str());
    }
    // The window is stored before the context is made, so that deinit on a later failure can
    // release the context against this window.
    window = gameWindow;
    glContext = SDL_GL_CreateContext(window);
    if (!glContext) {
        const NString text = NString("Could not create an OpenGL context for the game window: ") + SDL_GetError();
        return failInit(text.c_str());
    }
    if (SDL_GL_MakeCurrent(window, glContext) != 0) {
        const NString text = NString("Could not make the OpenGL context current: ") + SDL_GetError();
        return failInit(text.c_str());
    }
    // glewInit needs a current context, which is why it follows SDL_GL_MakeCurrent; the GLEW_
    // flags below are valid only after it succeeds.
    const GLenum loaded = glewInit();
    if (loaded != GLEW_OK) {
        const NString text = NString("Could not load the OpenGL functions: ") +
                             reinterpret_cast<const char*>(glewGetErrorString(loaded));
        return failInit(text.c_str());
    }
    if (!GLEW_VERSION_2_0) {
        const NString text = NString("This game needs OpenGL 2.0 or later, but the graphics driver offers OpenGL ") +
                             GLText(GL_VERSION) + " (" + GLText(GL_RENDERER) + ").";
        return failInit(text.c_str());
    }
    arbFramebufferObjects = GLEW_ARB_framebuffer_object;
    extFramebufferObjects = GLEW_EXT_framebuffer_object;
    // The ARB objects include blits; the EXT objects need the separate EXT blit. A driver with
    // only EXT objects and no EXT blit can draw into targets but gets no CopyPicture.
    framebufferBlit = arbFramebufferObjects || (extFramebufferObjects && GLEW_EXT_framebuffer_blit);
    if (!arbFramebufferObjects && !extFramebufferObjects)
        return failInit("This game needs OpenGL framebuffer objects (GL_ARB_framebuffer_object or "
                        "GL_EXT_framebuffer_object), which the graphics driver does not offer.");
    if (!GLEW_EXT_texture_compression_s3tc)
        return failInit("This game needs S3TC compressed textures (GL_EXT_texture_compression_s3tc), which the "
                        "graphics driver does not offer.");

    // Read only once a context exists.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    setDefaultState();
    // Opens the program cache only now that a context exists.
    programCache.Open(programCacheFile);
    // width and height are only read, although they are passed by reference.
    backBufferWidth = targetWidth = width;
    backBufferHeight = targetHeight = height;
    // Reached only on the success path; every failure returns through failInit first.
    initialised = true;
    return true;
}

void NRenderer::reset(SDL_Window* gameWindow, int& width, int& height, bool&, bool&)
{
    window = gameWindow;
    // The pre-reset callbacks run only for a device not flagged lost.
    if (!lostDevice)
        RunAll(preResetCallbacks);
    lostDevice = false;
    // Effects survive a reset; the cache only hears of it.
    NShaderMgr* effects = NShaderMgr::Instance;
    if (effects)
        effects->OnLostDevice();
    ReleaseDynamicResources();
    // The true argument lets targets whose objects still match keep them across the reset.
    for (uint32_t i = 0; i < renderTargets.count; ++i)
        renderTargets[i]->free(true);
    if (effects) {
        effects->OnLostDevice();
        effects->OnResetDevice();
    }
    // Default state is restored before the targets are rebuilt, so that MakeDepthIfTested sees the
    // depth test on.
    if (glContext)
        setDefaultState();
    for (uint32_t i = 0; i < renderTargets.count; ++i)
        renderTargets[i]->initTarget(gNullStr, true);
    if (!lostDevice) {
        RenewDynamicResources();
        // The bound buffers are forgotten on both branches, so the next setVertexBuffer or
        // setIndexBuffer rebinds rather than skipping a buffer it thinks is still bound.
        boundVertexBuffer = nullptr;
        boundIndexBuffer = nullptr;
        RunAll(postResetCallbacks);
    } else {
        boundVertexBuffer = nullptr;
        boundIndexBuffer = nullptr;
    }
    // The sizes are updated last; they are also read only.
    backBufferWidth = targetWidth = width;
    backBufferHeight = targetHeight = height;
}

void NRenderer::deinit()
{
    if (mipChainMaker) {
        // Releasing touches GL, so it happens only while a context exists; the chain maker is
        // dropped either way.
        if (glContext)
            mipChainMaker->Release();
        mipChainMaker.reset();
    }
    // The program cache is closed while the context still exists.
    CloseProgramCache();
    if (glContext) {
        // The context is made non-current before it is deleted.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(glContext);
    }
    glContext = nullptr;
    window = nullptr;
    drawnTarget = nullptr;
    depthTestOn = false;
    boundVertexBuffer = nullptr;
    boundIndexBuffer = nullptr;
    boundVertexCount = 0;
    boundIndexCount = 0;
    currentEffect = nullptr;
    currentTechnique = nullptr;
    currentPass = nullptr;
    // A later context starts with no attributes enabled, so the record of enabled attributes must
    // start empty too.
    for (bool& enabled : enabledAttributes)
        enabled = false;
    // Passes and groups go here; stages survive until the destructor.
    DestroyAllRenderPasses();
    DestroyAllRenderGroups();
}

void NRenderer::SetLostDevice(bool lost)
{
    // The callbacks run only on the change from not lost to lost: flagging it lost twice runs them
    // once, and clearing the flag runs none.
    if (lost && !lostDevice)
        RunAll(lostDeviceCallbacks);
    lostDevice = lost;
}

void NRenderer::RegisterDynamicResource(NResource* resource)
{
    dynamicResources.pushUniqueElement(resource);
}

void NRenderer::UnregisterDynamicResource(NResource* resource)
{
    dynamicResources.removeElement(resource);
}

void NRenderer::ReleaseDynamicResources()
{
    for (uint32_t i = 0; i < dynamicResources.count; ++i)
        dynamicResources[i]->ReleaseDynamic();
}

void NRenderer::RenewDynamicResources()
{
    for (uint32_t i = 0; i < dynamicResources.count; ++i)
        dynamicResources[i]->RenewDynamic();
}

// Renews only while not flagged lost; no fullscreen change is made here.
void NRenderer::TryRenewDynamicResourcesAndFullscreen()
{
    if (!lostDevice)
        RenewDynamicResources();
}

// ---- Frame ---------------------------------------------------------------------

void NRenderer::Begin()
{
    // A frame starts only after the previous one was presented: Begin, End and Present must come
    // in that order, and a second Begin before Present does nothing.
    if (inFrame || !presented)
        return;
    presented = false;
    inFrame = true;
}

void NRenderer::End()
{
    inFrame = false;
}

void NRenderer::Present()
{
    // Present inside an open frame is ignored. Outside one, presented is set even without a
    // context, so the next Begin is not blocked.
    if (inFrame)
        return;
    presented = true;
    if (glContext && window)
        SDL_GL_SwapWindow(window);
}

void NRenderer::setDefaultState()
{
    if (!glContext)
        return;
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    // depthTestOn is set before MakeDepthIfTested, so the bound target receives its depth-stencil
    // buffer now.
    depthTestOn = true;
    MakeDepthIfTested();
}

void NRenderer::clearInternal(bool colour, bool depth, NColor8 colourValue, float depthValue)
{
    if (!glContext)
        return;
    GLbitfield mask = 0;
    if (colour)
        mask |= GL_COLOR_BUFFER_BIT;
    if (depth)
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    // A target with no depth-stencil buffer yet records the request, so the buffer is cleared to
    // this depth when MakeDepthIfTested creates it.
    if (depth && drawnTarget != nullptr && drawnTarget->depthStencil == nullptr) {
        drawnTarget->depthClearPending = true;
        drawnTarget->pendingDepth = depthValue;
    }

    // glClear honours the write masks, so they are opened for the clear and restored afterwards; a
    // pass that turned depth writes off would otherwise get no depth clear.
    GLboolean savedColourMask[4] = {};
    GLboolean savedDepthMask = GL_TRUE;
    GLint savedStencilMask = 0;
    glGetBooleanv(GL_COLOR_WRITEMASK, savedColourMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &savedDepthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &savedStencilMask);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A stencil write mask left at 0 by a draw would otherwise keep the
    // stencil buffer from being cleared.
    glStencilMask(~0u);

    // Bytes map to 0..1; for example, r = 128 gives 128 / 255 ≈ 0.502.
    glClearColor(colourValue.r / 255.0f, colourValue.g / 255.0f, colourValue.b / 255.0f, colourValue.a / 255.0f);
    glClearDepth(depthValue);
    glClearStencil(0);
    // With neither colour nor depth requested, the mask is 0 and no glClear is issued.
    if (mask != 0)
        glClear(mask);

    // The masks are restored, so the states the current pass set survive the clear.
    glDepthMask(savedDepthMask);
    glColorMask(savedColourMask[0], savedColourMask[1], savedColourMask[2], savedColourMask[3]);
    glStencilMask(GLuint(savedStencilMask));
}

void NRenderer::clear(NColor8 colour, float depth)
{
    clearInternal(true, true, colour, depth);
}

void NRenderer::clearColor(NColor8 colour)
{
    // The depth value is unused when only colour is cleared.
    clearInternal(true, false, colour, 1.0f);
}

void NRenderer::clearDepth(float depth)
{
    // The colour value is unused when only depth is cleared.
    clearInternal(false, true, NColor8(0, 0, 0, 255), depth);
}

// ---- Cache forwarders ----------------------------------------------------------

NShader* NRenderer::loadShader(const char* file, NHashedString cacheName)
{
    // Loading creates the effect cache through GetInstance if needed, while unloading uses
    // Instance and does nothing when no cache exists; textures below follow the same pattern.
    return NShaderMgr::GetInstance()->loadShader(file, cacheName);
}

void NRenderer::unloadShader(NHashedString cacheName)
{
    if (NShaderMgr::Instance)
        NShaderMgr::Instance->unloadShader(cacheName);
}

NTexture* NRenderer::loadTexture(const char* file, NHashedString cacheName, const char* palette)
{
    return NTexMgr::GetInstance()->loadTexture(file, cacheName, palette);
}

void NRenderer::unloadTexture(NHashedString cacheName)
{
    if (NTexMgr::Instance)
        NTexMgr::Instance->unloadTexture(cacheName);
}

NTexture* NRenderer::makeTexture(int width, int height, NTextureFormat format, NHashedString cacheName,
                                 bool mipmapped, bool deviceFlag, bool cubeMap)
{
    return NTexMgr::GetInstance()->makeTexture(width, height, format, cacheName, mipmapped, deviceFlag, cubeMap);
}

// ---- GL error texts ------------------------------------------------------------

const char* GLGetErrorString(unsigned code)
{
    // Codes outside the listed ones get a fixed text.
    switch (code) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "Unknown GL error code";
    }
}

const char* GLGetErrorDescription(unsigned code)
{
    switch (code) {
    case GL_NO_ERROR:
        return "No error has been recorded. The value of this symbolic constant is guaranteed to be zero.";
    case GL_INVALID_ENUM:
        return "An unacceptable value is specified for an enumerated argument. The offending function is ignored, "
               "having no side effect other than to set the error flag.";
    case GL_INVALID_VALUE:
        return "A numeric argument is out of range. The offending function is ignored, having no side effect other "
               "than to set the error flag.";
    case GL_INVALID_OPERATION:
        return "The specified operation is not allowed in the current state. The offending function is ignored, "
               "having no side effect other than to set the error flag.";
    case GL_STACK_OVERFLOW:
        return "This function would cause a stack overflow. The offending function is ignored, having no side "
               "effect other than to set the error flag.";
    case GL_STACK_UNDERFLOW:
        return "This function would cause a stack underflow. The offending function is ignored, having no side "
               "effect other than to set the error flag.";
    case GL_OUT_OF_MEMORY:
        return "There is not enough memory left to execute the function. The state of OpenGL is undefined, except "
               "for the state of the error flags, after this error is recorded.";
    default: return "Unknown GL error";
    }
}

// ---- Operations that do nothing on this platform ---------------------------------

void NRenderer::TestCaps(unsigned&, NUtilVector<NHashedString>&) {}
// These leave every reference argument unchanged.
void NRenderer::setParams(SDL_Window*, int&, int&, bool&, bool&) {}
void NRenderer::validateDispMode(int&, int&, bool&) {}
void NRenderer::saveBackBuffer() {}
void NRenderer::freeBackBuffer() {}
void NRenderer::makeDefaultDepthStencilSurface(int) {}
void NRenderer::saveDepthStencilSurface() {}
void NRenderer::restoreDepthStencilSurface() {}
void NRenderer::freeDepthStencilSurface() {}
void NRenderer::createEventQuery() {}
void NRenderer::freeEventQuery() {}
void NRenderer::ClearTextureBindings() {}
void NRenderer::DeleteSavedTempSurfaces() {}
void NRenderer::ShaderOnLostDevice(void*) {}
void NRenderer::ShaderOnResetDevice(void*) {}
