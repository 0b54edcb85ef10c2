/*
 * Draws a full-screen quad through an effect written as GLSL at test time, then reads pixels back
 * to check that the material and renderable informants really reach the uniforms. TintMaterial
 * answers ModColor with green and HalfScreenRenderable answers wvpMat with a matrix that squeezes
 * the quad into the left half. Each of them hands any other name to its base class's SetParam. The
 * fixture's Draw binds shader and technique, begins the single pass, assigns material-scope and
 * then renderable-scope parameters into the renderer's current pass, and draws. A second test
 * checks that an effect whose program fails to link is cached, raises one message box and draws
 * nothing.
 */
#include "EffectTestSupport.h"
#include "RecordingMapping.h"
#include "TestDrawing.h"

#include "render/NGLReadBack.h"
#include "render/NMaterial.h"
#include "render/NShader.h"
#include "render/NShaderMgr.h"
#include "render/NShaderParamSetWrapper.h"
#include "render/NTechnique.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>

namespace
{
// Row-major matrices uploaded untransposed read as their transpose in GLSL,
// so matrix * vector here is the engine's row vector * matrix.
const char* const MatrixVertex = R"(
attribute vec3 inPos;
uniform mat4 wvpMat;
void main() { gl_Position = wvpMat * vec4(inPos, 1.0); }
)";

// The fragment output is the uniform alone, so a pixel's colour is exactly the material's
// ModColor: (0, 1, 0, 1) reads back as bytes 0, 255, 0, 255.
const char* const TintFragment = R"(
uniform vec4 ModColor;
void main() { gl_FragColor = ModColor; }
)";

// Puts ModColor in the material scope and wvpMat in the renderable scope, which is what lets each
// informant answer only its own uniform; depth, culling and blending are switched off so the
// quad's pixels hold the fragment output unchanged.
const char* const TintState = "[Attributes]\ninPos = POSITION\n[RenderStates]\nZEnable = False\nCullMode = None\n"
                              "AlphaBlendEnable = False\n"
                              "[Uniforms]\nModColor = vector,1,material\nwvpMat = matrix,1,renderable\n";

// A material that answers its tint.
class TintMaterial : public NMaterial
{
public:
    // Sets the vector and returns true only for ModColor; every other name goes on to
    // NMaterial::SetParam with the same pass and first informant.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        // Static, so the name is hashed once and not on every parameter asked.
        static const NHashedString ModColor("ModColor");
        if (mapping->GetName() == ModColor) {
            mapping->SetVectorValue(NVec4(0, 1, 0, 1));
            return true;
        }
        return NMaterial::SetParam(mapping, pass, first);
    }
};

// A renderable that answers its transform: the left half of the screen.
class HalfScreenRenderable : public NShaderParamInformant
{
public:
    // Answers wvpMat only and passes the rest to the base informant, so it can sit behind another
    // informant as its deferred target.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        static const NHashedString WVPMat("wvpMat");
        if (mapping->GetName() == WVPMat) {
            NMat4 m;
            m.m[0] = 0.5f;  // x scaled by a half
            m.m[12] = -0.5f; // then moved left: row vectors, translation in the last row
            // A quad corner at x = -1 lands at 0.5 * -1 - 0.5 = -1 and one at x = 1 at 0.5 - 0.5 =
            // 0, so the quad covers clip x from -1 to 0, the left half of the window.
            mapping->SetMatrixValue(m);
            return true;
        }
        return NShaderParamInformant::SetParam(mapping, pass, first);
    }
};

class NMaterialDraw : public EffectTest
{
protected:
    using Pixel = std::array<uint8_t, 4>;

    // Reads one RGBA byte pixel at window coordinates (origin bottom-left, as glReadPixels takes
    // them); the tests sample at mid-height, so the row direction does not matter there.
    static Pixel At(int x, int y)
    {
        Pixel pixel{};
        NGLReadBack::ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    // Draws a full-screen quad with the material's technique for the pass.
    void Draw(NShader* shader, NMaterialInterface& material, NShaderParamInformant& renderable)
    {
        // No test material has a per-pass entry for this name, so GetTechniqueForPass falls back
        // to the default technique the test set.
        const NHashedString pass("__DRUX_Main");
        NTechnique* technique = material.GetTechniqueForPass(pass);
        ASSERT_NE(technique, nullptr);
        renderer->setShader(shader);
        renderer->setTechnique(technique->handle);
        renderer->beginTechnique();
        // Every effect here is described with the single pass P0, so any other count means the
        // description was not read as written.
        ASSERT_EQ(renderer->passCount, 1u);
        renderer->beginPass(0);
        bool assigned = false;
        // AssignParams is handed renderer->currentPass, so both calls must come after beginPass;
        // material scope goes first and the same assigned flag is passed to both.
        shader->AssignParams(ParamScope_Material, &material, pass, assigned, renderer->currentPass);
        shader->AssignParams(ParamScope_Renderable, &renderable, pass, assigned, renderer->currentPass);
        TestDrawing::Mesh mesh;
        // The quad's white vertex colour never shows, since the fragment shader writes ModColor
        // only.
        mesh.AddQuad(-1, -1, 1, 1, 255, 255, 255);
        TestDrawing::Draw(mesh, false, false);
        renderer->endPass();
        renderer->endTechnique();
    }
};

// Green in the left quarter and the red clear colour in the right quarter can only appear if
// ModColor and wvpMat were both set. The instance answers nothing itself, so wvpMat has to come
// through its deferred link to HalfScreenRenderable.
TEST_F(NMaterialDraw, MaterialAndRenderableChainSetTheUniformsTheQuadShows)
{
    Write("Tint_GLSL.xml", EffectFiles::Description({{"Main", {"P0"}}}));
    WritePass("Tint", "Main", "P0", MatrixVertex, TintFragment, TintState);
    NShader* shader = renderer->loadShader("Tint.fxo", NHashedString("__Tint"));
    // Any message box raised while loading is a compile or link error, and its text is printed
    // when the assertion fails.
    ASSERT_TRUE(boxes->Boxes.empty()) << boxes->Boxes[0].Text;
    TintMaterial material;
    material.SetDefaultTechnique(shader, NHashedString("Main"));
    HalfScreenRenderable renderable;
    CountingInformant instance; // answers nothing itself
    ASSERT_TRUE(instance.SetDeferredSPI(&renderable));

    renderer->clear(NColor8(255, 0, 0, 255), 1.0f);
    Draw(shader, material, instance);
    EXPECT_EQ(At(GLTest::WindowWidth / 4, GLTest::WindowHeight / 2), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(GLTest::WindowWidth * 3 / 4, GLTest::WindowHeight / 2), (Pixel{255, 0, 0, 255}));
    // The renderable scope holds the one uniform wvpMat, and it went through the instance once.
    EXPECT_EQ(instance.asked, 1);

    // A clone of a mapping reaches the same uniform.
    NShaderParamSetWrapper* wrapper = shader->wrappers[shader->GetTechnique(NHashedString("Main"))->handle
                                                           ? static_cast<NGLObjectTechnique*>(
                                                                 shader->GetTechnique(NHashedString("Main"))->handle)
                                                                 ->passes[0]
                                                           : nullptr];
    ASSERT_NE(wrapper, nullptr);
    // mappings[0] is ModColor, the only uniform TintState puts in the material scope; the clone is
    // set and the linked program is read directly.
    std::unique_ptr<NShaderParamMapping> clone(wrapper->sets[ParamScope_Material]->mappings[0]->Clone());
    clone->SetVectorValue(NVec4(0.25f, 0.5f, 0.75f, 1));
    GLfloat read[4] = {};
    const GLuint program = static_cast<NGLObjectTechnique*>(shader->GetTechnique(NHashedString("Main"))->handle)
                               ->passes[0]
                               ->glName;
    // glGetUniformfv reads from the named program object, so this works whichever program is
    // current.
    glGetUniformfv(program, glGetUniformLocation(program, "ModColor"), read);
    EXPECT_EQ(read[0], 0.25f);
    EXPECT_EQ(read[2], 0.75f);
    renderer->unloadShader(NHashedString("__Tint"));
}

TEST_F(NMaterialDraw, AnEffectThatFailsToLinkIsCachedAndDrawsNothing)
{
    // The vertex shader defines only helper and no main, so the stage can compile but the program
    // cannot link.
    const char* const noMain = "attribute vec3 inPos;\nuniform mat4 wvpMat;\n"
                               "void helper() { gl_Position = vec4(inPos, 1.0) * wvpMat; }\n";
    Write("Dead_GLSL.xml", EffectFiles::Description({{"Main", {"P0"}}}));
    WritePass("Dead", "Main", "P0", noMain, TintFragment, TintState);
    NShader* shader = renderer->loadShader("Dead.fxo", NHashedString("__Dead"));
    ASSERT_NE(shader, nullptr);
    // A second load under the same name must return the cached shader, even though it is broken,
    // and must not try again.
    EXPECT_EQ(renderer->loadShader("Dead.fxo", NHashedString("__Dead")), shader);
    // Exactly one box: the link failure is reported once, and the repeated load above raised none.
    ASSERT_EQ(boxes->Boxes.size(), 1u);
    EXPECT_EQ(boxes->Boxes[0].Title, "GLSL Program Link Error");

    // A working program in use before must not draw in the failed pass's place.
    Write("Tint_GLSL.xml", EffectFiles::Description({{"Main", {"P0"}}}));
    WritePass("Tint", "Main", "P0", MatrixVertex, TintFragment, TintState);
    NShader* working = renderer->loadShader("Tint.fxo", NHashedString("__Tint"));
    TintMaterial material;
    material.SetDefaultTechnique(working, NHashedString("Main"));
    HalfScreenRenderable renderable;
    renderer->clear(NColor8(255, 0, 0, 255), 1.0f);
    Draw(working, material, renderable);
    // Proves the working program was current and drew just before the dead effect is used.
    ASSERT_EQ(At(GLTest::WindowWidth / 4, GLTest::WindowHeight / 2), (Pixel{0, 255, 0, 255}));

    renderer->clear(NColor8(0, 0, 255, 255), 1.0f);
    TintMaterial dead;
    dead.SetDefaultTechnique(shader, NHashedString("Main"));
    // After the blue clear both halves must stay blue, so the earlier Tint program must not be
    // left in use to draw the quad for the failed pass.
    Draw(shader, dead, renderable);
    EXPECT_EQ(At(GLTest::WindowWidth / 4, GLTest::WindowHeight / 2), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(GLTest::WindowWidth * 3 / 4, GLTest::WindowHeight / 2), (Pixel{0, 0, 255, 255}));
    // Drawing with the dead effect must not raise another box.
    EXPECT_EQ(boxes->Boxes.size(), 1u);
    renderer->unloadShader(NHashedString("__Dead"));
    // The second unload of a name already unloaded must do no harm, and afterwards the manager
    // must not list it.
    renderer->unloadShader(NHashedString("__Dead"));
    EXPECT_FALSE(NShaderMgr::GetInstance()->isLoaded(NHashedString("__Dead")));
}
}
