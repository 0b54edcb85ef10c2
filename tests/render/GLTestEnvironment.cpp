#include "GLTestEnvironment.h"

#include "core/NLoadedLibraries.h"
#include "render/NGLObjMgr.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace
{
SDL_Window* SharedWindow = nullptr;

class GLTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (GLTest::IsChild())
            return;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The tests talk to no desktop services: without a session bus SDL's
        // input-method probe keeps no connection that outlives SDL_Quit.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return;
        NRenderer::SetContextAttributes();
        SharedWindow = SDL_CreateWindow("render tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        GLTest::WindowWidth, GLTest::WindowHeight, SDL_WINDOW_OPENGL);
    }

    void TearDown() override
    {
        NLoadedLibraries::PinAll();
        if (SharedWindow)
            SDL_DestroyWindow(SharedWindow);
        SharedWindow = nullptr;
        if (!GLTest::IsChild())
            SDL_Quit();
    }
};

// Registered while the test binary starts; gtest_main runs it before any test.
::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new GLTestEnvironment());
}

SDL_Window* GLTest::Window()
{
    return SharedWindow;
}

bool GLTest::IsChild()
{
    return getenv("GRISUM_RENDER_STARTUP_CASE") != nullptr;
}

void RendererTest::SetUp()
{
    ASSERT_NE(GLTest::Window(), nullptr) << "no X display for the GL tests: " << SDL_GetError();
    NRenderer::ShutDown = false;
    renderer = NRenderer::GetInstance();
    ASSERT_TRUE(renderer->init(GLTest::Window(), width, height, vsync, fullscreenKept, messages));
}

void RendererTest::TearDown()
{
    NRenderer::DestroyInstance();
    NRenderer::ShutDown = false;
    NGLObjMgr::DestroyInstance();
}
