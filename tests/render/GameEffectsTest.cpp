// The game's effects as the build writes them: every technique a game
// material asks for links with each parameter that material answers active
// in the program (a name the shader ignores is never asked, so a material
// fault would hide as an unchanged picture), and the plain-frame and sprite
// effects draw a generated picture texel for texel through a full-screen
// quad, the sprites leaving the mask black out.

#include "ContentPictureTest.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "core/NMat4.h"
#include "core/NVecMath.h"
#include "render/NGLObjectShader.h"
#include "render/NGLObjectTechnique.h"
#include "render/NGLObjectTechniquePass.h"
#include "render/NMaterial.h"
#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"
#include "render/NResSensQuad.h"
#include "render/NShader.h"
#include "render/NShaderMgr.h"
#include "render/NTechnique.h"
#include "render/NTexMgr.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Technique
{
    const char* effect;
    const char* technique;
    std::vector<const char*> answered; // by the material and by what draws with it
};

// The parameter tables of the game's materials and of the objects drawn with
// them.
const std::vector<Technique>& Techniques()
{
    static const std::vector<Technique> table = {
        {"composite", "Composite", {"curFrameMap", "prevFrameMap", "nearPlaneDepth", "invNearFarPlaneDepth"}},
        {"screen", "Screen", {"overscan", "compFrameMap", "scanlinesMap", "nearPlaneDepth", "invNearFarPlaneDepth",
                              "camPos", "lightPos", "lightBrightness", "wvpMat"}},
        {"post", "PostProcessMakeBloom", {"ColorBuffer", "BloomScale", "PauseOpacity"}},
        {"post", "PostProcessMakeBloomPaused", {"ColorBuffer", "BloomScale", "PauseOpacity"}},
        {"post", "PostProcessUseBloom", {"BloomBuffer", "BloomScale", "PauseOpacity"}},
        {"post", "PostProcessUseBloomPaused", {"BloomBuffer", "BloomScale", "PauseOpacity"}},
        {"post", "PostProcessFinal", {"ColorBuffer", "BloomBuffer", "BloomScale", "BloomMix"}},
        {"nocrt", "NoCRT", {"overscan", "compFrameMap", "nearPlaneDepth", "invNearFarPlaneDepth"}},
        {"monitor", "MonitorTech", {"MonitorColor", "nearPlaneDepth", "invNearFarPlaneDepth", "camPos", "lightPos",
                                    "lightBrightness", "wvpMat"}},
        {"skybox", "SkyBoxTech", {"SkyColor", "nearPlaneDepth", "invNearFarPlaneDepth", "wvpMat"}},
        {"debug", "DebugTech", {"DiffuseMap", "wvpMat"}},
        {"sprites", "SpriteTech", {"MaskColor", "DiffuseMap", "wvpMat", "uvMat"}},
        {"editor", "TestTech", {"DiffuseMap"}},
        {"carousel", "CarouselTech", {"wvpMat", "CarouselTex", "CarouselMaskTex", "CarouselGrainTex", "GrainPos",
                                      "FlickerBright"}},
        {"__DRUX_Default_Menu_Quad", "HUD", {"elemTex", "modTex", "modColor", "invHalfScreenWidth",
                                             "invHalfScreenHeight", "xOffset", "yOffset", "OpacityColor", "wvpMat",
                                             "SelectionColor"}},
    };
    return table;
}

bool Active(GLuint program, const char* name)
{
    GLint active = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    for (GLint i = 0; i < active; ++i) {
        char found[64] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof found, nullptr, &size, &type, found);
        if (strcmp(found, name) == 0)
            return true;
    }
    return false;
}

constexpr int Side = 8;

// A picture of Side x Side distinct colours, row 0 at the top; every eighth
// texel pure black.
std::vector<NColor8> Picture()
{
    std::vector<NColor8> pixels;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            pixels.push_back((x + y) % 8 == 3 ? NColor8(0, 0, 0, 255)
                                              : NColor8(uint8_t(20 + 29 * x), uint8_t(30 + 27 * y),
                                                        uint8_t(255 - 13 * (x + y)), 255));
    return pixels;
}

// The picture as a 24-bit bitmap (rows stored bottom up).
std::string Bitmap(const std::vector<NColor8>& pixels)
{
    const uint32_t rowBytes = Side * 3, size = 54 + rowBytes * Side;
    std::string bytes(54, '\0');
    auto put = [&bytes](size_t at, uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, Side, 4);
    put(22, Side, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = Side - 1; y >= 0; --y)
        for (int x = 0; x < Side; ++x) {
            const NColor8& p = pixels[size_t(y * Side + x)];
            bytes += char(p.b);
            bytes += char(p.g);
            bytes += char(p.r);
        }
    return bytes;
}

// The parameters the game's frame, tile and sprite objects answer, as they
// are for a 1:1 picture: the picture under every texture name, no overscan,
// the mask black, identity matrices.
void AnswerForPicture(NShaderParamMapping* mapping)
{
    static const NHashedString Overscan("overscan"), Near("nearPlaneDepth"), InvNearFar("invNearFarPlaneDepth"),
        Mask("MaskColor"), Wvp("wvpMat"), Uv("uvMat");
    const NHashedString name = mapping->GetName();
    if (name == Overscan)
        mapping->SetFloatValue(1.0f);
    else if (name == Near)
        mapping->SetFloatValue(0.1f);
    else if (name == InvNearFar)
        mapping->SetFloatValue(1.0f / 19.9f);
    else if (name == Mask)
        mapping->SetVectorValue(NVec4(0, 0, 0, 1));
    else if (name == Wvp || name == Uv)
        mapping->SetMatrixValue(NMat4());
    else
        mapping->SetStringValue(NHashedString("__Test_Game_Picture"));
}

// What the drawn object answers (its matrices, a sprite's picture).
class PictureSprite : public NShaderParamInformant
{
public:
    bool SetParam(NShaderParamMapping* mapping, NHashedString, NShaderParamInformant*) override
    {
        AnswerForPicture(mapping);
        return true;
    }
};

// Loads a game effect and answers its material's parameters.
class PictureMaterial : public NMaterial
{
public:
    PictureMaterial(const char* effect, const char* technique)
    {
        NRenderer* const renderer = NRenderer::GetInstance();
        shader = renderer->loadShader(effect, NHashedString("__Test_Game_Effect"));
        if (shader)
            SetDefaultTechnique(shader, NHashedString(technique));
    }

    ~PictureMaterial() override { NRenderer::GetInstance()->unloadShader(NHashedString("__Test_Game_Effect")); }

    bool SetParam(NShaderParamMapping* mapping, NHashedString, NShaderParamInformant*) override
    {
        AnswerForPicture(mapping);
        return true;
    }

    NShader* shader = nullptr;
};

class GameEffects : public ContentPictureTest
{
protected:
    GameEffects() : ContentPictureTest(Side) {}

    // The test's picture is read from a folder of its own.
    void AddSources() override
    {
        folder = std::make_unique<TempUserFolder>("grisum-game-effects");
        ASSERT_TRUE(folder->IsValid());
        std::ofstream(folder->Path("picture.bmp"), std::ios::binary) << Bitmap(Picture());
        NStreamMgr::GetInstance()->AddSourceFolder((folder->Path("") + "/").c_str());
    }

    void TearDown() override
    {
        ContentPictureTest::TearDown();
        folder.reset();
    }

    // Draws a full-screen quad with the effect's technique over the
    // background colour and returns the output's pixels. The quad's v runs
    // up the target, as a render target's rows do, and a loaded picture's
    // first row lies at v = 0: so the output's bottom row, first here, shows
    // the picture's first row.
    std::vector<NColor8> DrawPicture(const char* effect, const char* technique, NColor8 background)
    {
        renderer->loadTexture("picture.bmp", NHashedString("__Test_Game_Picture"), nullptr);
        PictureMaterial material(effect, technique);
        NResSensQuad quad(1.0f, 1.0f, true);
        quad.material = &material;
        PictureSprite sprite;
        quad.SetDeferredSPI(&sprite);
        const NHashedString passName("__Test_Game_Pass"), groupName("__Test_Game_Group");
        if (renderer->GetRenderPass(passName) == nullptr) {
            NRenderPass* const pass = renderer->CreateRenderPass(passName);
            pass->targets.push(output.get());
            pass->clearColour = true;
            renderer->CreateRenderGroup(groupName);
            renderer->AddGroupToRenderPass(groupName, passName);
        }
        renderer->GetRenderPass(passName)->colour = background;
        renderer->AddRenderableToRenderGroup(&quad, groupName);
        renderer->RenderAll(gNullStr);
        renderer->RemoveRenderableFromRenderGroup(&quad, groupName);
        quad.material = nullptr;
        renderer->unloadTexture(NHashedString("__Test_Game_Picture"));
        std::vector<NColor8> pixels(size_t(Side * Side));
        output->CopyToBuffer(pixels.data(), unsigned(pixels.size() * 4), gNullStr);
        return pixels;
    }

    std::unique_ptr<TempUserFolder> folder;
};

TEST_F(GameEffects, EveryTechniqueLinksWithEveryAnsweredParameterActive)
{
    for (const Technique& t : Techniques()) {
        SCOPED_TRACE(std::string(t.effect) + "/" + t.technique);
        void* compiled = nullptr;
        renderer->CompileShader((std::string(t.effect) + ".fxo").c_str(), compiled);
        ASSERT_NE(compiled, nullptr);
        const NGLObjectShader* const effect = static_cast<NGLObjectShader*>(compiled);
        const NGLObjectTechnique* found = nullptr;
        for (uint32_t i = 0; i < effect->techniques.count; ++i)
            if (strcmp(effect->techniques[i]->name.c_str(), t.technique) == 0)
                found = effect->techniques[i];
        EXPECT_NE(found, nullptr) << "technique not offered";
        if (found) {
            ASSERT_EQ(found->passes.count, 1u);
            const NGLObjectTechniquePass& pass = *found->passes[0];
            EXPECT_TRUE(pass.usable);
            for (const char* name : t.answered)
                EXPECT_TRUE(Active(pass.glName, name)) << name << " is not read by the linked program";
        }
        renderer->FreeShader(compiled);
    }
}

std::string Describe(const NColor8& p)
{
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," + std::to_string(p.a);
}

TEST_F(GameEffects, PlainFrameAndTileAndEditorEffectsCopyThePictureTexelForTexel)
{
    const std::vector<NColor8> picture = Picture();
    const struct
    {
        const char* effect;
        const char* technique;
    } cases[] = {{"nocrt.fxo", "NoCRT"}, {"debug.fxo", "DebugTech"}, {"editor.fxo", "TestTech"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        const std::vector<NColor8> drawn = DrawPicture(c.effect, c.technique, NColor8(255, 0, 255, 255));
        for (size_t i = 0; i < picture.size(); ++i)
            ASSERT_EQ(Describe(drawn[i]), Describe(picture[i])) << "texel " << i % Side << ", " << i / Side;
    }
}

TEST_F(GameEffects, SpritesDrawEveryTexelButLeaveTheMaskBlackTransparent)
{
    const std::vector<NColor8> picture = Picture();
    const NColor8 background(255, 0, 255, 255);
    const std::vector<NColor8> drawn = DrawPicture("sprites.fxo", "SpriteTech", background);
    for (size_t i = 0; i < picture.size(); ++i) {
        const bool black = picture[i].r == 0 && picture[i].g == 0 && picture[i].b == 0;
        ASSERT_EQ(Describe(drawn[i]), Describe(black ? background : picture[i])) << "texel " << i % Side << ", "
                                                                                  << i / Side;
    }
}
}
