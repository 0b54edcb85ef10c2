// One whole engine frame at 1280 x 720 (the stock passes, groups and assets,
// an empty world, the frame-rate line on, the console closed) beside a bare
// GL chain written here, in the same window and context: the same two
// targets with depth buffers, the same clears, and the same two full-screen
// textured quads (the pre-HUD target into the final target, the final target
// into the window), then the swap. Needs a display (run under Xvfb); VSync off.

#include "app/NBaseGame.h"

#include "BareBlit.h"
#include "BenchGameRun.h"
#include "ProcessCPU.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr int Width = 1280;
constexpr int Height = 720;

class FrameGame : public NBaseGame
{
public:
    NSubroutine* GetSplashCinematic() override { return nullptr; }
    void render() override
    {
        NBaseGame::render();
        if (measuring)
            return;
        // Start-up is over: the benchmarks run inside the loop's first frame.
        measuring = true;
        benchmark::RunSpecifiedBenchmarks();
        QuitGame();
    }
    bool measuring = false;
};

FrameGame* Game = nullptr;

void BM_EngineFrame(benchmark::State& state)
{
    glFinish();
    const ProcessCPUCounter cpu;
    for (auto _ : state)
        Game->RunFrame();
    glFinish();
    cpu.Report(state);
    state.counters["game_width"] = Game->gameWidth;
    state.counters["game_height"] = Game->gameHeight;
}

struct Target
{
    GLuint texture = 0;
    GLuint depth = 0;
    GLuint framebuffer = 0;

    void Make(bool mipmapped)
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, Width, Height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (mipmapped)
            glGenerateMipmap(GL_TEXTURE_2D);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Width, Height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void Free()
    {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &texture);
    }
};

void BM_BareChain(benchmark::State& state)
{
    SDL_Window* const window = SDL_GL_GetCurrentWindow();
    Target preHUD;
    Target final;
    preHUD.Make(true);
    final.Make(false);
    const BareBlit bare;
    glFinish();
    const ProcessCPUCounter cpu;

    const auto clear = [](GLbitfield mask) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(mask);
    };
    for (auto _ : state)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Width, Height);
        clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // The world pass.
        glBindFramebuffer(GL_FRAMEBUFFER, preHUD.framebuffer);
        clear(GL_DEPTH_BUFFER_BIT);
        // The pre-HUD pass, then the HUD, menu and console passes.
        glBindFramebuffer(GL_FRAMEBUFFER, final.framebuffer);
        clear(GL_DEPTH_BUFFER_BIT);
        // The pre-HUD copy reads level 0 only, so its levels are not rebuilt.
        glBindTexture(GL_TEXTURE_2D, preHUD.texture);
        BareBlit::Draw();
        for (int pass = 0; pass < 3; ++pass)
            clear(GL_DEPTH_BUFFER_BIT);
        // The final pass into the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, final.texture);
        BareBlit::Draw();
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    cpu.Report(state);
    preHUD.Free();
    final.Free();
}

// Timed by the clock: the renderer's own threads do most of a frame's work.
BENCHMARK(BM_EngineFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareChain)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchGame(argc, argv, "DRUX Base Game",
                        "ShowFPS: true\r\n[Video]\r\nFullscreen: 0\r\nVSync: 0\r\nWidthWindowed: " +
                                std::to_string(Width) + "\r\nHeightWindowed: " + std::to_string(Height) + "\r\n",
                        Game);
}
