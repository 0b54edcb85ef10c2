#include "GLTestEnvironment.h"

#include "core/NLoadedLibraries.h"
#include "render/NGLObjMgr.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace
{
SDL_Window* SharedWindow = nullptr;

bool SharedWindowTried = false;

// Closes the shared window once the last test has run. The window itself is
// opened by the first test that asks for it: a case run in a process of its
// own that draws nothing then pays neither for the display connection nor for
// the GL driver.
class GLTestEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        NLoadedLibraries::PinAll();
        if (SharedWindow)
            SDL_DestroyWindow(SharedWindow);
        SharedWindow = nullptr;
        if (SharedWindowTried && !GLTest::IsChild())
            SDL_Quit();
        SharedWindowTried = false;
    }
};

// Registered while the test binary starts; gtest_main runs it after every test.
::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new GLTestEnvironment());
}

SDL_Window* GLTest::Window()
{
    if (SharedWindowTried || IsChild())
        return SharedWindow;
    SharedWindowTried = true;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The tests talk to no desktop services: without a session bus SDL's
    // input-method probe keeps no connection that outlives SDL_Quit.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return nullptr;
    NRenderer::SetContextAttributes();
    SharedWindow = SDL_CreateWindow("render tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    GLTest::WindowWidth, GLTest::WindowHeight, SDL_WINDOW_OPENGL);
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
