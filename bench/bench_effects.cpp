// Effects under Mesa. Compiling and reflecting a two-pass effect from its
// files (content sources, description, state files, GLSL, uniform
// reflection) side by side with compiling and linking the same GLSL directly;
// and assigning one pass's eight material parameters through a material and
// its informant chain side by side with eight glUniform calls on cached
// locations. Needs an X display (Xvfb will do).

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "render/NGLObjMgr.h"
#include "render/NGLObjectTechnique.h"
#include "render/NGLObjectTechniquePass.h"
#include "render/NMaterial.h"
#include "render/NRenderer.h"
#include "render/NShader.h"
#include "render/NShaderMgr.h"
#include "render/NTechnique.h"
#include "core/NMat4.h"
#include "core/NVecMath.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "bench/BenchWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The same text is written into the effect's _VS.glsl files and given to CompileDirect, so both
// sides compile identical GLSL.
const char* const VertexSource = R"(
attribute vec3 inPos;
attribute vec2 inUV;
uniform mat4 wvpMat;
varying vec2 uv;
void main()
{
    gl_Position = wvpMat * vec4(inPos, 1.0);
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

// One text serves as the state file of both passes of Bench. Its [Uniforms] section lists each
// GLSL uniform with a kind, a count and a scope word.
const char* const StateText = "[RenderStates]\nAlphaBlendEnable = True\nSrcBlend = SrcAlpha\n"
                              "DestBlend = InvSrcAlpha\nCullMode = None\n[Attributes]\ninPos = POSITION\n"
                              "inUV = TEXCOORD0\n[Uniforms]\nwvpMat = matrix,1,rendinst\nModColor = vector,1,material\n"
                              "fade = float,1,matinst\nimage = texture,1,material\n[image]\nMinFilter = Linear\n"
                              "MipFilter = Point\n";

// These must match the pass names in Bench_GLSL.xml, because each pass's files are named
// Bench_Main_<pass>_VS.glsl, _PS.glsl and _State.ini.
const char* const Passes[] = {"P0", "P1"};

// Eight material parameters: two matrices, three vectors, three floats.
const char* const ParamsVertex = R"(
attribute vec3 inPos;
uniform mat4 wvpMat;
uniform mat4 texMat;
uniform vec4 offset;
void main() { gl_Position = wvpMat * texMat * vec4(inPos, 1.0) + offset; }
)";

const char* const ParamsFragment = R"(
uniform vec4 ModColor;
uniform vec4 AddColor;
uniform float fade;
uniform float glow;
uniform float time;
void main() { gl_FragColor = ModColor * fade + AddColor * glow + vec4(time); }
)";

// All eight uniforms carry the material scope, which is the scope BM_AssignParams passes to
// AssignParams.
const char* const ParamsState = "[Attributes]\ninPos = POSITION\n[Uniforms]\nwvpMat = matrix,1,material\n"
                                "texMat = matrix,1,material\noffset = vector,1,material\n"
                                "ModColor = vector,1,material\nAddColor = vector,1,material\n"
                                "fade = float,1,material\nglow = float,1,material\ntime = float,1,material\n";

// Default-constructed. Their values don't matter, since both parameter benchmarks send the same
// matrices.
const NMat4 WorldViewProjection;
const NMat4 TextureMatrix;

// Answers six parameters itself; the chain below it answers the other two.
class BenchMaterial : public NMaterial
{
public:
    // Compares the mapping's name against six hashed names, which are built once on the first
    // call. Any other name goes to NMaterial::SetParam with pass and first unchanged. Values match
    // the glUniform calls in BM_DirectUniforms.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        static const NHashedString WVPMat("wvpMat");
        static const NHashedString TexMat("texMat");
        static const NHashedString Offset("offset");
        static const NHashedString ModColor("ModColor");
        static const NHashedString AddColor("AddColor");
        static const NHashedString Fade("fade");
        const NHashedString name = mapping->GetName();
        if (name == WVPMat)
            mapping->SetMatrixValue(WorldViewProjection);
        else if (name == TexMat)
            mapping->SetMatrixValue(TextureMatrix);
        else if (name == Offset)
            mapping->SetVectorValue(NVec4(0, 0, 0, 0));
        else if (name == ModColor)
            mapping->SetVectorValue(NVec4(1, 0.5f, 0.25f, 1));
        else if (name == AddColor)
            mapping->SetVectorValue(NVec4(0, 0, 0, 0));
        else if (name == Fade)
            mapping->SetFloatValue(0.75f);
        else
            return NMaterial::SetParam(mapping, pass, first);
        // True reports that this material supplied the value.
        return true;
    }
};

// The end of the chain: the entity that owns the object.
class BenchOwner : public NShaderParamInformant
{
public:
    // Answers glow and time with the same values BM_DirectUniforms sends, and hands any other name
    // to the base informant.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        static const NHashedString Glow("glow");
        static const NHashedString Time("time");
        const NHashedString name = mapping->GetName();
        if (name == Glow)
            mapping->SetFloatValue(0.5f);
        else if (name == Time)
            mapping->SetFloatValue(12.5f);
        else
            return NShaderParamInformant::SetParam(mapping, pass, first);
        return true;
    }
};

// Writes text without its terminating NUL. A failed open or a short write aborts, and the file is
// closed only on success.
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
        // mkdtemp fills in the XXXXXX in place, and failure aborts.
        char templ[] = "/tmp/bench-effects-XXXXXX";
        if (!mkdtemp(templ))
            abort();
        folder = templ;
        // Both variables point into the temporary folder before the window opens. Paths built from
        // them during the run therefore land there, and not in the real home folder.
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        window = OpenBenchWindow();
        // Every written path is recorded so the destructor can unlink each one before rmdir, which
        // needs an empty folder.
        files.push_back(folder + "/Bench_GLSL.xml");
        // Two passes, matching Passes. The loop below writes three files for each of them.
        WriteFile(files.back(), "<technique name=\"Main\"><pass name=\"P0\"/><pass name=\"P1\"/></technique>\n");
        for (const char* pass : Passes) {
            // Files are named <effect>_<technique>_<pass>. For example, pass P1 gives
            // Bench_Main_P1_VS.glsl.
            const std::string stem = folder + "/Bench_Main_" + pass;
            files.push_back(stem + "_VS.glsl");
            WriteFile(files.back(), VertexSource);
            files.push_back(stem + "_PS.glsl");
            WriteFile(files.back(), FragmentSource);
            files.push_back(stem + "_State.ini");
            WriteFile(files.back(), StateText);
        }
        // A second, single-pass effect that holds the eight material parameters used by
        // ParamsFixture.
        files.push_back(folder + "/Params_GLSL.xml");
        WriteFile(files.back(), "<technique name=\"Main\"><pass name=\"P0\"/></technique>\n");
        files.push_back(folder + "/Params_Main_P0_VS.glsl");
        WriteFile(files.back(), ParamsVertex);
        files.push_back(folder + "/Params_Main_P0_PS.glsl");
        WriteFile(files.back(), ParamsFragment);
        files.push_back(folder + "/Params_Main_P0_State.ini");
        WriteFile(files.back(), ParamsState);
        // A trailing slash is added, as in the other benchmarks' source folders.
        NStreamMgr::GetInstance()->AddSourceFolder((folder + "/").c_str());
    }

    ~Device()
    {
        // The shader manager, which holds the effect ParamsFixture loads, is destroyed before the
        // renderer and the GL object manager.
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

// Aborts when compilation fails. The caller owns the returned shader and must delete it.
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
        // A fresh NShader each iteration means the whole load and reflection runs every time. With
        // Mesa's shader cache off, nothing is reused between iterations. Anything other than one
        // technique aborts.
        NShader* shader = new NShader("Bench.fxo", NHashedString("__Bench"));
        if (shader->techniques.count != 1)
            abort();
        // Waits for the GPU, so compile and link work Mesa defers still falls inside the
        // iteration.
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
        // Fills effect with the compiled result or leaves it null, which aborts. FreeShader
        // releases it every iteration.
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
        // Indexed [pass][vertex, fragment, program]. There are two passes, like the effect's two.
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
        // Shaders are detached before the program and the shaders are deleted.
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

// The effect with its pass in use and a material whose chain is
// material -> link -> link -> owner.
struct ParamsFixture
{
    ParamsFixture()
    {
        // Shared() runs first so the content folder and window exist before the effect is loaded.
        Shared();
        // Loaded through the manager, unlike BM_EffectCompileAndReflect, and kept for the
        // fixture's whole lifetime.
        shader = NShaderMgr::GetInstance()->loadShader("Params.fxo", NHashedString("__Params"));
        technique = shader->GetTechnique(NHashedString("Main"));
        if (!technique || !technique->handle)
            abort();
        // The GL technique's first and only pass. A pass that isn't usable aborts before any
        // timing starts.
        pass = static_cast<NGLObjectTechnique*>(technique->handle)->passes[0];
        if (!pass->usable)
            abort();
        material.SetDefaultTechnique(shader, NHashedString("Main"));
        // Builds the chain material -> first -> second -> owner. Any link that SetDeferredSPI
        // refuses aborts.
        if (!material.SetDeferredSPI(&first) || !first.SetDeferredSPI(&second) || !second.SetDeferredSPI(&owner))
            abort();
        glUseProgram(pass->glName);
    }

    NShader* shader = nullptr;
    NTechnique* technique = nullptr;
    NGLObjectTechniquePass* pass = nullptr;
    BenchMaterial material;
    NShaderParamInformant first;
    NShaderParamInformant second;
    BenchOwner owner;
};

void BM_AssignParams(benchmark::State& state)
{
    // Each parameter benchmark has its own static fixture, built the first time that benchmark
    // runs.
    static ParamsFixture fixture;
    // Bound again because the other benchmark, or setup since the fixture was built, may have
    // changed the current program.
    glUseProgram(fixture.pass->glName);
    const NHashedString passName("__DRUX_Main");
    for (auto _ : state) {
        bool assigned = false;
        fixture.shader->AssignParams(ParamScope_Material, &fixture.material, passName, assigned, fixture.pass);
        // Keeps the result live so the call cannot be dropped.
        benchmark::DoNotOptimize(assigned);
    }
    // Runs after the timed loop ends, so only the CPU cost of issuing the assignments is measured.
    glFinish();
}
BENCHMARK(BM_AssignParams);

void BM_DirectUniforms(benchmark::State& state)
{
    static ParamsFixture fixture;
    const GLuint program = fixture.pass->glName;
    glUseProgram(program);
    // Locations are looked up once, outside the timed loop, so each iteration is only the eight
    // glUniform calls.
    const GLint wvp = glGetUniformLocation(program, "wvpMat");
    const GLint tex = glGetUniformLocation(program, "texMat");
    const GLint offset = glGetUniformLocation(program, "offset");
    const GLint mod = glGetUniformLocation(program, "ModColor");
    const GLint add = glGetUniformLocation(program, "AddColor");
    const GLint fade = glGetUniformLocation(program, "fade");
    const GLint glow = glGetUniformLocation(program, "glow");
    const GLint time = glGetUniformLocation(program, "time");
    for (auto _ : state) {
        // GL_FALSE sends the matrix data untransposed, as stored in m.
        glUniformMatrix4fv(wvp, 1, GL_FALSE, WorldViewProjection.m);
        glUniformMatrix4fv(tex, 1, GL_FALSE, TextureMatrix.m);
        glUniform4f(offset, 0, 0, 0, 0);
        glUniform4f(mod, 1, 0.5f, 0.25f, 1);
        glUniform4f(add, 0, 0, 0, 0);
        glUniform1f(fade, 0.75f);
        glUniform1f(glow, 0.5f);
        glUniform1f(time, 12.5f);
    }
    glFinish();
}
BENCHMARK(BM_DirectUniforms);
}
