/*
 * Checks how state text in a pass's INI sections becomes OpenGL state: blending, alpha test,
 * culling, depth and fill mode, the keyword tables behind them, and per-sampler filter, wrap and
 * border settings. The NRenderStates fixture parses the text into a technique pass, builds its
 * state maps, makes it the renderer's current pass and applies it. Each case first sets GL to a
 * known value, so an untouched state can be told from a changed one. Results are read back with
 * glGet, and each table case also requires no GL error. A last test loads a whole effect and
 * blends a half-transparent textured quad over a blue background.
 */
#include "EffectTestSupport.h"
#include "TestDrawing.h"

#include "core/NLogger.h"
#include "render/NGLObjectShaderParamHandle.h"
#include "render/NGLReadBack.h"
#include "render/NShader.h"
#include "render/NShaderMgr.h"
#include "render/NShaderParamSetWrapper.h"
#include "render/NTechnique.h"
#include "render/NTexMgr.h"
#include "render/NTexture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
// A pass built from state text alone, made the renderer's current pass.
class NRenderStates : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        folder = std::make_unique<TempUserFolder>("grisum-states"); // the log lands here
    }

    // The texture manager and logger singletons are destroyed before the folder holding the log is
    // removed.
    void TearDown() override
    {
        NTexMgr::DestroyInstance();
        NLogger::DestroyInstance();
        folder.reset();
        RendererTest::TearDown();
    }

    // Builds both the render-state and texture-state maps, then points the renderer at this pass
    // before UpdateRenderStates reads from it. Sampler states are applied separately through
    // UpdateTextureStates.
    void Apply(const std::string& state)
    {
        pass.stateFile.BuildINIFile(state.c_str(), int(state.size()), true, true);
        pass.BuildRenderStateMap();
        pass.BuildTextureStateMap();
        renderer->currentPass = &pass;
        renderer->UpdateRenderStates();
    }

    // Starts at -1 so a query that writes nothing shows in the result.
    static GLint Integer(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    static float Float(GLenum name)
    {
        GLfloat value = -1;
        glGetFloatv(name, &value);
        return value;
    }

    std::unique_ptr<TempUserFolder> folder;
    NGLObjectTechniquePass pass;
};

TEST_F(NRenderStates, RenderStateTable)
{
    // Each case presets GL in before, so check can tell whether the state text wrote anything.
    struct Case
    {
        const char* name;
        const char* state;
        std::function<void()> before;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"SrcAlpha/InvSrcAlpha sets the blend function", "SrcBlend = SrcAlpha\nDestBlend = InvSrcAlpha",
         [] { glBlendFunc(GL_ONE, GL_ONE); },
         [] {
             EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
             EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
         }},
        {"One/Zero leaves the blend function", "SrcBlend = One\nDestBlend = Zero",
         [] { glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR); },
         [] {
             // One with Zero writes no blend function, so the preset pair survives. A lone
             // SrcBlend in the next case writes nothing either.
             EXPECT_EQ(Integer(GL_BLEND_SRC), GL_DST_COLOR);
             EXPECT_EQ(Integer(GL_BLEND_DST), GL_SRC_COLOR);
         }},
        {"only one factor leaves the blend function", "SrcBlend = SrcAlpha",
         [] { glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR); },
         [] { EXPECT_EQ(Integer(GL_BLEND_SRC), GL_DST_COLOR); }},
        {"AlphaRef 128", "AlphaFunc = Less\nAlphaRef = 128", [] { glAlphaFunc(GL_ALWAYS, 0.5f); },
         [] {
             EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_LESS);
             // AlphaRef is a byte value scaled to GL's 0 to 1 range: 128 / 255 ≈ 0.502. The next
             // two cases clamp 300 to 1 and -5 to 0.
             EXPECT_NEAR(Float(GL_ALPHA_TEST_REF), 128 / 255.0f, 1e-6);
         }},
        {"AlphaRef 300 clamps to 1", "AlphaFunc = Less\nAlphaRef = 300", [] { glAlphaFunc(GL_ALWAYS, 0.5f); },
         [] { EXPECT_EQ(Float(GL_ALPHA_TEST_REF), 1.0f); }},
        {"AlphaRef -5 clamps to 0", "AlphaFunc = Less\nAlphaRef = -5", [] { glAlphaFunc(GL_ALWAYS, 0.5f); },
         [] { EXPECT_EQ(Float(GL_ALPHA_TEST_REF), 0.0f); }},
        {"AlphaFunc Greater without AlphaRef", "AlphaFunc = Greater", [] { glAlphaFunc(GL_ALWAYS, 0.5f); },
         [] {
             EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
             // AlphaFunc alone still sets the reference to 0 over the preset 0.5. AlphaRef alone,
             // in the next case, leaves both function and reference.
             EXPECT_EQ(Float(GL_ALPHA_TEST_REF), 0.0f);
         }},
        {"AlphaRef without AlphaFunc sets nothing", "AlphaRef = 128", [] { glAlphaFunc(GL_EQUAL, 0.5f); },
         [] {
             EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_EQUAL);
             EXPECT_EQ(Float(GL_ALPHA_TEST_REF), 0.5f);
         }},
        {"CullMode CW", "CullMode = CW",
         [] {
             glDisable(GL_CULL_FACE);
             glFrontFace(GL_CW);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
             // CullMode names the winding to cull, so CW leaves counter-clockwise as the front
             // face and CCW makes CW the front.
             EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CCW);
         }},
        {"CullMode CCW", "CullMode = ccw", [] { glDisable(GL_CULL_FACE); },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
             EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CW);
         }},
        {"CullMode None", "CullMode = None",
         [] {
             glEnable(GL_CULL_FACE);
             glFrontFace(GL_CW);
         },
         [] {
             EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
             // None turns culling off and also resets the front face to CCW. An unknown name
             // changes neither.
             EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CCW);
         }},
        {"an unknown CullMode leaves culling", "CullMode = Sideways",
         [] {
             glEnable(GL_CULL_FACE);
             glFrontFace(GL_CW);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
             EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CW);
         }},
        {"true in lower case", "AlphaBlendEnable = true\nAlphaTestEnable = TRUE\nZEnable = false",
         [] {
             glDisable(GL_BLEND);
             glDisable(GL_ALPHA_TEST);
             glEnable(GL_DEPTH_TEST);
         },
         [] {
             // Boolean values are read regardless of case, as true, TRUE and false show, unlike
             // the state names tested below.
             EXPECT_TRUE(glIsEnabled(GL_BLEND));
             EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
             EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
         }},
        {"depth writes and function", "ZWriteEnable = False\nZFunc = GreaterEqual",
         [] { glDepthMask(GL_TRUE); },
         [] {
             EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
             EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_GEQUAL);
         }},
        {"fill mode", "FillMode = Wireframe", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); },
         [] {
             GLint modes[2] = {};
             glGetIntegerv(GL_POLYGON_MODE, modes);
             // Wireframe sets GL_LINE on both values GL_POLYGON_MODE returns, front and back.
             EXPECT_EQ(modes[0], GL_LINE);
             EXPECT_EQ(modes[1], GL_LINE);
         }},
        {"state names are case-sensitive", "alphablendenable = True\nzenable = False",
         [] {
             glDisable(GL_BLEND);
             glEnable(GL_DEPTH_TEST);
         },
         [] {
             // Lower-case state names are not recognised, so blending stays off and depth testing
             // stays on.
             EXPECT_FALSE(glIsEnabled(GL_BLEND));
             EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        Apply(std::string("[RenderStates]\n") + c.state + "\n");
        c.check();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(NRenderStates, ValueKeywordsMapAsTheTablesSay)
{
    // Value keywords match regardless of case, and unknown words fall back: Sometimes gives
    // GL_ALWAYS, Other GL_REPEAT and Anisotropic GL_LINEAR.
    EXPECT_EQ(NRenderer::GetCompareFunc(NHashedString("lessequal")), unsigned(GL_LEQUAL));
    EXPECT_EQ(NRenderer::GetCompareFunc(NHashedString("Sometimes")), unsigned(GL_ALWAYS));
    EXPECT_EQ(NRenderer::GetBlendFunc(NHashedString("BlendFactor")), unsigned(GL_ONE));
    EXPECT_EQ(NRenderer::GetBlendFunc(NHashedString("srcalphasat")), unsigned(GL_SRC_ALPHA_SATURATE));
    EXPECT_EQ(NRenderer::GetFillFunc(NHashedString("Point")), unsigned(GL_POINT));
    EXPECT_EQ(NRenderer::GetFillFunc(NHashedString("Solid")), unsigned(GL_FILL));
    EXPECT_EQ(NRenderer::GetAddressMode(NHashedString("MIRROR")), unsigned(GL_MIRRORED_REPEAT));
    EXPECT_EQ(NRenderer::GetAddressMode(NHashedString("Other")), unsigned(GL_REPEAT));
    EXPECT_EQ(NRenderer::GetFilterMode(NHashedString("point")), unsigned(GL_NEAREST));
    EXPECT_EQ(NRenderer::GetFilterMode(NHashedString("Anisotropic")), unsigned(GL_LINEAR));
    // Yes is not read as a true keyword.
    EXPECT_FALSE(NRenderer::GetBoolean(NHashedString("Yes")));
}

TEST_F(NRenderStates, SamplerStateTable)
{
    // single has one mip level and levels has more, which decides whether MipFilter is folded into
    // the GL min filter.
    NTexture* single = NTexMgr::GetInstance()->makeTexture(4, 4, NTextureFormat_RGBA, NHashedString("Single"),
                                                           false, false, false);
    NTexture* levels = NTexMgr::GetInstance()->makeTexture(4, 4, NTextureFormat_RGBA, NHashedString("Levels"),
                                                           true, false, false);
    ASSERT_EQ(single->mipCount, 1);
    ASSERT_NE(levels->mipCount, 1);
    struct Case
    {
        const char* name;
        const char* states;
        NTexture* texture;
        GLenum minFilterBefore;
        GLint minFilter;
        float border[4]; // expected border colour
    };
    // Each case presets this grey border, so an ignored BorderColor leaves it in place.
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // On one level the mip filter is dropped. On several, Linear with Point gives
    // GL_LINEAR_MIPMAP_NEAREST and None gives the plain filter. MinFilter without MipFilter keeps
    // the preset filter, and a short BorderColor is ignored.
    const Case cases[] = {
        {"Linear and Point on one level", "MinFilter = Linear\nMipFilter = Point", single, GL_NEAREST, GL_LINEAR,
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"Linear and Point on levels", "MinFilter = Linear\nMipFilter = Point", levels, GL_NEAREST,
         GL_LINEAR_MIPMAP_NEAREST, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"Point and Linear on levels", "MinFilter = Point\nMipFilter = Linear", levels, GL_LINEAR,
         GL_NEAREST_MIPMAP_LINEAR, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"Linear and None on levels", "MinFilter = Linear\nMipFilter = None", levels, GL_NEAREST, GL_LINEAR,
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"Point and None on levels", "MinFilter = Point\nMipFilter = None", levels, GL_LINEAR, GL_NEAREST,
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"MinFilter alone sets nothing", "MinFilter = Point", single, GL_LINEAR, GL_LINEAR,
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"BorderColor 0xFF00FF00", "BorderColor = 0xFF00FF00", single, GL_LINEAR, GL_LINEAR, {0, 1, 0, 1}},
        {"a short BorderColor is ignored", "BorderColor = 0xFF", single, GL_LINEAR, GL_LINEAR,
         {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glActiveTexture(GL_TEXTURE0);
        // Binds the case's texture on unit 0 and presets its min filter and border, so the values
        // read afterwards show only what UpdateTextureStates wrote.
        glBindTexture(GL_TEXTURE_2D, static_cast<NGLObject*>(c.texture->handle)->glName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(c.minFilterBefore));
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, grey);
        // The section is named after the sampler Tex passed below. Each case adds the same
        // addressing, expected as GL_CLAMP_TO_EDGE on S and GL_CLAMP_TO_BORDER on T.
        Apply(std::string("[Tex]\n") + c.states + "\nAddressU = Clamp\nAddressV = Border\n");
        renderer->UpdateTextureStates(NHashedString("Tex", true), c.texture->name);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, c.minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, GL_CLAMP_TO_BORDER);
        float border[4] = {};
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(border[i], c.border[i]) << i;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // A sampler the pass does not name changes nothing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // single is still bound from the last case, so any filter change from this call would show on
    // it.
    renderer->UpdateTextureStates(NHashedString("Elsewhere", true), single->name);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
}

// A textured quad drawn through an effect with alpha blending over a known
// background.
class NEffectPicture : public EffectTest
{
};

TEST_F(NEffectPicture, ATexturedQuadBlendsOverTheBackground)
{
    const char* const fragment = R"(
uniform sampler2D image;
varying vec4 colour;
varying vec2 uv;
void main() { gl_FragColor = texture2D(image, uv); }
)";
    // The pass's render states turn on source-alpha blending without depth test or culling, and
    // its material-scope image uniform samples with point filtering.
    Write("Blend_GLSL.xml", EffectFiles::Description({{"Main", {"P0"}}}));
    WritePass("Blend", "Main", "P0", EffectFiles::VertexSource, fragment,
              std::string(EffectFiles::AttributeSection) +
                  "[RenderStates]\nAlphaBlendEnable = True\nSrcBlend = SrcAlpha\nDestBlend = InvSrcAlpha\n"
                  "ZEnable = False\nCullMode = None\n"
                  "[Uniforms]\nimage = texture,1,material\n"
                  "[image]\nMinFilter = Point\nMagFilter = Point\nMipFilter = Point\n");
    // Loading must raise no message box; if one appears, its text is printed.
    NShader* shader = NShaderMgr::GetInstance()->loadShader("Blend.fxo", NHashedString("__Blend"));
    ASSERT_TRUE(boxes->Boxes.empty()) << boxes->Boxes[0].Text;
    NTechnique* technique = shader->GetTechnique(NHashedString("main"));
    ASSERT_NE(technique, nullptr);

    NTexture* texture = NTexMgr::GetInstance()->makeTexture(2, 2, NTextureFormat_RGBA, NHashedString("Half"),
                                                            false, false, false);
    // Fills all four texels of level 0 with red at alpha 128.
    uint8_t* pixels = renderer->LockTexture(texture->handle, 0, false);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 4; ++i) {
        pixels[4 * i + 0] = 255;
        pixels[4 * i + 1] = 0;
        pixels[4 * i + 2] = 0;
        pixels[4 * i + 3] = 128;
    }
    renderer->UnlockTexture(texture->handle, 0);

    glDisable(GL_BLEND);
    // Opaque blue is the background the quad blends over.
    renderer->clear(NColor8(0, 0, 255, 255), 1.0f);
    renderer->setShader(shader);
    renderer->setTechnique(technique->handle);
    renderer->beginTechnique();
    // The one pass's wrapper holds a single material mapping, the image uniform, which is pointed
    // at the texture by its name Half.
    ASSERT_EQ(renderer->passCount, 1u);
    renderer->beginPass(0);
    NShaderParamSetWrapper* wrapper = shader->wrappers[renderer->currentPass];
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(wrapper->sets[ParamScope_Material]->mappings.count, 1u);
    wrapper->sets[ParamScope_Material]->mappings[0]->SetStringValue(NHashedString("Half"));

    TestDrawing::Mesh mesh;
    mesh.AddQuad(-0.5f, -1, 1, 1, 255, 255, 255);
    TestDrawing::Draw(mesh);
    renderer->endPass();
    renderer->endTechnique();

    uint8_t inside[4] = {};
    uint8_t outside[4] = {};
    // One pixel is expected inside the quad at three quarters of the width, and one near the left
    // edge outside it.
    NGLReadBack::ReadPixels(GLTest::WindowWidth * 3 / 4, GLTest::WindowHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    NGLReadBack::ReadPixels(2, GLTest::WindowHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    glDisable(GL_BLEND);
    // With SrcAlpha and InvSrcAlpha at alpha 128/255 ≈ 0.502, red is 255 * 0.502 ≈ 128 and blue is
    // 255 * 0.498 ≈ 127, within a small tolerance. Outside the quad the blue background is
    // unchanged.
    EXPECT_NEAR(inside[0], 128, 2);
    EXPECT_NEAR(inside[1], 0, 1);
    EXPECT_NEAR(inside[2], 127, 2);
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(outside[2], 255);
}
}
