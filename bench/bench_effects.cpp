// Effects under Mesa. Compiling and reflecting a two-pass effect from its
// files (content sources, description, state files, GLSL, uniform
// reflection) side by side with compiling and linking the same GLSL directly.
// Needs an X display (Xvfb will do).

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "render/NGLObjMgr.h"
#include "render/NRenderer.h"
#include "render/NShader.h"
#include "render/NShaderMgr.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const char* const VertexSource = R"(
attribute vec3 inPos;
attribute vec2 inUV;
uniform mat4 wvpMat;
varying vec2 uv;
void main()
{
    gl_Position = vec4(inPos, 1.0) * wvpMat;
    uv = inUV;
}
)";

const char* const FragmentSource = R"(
uniform sampler2D image;
uniform vec4 ModColor;
uniform float fade;
varying vec2 uv;
void main() { gl_FragColor = texture2D(image, uv) * ModColor * fade; }
)";

const char* const StateText = "[RenderStates]\nAlphaBlendEnable = True\nSrcBlend = SrcAlpha\n"
                              "DestBlend = InvSrcAlpha\nCullMode = None\n[Attributes]\ninPos = POSITION\n"
                              "inUV = TEXCOORD0\n[Uniforms]\nwvpMat = matrix,1,rendinst\nModColor = vector,1,material\n"
                              "fade = float,1,matinst\nimage = texture,1,material\n[image]\nMinFilter = Linear\n"
                              "MipFilter = Point\n";

const char* const Passes[] = {"P0", "P1"};

void WriteFile(const std::string& path, const char* text)
{
    FILE* file = fopen(path.c_str(), "wb");
    const size_t length = strlen(text);
    if (!file || fwrite(text, 1, length, file) != length)
        abort();
    fclose(file);
}

// One window, context and content folder for the whole run.
struct Device
{
    Device()
    {
        // Both sides compile for real every time.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        char templ[] = "/tmp/bench-effects-XXXXXX";
        if (!mkdtemp(templ))
            abort();
        folder = templ;
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || !NRenderer::SetContextAttributes())
            abort();
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        int width = 64;
        int height = 64;
        bool vsync = false;
        bool kept = false;
        NUtilVector<NHashedString> messages;
        if (!window || !NRenderer::GetInstance()->init(window, width, height, vsync, kept, messages))
            abort();
        files.push_back(folder + "/Bench_GLSL.xml");
        WriteFile(files.back(), "<technique name=\"Main\"><pass name=\"P0\"/><pass name=\"P1\"/></technique>\n");
        for (const char* pass : Passes) {
            const std::string stem = folder + "/Bench_Main_" + pass;
            files.push_back(stem + "_VS.glsl");
            WriteFile(files.back(), VertexSource);
            files.push_back(stem + "_PS.glsl");
            WriteFile(files.back(), FragmentSource);
            files.push_back(stem + "_State.ini");
            WriteFile(files.back(), StateText);
        }
        NStreamMgr::GetInstance()->AddSourceFolder((folder + "/").c_str());
    }

    ~Device()
    {
        NShaderMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        NRenderer::DestroyInstance();
        NGLObjMgr::DestroyInstance();
        NLogger::DestroyInstance();
        SDL_DestroyWindow(window);
        SDL_Quit();
        for (const std::string& file : files)
            unlink(file.c_str());
        rmdir(folder.c_str());
    }

    SDL_Window* window = nullptr;
    std::string folder;
    std::vector<std::string> files;
};

Device& Shared()
{
    static Device device;
    return device;
}

GLuint CompileDirect(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
        abort();
    return shader;
}

void BM_EffectCompileAndReflect(benchmark::State& state)
{
    Shared();
    for (auto _ : state) {
        NShader* shader = new NShader("Bench.fxo", NHashedString("__Bench"));
        if (shader->techniques.count != 1)
            abort();
        glFinish();
        delete shader;
    }
}
BENCHMARK(BM_EffectCompileAndReflect)->Unit(benchmark::kMillisecond);

// The compile alone (files, description, state files, GLSL), without the
// reflection, to tell the two apart.
void BM_EffectCompileOnly(benchmark::State& state)
{
    Shared();
    NRenderer* renderer = NRenderer::GetInstance();
    for (auto _ : state) {
        void* effect = nullptr;
        renderer->CompileShader("Bench.fxo", effect);
        if (!effect)
            abort();
        glFinish();
        renderer->FreeShader(effect);
    }
}
BENCHMARK(BM_EffectCompileOnly)->Unit(benchmark::kMillisecond);

void BM_DirectCompileAndLink(benchmark::State& state)
{
    Shared();
    for (auto _ : state) {
        GLuint objects[2][3];
        for (GLuint* pass : objects) {
            pass[0] = CompileDirect(GL_VERTEX_SHADER, VertexSource);
            pass[1] = CompileDirect(GL_FRAGMENT_SHADER, FragmentSource);
            pass[2] = glCreateProgram();
            glAttachShader(pass[2], pass[0]);
            glAttachShader(pass[2], pass[1]);
            glLinkProgram(pass[2]);
            GLint ok = GL_FALSE;
            glGetProgramiv(pass[2], GL_LINK_STATUS, &ok);
            if (!ok)
                abort();
        }
        glFinish();
        for (GLuint* pass : objects) {
            glDetachShader(pass[2], pass[0]);
            glDetachShader(pass[2], pass[1]);
            glDeleteProgram(pass[2]);
            glDeleteShader(pass[0]);
            glDeleteShader(pass[1]);
        }
    }
}
BENCHMARK(BM_DirectCompileAndLink)->Unit(benchmark::kMillisecond);
}
