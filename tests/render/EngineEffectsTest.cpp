// The effect checker: every effect of the engine's content folder compiles
// and links through the engine's own effect compiler without an error box,
// every uniform a pass state file lists is active in the linked program with
// a GL type that fits its keyword, every attribute semantic is recognised and
// its attribute active, and every technique a material asks for exists. A
// uniform the program does not use would otherwise be skipped in silence and
// keep whatever value it had.
//
// Authors check another folder with scripts/check_effects.sh FOLDER, which
// runs these tests with GRISUM_EFFECT_DIR pointing at it.

#include "GLTestEnvironment.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "render/NGLObjectShader.h"
#include "render/NGLObjectTechnique.h"
#include "render/NGLObjectTechniquePass.h"
#include "render/NGLReadBack.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"
#include "support/RecordingMessageBoxSink.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string EffectFolder()
{
    const char* const chosen = getenv("GRISUM_EFFECT_DIR");
    // An unset or empty variable both fall back to the built content folder.
    return chosen && chosen[0] ? chosen : GRISUM_CONTENT_DIR;
}

// Effect names ("X.fxo") of every description file in the folder, sorted.
std::vector<std::string> EffectNames(const std::string& folder)
{
    // For example "water_GLSL.xml" becomes "water.fxo". A file named exactly "_GLSL.xml" fails the
    // size test and is skipped.
    static const std::string suffix = "_GLSL.xml";
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload a missing folder gives an empty list instead of throwing, and
    // the test then fails on that empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(file.substr(0, file.size() - suffix.size()) + ".fxo");
    }
    // Sorting gives the same order whatever order the directory lists its files in.
    std::sort(names.begin(), names.end());
    return names;
}

// Whether a reflected GL type is one the keyword's setter uploads sensibly.
bool TypeFits(const std::string& keyword, GLenum type)
{
    // Only the text before the first comma is the keyword: "vector,material" gives "vector". A
    // value without a comma is used whole.
    const std::string word = keyword.substr(0, keyword.find(','));
    if (strcasecmp(word.c_str(), "texture") == 0)
        return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE;
    if (strcasecmp(word.c_str(), "matrix") == 0)
        return type == GL_FLOAT_MAT4 || type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT2;
    if (strcasecmp(word.c_str(), "vector") == 0)
        return type == GL_FLOAT_VEC4 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC2;
    if (strcasecmp(word.c_str(), "float") == 0)
        return type == GL_FLOAT;
    if (strcasecmp(word.c_str(), "bool") == 0)
        return type == GL_BOOL || type == GL_INT;
    if (strcasecmp(word.c_str(), "int") == 0)
        return type == GL_INT;
    // An unknown keyword never fits, so it fails the check.
    return false;
}

// The GL type of the program's active uniform of that name; false when the
// linker dropped it or it was never declared.
bool ActiveUniformType(GLuint program, const char* name, GLenum& type)
{
    GLint active = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    // The loop searches the active uniforms one by one. Each call overwrites type, so on a match
    // it holds that uniform's type.
    for (GLint i = 0; i < active; ++i) {
        char found[64] = {};
        GLint size = 0;
        glGetActiveUniform(program, GLuint(i), sizeof found, nullptr, &size, &type, found);
        if (strcmp(found, name) == 0)
            return true;
    }
    return false;
}

const NINIFile::KeyMap* Section(const NGLObjectTechniquePass& pass, const char* name)
{
    const NINIFile::SectionMap::Node* node = pass.stateFile.Sections.find(NHashedString(name, true));
    // Null when the pass's state file has no section of that name.
    return node ? &node->value : nullptr;
}

// Compiles effects from the chosen folder and checks each pass against its state file. Boxes are
// recorded, and the effects compiled here are kept for release.
class EngineEffects : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder((EffectFolder() + "/").c_str());
        boxes = std::make_unique<RecordingMessageBoxSink>();
    }

    void TearDown() override
    {
        // The shader and texture caches are destroyed before the effects compiled here are freed.
        // The renderer itself is torn down last.
        NShaderMgr::DestroyInstance();
        NTexMgr::DestroyInstance();
        // Freeing needs a renderer; when there is none, the list is only cleared.
        if (renderer) {
            for (void*& effect : compiled)
                renderer->FreeShader(effect);
        }
        compiled.clear();
        boxes.reset();
        NStreamMgr::DestroyInstance();
        NLogger::DestroyInstance();
        RendererTest::TearDown();
    }

    NGLObjectShader* Compile(const std::string& name)
    {
        // Starts from null, so nothing is remembered and null is returned when CompileShader
        // produces no effect.
        void* effect = nullptr;
        renderer->CompileShader(name.c_str(), effect);
        if (effect)
            compiled.push_back(effect);
        return static_cast<NGLObjectShader*>(effect);
    }

    // Every check of one pass, reported against its effect, technique and pass.
    void CheckPass(const NGLObjectTechniquePass& pass)
    {
        EXPECT_TRUE(pass.usable);
        // A pass counts as usable only if it has a program. The glName is asserted because every
        // later query needs a program.
        ASSERT_NE(pass.glName, 0u);

        const NINIFile::KeyMap* const uniforms = Section(pass, "Uniforms");
        ASSERT_NE(uniforms, nullptr) << "no \"Uniforms\" section";
        // The keys are uniform names, and the values are keyword strings such as
        // "matrix,renderable".
        NUtilMapConstIter<NString, NHashedString> uniform(*uniforms);
        for (; uniform.onEntry(); uniform.next()) {
            const char* const name = uniform.current->key.getString();
            SCOPED_TRACE(std::string("uniform ") + name);
            GLenum type = 0;
            // A failed assertion returns from CheckPass only, so the other passes and effects are
            // still checked.
            ASSERT_TRUE(ActiveUniformType(pass.glName, name, type)) << "listed but not active after linking";
            EXPECT_TRUE(TypeFits(uniform.current->value.c_str(), type))
                << uniform.current->value.c_str() << " against GL type 0x" << std::hex << type;
            // The value names the informant that answers it.
            const std::string value = uniform.current->value.c_str();
            // The scope is the text after the last comma: "matrix,renderable" gives "renderable".
            // With no comma, rfind gives npos, npos + 1 wraps to 0, and the whole value is taken.
            const std::string scope = value.substr(value.rfind(',') + 1);
            EXPECT_TRUE(scope == "material" || scope == "matinst" || scope == "renderable" || scope == "rendinst" ||
                        scope == "instance")
                << value;
        }

        const NINIFile::KeyMap* const attributes = Section(pass, "Attributes");
        ASSERT_NE(attributes, nullptr) << "no \"Attributes\" section";
        NUtilMapConstIter<NString, NHashedString> attribute(*attributes);
        for (; attribute.onEntry(); attribute.next()) {
            const char* const name = attribute.current->key.getString();
            SCOPED_TRACE(std::string("attribute ") + name);
            // Every semantic must map to a stream usage other than StreamUsage_None.
            EXPECT_NE(NGLObjectTechniquePass::ClassifySemantic(attribute.current->value.c_str()), StreamUsage_None)
                << attribute.current->value.c_str();
            // glGetAttribLocation gives -1 for a name the linked program does not use.
            EXPECT_GE(glGetAttribLocation(pass.glName, name), 0) << "not active after linking";
        }
    }

    std::unique_ptr<RecordingMessageBoxSink> boxes;
    std::vector<void*> compiled;
};

TEST_F(EngineEffects, EveryEffectCompilesAndFeedsEveryListedUniformAndAttribute)
{
    const std::vector<std::string> names = EffectNames(EffectFolder());
    ASSERT_FALSE(names.empty()) << "no effect in " << EffectFolder();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The box count is taken before compiling, so only boxes raised by this effect are
        // reported under its trace.
        const size_t before = boxes->Boxes.size();
        NGLObjectShader* const effect = Compile(name);
        ASSERT_NE(effect, nullptr);
        EXPECT_GT(effect->techniques.count, 0u);
        for (uint32_t t = 0; t < effect->techniques.count; ++t) {
            const NGLObjectTechnique* const technique = effect->techniques[t];
            SCOPED_TRACE(technique->name.c_str());
            EXPECT_GT(technique->passes.count, 0u);
            for (uint32_t p = 0; p < technique->passes.count; ++p) {
                SCOPED_TRACE(technique->passes[p]->name.c_str());
                CheckPass(*technique->passes[p]);
            }
        }
        // Each box raised while this effect was compiled and checked becomes a failure of its own.
        for (size_t i = before; i < boxes->Boxes.size(); ++i)
            ADD_FAILURE() << boxes->Boxes[i].Title << ": " << boxes->Boxes[i].Text;
    }
}

TEST_F(EngineEffects, EveryTechniqueAMaterialAsksForExists)
{
    // With another folder chosen, the fixed list below would not describe it, so the test is
    // skipped.
    if (getenv("GRISUM_EFFECT_DIR") && getenv("GRISUM_EFFECT_DIR")[0])
        GTEST_SKIP() << "the engine's materials ask only the engine's own folder";
    const struct
    {
        const char* effect;
        const char* technique;
    } asked[] = {
        {"__DRUX_Default_HUD.fxo", "HUD"},
        {"__DRUX_Default_Glyph.fxo", "HUD"},
        {"__DRUX_Default_Menu_Underlay.fxo", "HUD"},
        {"__DRUX_FXAA_None.fxo", "PreHUDPassTechnique"},
        {"__DRUX_FXAA_Low.fxo", "PreHUDPassTechnique"},
        {"__DRUX_FXAA_Medium.fxo", "PreHUDPassTechnique"},
        {"__DRUX_FXAA_High.fxo", "PreHUDPassTechnique"},
        {"__DRUX_FXAA_Ultra.fxo", "PreHUDPassTechnique"},
        {"__DRUX_Final_Pass.fxo", "FinalPassTechnique"},
        {"__DRUX_Console_Backdrop.fxo", "Backdrop"},
        {"__DRUX_Depth_Backdrop.fxo", "BackdropTech"},
        {"__DRUX_Default_Calibration.fxo", "CalibrationTech"},
        {"__DRUX_Default_Title.fxo", "TitleTech"},
        {"__DRUX_ZRB.fxo", "ZRBTech"},
        {"__DRUX_ZRB_Mesh.fxo", "ZRBMeshTech"},
    };
    // Each listed effect must compile, and one of its techniques must match the asked name,
    // case-insensitively. Once found stays true, later techniques do not reset it.
    for (const auto& a : asked) {
        SCOPED_TRACE(a.effect);
        NGLObjectShader* const effect = Compile(a.effect);
        ASSERT_NE(effect, nullptr) << "no description file";
        bool found = false;
        for (uint32_t t = 0; t < effect->techniques.count; ++t)
            found = found || strcasecmp(effect->techniques[t]->name.c_str(), a.technique) == 0;
        EXPECT_TRUE(found) << "no technique " << a.technique;
    }
}

// Drawing through a compiled pass with plain GL: client-side attribute
// arrays, uniforms set by name, textures made here.
class EngineEffectsDrawing : public EngineEffects
{
protected:
    void TearDown() override
    {
        // The textures made here are deleted and the program unbound before the base teardown
        // frees the compiled programs.
        if (!textures.empty())
            glDeleteTextures(GLsizei(textures.size()), textures.data());
        glUseProgram(0);
        EngineEffects::TearDown();
    }

    const NGLObjectTechniquePass* FirstPass(const char* effectName)
    {
        NGLObjectShader* const effect = Compile(effectName);
        // Null when the effect fails to compile or has no technique or no pass.
        if (!effect || effect->techniques.count == 0 || effect->techniques[0]->passes.count == 0)
            return nullptr;
        return effect->techniques[0]->passes[0];
    }

    // A texture of width x height RGBA texels, bottom row first, nearest
    // filtering, bound to the unit and named by the sampler uniform.
    void Texture(GLuint program, const char* uniform, int unit, int width, int height, const std::vector<uint8_t>& texels)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        // The texture is recorded so TearDown deletes it.
        textures.push_back(texture);
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // The sampler gets the unit number, not the texture name. glUniform sets the program in
        // use, so callers call glUseProgram first.
        glUniform1i(glGetUniformLocation(program, uniform), unit);
        // Unit 0 is left active again, so the next Texture call starts from a known unit.
        glActiveTexture(GL_TEXTURE0);
    }

    static void Attribute(GLuint program, const char* name, int components, GLenum type, bool normalised,
                          const void* data)
    {
        const GLint location = glGetAttribLocation(program, name);
        // A failed assertion in this void helper returns only from the helper; the test goes on
        // and fails at its pixel checks.
        ASSERT_GE(location, 0) << name;
        glEnableVertexAttribArray(GLuint(location));
        // A stride of 0 means tightly packed. Callers bind array buffer 0 first, so data points
        // into client memory.
        glVertexAttribPointer(GLuint(location), components, type, normalised ? GL_TRUE : GL_FALSE, 0, data);
    }

    // Draws one quad of four vertices (a triangle fan) and disables the
    // attribute arrays again.
    static void DrawQuad()
    {
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        // All arrays from 0 to 15 are disabled, so no array is left pointing at this test's local
        // vertex data.
        for (GLuint i = 0; i < 16; ++i)
            glDisableVertexAttribArray(i);
    }

    // Blue, plain state, the whole window.
    static void Clear()
    {
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glViewport(0, 0, GLTest::WindowWidth, GLTest::WindowHeight);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The pixel x pixels from the left and y from the top of the window.
    static std::vector<int> PixelFromTop(int x, int y)
    {
        uint8_t rgba[4] = {};
        // GL counts rows from the bottom: y 0 from the top is row WindowHeight - 1.
        NGLReadBack::ReadPixels(x, GLTest::WindowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // Alpha is dropped; the checks compare red, green and blue.
        return {rgba[0], rgba[1], rgba[2]};
    }

    std::vector<GLuint> textures;
};

TEST_F(EngineEffectsDrawing, HUDPlacesPixelPositionsFromTheTopLeftAndShiftsByTheOffsets)
{
    // Without offsets the quad covers x 8 to 24 and y 4 to 12. A 16-pixel shift moves (16, 8) to
    // (32, 8) and leaves (10, 8) uncovered. A 12-pixel shift moves it to (16, 20) and leaves (16,
    // 5) uncovered.
    const struct
    {
        float xOffset, yOffset;
        int insideX, insideY;   // a pixel the quad covers
        int outsideX, outsideY; // a pixel it would cover without the offsets
    } cases[] = {
        {0.0f, 0.0f, 16, 8, 40, 30},
        {0.5f, 0.0f, 32, 8, 10, 8},    // half the clip width: 16 pixels right
        {0.0f, 0.5f, 16, 20, 16, 5},   // half the clip height: 12 pixels down
    };
    const NGLObjectTechniquePass* const pass = FirstPass("__DRUX_Default_HUD.fxo");
    ASSERT_NE(pass, nullptr);
    const GLuint program = pass->glName;
    // Pixels x 8 to 24 and y 4 to 12, with y negated as screen-space data is.
    const float positions[] = {8, -12, 0, 24, -12, 0, 24, -4, 0, 8, -4, 0};
    const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Four vertices of opaque red, RGBA bytes normalised to 0..1.
    const uint8_t colours[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.xOffset) + " " + std::to_string(c.yOffset));
        Clear();
        glUseProgram(program);
        // Both textures and modColor are white, which leaves the red vertex colour as the expected
        // pixel.
        Texture(program, "elemTex", 0, 1, 1, {255, 255, 255, 255});
        Texture(program, "modTex", 1, 1, 1, {255, 255, 255, 255});
        glUniform4f(glGetUniformLocation(program, "modColor"), 1, 1, 1, 1);
        // 2 / width is the scale from pixels to clip units, since the window spans 2 clip units.
        glUniform1f(glGetUniformLocation(program, "invHalfScreenWidth"), 2.0f / GLTest::WindowWidth);
        glUniform1f(glGetUniformLocation(program, "invHalfScreenHeight"), 2.0f / GLTest::WindowHeight);
        glUniform1f(glGetUniformLocation(program, "xOffset"), c.xOffset);
        glUniform1f(glGetUniformLocation(program, "yOffset"), c.yOffset);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        Attribute(program, "inPos", 3, GL_FLOAT, false, positions);
        Attribute(program, "inTex0", 2, GL_FLOAT, false, uvs);
        Attribute(program, "inTex1", 2, GL_FLOAT, false, uvs);
        Attribute(program, "inColor", 4, GL_UNSIGNED_BYTE, true, colours);
        DrawQuad();
        EXPECT_EQ(PixelFromTop(c.insideX, c.insideY), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(PixelFromTop(c.outsideX, c.outsideY), (std::vector<int>{0, 0, 255}));
    }
}

TEST_F(EngineEffectsDrawing, FinalPassTurnsByTheRotationAndScalesByTheBrightnessFactor)
{
    const NGLObjectTechniquePass* const pass = FirstPass("__DRUX_Final_Pass.fxo");
    ASSERT_NE(pass, nullptr);
    const GLuint program = pass->glName;
    // A full-screen quad in clip space, with uvs running 0 to 1 from the bottom left.
    const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Quadrants of the frame, bottom row first: red, green / blue, grey 64.
    const std::vector<uint8_t> frame = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 64, 64, 64, 255};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // halfTurn negates x and y. The window's top left then shows the frame's bottom-right green,
    // and its bottom left the top-right grey.
    const float halfTurn[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float quarterRight[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const struct
    {
        const char* name;
        const float* matrix;
        float brightness;
        std::vector<int> topLeft, bottomLeft;
    } cases[] = {
        {"unturned", identity, 1.0f, {0, 0, 255}, {255, 0, 0}},
        {"half turn", halfTurn, 1.0f, {0, 255, 0}, {64, 64, 64}},
        // (x, y) becomes (y, -x): the frame's left column comes out on top.
        {"quarter turn", quarterRight, 1.0f, {255, 0, 0}, {0, 255, 0}},
        // The frame times the factor, white at most.
        {"twice as bright", halfTurn, 2.0f, {0, 255, 0}, {128, 128, 128}},
        {"half as bright", halfTurn, 0.5f, {0, 128, 0}, {32, 32, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        glUseProgram(program);
        Texture(program, "FinalPassBackbuffer", 0, 2, 2, frame);
        glUniformMatrix4fv(glGetUniformLocation(program, "tateMat"), 1, GL_FALSE, c.matrix);
        glUniform1f(glGetUniformLocation(program, "Brightness"), c.brightness);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        Attribute(program, "inPos", 3, GL_FLOAT, false, positions);
        Attribute(program, "inTex0", 2, GL_FLOAT, false, uvs);
        DrawQuad();
        // Pixels 4 in from the left edge and from the top and bottom edges, well inside the left
        // quadrants.
        const std::vector<int> top = PixelFromTop(4, 4), bottom = PixelFromTop(4, GLTest::WindowHeight - 5);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(top[size_t(i)], c.topLeft[size_t(i)], 2) << "top left, channel " << i;
            EXPECT_NEAR(bottom[size_t(i)], c.bottomLeft[size_t(i)], 2) << "bottom left, channel " << i;
        }
    }
}

TEST_F(EngineEffects, DepthBackdropPassesWhereTheDepthIsEqual)
{
    if (getenv("GRISUM_EFFECT_DIR") && getenv("GRISUM_EFFECT_DIR")[0])
        GTEST_SKIP() << "a check of the engine's own depth backdrop";
    NGLObjectShader* const effect = Compile("__DRUX_Depth_Backdrop.fxo");
    ASSERT_NE(effect, nullptr);
    ASSERT_GT(effect->techniques.count, 0u);
    ASSERT_GT(effect->techniques[0]->passes.count, 0u);
    const NGLObjectTechniquePass& pass = *effect->techniques[0]->passes[0];
    // The first pass's render state must have a ZFunc of LessEqual, compared case-insensitively,
    // so fragments at equal depth pass.
    const auto* const zfunc = pass.renderStateMap.find(NHashedString("ZFunc", true));
    ASSERT_NE(zfunc, nullptr);
    EXPECT_EQ(strcasecmp(zfunc->value.getString(), "LessEqual"), 0);
}
} // namespace
