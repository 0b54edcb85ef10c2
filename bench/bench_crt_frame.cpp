// One whole game frame at 1280 x 720 showing a room of the demo campaign
// with a player sprite, with the CRT frame chain on and with it off, each
// beside bare GL full-screen blits written here, in the same window and
// context: three for the CRT frame (one per full-resolution pass of the
// chain: the screen, the bloom laid back, the final quad) and one for the
// plain frame, then the swap; and the engine's share of the frame (its
// pre-HUD and final copies, clears and mipmaps), measured with the game's
// passes off. The room is compiled from the map alone (its tiles, no
// entities) and the player stands at its respawn point. Needs a display
// (run under Xvfb); VSync off.

#include "collision/NSpatialComponent.h"
#include "content/NConfigFile.h"
#include "game/GrisumGame.h"
#include "game/Player.h"
#include "menus/NMenuMgr.h"
#include "render/NImage.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderer.h"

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

class FrameGame : public GrisumGame
{
public:
    NSubroutine* GetSplashCinematic() override { return nullptr; }
    void render() override
    {
        GrisumGame::render();
        if (measuring)
            return;
        // Start-up is over: the benchmarks run inside the loop's first frame.
        measuring = true;
        Dress();
        if (const char* const pictures = std::getenv("GRISUM_BENCH_PICTURES"))
            SavePictures(pictures);
        else
            benchmark::RunSpecifiedBenchmarks();
        QuitGame();
    }

    // Writes what the window shows with the CRT chain on and off, after a
    // second of frames each, to "<prefix>crt.bmp" and "<prefix>plain.bmp",
    // and the same with the pause menu open to "<prefix>crt_menu.bmp" and
    // "<prefix>plain_menu.bmp", so that two builds' pictures can be compared.
    void SavePictures(const std::string& prefix);

    // The room and the player, shown as in play.
    void Dress()
    {
        fadeOut = 1.0f;
        world.OpenMapFile("demo.map");
        world.curRoomX = 0;
        world.curRoomY = 0;
        CompileRoom();
        ToggleGameAssetVisibility(true);
        if (player != nullptr)
        {
            // It stands where it is put, as the frames are what is measured.
            player->SetSuppressTick(true);
            player->spatial->current.position = NVec3(respawnPoint[0], respawnPoint[1], respawnPoint[2]);
            player->spatial->Init();
        }
    }

    bool measuring = false;
};

FrameGame* Game = nullptr;

void SetCRT(bool on);

void FrameGame::SavePictures(const std::string& prefix)
{
    // The finished frame stays in the back buffer until the next one starts.
    DelayPresentation = true;
    for (const bool menu : {false, true})
    {
        if (menu)
            HandlePause();
        for (const bool crt : {true, false})
        {
            SetCRT(crt);
            for (int i = 0; i < 60; ++i)
                RunFrame();
            NImage picture;
            const std::string path = prefix + (crt ? "crt" : "plain") + (menu ? "_menu.bmp" : ".bmp");
            if (!CaptureFrame(picture) || !picture.saveBMP(path.c_str()))
                fprintf(stderr, "%s could not be written\n", path.c_str());
        }
    }
}

void SetCRT(bool on)
{
    NBaseGame::PrefsFile.SetVariableValue(NHashedString("Video"), NHashedString("CRTSim"), on ? "true" : "false");
}

// With menu set, the pause menu is open over the room (it has slid in
// before the timing starts) and is closed again afterwards.
void GameFrame(benchmark::State& state, bool crt, bool menu)
{
    SetCRT(crt);
    if (menu)
        Game->HandlePause();
    for (int i = 0; i < 60; ++i)
        Game->RunFrame();
    glFinish();
    const ProcessCPUCounter cpu;
    for (auto _ : state)
        Game->RunFrame();
    glFinish();
    cpu.Report(state);
    if (menu)
    {
        NMenuMgr::GetInstance()->CloseAll(MenuNav_Back);
        for (int i = 0; i < 60; ++i)
            Game->RunFrame();
    }
    state.counters["game_width"] = Game->gameWidth;
    state.counters["game_height"] = Game->gameHeight;
}

void BM_CRTFrame(benchmark::State& state) { GameFrame(state, true, false); }
void BM_PlainFrame(benchmark::State& state) { GameFrame(state, false, false); }
void BM_CRTFrameMenu(benchmark::State& state) { GameFrame(state, true, true); }
void BM_PlainFrameMenu(benchmark::State& state) { GameFrame(state, false, true); }

// The engine's share of either frame: the same frame with the game's passes
// and the game's two groups of the default pass switched off.
void BM_EngineShare(benchmark::State& state)
{
    NRenderer* const renderer = NRenderer::Instance;
    const NRenderPass* const defaultPass = renderer->GetRenderPass(Game->GetDefaultPassName());
    NUtilVector<NRenderPass*> gamePasses;
    for (NRenderPass* pass : renderer->renderPasses)
    {
        if (pass == defaultPass)
            break;
        if (!pass->targetSetter && pass->enabled)
            gamePasses.push(pass);
    }
    NRenderGroup* const gameGroups[] = {renderer->GetRenderGroup(NHashedString("Postprocess Objects")),
                                        renderer->GetRenderGroup(NHashedString("No CRT Group"))};
    for (NRenderPass* pass : gamePasses)
        pass->enabled = false;
    for (NRenderGroup* group : gameGroups)
        group->enabled = false;
    for (int i = 0; i < 5; ++i)
        Game->RunFrame();
    glFinish();
    const ProcessCPUCounter cpu;
    for (auto _ : state)
        Game->RunFrame();
    glFinish();
    cpu.Report(state);
    for (NRenderPass* pass : gamePasses)
        pass->enabled = true;
    for (NRenderGroup* group : gameGroups)
        group->enabled = true;
}

struct Target
{
    GLuint texture = 0;
    GLuint framebuffer = 0;

    void Make()
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Width, Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void Free()
    {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
};

// blits textured full-screen quads, each from the texture the one before
// drew, the last into the window, then the swap.
void Blits(benchmark::State& state, int blits)
{
    SDL_Window* const window = SDL_GL_GetCurrentWindow();
    Target targets[2];
    for (Target& target : targets)
        target.Make();
    const BareBlit bare;
    glViewport(0, 0, Width, Height);

    glFinish();
    const ProcessCPUCounter cpu;
    for (auto _ : state)
    {
        for (int blit = 0; blit < blits; ++blit)
        {
            const bool last = blit == blits - 1;
            glBindFramebuffer(GL_FRAMEBUFFER, last ? 0 : targets[blit % 2].framebuffer);
            glBindTexture(GL_TEXTURE_2D, targets[(blit + 1) % 2].texture);
            BareBlit::Draw();
        }
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    cpu.Report(state);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (Target& target : targets)
        target.Free();
}

void BM_ThreeBlits(benchmark::State& state) { Blits(state, 3); }
void BM_OneBlit(benchmark::State& state) { Blits(state, 1); }

// Timed by the clock: the renderer's own threads do most of a frame's work.
BENCHMARK(BM_CRTFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeBlits)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRTFrameMenu)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBlit)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFrameMenu)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineShare)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchGame(argc, argv, GrisumGame::ProductTitle,
                        "[Video]\r\nFullscreen: 0\r\nVSync: 0\r\nWidthWindowed: " + std::to_string(Width) +
                                "\r\nHeightWindowed: " + std::to_string(Height) + "\r\n",
                        Game);
}
