/*
 * Defines the shared effect sources and the EffectTest fixture. Each test gets a fresh temporary
 * folder whose "content" subfolder is the stream source. Tests write an effect's description and
 * per-pass files there with Write and WritePass, compile it with Compile and look into passes with
 * PassOf. Compiled effects are kept and freed in TearDown after the shader and texture caches are
 * gone and before the folder is deleted.
 */
#include "EffectTestSupport.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

#include <filesystem>

const char* const EffectFiles::VertexSource = R"(
attribute vec3 inPos;
attribute vec4 inColor;
attribute vec2 inUV;
varying vec4 colour;
varying vec2 uv;
void main()
{
    gl_Position = vec4(inPos, 1.0);
    colour = inColor;
    uv = inUV;
}
)";

const char* const EffectFiles::ColourSource = R"(
varying vec4 colour;
varying vec2 uv;
void main() { gl_FragColor = colour; }
)";

const char* const EffectFiles::AttributeSection = "[Attributes]\ninPos = POSITION\ninColor = COLOR\ninUV = TEXCOORD0\n";

std::string EffectFiles::Description(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& techniques)
{
    // For {{"T", {"P"}}} the result is the XML header, then a technique element named T holding
    // one pass element named P.
    std::string text = "<?xml version=\"1.0\"?>\n";
    for (const auto& technique : techniques) {
        text += "<technique name=\"" + technique.first + "\">\n";
        for (const std::string& pass : technique.second)
            text += "  <pass name=\"" + pass + "\"/>\n";
        text += "</technique>\n";
    }
    return text;
}

void EffectTest::SetUp()
{
    RendererTest::SetUp();
    folder = std::make_unique<TempUserFolder>("grisum-effects");
    ASSERT_TRUE(folder->IsValid());
    std::filesystem::create_directories(folder->Path("content"));
    NStreamMgr::GetInstance()->AddSourceFolder(folder->Path("content").c_str());
    boxes = std::make_unique<RecordingMessageBoxSink>();
}

void EffectTest::TearDown()
{
    NShaderMgr::DestroyInstance();
    NTexMgr::DestroyInstance();
    if (NRenderer* device = NRenderer::Instance) {
        for (void*& effect : compiled)
            device->FreeShader(effect);
    }
    compiled.clear();
    boxes.reset();
    NStreamMgr::DestroyInstance();
    NLogger::DestroyInstance();
    folder.reset();
    RendererTest::TearDown();
}

void EffectTest::Write(const std::string& name, const std::string& text)
{
    // A failed write fails the test, with the file name added to the message.
    ASSERT_TRUE(WriteAll(folder->Path("content/" + name), text)) << name;
}

void EffectTest::WritePass(const std::string& base, const std::string& technique, const std::string& pass,
                           const std::string& vertex, const std::string& fragment, const std::string& state)
{
    // For base "fx", technique "T" and pass "P" the files are fx_T_P_VS.glsl, fx_T_P_PS.glsl and
    // fx_T_P_State.ini.
    const std::string stem = base + "_" + technique + "_" + pass;
    Write(stem + "_VS.glsl", vertex);
    Write(stem + "_PS.glsl", fragment);
    Write(stem + "_State.ini", state);
}

NGLObjectShader* EffectTest::Compile(const char* name)
{
    void* effect = reinterpret_cast<void*>(uintptr_t(1)); // must be overwritten
    renderer->CompileShader(name, effect);
    // A null result is not remembered, so TearDown only frees effects that were produced.
    if (effect)
        compiled.push_back(effect);
    return static_cast<NGLObjectShader*>(effect);
}

NGLObjectTechniquePass* EffectTest::PassOf(NGLObjectShader* effect, uint32_t technique, uint32_t pass)
{
    // A null effect or an out-of-range technique or pass index gives null instead of indexing past
    // the arrays.
    if (!effect || technique >= effect->techniques.count || pass >= effect->techniques[technique]->passes.count)
        return nullptr;
    return effect->techniques[technique]->passes[pass];
}
