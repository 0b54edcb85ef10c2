/*
 * Checks how an effect name such as "Font.fxo" is compiled from its description file
 * "<base>_GLSL.xml" and each pass's "_VS.glsl", "_PS.glsl" and "_State.ini" files, and how the
 * result is reflected and driven. The NEffectCompile fixture writes these files into the test
 * folder, calls Compile, and can reflect the compiled effect into an NShader without compiling it
 * again. Failures are observed through the recorded message boxes in boxes and through LogText.
 * Tests that set uniforms or textures first call glUseProgram and set renderer->currentPass for
 * the pass. NEffectUniforms compiles one effect holding many uniform kinds in SetUp and reads the
 * uploaded values back with glGetUniform*.
 */
#include "EffectTestSupport.h"

#include "core/NMat4.h"
#include "core/NVecMath.h"
#include "render/NGLObjMgr.h"
#include "render/NGLObjectSampler.h"
#include "render/NGLObjectShaderParamHandle.h"
#include "render/NGLReadBack.h"
#include "render/NRenderTarget.h"
#include "render/NShader.h"
#include "render/NShaderParamSetWrapper.h"
#include "render/NTexMgr.h"
#include "render/NTexture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
using namespace EffectFiles;

// Extends EffectTest with file writers and a reflection helper. It keeps at most one
// ReflectedShader, and clears that shader's effect pointer before dropping it, because the
// compiled effects are freed elsewhere.
class NEffectCompile : public EffectTest
{
protected:
    // One technique Main with pass P0 of base, drawn with the given fragment
    // source and extra state text.
    void WriteSimple(const std::string& base, const std::string& fragment = ColourSource,
                     const std::string& state = "", const std::string& vertex = VertexSource)
    {
        // The description names one technique "Main" with one pass "P0". The pass's state file
        // holds AttributeSection followed by the given state text, so callers append sections such
        // as [RenderStates] or [Uniforms].
        Write(base + "_GLSL.xml", Description({{"Main", {"P0"}}}));
        WritePass(base, "Main", "P0", vertex, fragment, std::string(AttributeSection) + state);
    }

    // Compiles an effect whose pass draws what its sampler "image" reads,
    // with the sampler's state text, and makes its pass current (null, after
    // a failure, when the effect does not compile).
    NGLObjectTechniquePass* UseImagePass(const std::string& base, const std::string& state)
    {
        // Samples "image" at uv, so what the pass draws is exactly the texture bound to that
        // sampler. colour is declared but not read here.
        const char* const fragment = R"(
uniform sampler2D image;
varying vec2 uv;
varying vec4 colour;
void main() { gl_FragColor = texture2D(image, uv); }
)";
        WriteSimple(base, fragment, state);
        NGLObjectShader* const effect = Compile((base + ".fxo").c_str());
        // Any box means a stage failed to compile or link. The first box's text is reported, and
        // null is returned so that callers stop with ASSERT_NE.
        if (!boxes->Boxes.empty()) {
            ADD_FAILURE() << boxes->Boxes[0].Text;
            return nullptr;
        }
        // The pass is made current in GL and recorded as the renderer's current pass. The texture
        // tests set sampler textures only after both steps.
        Reflect(effect);
        NGLObjectTechniquePass* const pass = PassOf(effect, 0, 0);
        glUseProgram(pass->glName);
        renderer->currentPass = pass;
        return pass;
    }

    static NGLObjectShaderParamHandle* Uniform(NGLObjectTechniquePass* pass, const char* name)
    {
        // The renderer hands back an untyped handle, and the cast exposes size, sampler and
        // glName. An unknown name gives null, as EverySetterIgnoresANullHandle shows.
        return static_cast<NGLObjectShaderParamHandle*>(NRenderer::GetInstance()->getShaderParamHandle(pass, name));
    }

    // Reflects the effect into a shader object without a second compile.
    NShader* Reflect(NGLObjectShader* effect)
    {
        // A later Reflect replaces the earlier object. The old object is dropped without its
        // effect, whose lifetime belongs to the compiled effects.
        if (shader)
            shader->effect = nullptr; // freed with the compiled effects
        shader = std::make_unique<ReflectedShader>();
        shader->effect = effect;
        // Fills the shader's techniques and its per-pass parameter wrappers from the already
        // compiled effect, passing gNullStr as the name.
        renderer->getShaderInfo(shader.get(), gNullStr, shader->effect);
        return shader.get();
    }

    // The reflected shader is released before the base teardown, which owns the compiled effects.
    void TearDown() override
    {
        if (shader)
            shader->effect = nullptr; // freed with the compiled effects
        shader.reset();
        EffectTest::TearDown();
    }

    // A shader object built around an effect compiled by the test.
    struct ReflectedShader : NShader
    {
        // Built with a null first argument and gNullStr. Its effect field is set only by Reflect.
        ReflectedShader() : NShader(nullptr, gNullStr) {}
    };
    std::unique_ptr<ReflectedShader> shader;
};

// Every uniform feeds gl_FragColor, so the GLSL compiler cannot drop any as inactive. Each one
// therefore keeps a location that the tests can look up and read back.
const char* const UniformFragment = R"(
uniform float scalar;
uniform float arr[4];
uniform vec2 v2;
uniform vec3 v3;
uniform vec4 v4;
uniform mat2 m2;
uniform mat3 m3;
uniform mat4 m4;
uniform int count;
uniform int counts[3];
uniform bool flag;
uniform bool flags[3];
uniform vec4 vecs[2];
varying vec4 colour;
void main()
{
    float picked = float(count + counts[0] + counts[1] + counts[2]) + (flag ? 1.0 : 0.0) +
                   (flags[0] ? 1.0 : 0.0) + (flags[1] ? 1.0 : 0.0) + (flags[2] ? 1.0 : 0.0);
    gl_FragColor = vecs[0] + vecs[1] + vec4(picked) + colour * scalar + vec4(arr[0] + arr[1] + arr[2] + arr[3]) + vec4(v2, 0.0, 0.0) +
                   vec4(v3, 0.0) + v4 + vec4(m2[0], m2[1]) + vec4(m3[0], 0.0) + vec4(m3[1] + m3[2], 0.0) +
                   m4[0] + m4[1] + m4[2] + m4[3];
}
)";

// Font.fxo stands for Font_GLSL.xml plus the Main/P0 vertex, pixel and state files. A clean
// compile gives one technique, one linked and usable pass, and a single render state from the one
// ZEnable line.
TEST_F(NEffectCompile, ReadsTheFourFilesTheEffectNameStandsFor)
{
    WriteSimple("Font", ColourSource, "[RenderStates]\nZEnable = False\n");
    NGLObjectShader* effect = Compile("Font.fxo");
    ASSERT_NE(effect, nullptr);
    // The streamed box text is only evaluated when the expectation fails, that is, when at least
    // one box exists.
    EXPECT_TRUE(boxes->Boxes.empty()) << boxes->Boxes[0].Text;
    ASSERT_EQ(effect->techniques.count, 1u);
    EXPECT_STREQ(effect->techniques[0]->name.c_str(), "Main");
    NGLObjectTechniquePass* pass = PassOf(effect, 0, 0);
    ASSERT_NE(pass, nullptr);
    EXPECT_STREQ(pass->name.c_str(), "P0");
    EXPECT_TRUE(pass->usable);
    EXPECT_EQ(pass->renderStateMap.count, 1u); // the state file was read
    GLint linked = GL_FALSE;
    glGetProgramiv(pass->glName, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // POSITION is bound to attribute 0 whatever the driver would choose.
    EXPECT_EQ(glGetAttribLocation(pass->glName, "inPos"), 0);
}

// An unknown base, the bare "fxo" and a null name all give null without raising a box.
TEST_F(NEffectCompile, MissingDescriptionGivesNoEffectAndNoBox)
{
    EXPECT_EQ(Compile("Nothing.fxo"), nullptr);
    EXPECT_EQ(Compile("fxo"), nullptr);
    EXPECT_EQ(Compile(nullptr), nullptr);
    EXPECT_TRUE(boxes->Boxes.empty());
}

// Each case pairs a description with the techniques and passes expected to survive. An element or
// pass with no name, or with an empty name, is skipped. Element and attribute names match ignoring
// case ("TECHNIQUE NAME"). A repeated name attribute yields its last value ("first" then "D" gives
// D). Other elements are ignored. Empty text gives an effect with no techniques.
TEST_F(NEffectCompile, DescriptionSkipsUnnamedTechniquesAndPasses)
{
    struct Case
    {
        const char* description;
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    };
    const Case cases[] = {
        {"<technique><pass name=\"P0\"/></technique><technique name=\"B\"><pass name=\"P0\"/></technique>",
         {{"B", {"P0"}}}},
        {"<technique name=\"\"><pass name=\"P0\"/></technique><TECHNIQUE NAME=\"C\"><pass/><pass name=\"P1\"/>"
         "</TECHNIQUE>",
         {{"C", {"P1"}}}},
        {"<technique name=\"first\" name=\"D\"><other name=\"P9\"/><pass name=\"P0\"/></technique>", {{"D", {"P0"}}}},
        {"<notatechnique name=\"E\"/>", {}},
        {"", {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const std::string base = "Skip" + std::to_string(index++);
        Write(base + "_GLSL.xml", c.description);
        // Files are written only for the passes expected to survive. A pass kept by mistake would
        // lack its sources and raise a missing-file box, which the empty-box check below catches.
        for (const auto& technique : c.expected)
            for (const std::string& pass : technique.second)
                WritePass(base, technique.first, pass, VertexSource, ColourSource, AttributeSection);
        NGLObjectShader* effect = Compile((base + ".fxo").c_str());
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(effect->techniques.count, c.expected.size());
        for (uint32_t t = 0; t < effect->techniques.count; ++t) {
            EXPECT_EQ(effect->techniques[t]->name.c_str(), c.expected[t].first);
            ASSERT_EQ(effect->techniques[t]->passes.count, c.expected[t].second.size());
            for (uint32_t p = 0; p < effect->techniques[t]->passes.count; ++p)
                EXPECT_EQ(effect->techniques[t]->passes[p]->name.c_str(), c.expected[t].second[p]);
        }
        // Each case compiles under its own base, "Skip0" to "Skip4", so files from earlier cases
        // cannot satisfy a later one.
        EXPECT_TRUE(boxes->Boxes.empty());
    }
    // An effect without techniques reflects into nothing.
    NShader* reflected = Reflect(Compile("Skip3.fxo"));
    EXPECT_EQ(reflected->techniques.count, 0u);
    // Even with no techniques, one wrapper exists: the one kept for the null pass.
    EXPECT_EQ(reflected->wrappers.count, 1u); // only the wrapper of the null pass
}

// Names with path separators, "..", control characters or 250 characters are dropped. Each is
// tried as a technique name and as a pass name under "Good", and only Good/P0, whose files exist,
// survives. No box appears, so no pass was built for the dropped names.
TEST_F(NEffectCompile, HostileTechniqueAndPassNamesAreRefused)
{
    const std::string tooLong(250, 'a');
    const char* const hostile[] = {"../up", "a/b", "a\\b", "..", "tab\there", "del\x7f", nullptr};
    // end - 1 leaves out the nullptr that ends the array.
    std::vector<std::string> names(std::begin(hostile), std::end(hostile) - 1);
    names.push_back(tooLong);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The same base "Bad" is rewritten for every name, so each case overwrites the description
        // of the one before.
        Write("Bad_GLSL.xml", Description({{name, {"P0"}}, {"Good", {name, "P0"}}}));
        WritePass("Bad", "Good", "P0", VertexSource, ColourSource, AttributeSection);
        NGLObjectShader* effect = Compile("Bad.fxo");
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(effect->techniques.count, 1u);
        EXPECT_STREQ(effect->techniques[0]->name.c_str(), "Good");
        ASSERT_EQ(effect->techniques[0]->passes.count, 1u);
        EXPECT_STREQ(effect->techniques[0]->passes[0]->name.c_str(), "P0");
        EXPECT_TRUE(boxes->Boxes.empty());
    }
}

// Border's state gives [image] a BorderColor that is not 0xAARRGGBB and gives [other] a
// well-formed one. Damaged's description leaves its pass element unclosed. Neither problem raises
// a box; both appear in the log.
TEST_F(NEffectCompile, DamagedContentIsLoggedOnceWhenTheEffectIsBuilt)
{
    WriteSimple("Border", ColourSource, "[image]\nBorderColor = 0xFF\n[other]\nBorderColor = 0x00112233\n");
    Write("Damaged_GLSL.xml", "<technique name=\"Main\"><pass name=\"P0\"></technique>");
    ASSERT_NE(Compile("Border.fxo"), nullptr);
    NGLObjectShader* damaged = Compile("Damaged.fxo");
    ASSERT_NE(damaged, nullptr);
    // Description text that cannot be read still yields an effect, but one with no techniques.
    EXPECT_EQ(damaged->techniques.count, 0u);
    EXPECT_TRUE(boxes->Boxes.empty());
    const std::string log = LogText();
    EXPECT_NE(log.find("Border_Main_P0_State.ini: BorderColor \"0xFF\" is not 0xAARRGGBB and is ignored"),
              std::string::npos)
        << log;
    // The well-formed colour is accepted silently, so its value never reaches the log.
    EXPECT_EQ(log.find("0x00112233"), std::string::npos);
    EXPECT_NE(log.find("Damaged_GLSL.xml could not be read: "), std::string::npos) << log;
}

// One case per failing step: a vertex syntax error, an undefined fragment identifier, and a vertex
// stage without main, which compiles but fails to link. Each gives one error box whose text starts
// with a fixed header, after which the driver's log follows. The effect and pass are kept, but the
// pass is marked unusable.
TEST_F(NEffectCompile, EachFailingStageGivesOneBoxAndTheEffectIsKept)
{
    const char* const noMain = "attribute vec3 inPos;\nvoid helper() { gl_Position = vec4(inPos, 1.0); }\n";
    struct Case
    {
        const char* vertex;
        const char* fragment;
        const char* title;
        const char* head;
        const char* file;
    };
    const Case cases[] = {
        {"void main() { gl_Position = vec4(1.0) + ; }", ColourSource, "GLSL Shader Compile Error",
         "Error in vertex shader compilation.", "Source file: Broken_Main_P0_VS.glsl"},
        {VertexSource, "void main() { gl_FragColor = nothing; }", "GLSL Shader Compile Error",
         "Error in pixel shader compilation.", "Source file: Broken_Main_P0_PS.glsl"},
        {noMain, ColourSource, "GLSL Program Link Error", "Error in shader linking.",
         "Source files: Broken_Main_P0_VS.glsl / Broken_Main_P0_PS.glsl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        // Boxes are cleared per case, so the size check counts only this compile's boxes.
        boxes->Boxes.clear();
        WriteSimple("Broken", c.fragment, "", c.vertex);
        NGLObjectShader* effect = Compile("Broken.fxo");
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(boxes->Boxes.size(), 1u);
        const RecordingMessageBoxSink::Box& box = boxes->Boxes[0];
        EXPECT_EQ(box.Title, c.title);
        EXPECT_EQ(box.Style, MessageBox_Error);
        // rfind(x, 0) can only match at position 0, so a result of 0 is a starts-with test. The
        // header is the head, a blank line, the file line, the technique and pass lines, then a
        // blank line.
        EXPECT_EQ(box.Text.rfind(std::string(c.head) + "\n\n" + c.file + "\nTechnique: Main\nPass: P0\n\n", 0), 0u)
            << box.Text;
        // "Pass: P0\n\n" is 10 characters long, so a size beyond its position plus 10 means at
        // least one character of driver log follows.
        EXPECT_GT(box.Text.size(), box.Text.find("Pass: P0\n\n") + 10) << "the driver's log follows";
        ASSERT_EQ(effect->techniques.count, 1u);
        EXPECT_FALSE(PassOf(effect, 0, 0)->usable);
    }
}

// Each case deletes one of the Gap pass files after writing all of them. A missing vertex or pixel
// source leaves the pass unusable. A missing state file still leaves it usable. All three raise a
// compile-error box naming the file, technique and pass, and no GL error.
TEST_F(NEffectCompile, MissingPassFilesGiveABoxAndNoGLSource)
{
    struct Case
    {
        const char* removed;
        const char* named;
        bool usable;
    };
    const Case cases[] = {
        {"Gap_Main_P0_PS.glsl", "Missing pixel shader source.\n\nSource file: Gap_Main_P0_PS.glsl", false},
        {"Gap_Main_P0_VS.glsl", "Missing vertex shader source.\n\nSource file: Gap_Main_P0_VS.glsl", false},
        {"Gap_Main_P0_State.ini", "Missing pass state file.\n\nSource file: Gap_Main_P0_State.ini", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        boxes->Boxes.clear();
        WriteSimple("Gap");
        // The cstdio remove returns 0 once the file is gone. Pass files live under "content/" in
        // the test folder.
        ASSERT_EQ(std::remove(folder->Path(std::string("content/") + c.removed).c_str()), 0);
        NGLObjectShader* effect = Compile("Gap.fxo");
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(boxes->Boxes.size(), 1u);
        EXPECT_EQ(boxes->Boxes[0].Title, "GLSL Shader Compile Error");
        EXPECT_EQ(boxes->Boxes[0].Text.rfind(c.named, 0), 0u) << boxes->Boxes[0].Text;
        EXPECT_NE(boxes->Boxes[0].Text.find("Technique: Main\nPass: P0"), std::string::npos);
        EXPECT_EQ(PassOf(effect, 0, 0)->usable, c.usable);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Reflecting must also cope with the pass that has no program.
        Reflect(effect); // a pass without a program reflects into empty sets
    }
}

// Technique order follows the description, so "Main" is index 1. The lookup ignores case but needs
// the whole name: "Mai" does not match as a prefix. A null shader gives null.
TEST_F(NEffectCompile, TechniqueLookupIgnoresCase)
{
    Write("Two_GLSL.xml", Description({{"Other", {"P0"}}, {"Main", {"P0"}}}));
    WritePass("Two", "Other", "P0", VertexSource, ColourSource, AttributeSection);
    WritePass("Two", "Main", "P0", VertexSource, ColourSource, AttributeSection);
    NGLObjectShader* effect = Compile("Two.fxo");
    NShader* reflected = Reflect(effect);
    EXPECT_EQ(renderer->getShaderTechniqueHandle(reflected, "main"), effect->techniques[1]);
    EXPECT_EQ(renderer->getShaderTechniqueHandle(reflected, "MAIN"), effect->techniques[1]);
    EXPECT_EQ(renderer->getShaderTechniqueHandle(reflected, "Mai"), nullptr);
    EXPECT_EQ(renderer->getShaderTechniqueHandle(nullptr, "Main"), nullptr);
}

// In each pass, the two samplers get units 0 and 1 in the order of their hashed names. The pass
// with the smaller id gets unit 0, and P1 starts again from 0. Each [Uniforms] line reads name =
// type,count,scope. The float with a bare type has no sampler and is placed in scope 0.
TEST_F(NEffectCompile, TextureUnitsFollowHashedNameOrderAndRestartPerPass)
{
    const char* const fragment = R"(
uniform sampler2D zeta;
uniform sampler2D alpha;
uniform float unused_by_states;
varying vec2 uv;
varying vec4 colour;
void main() { gl_FragColor = texture2D(zeta, uv) + texture2D(alpha, uv) + vec4(unused_by_states); }
)";
    const std::string state = std::string(AttributeSection) +
                              "[Uniforms]\nzeta = texture,1,material\nalpha = texture,1,matinst\n"
                              "missing = texture,1,material\nunused_by_states = float\n";
    Write("Units_GLSL.xml", Description({{"Main", {"P0", "P1"}}}));
    WritePass("Units", "Main", "P0", VertexSource, fragment, state);
    WritePass("Units", "Main", "P1", VertexSource, fragment, state);
    NGLObjectShader* effect = Compile("Units.fxo");
    ASSERT_TRUE(boxes->Boxes.empty()) << boxes->Boxes[0].Text;
    NShader* reflected = Reflect(effect);

    // If zeta's hash id is below alpha's, zeta expects unit 0 and alpha unit 1; otherwise the
    // units swap.
    const bool zetaFirst = NHashedString("zeta", true).GetId() < NHashedString("alpha", true).GetId();
    for (uint32_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        NGLObjectTechniquePass* pass = PassOf(effect, 0, p);
        NGLObjectShaderParamHandle* zeta = Uniform(pass, "zeta");
        NGLObjectShaderParamHandle* alpha = Uniform(pass, "alpha");
        ASSERT_NE(zeta, nullptr);
        ASSERT_NE(alpha, nullptr);
        ASSERT_NE(zeta->sampler, nullptr);
        ASSERT_NE(alpha->sampler, nullptr);
        EXPECT_EQ(zeta->sampler->textureUnit, zetaFirst ? 0 : 1);
        EXPECT_EQ(alpha->sampler->textureUnit, zetaFirst ? 1 : 0);
        EXPECT_EQ(Uniform(pass, "unused_by_states")->sampler, nullptr);

        // Scopes from the third field, "missing" skipped, a bare type counted
        // as one element of scope 0.
        NShaderParamSetWrapper* wrapper = reflected->wrappers[pass];
        ASSERT_NE(wrapper, nullptr);
        // Material holds zeta and unused_by_states. MaterialInstance holds only alpha. "missing"
        // has no uniform in the program, so it is not mapped.
        ASSERT_EQ(wrapper->sets[ParamScope_Material]->mappings.count, 2u);
        ASSERT_EQ(wrapper->sets[ParamScope_MaterialInstance]->mappings.count, 1u);
        EXPECT_EQ(wrapper->sets[ParamScope_MaterialInstance]->mappings[0]->GetHandle(), alpha);
        EXPECT_EQ(wrapper->sets[ParamScope_MaterialInstance]->mappings[0]->GetType(), ShaderParamType_Texture);
        // The order of the two material mappings is not fixed here, so the float mapping is found
        // by its handle.
        for (uint32_t i = 0; i < 2; ++i) {
            const NShaderParamMapping* mapping = wrapper->sets[ParamScope_Material]->mappings[i];
            if (mapping->GetHandle() == Uniform(pass, "unused_by_states")) {
                EXPECT_EQ(mapping->GetType(), ShaderParamType_Float);
                EXPECT_EQ(mapping->GetCount(), 1);
            }
        }
    }
}

// Compiles "Values" from UniformFragment once per test, makes its only pass's program current, and
// reflects it. Each test then sets uniforms through the renderer and reads them back from GL.
class NEffectUniforms : public NEffectCompile
{
protected:
    void SetUp() override
    {
        NEffectCompile::SetUp();
        WriteSimple("Values", UniformFragment);
        effect = Compile("Values.fxo");
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(boxes->Boxes.empty()) << boxes->Boxes[0].Text;
        pass = PassOf(effect, 0, 0);
        glUseProgram(pass->glName);
        renderer->setShader(nullptr);
        Reflect(effect);
    }

    // Sixteen floats cover the largest uniform, mat4. The buffer is pre-filled with -99 so that
    // unwritten slots stand out, then trimmed to the count the caller compares.
    std::vector<float> Read(const char* name, size_t count)
    {
        std::vector<float> values(16, -99.0f);
        glGetUniformfv(pass->glName, glGetUniformLocation(pass->glName, name), values.data());
        values.resize(count);
        return values;
    }

    NGLObjectShader* effect = nullptr;
    NGLObjectTechniquePass* pass = nullptr;
};

// Setting (1, 2, 3, 4) on a vec2 uploads 1, 2, and on a vec3 uploads 1, 2, 3, with no GL error for
// the size mismatch.
TEST_F(NEffectUniforms, VectorsUploadOnlyTheComponentsTheUniformHas)
{
    const NVec4 value(1, 2, 3, 4);
    renderer->setShaderVector(Uniform(pass, "v2"), value);
    renderer->setShaderVector(Uniform(pass, "v3"), value);
    renderer->setShaderVector(Uniform(pass, "v4"), value);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(Read("v2", 2), (std::vector<float>{1, 2}));
    EXPECT_EQ(Read("v3", 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Read("v4", 4), (std::vector<float>{1, 2, 3, 4}));
}

// An NMat4 built from 1 to 16 reads back from m4 in the same order. The mat3 takes the first three
// values of each of the first three groups of four: 1,2,3 / 5,6,7 / 9,10,11. The mat2 takes 1,2 /
// 5,6.
TEST_F(NEffectUniforms, MatricesGoRowMajorUntransposedAndSmallOnesTakeTheUpperLeftBlock)
{
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i + 1);
    const NMat4 m(values);
    renderer->setShaderMatrix(Uniform(pass, "m4"), m);
    renderer->setShaderMatrix(Uniform(pass, "m3"), m);
    renderer->setShaderMatrix(Uniform(pass, "m2"), m);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(Read("m4", 16), std::vector<float>(values, values + 16));
    EXPECT_EQ(Read("m3", 9), (std::vector<float>{1, 2, 3, 5, 6, 7, 9, 10, 11}));
    EXPECT_EQ(Read("m2", 4), (std::vector<float>{1, 2, 5, 6}));

    NMat4 two[2] = {m, NMat4()};
    // With a count of 1, only the first matrix of the array is uploaded, so m4 still reads 1 to
    // 16.
    renderer->setShaderMatrixArray(Uniform(pass, "m4"), two, 1);
    EXPECT_EQ(Read("m4", 16), std::vector<float>(values, values + 16));
}

TEST_F(NEffectUniforms, ArraysAreFoundUnderTheirBareName)
{
    // The uniform "arr" is reachable both as "arr" and as "arr[0]" through the same handle, whose
    // size is its element count of 4.
    NGLObjectShaderParamHandle* bare = Uniform(pass, "arr");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare, Uniform(pass, "arr[0]"));
    EXPECT_EQ(bare->size, 4);
    float values[4] = {0.5f, 1.5f, 2.5f, 3.5f};
    renderer->setShaderFloatArray(bare, values, 4);
    for (int i = 0; i < 4; ++i) {
        const std::string element = "arr[" + std::to_string(i) + "]";
        EXPECT_EQ(Read(element.c_str(), 1)[0], values[i]) << element;
    }
    renderer->setShaderFloat(Uniform(pass, "scalar"), 7.0f);
    EXPECT_EQ(Read("scalar", 1)[0], 7.0f);
    // Freeing the effect releases the shared handle once.
    const uint32_t before = NGLObjMgr::GetInstance()->objects.count;
    // The effect is taken out of compiled, and the shader's pointer to it is cleared before
    // FreeShader, so that neither the teardown nor the shader reaches the freed effect. After
    // freeing, the manager holds no objects at all.
    void* freed = compiled.back();
    compiled.pop_back();
    shader->effect = nullptr;
    renderer->FreeShader(freed);
    EXPECT_LT(NGLObjMgr::GetInstance()->objects.count, before);
    EXPECT_EQ(NGLObjMgr::GetInstance()->objects.count, 0u);
}

// Bools read back through glGetUniformiv as 1 and 0. counts[1] is not read, and vecs is checked
// element by element.
TEST_F(NEffectUniforms, IntsBoolsAndVectorArraysReadBack)
{
    renderer->setShaderInt(Uniform(pass, "count"), -7);
    int counts[3] = {4, 5, 6};
    renderer->setShaderIntArray(Uniform(pass, "counts"), counts, 3);
    renderer->setShaderBool(Uniform(pass, "flag"), true);
    bool flags[3] = {true, false, true};
    renderer->setShaderBoolArray(Uniform(pass, "flags"), flags, 3);
    NVec4 vecs[2] = {NVec4(1, 2, 3, 4), NVec4(5, 6, 7, 8)};
    renderer->setShaderVectorArray(Uniform(pass, "vecs"), vecs, 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    auto readInt = [this](const char* name) {
        GLint value = -99;
        glGetUniformiv(pass->glName, glGetUniformLocation(pass->glName, name), &value);
        return value;
    };
    EXPECT_EQ(readInt("count"), -7);
    EXPECT_EQ(readInt("counts[0]"), 4);
    EXPECT_EQ(readInt("counts[2]"), 6);
    EXPECT_EQ(readInt("flag"), 1);
    EXPECT_EQ(readInt("flags[0]"), 1);
    EXPECT_EQ(readInt("flags[1]"), 0);
    EXPECT_EQ(readInt("flags[2]"), 1);
    EXPECT_EQ(Read("vecs[1]", 4), (std::vector<float>{5, 6, 7, 8}));
    EXPECT_EQ(Read("vecs[0]", 4), (std::vector<float>{1, 2, 3, 4}));
}

// A name that is not a uniform gives a null handle. Every setter, including the texture one, must
// accept it without raising a GL error.
TEST_F(NEffectUniforms, EverySetterIgnoresANullHandle)
{
    const void* unknown = renderer->getShaderParamHandle(pass, "notAUniform");
    ASSERT_EQ(unknown, nullptr);
    int ints[2] = {1, 2};
    float floats[2] = {1, 2};
    bool bools[2] = {true, false};
    NVec4 vectors[1];
    NMat4 matrices[1];
    renderer->setShaderInt(unknown, 1);
    renderer->setShaderIntArray(unknown, ints, 2);
    renderer->setShaderFloat(unknown, 1);
    renderer->setShaderFloatArray(unknown, floats, 2);
    renderer->setShaderVector(unknown, vectors[0]);
    renderer->setShaderVectorArray(unknown, vectors, 1);
    renderer->setShaderMatrix(unknown, matrices[0]);
    renderer->setShaderMatrixArray(unknown, matrices, 1);
    renderer->setShaderBool(unknown, true);
    renderer->setShaderBoolArray(unknown, bools, 2);
    renderer->setShaderTexture(unknown, NHashedString("anything"));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Setting a texture on a sampler uniform writes the sampler's unit into the uniform, makes that
// unit the active one, and binds the cached texture there. This holds for both samplers.
TEST_F(NEffectCompile, ASamplerUniformReadsTheTextureBoundToItsUnit)
{
    const char* const fragment = R"(
uniform sampler2D first;
uniform sampler2D second;
varying vec2 uv;
varying vec4 colour;
void main() { gl_FragColor = texture2D(first, uv) + texture2D(second, uv); }
)";
    WriteSimple("Tex", fragment, "[Uniforms]\nfirst = texture,1,material\nsecond = texture,1,material\n");
    NGLObjectShader* effect = Compile("Tex.fxo");
    ASSERT_TRUE(boxes->Boxes.empty()) << boxes->Boxes[0].Text;
    Reflect(effect);
    NGLObjectTechniquePass* pass = PassOf(effect, 0, 0);
    glUseProgram(pass->glName);
    renderer->currentPass = pass;
    NTexture* texture = NTexMgr::GetInstance()->makeTexture(4, 4, NTextureFormat_RGBA, NHashedString("TestTex"),
                                                            false, false, false);
    ASSERT_NE(texture->handle, nullptr);
    // The texture's handle is an NGLObject whose glName is the GL texture name expected to be
    // bound.
    const GLuint name = static_cast<NGLObject*>(texture->handle)->glName;
    for (const char* uniform : {"first", "second"}) {
        SCOPED_TRACE(uniform);
        NGLObjectShaderParamHandle* handle = Uniform(pass, uniform);
        renderer->setShaderTexture(handle, NHashedString("TestTex"));
        GLint unit = -1;
        glGetUniformiv(pass->glName, GLint(handle->glName), &unit);
        EXPECT_EQ(unit, handle->sampler->textureUnit);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GLint(GL_TEXTURE0 + unit));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), name);
    }
    // A name the cache does not hold binds nothing.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    renderer->setShaderTexture(Uniform(pass, "first"), NHashedString("NotCached"));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

// Each case pairs the sampler's mip filter with whether the target has levels. Only "Linear" on a
// mipmapped target rebuilds the levels, clears the stale flag and sets GL_LINEAR_MIPMAP_LINEAR.
// Otherwise the flag stays set and the min filter is GL_LINEAR.
TEST_F(NEffectCompile, ARenderTargetsStaleMipmapsAreRebuiltWhenASamplerThatReadsThemBindsIt)
{
    // A sampler with the mip filter "None" reads the first level alone: the
    // levels are neither rebuilt nor filtered for it.
    struct Case
    {
        const char* effect;
        const char* mipFilter;
        bool mipmapped;
        bool staleAfter;
        GLint minFilter;
    };
    const Case cases[] = {
        {"Levels", "Linear", true, false, GL_LINEAR_MIPMAP_LINEAR},
        {"Levels", "Linear", false, true, GL_LINEAR},
        {"FirstLevel", "None", true, true, GL_LINEAR},
        {"FirstLevel", "None", false, true, GL_LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mipFilter) + (c.mipmapped ? " on levels" : " on one level"));
        NGLObjectTechniquePass* const pass = UseImagePass(
            c.effect,
            std::string("[Uniforms]\nimage = texture,1,material\n[image]\nMinFilter = Linear\nMipFilter = ") +
                c.mipFilter + "\n");
        ASSERT_NE(pass, nullptr);

        // A 32 x 32 target has levels 32, 16, 8, 4, 2 and 1, so level 5 is the single texel.
        NRenderTarget target(gNullStr, 32, 32, NTextureFormat_RGBA, c.mipmapped, false);
        NTexMgr::GetInstance()->registerRenderTargetTexture(target.colourTexture, NHashedString("Drawn"), &target);
        // The target is drawn red and its levels are generated by hand, so the smallest level
        // holds red until a rebuild replaces it.
        if (c.mipmapped) {
            // Levels of an older picture, which only a rebuild replaces.
            target.setAsActiveTarget(0);
            renderer->clear(NColor8(255, 0, 0, 255), 1.0f);
            renderer->restoreBackBuffer();
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<NGLObject*>(NTexMgr::GetInstance()->get(NHashedString("Drawn"))->handle)->glName);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        // Clearing to green afterwards is what marks the levels stale.
        target.setAsActiveTarget(0);
        renderer->clear(NColor8(0, 255, 0, 255), 1.0f);
        renderer->restoreBackBuffer();
        ASSERT_TRUE(target.mipmapsStale);
        renderer->setShaderTexture(Uniform(pass, "image"), NHashedString("Drawn"));
        EXPECT_EQ(target.mipmapsStale, c.staleAfter);
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, c.minFilter);
        if (c.mipmapped) {
            uint8_t texel[4] = {};
            // After a rebuild the 1 x 1 level is green (texel[1] is 255). Left stale, it is still
            // red (texel[0] is 255).
            NGLReadBack::ReadTextureLevel(5, GL_RGBA, GL_UNSIGNED_BYTE, texel); // the 1 x 1 level
            if (c.staleAfter)
                EXPECT_EQ(texel[0], 255) << "the levels were left as they were";
            else
                EXPECT_EQ(texel[1], 255) << "the smallest level was generated from what was drawn";
        }
        // Each case unregisters the texture, frees the target and clears the current pass, so the
        // next case starts without them.
        NTexMgr::GetInstance()->unloadTexture(NHashedString("Drawn"));
        target.free(false);
        renderer->currentPass = nullptr;
    }
}
}

// A target gets its 24-bit depth buffer only when a pass with ZEnable True is applied while the
// target is bound. The buffer starts from the target's last clear depth, 0.25 or 1.0 here. A
// target bound while the test is already on gets one at once.
TEST_F(NEffectCompile, ATargetGetsItsDepthBufferOnceDrawnWithTheDepthTestOnStartingFromItsLastClear)
{
    struct Case
    {
        bool clearedBefore;
        float depth;
    };
    for (const Case& c : {Case{true, 0.25f}, Case{true, 1.0f}, Case{false, 0.0f}}) {
        SCOPED_TRACE(c.clearedBefore ? "cleared to " + std::to_string(c.depth) : std::string("never cleared"));
        // UpdateRenderStates applies the pass's states. With ZEnable False the bound target is
        // left without depth.
        ASSERT_NE(UseImagePass("Flat", "[RenderStates]\nZEnable = False\n"), nullptr);
        renderer->UpdateRenderStates();
        NRenderTarget target(gNullStr, 8, 8, NTextureFormat_RGBA, false, false);
        target.setAsActiveTarget(0);
        if (c.clearedBefore)
            renderer->clear(NColor8(1, 2, 3, 4), c.depth);
        EXPECT_EQ(target.depthStencil, nullptr) << "drawn flat, the target needs no depth";

        ASSERT_NE(UseImagePass("Tested", "[RenderStates]\nZEnable = True\n"), nullptr);
        renderer->UpdateRenderStates();
        ASSERT_NE(target.depthStencil, nullptr) << "made when the depth test is turned on over the target";
        GLint depthBits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        EXPECT_EQ(depthBits, 24) << "attached to the target's framebuffer";
        if (c.clearedBefore) {
            float depth = -1.0f;
            // Pixel (3, 3) lies inside the 8 x 8 target and should hold the depth the earlier
            // clear asked for.
            NGLReadBack::ReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
            EXPECT_FLOAT_EQ(depth, c.depth);
        }

        // With the test already on, a target gets one as soon as it is bound.
        NRenderTarget next(gNullStr, 8, 8, NTextureFormat_RGBA, false, false);
        next.setAsActiveTarget(0);
        EXPECT_NE(next.depthStencil, nullptr);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        renderer->restoreBackBuffer();
        next.free(false);
        // Both targets are freed and the back buffer is restored before the next case builds new
        // ones.
        target.free(false);
        renderer->currentPass = nullptr;
    }
}

// A target that was never drawn or cleared gets its 4 x 4 storage only when a sampler first binds
// it, and that storage reads as all zero.
TEST_F(NEffectCompile, ARenderTargetFirstReadByASamplerGetsItsStorageThenAndReadsCleared)
{
    NGLObjectTechniquePass* const pass =
        UseImagePass("Sampled", "[Uniforms]\nimage = texture,1,material\n[image]\nMinFilter = Linear\n");
    ASSERT_NE(pass, nullptr);

    NRenderTarget target(gNullStr, 4, 4, NTextureFormat_RGBA, false, false);
    NTexMgr::GetInstance()->registerRenderTargetTexture(target.colourTexture, NHashedString("Unseen"), &target);
    renderer->setShaderTexture(Uniform(pass, "image"), NHashedString("Unseen"));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), static_cast<NGLObject*>(target.colourTexture)->glName);
    GLint levelWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &levelWidth);
    EXPECT_EQ(levelWidth, 4) << "the storage exists once a sampler reads the target";
    uint8_t texels[4 * 4 * 4];
    // Pre-filling with 7 shows that the zeros really came from the readback.
    memset(texels, 7, sizeof texels);
    NGLReadBack::ReadTextureLevel(0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    for (const uint8_t channel : texels)
        EXPECT_EQ(channel, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    NTexMgr::GetInstance()->unloadTexture(NHashedString("Unseen"));
    target.free(false);
    renderer->currentPass = nullptr;
}
