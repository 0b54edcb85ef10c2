// Screen text under Mesa: queueing 4000 characters of wrapped text a frame
// with the engine's default font and drawing them through its material and
// render group, side by side with a bare GL loop that writes 4000 textured,
// coloured quads into one vertex buffer and draws them with one call. Both
// draw into the same 640 x 640 target and wait for the GPU. Needs an X
// display (Xvfb will do) and the content folder the build writes beside the
// executables' folder.

#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "core/NLogger.h"
#include "core/NTickable.h"
#include "render/NDefaultFont.h"
#include "render/NDefaultFontMaterial.h"
#include "render/NGLObjMgr.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "bench/BenchWindow.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The target is square. BareVertex's 320 is half of Side, so x from 0 to 640 maps to -1 to 1.
constexpr int Side = 640;
// Each character becomes one quad, which means 4 vertices and 6 indices on the bare side.
constexpr int Characters = 4000;

// Installed as NCore::Instance, so engine code asking for the game size gets 640 x 640 and an
// aspect of 1.
class BenchCore : public NCore
{
public:
    int GetGameWidth() const override { return Side; }
    int GetGameHeight() const override { return Side; }
    float GetGameAspect() const override { return 1.0f; }
};

// Maps y = 0 to the top (+1) and y = -640 to the bottom. For example, the point (320, -320) lands
// at the centre (0, 0).
const char* const BareVertex = R"(
attribute vec3 inPos;
attribute vec2 inUV;
attribute vec4 inColor;
varying vec2 uv;
varying vec4 colour;
void main()
{
    gl_Position = vec4(inPos.x / 320.0 - 1.0, inPos.y / 320.0 + 1.0, 0.0, 1.0);
    uv = inUV;
    colour = inColor;
}
)";

const char* const BareFragment = R"(
uniform sampler2D image;
varying vec2 uv;
varying vec4 colour;
void main() { gl_FragColor = texture2D(image, uv) * colour; }
)";

// The content folder: the build writes it at the top of the build folder,
// one above the benchmarks' own.
std::string ContentFolder()
{
    // readlink doesn't add a NUL, so the string is built from n, and one byte is kept spare.
    char path[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        abort();
    std::string exe(path, size_t(n));
    // Drops the executable's name and appends "/../". For example, /b/bench/bench_fonts becomes
    // /b/bench/../.
    return exe.substr(0, exe.rfind('/')) + "/../";
}

// Words of 1 to 9 letters, 4000 characters in all.
std::string Text()
{
    std::string text;
    // Word lengths are 1 + (i*7) % 9, giving 1, 8, 6, 4 and so on, always between 1 and 9. Letters
    // start at (i + k) % 26.
    for (int i = 0; int(text.size()) < Characters; ++i) {
        const int letters = 1 + (i * 7) % 9;
        for (int k = 0; k < letters; ++k)
            text.push_back(char('a' + (i + k) % 26));
        text.push_back(' ');
    }
    // Trims to exactly 4000 characters, which may cut the last word.
    text.resize(Characters);
    return text;
}

GLuint Shader(GLenum kind, const char* source)
{
    // The compile status isn't read here. A shader that fails to compile makes the link in
    // BuildBare fail, and that aborts.
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

struct Device
{
    Device()
    {
        // Set before the window and managers are created, so they see BenchCore. core is a member
        // and lives as long as Device.
        NCore::Instance = &core;
        char templ[] = "/tmp/bench-fonts-XXXXXX";
        if (!mkdtemp(templ))
            abort();
        setenv("HOME", templ, 1);
        setenv("XDG_DATA_HOME", templ, 1);
        window = OpenBenchWindow();
        renderer = NRenderer::GetInstance();
        NStreamMgr::GetInstance()->AddSourceFolder(ContentFolder().c_str());

        font = std::make_unique<NDefaultFont>();
        material.reset(NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>());
        // Zero font height or no technique means the content folder wasn't found.
        if (font->metrics.height <= 0 || !material->GetDefaultTechnique())
            abort(); // no content folder
        font->material = material.get();
        target = std::make_unique<NRenderTarget>(gNullStr, Side, Side, NTextureFormat_RGBA, false, false);
        NRenderPass* const pass = renderer->CreateRenderPass(NHashedString("BenchTextPass"));
        // The pass draws into target and clears it. The group joins the pass and the font joins
        // the group, so RenderAll draws the queued text into target.
        pass->targets.push(target.get());
        pass->clearColour = true;
        renderer->CreateRenderGroup(NHashedString("BenchTextGroup"));
        renderer->AddGroupToRenderPass(NHashedString("BenchTextGroup"), NHashedString("BenchTextPass"));
        renderer->AddRenderableToRenderGroup(font.get(), NHashedString("BenchTextGroup"));
        BuildBare();
    }

    // The bare side: the same glyph cells of the font's atlas, laid out on a
    // grid of the font's cell size, 75 to a line.
    void BuildBare()
    {
        program = glCreateProgram();
        glAttachShader(program, Shader(GL_VERTEX_SHADER, BareVertex));
        glAttachShader(program, Shader(GL_FRAGMENT_SHADER, BareFragment));
        glBindAttribLocation(program, 0, "inPos");
        glBindAttribLocation(program, 1, "inUV");
        glBindAttribLocation(program, 2, "inColor");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked)
            abort();
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A solid texture of 128 x 128 texels, every byte 255. With nearest filtering, the bare
        // quads come out their vertex colour.
        const std::vector<uint8_t> texels(128 * 128 * 4, 255);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenBuffers(1, &vertices);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        // Space for four vertices per character, with no data yet. BM_BareGLQuads maps the buffer
        // and rewrites it every iteration.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Characters * 4 * sizeof(BareVertexData)), nullptr, GL_DYNAMIC_DRAW);
        std::vector<uint16_t> indices;
        for (int q = 0; q < Characters; ++q) {
            // With 4 * 16384 = 65536, each index stays within uint16. Here q < 4000, so v = 4q, up
            // to 15996. The order v, v+2, v+1 / v+1, v+2, v+3 forms two triangles over vertices
            // written as top-left, top-right, bottom-left and bottom-right.
            const uint16_t v = uint16_t(4 * (q % 16384));
            for (uint16_t i : {v, uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 3)})
                indices.push_back(i);
        }
        glGenBuffers(1, &elements);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
        // Two bytes per uint16 index.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    ~Device()
    {
        // GL objects go first, while the context still exists. Passes and groups go before the
        // target and font they hold, then the managers, then the window.
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &elements);
        glDeleteTextures(1, &texture);
        glDeleteProgram(program);
        renderer->DestroyAllRenderPasses();
        renderer->DestroyAllRenderGroups();
        target->free(false);
        target.reset();
        font.reset();
        material.reset();
        NShaderMgr::DestroyInstance();
        NTexMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        NRenderer::DestroyInstance();
        NGLObjMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        NLogger::DestroyInstance();
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Five floats and four colour bytes. The attribute pointers use offsetof, so the layout can
    // change without touching them.
    struct BareVertexData
    {
        float x, y, z, u, v;
        uint8_t colour[4];
    };

    BenchCore core;
    SDL_Window* window = nullptr;
    NRenderer* renderer = nullptr;
    std::unique_ptr<NDefaultFont> font;
    std::unique_ptr<NDefaultFontMaterial> material;
    std::unique_ptr<NRenderTarget> target;
    GLuint program = 0, texture = 0, vertices = 0, elements = 0;
};

// Pixels the last frame lit in the target: both sides must draw the same
// amount of text for the times to compare.
double LitPixels(Device& d)
{
    // One NColor8 per pixel, and the byte count is passed as four per pixel.
    std::vector<NColor8> pixels(size_t(Side) * Side);
    d.target->CopyToBuffer(pixels.data(), unsigned(pixels.size() * 4), gNullStr);
    double lit = 0;
    // The target is cleared to zero, so only pixels the text drew have a nonzero red.
    for (const NColor8& p : pixels)
        lit += p.r > 0;
    return lit;
}

Device& Shared()
{
    static Device device;
    return device;
}

void BM_FontWrappedText(benchmark::State& state)
{
    Device& d = Shared();
    const std::string text = Text();
    const NColor8 white(255, 255, 255, 255);
    for (auto _ : state) {
        // Text is queued again every iteration, and RenderAll draws it into the target. glFinish
        // keeps the GPU work inside the iteration.
        d.font->DrawText(text.data(), int(text.size()), 0, 0, 1, 1, white, white, false, 600, 640);
        d.renderer->RenderAll(gNullStr);
        glFinish();
    }
    // One item per character, so rates read as characters per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * Characters);
    state.counters["lit"] = LitPixels(d);
}
BENCHMARK(BM_FontWrappedText)->Unit(benchmark::kMicrosecond);

void BM_BareGLQuads(benchmark::State& state)
{
    Device& d = Shared();
    // Every quad uses the cell of 'm'. Advances are a fixed 8 px, 75 to a line, so lines are 600
    // px wide and 4000 characters fill 54 lines of height h.
    const NFontMapping* glyph = d.font->FindGlyph('m');
    const float h = float(d.font->metrics.height);
    using V = Device::BareVertexData;
    for (auto _ : state) {
        d.renderer->setRenderTarget(d.target.get(), 0);
        glViewport(0, 0, Side, Side);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(d.program);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, d.vertices);
        // The whole buffer is rewritten each iteration: 16000 vertices for 4000 characters.
        V* out = static_cast<V*>(glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
        for (int q = 0; q < Characters; ++q) {
            // For example, q = 76 gives left 8 and top -h, the second character of the second
            // line.
            const float left = float(q % 75) * 8.0f, top = -float(q / 75) * h;
            const float right = left + glyph->width, bottom = top - h;
            out[4 * q + 0] = V{left, top, 0, glyph->left, glyph->top, {255, 255, 255, 255}};
            out[4 * q + 1] = V{right, top, 0, glyph->right, glyph->top, {255, 255, 255, 255}};
            out[4 * q + 2] = V{left, bottom, 0, glyph->left, glyph->bottom, {255, 255, 255, 255}};
            out[4 * q + 3] = V{right, bottom, 0, glyph->right, glyph->bottom, {255, 255, 255, 255}};
        }
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, u)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(offsetof(V, colour)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.elements);
        // 4000 × 6 = 24000 indices, drawn in one call.
        glDrawElements(GL_TRIANGLES, Characters * 6, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Attributes are disabled after the draw so this state doesn't leak into the renderer's
        // draws in the other benchmark.
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glDisableVertexAttribArray(2);
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Characters);
    // Compared with BM_FontWrappedText's value, so the two sides can be checked for drawing a
    // similar amount.
    state.counters["lit"] = LitPixels(d);
}
BENCHMARK(BM_BareGLQuads)->Unit(benchmark::kMicrosecond);
} // namespace
