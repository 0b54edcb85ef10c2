// The pre-HUD pass at 1280 x 720 under Mesa, through the engine's own
// effects: each smoothing quality side by side with quality 0, the plain
// copy. The scene is a field of overlapping coloured triangles, so that
// edges cover a fair share of the picture, or a flat field without edges. Each frame ends with glFinish, so
// the time is the drawing's and not the queue's. Needs an X display (Xvfb
// will do).

#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "core/NLogger.h"
#include "render/NGLObjMgr.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NRenderPass.h"
#include "render/NRenderer.h"
#include "render/NResSensQuad.h"
#include "render/NResSensTarget.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "bench/BenchWindow.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int Width = 1280;
constexpr int Height = 720;

// The application values the pass reads: a 1280 x 720 game.
class BenchApplication : public NCore
{
public:
    int GetGameWidth() const override { return Width; }
    int GetGameHeight() const override { return Height; }
    int GetBackBufferWidth() const override { return Width; }
    int GetBackBufferHeight() const override { return Height; }
};

const char* const SceneVertex = R"(
attribute vec2 inPos;
attribute vec4 inColor;
varying vec4 colour;
void main() { gl_Position = vec4(inPos, 0.0, 1.0); colour = inColor; }
)";

const char* const SceneFragment = R"(
varying vec4 colour;
void main() { gl_FragColor = colour; }
)";

GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Paints the bound target with 400 triangles placed by a fixed sequence,
// or leaves it one flat colour.
void PaintScene(bool triangles)
{
    const GLuint program = glCreateProgram();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, SceneVertex);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, SceneFragment);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "inPos");
    glBindAttribLocation(program, 1, "inColor");
    glLinkProgram(program);
    std::vector<float> positions;
    std::vector<unsigned char> colours;
    unsigned state = 12345u;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xFFFF;
    };
    for (int t = 0; t < 400; ++t) {
        const float cx = float(next()) / 32768.0f - 1.0f, cy = float(next()) / 32768.0f - 1.0f;
        const unsigned char r = (unsigned char)next(), g = (unsigned char)next(), b = (unsigned char)next();
        for (int corner = 0; corner < 3; ++corner) {
            positions.push_back(cx + float(next()) / 327680.0f - 0.1f);
            positions.push_back(cy + float(next()) / 327680.0f - 0.1f);
            colours.insert(colours.end(), {r, g, b, 255});
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions.data());
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours.data());
    if (triangles)
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(positions.size() / 2));
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glUseProgram(0);
    glFinish();
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

// One window, context, scene target, output target and pass for the run.
struct Device
{
    Device()
    {
        NCore::Instance = new BenchApplication();
        window = OpenBenchWindow();
        renderer = NRenderer::GetInstance();
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR "/");
        scene = std::make_unique<NResSensTarget>(NHashedString("__DRUX_PreHUD_Pass_Texture"), NTextureFormat_RGB,
                                                 true, false);
        output = std::make_unique<NRenderTarget>(gNullStr, Width, Height, NTextureFormat_RGB, false, false);
        quad = std::make_unique<NResSensQuad>();
        NRenderPass* const pass = renderer->CreateRenderPass(NHashedString("__Bench_PreHUD_Pass"));
        pass->targets.push(output.get());
        renderer->CreateRenderGroup(NHashedString("__Bench_PreHUD_Group"));
        renderer->AddGroupToRenderPass(NHashedString("__Bench_PreHUD_Group"), NHashedString("__Bench_PreHUD_Pass"));
        renderer->AddRenderableToRenderGroup(quad.get(), NHashedString("__Bench_PreHUD_Group"));
    }

    ~Device()
    {
        renderer->DestroyAllRenderPasses();
        renderer->DestroyAllRenderGroups();
        quad.reset();
        output->free(false);
        output.reset();
        scene->free(false);
        scene.reset();
        NShaderMgr::DestroyInstance();
        NTexMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        NRenderer::DestroyInstance();
        NGLObjMgr::DestroyInstance();
        NLogger::DestroyInstance();
        delete NCore::Instance;
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

    SDL_Window* window = nullptr;
    NRenderer* renderer = nullptr;
    std::unique_ptr<NResSensTarget> scene;
    std::unique_ptr<NRenderTarget> output;
    std::unique_ptr<NResSensQuad> quad;
    int painted = -1;

    void Paint(bool triangles)
    {
        if (painted == int(triangles))
            return;
        scene->setAsActiveTarget(0);
        PaintScene(triangles);
        renderer->restoreBackBuffer();
        painted = int(triangles);
    }
};

Device& Shared()
{
    static Device device;
    return device;
}

void BM_PreHUDPass(benchmark::State& state)
{
    Device& device = Shared();
    device.Paint(state.range(1) != 0);
    NPreHUDPassMaterial material(int(state.range(0)));
    device.quad->material = &material;
    device.renderer->RenderAll(gNullStr);
    glFinish();
    for (auto _ : state) {
        device.renderer->RenderAll(gNullStr);
        glFinish();
    }
    device.quad->material = nullptr;
    state.counters["pixels/s"] =
        benchmark::Counter(double(Width) * Height * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Quality 0 is the plain copy ("None"), the peer every other quality is
// measured against; the second argument is 1 for the triangles, 0 for a flat
// field, where no pixel is an edge.
BENCHMARK(BM_PreHUDPass)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})
    ->ArgNames({"quality", "edges"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}
