/*
 * Starts SDL video on X11, a hidden GL window and the engine renderer, and sends a named pass into
 * an RGBA target so a test can draw groups and read back pixels. AddGroup and Draw need a
 * successful Open. Close, also run by the destructor, checks each part, so it copes with an Open
 * that stopped partway.
 */
#include "support/OffscreenPicture.h"

#include "core/NLoadedLibraries.h"
#include "render/NGLObjMgr.h"
#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

#include <SDL2/SDL.h>

#include <cstdlib>

OffscreenPicture::OffscreenPicture() = default;

OffscreenPicture::~OffscreenPicture() { Close(); }

bool OffscreenPicture::Open(int w, int h, NColor8 clearColour, std::string& failure)
{
    // Without DISPLAY there is no X server to reach, so the test gets a plain reason instead of an
    // SDL error.
    if (getenv("DISPLAY") == nullptr)
    {
        failure = "no X display";
        return false;
    }
    // The GL loader works through GLX only, so no other driver may stand in.
    // A display connection made right after the last one closed is now and
    // then refused by the virtual display: ask again a few times.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    int attempts = 0;
    // Ten tries with 50 ms between them, 450 ms of waiting at most, before SDL's own error is
    // returned.
    while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        if (++attempts == 10)
        {
            failure = SDL_GetError();
            return false;
        }
        SDL_Delay(50);
    }
    // Set as soon as video is up, so Close quits it even when a later step fails.
    videoStarted = true;
    if (!NRenderer::SetContextAttributes())
    {
        failure = "the GL context attributes were refused";
        return false;
    }
    window = SDL_CreateWindow("offscreen picture", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr)
    {
        failure = SDL_GetError();
        return false;
    }
    NRenderer::ShutDown = false;
    renderer = NRenderer::GetInstance();
    int windowWidth = w, windowHeight = h;
    bool vsync = false, kept = false;
    NUtilVector<NHashedString> messages;
    // On failure, each message the renderer collected is turned into its name and appended to the
    // reason.
    if (!renderer->init(window, windowWidth, windowHeight, vsync, kept, messages))
    {
        failure = "the renderer did not start:";
        for (const NHashedString& message : messages)
            failure += std::string(" ") + NameText(message);
        return false;
    }
    width = w;
    height = h;
    target = std::make_unique<NRenderTarget>(gNullStr, w, h, NTextureFormat_RGBA, false, false);
    NRenderPass* const pass = renderer->CreateRenderPass(NHashedString(PassName));
    pass->targets.push(target.get());
    pass->clearColour = true;
    pass->colour = clearColour;
    return true;
}

void OffscreenPicture::AddGroup(NHashedString group)
{
    if (renderer->GetRenderGroup(group) == nullptr)
        renderer->CreateRenderGroup(group);
    renderer->AddGroupToRenderPass(group, NHashedString(PassName));
}

std::vector<NColor8> OffscreenPicture::Draw()
{
    renderer->RenderAll(gNullStr);
    // The target reads back bottom row first, four bytes per pixel; row r of the result comes from
    // height-1-r, e.g. with height 4 the first row returned is read row 3.
    std::vector<NColor8> bottomUp(size_t(width * height));
    target->CopyToBuffer(bottomUp.data(), unsigned(bottomUp.size() * 4), gNullStr);
    std::vector<NColor8> pixels(bottomUp.size());
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            pixels[size_t(row * width + x)] = bottomUp[size_t((height - 1 - row) * width + x)];
    return pixels;
}

void OffscreenPicture::Close()
{
    if (target)
        target->free(false);
    target.reset();
    if (renderer != nullptr)
    {
        renderer->DestroyAllRenderPasses();
        renderer->DestroyAllRenderGroups();
    }
    // The shader, texture, renderer and GL object singletons are destroyed, so the next Open
    // builds them afresh.
    NShaderMgr::DestroyInstance();
    NTexMgr::DestroyInstance();
    NRenderer::DestroyInstance();
    NRenderer::ShutDown = false;
    NGLObjMgr::DestroyInstance();
    renderer = nullptr;
    if (window != nullptr)
        SDL_DestroyWindow(window);
    window = nullptr;
    // Nothing of video is left for a later test, nor for a process forked
    // from this one.
    if (videoStarted)
    {
        // Pinning comes before video quits, since quitting video is what would unload the driver's
        // libraries.
        NLoadedLibraries::PinAll();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    videoStarted = false;
}
