#include "support/OffscreenPicture.h"

#include "render/NGLObjMgr.h"
#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"
#include "support/LoadedLibraries.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace
{
// One hidden window for the whole process: starting the video subsystem and
// a GL context again and again leaves the GL loader now and then without
// its X display. Made anew only when something else stopped video.
SDL_Window* SharedWindow = nullptr;
int SharedWidth = 0;
int SharedHeight = 0;

void CloseSharedWindow()
{
    if (SharedWindow == nullptr)
        return;
    LoadedLibraries::Pin();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_DestroyWindow(SharedWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SharedWindow = nullptr;
}

SDL_Window* SharedWindowOfSize(int width, int height, std::string& failure)
{
    if (SharedWindow != nullptr && SDL_WasInit(SDL_INIT_VIDEO) == 0)
        SharedWindow = nullptr; // its video subsystem was stopped under it
    if (SharedWindow == nullptr)
    {
        // The GL loader works through GLX only.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            failure = SDL_GetError();
            return nullptr;
        }
        if (!NRenderer::SetContextAttributes())
        {
            failure = "the GL context attributes were refused";
            return nullptr;
        }
        SharedWindow = SDL_CreateWindow("offscreen picture", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                        height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (SharedWindow == nullptr)
        {
            failure = SDL_GetError();
            return nullptr;
        }
        static const bool closedAtExit = std::atexit(&CloseSharedWindow) == 0;
        (void)closedAtExit;
    }
    else if (SharedWidth != width || SharedHeight != height)
        SDL_SetWindowSize(SharedWindow, width, height);
    SharedWidth = width;
    SharedHeight = height;
    return SharedWindow;
}
} // namespace

OffscreenPicture::OffscreenPicture() = default;

OffscreenPicture::~OffscreenPicture() { Close(); }

bool OffscreenPicture::Open(int w, int h, NColor8 clearColour, std::string& failure)
{
    if (getenv("DISPLAY") == nullptr)
    {
        failure = "no X display";
        return false;
    }
    window = SharedWindowOfSize(w, h, failure);
    if (window == nullptr)
        return false;
    NRenderer::ShutDown = false;
    renderer = NRenderer::GetInstance();
    int windowWidth = w, windowHeight = h;
    bool vsync = false, kept = false;
    NUtilVector<NHashedString> messages;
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
    NShaderMgr::DestroyInstance();
    NTexMgr::DestroyInstance();
    NRenderer::DestroyInstance();
    NRenderer::ShutDown = false;
    NGLObjMgr::DestroyInstance();
    renderer = nullptr;
    window = nullptr;
}
