#include "EffectTestSupport.h"
#include "TestDrawing.h"

#include "core/NVecMath.h"
#include "render/NGLReadBack.h"
#include "render/NMaterial.h"
#include "render/NMesh.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderableInst.h"
#include "render/NRenderTarget.h"
#include "render/NShader.h"
#include "render/NVertBuf.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
const char* const PlainVertex = R"(
attribute vec3 inPos;
uniform vec4 Shift;
void main() { gl_Position = vec4(inPos + Shift.xyz, 1.0); }
)";

const char* const TintFragment = R"(
uniform vec4 ModColor;
void main() { gl_FragColor = ModColor; }
)";

const char* const TintState = "[Attributes]\ninPos = POSITION\n[RenderStates]\nZEnable = False\nCullMode = None\n"
                              "AlphaBlendEnable = False\n"
                              "[Uniforms]\nModColor = vector,1,material\nShift = vector,1,renderable\n";

const NColor8 Blue(0, 0, 255, 255);
const NColor8 Green(0, 255, 0, 255);

// A material that answers its tint, green, and counts the times it is asked.
class GreenMaterial : public NMaterial
{
public:
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        static const NHashedString ModColor("ModColor");
        if (mapping->GetName() == ModColor) {
            ++asked;
            mapping->SetVectorValue(NVec4(0, 1, 0, 1));
            return true;
        }
        return NMaterial::SetParam(mapping, pass, first);
    }
    int asked = 0;
};

// What a recording mesh drew, in order.
struct Drawn
{
    const NRenderable* mesh;
    const NRenderableInst* instance;
};

// A mesh that answers its shift (none unless set), counts the times it is
// asked and writes down every draw before drawing.
class RecordingMesh : public NMesh
{
public:
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        static const NHashedString Shift("Shift");
        if (mapping->GetName() == Shift) {
            ++asked;
            mapping->SetVectorValue(shift);
            return true;
        }
        return NMesh::SetParam(mapping, pass, first);
    }
    void RenderWith(NRenderer* device, NRenderableInst* instance) override
    {
        // A probe of the frame's inputs draws nothing.
        if (log && device->Probing() == nullptr)
            log->push_back(Drawn{this, instance});
        NMesh::RenderWith(device, instance);
    }
    int asked = 0;
    NVec4 shift = NVec4(0, 0, 0, 0);
    std::vector<Drawn>* log = nullptr;
};

// A whole scene drawn by the frame: a target cleared blue, one pass and one
// group holding a mesh whose material tints a quad green.
class NFrameScene : public EffectTest
{
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        if (HasFatalFailure())
            return;
        Write("SceneTint_GLSL.xml", EffectFiles::Description({{"Main", {"P0"}}}));
        WritePass("SceneTint", "Main", "P0", PlainVertex, TintFragment, TintState);
        shader = renderer->loadShader("SceneTint.fxo", NHashedString("__SceneTint"));
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(boxes->Boxes.empty()) << boxes->Boxes[0].Text;
        material.SetDefaultTechnique(shader, NHashedString("Main"));
        mesh.material = &material;
    }

    void TearDown() override
    {
        renderer->RemoveRenderableFromAll(&later);
        TestDrawing::Destroy(laterVertices);
        TestDrawing::Destroy(laterIndices);
        renderer->DestroyAllRenderPasses();
        TestDrawing::Destroy(vertices);
        TestDrawing::Destroy(indices);
        vertices = nullptr;
        indices = nullptr;
        if (target)
            target->free(false);
        target.reset();
        if (shader)
            renderer->unloadShader(NHashedString("__SceneTint"));
        EffectTest::TearDown();
    }

    // The quad from (x0, y0) to (x1, y1) in clip space, drawn into a new
    // side-by-side target through one pass and one group.
    void Build(int side, float x0, float y0, float x1, float y1)
    {
        shape.AddQuad(x0, y0, x1, y1, 255, 255, 255);
        vertices = shape.MakeVertexBuffer(false, false);
        indices = shape.MakeIndexBuffer();
        mesh.vertexBuffer = vertices;
        mesh.indexBuffer = indices;
        target = std::make_unique<NRenderTarget>(gNullStr, side, side, NTextureFormat_RGBA, false, false);
        pass = renderer->CreateRenderPass(NHashedString("SceneDrawPass"));
        pass->targets.push(target.get());
        pass->clearColour = true;
        pass->colour = Blue;
        renderer->CreateRenderGroup(NHashedString("SceneDrawGroup"));
        renderer->AddGroupToRenderPass(NHashedString("SceneDrawGroup"), NHashedString("SceneDrawPass"));
        renderer->AddRenderableToRenderGroup(&mesh, NHashedString("SceneDrawGroup"));
    }

    // Makes other a recording mesh of the given buffers, tinted green by
    // its own material and writing its draws into log.
    void MakeGreen(RecordingMesh& other, GreenMaterial& otherMaterial, NVertBuf* otherVertices,
                   NIndBuf* otherIndices, std::vector<Drawn>* log)
    {
        otherMaterial.SetDefaultTechnique(shader, NHashedString("Main"));
        other.material = &otherMaterial;
        other.vertexBuffer = otherVertices;
        other.indexBuffer = otherIndices;
        other.log = log;
    }

    // A second group after the first in the pass, drawing later (made green
    // by MakeGreen, writing into log) over the right half of the target from
    // its bottom up to top in clip space.
    NRenderGroup* AddLaterGroup(float top, std::vector<Drawn>* log)
    {
        laterShape.AddQuad(0.0f, -1.0f, 1.0f, top, 255, 255, 255);
        laterVertices = laterShape.MakeVertexBuffer(false, false);
        laterIndices = laterShape.MakeIndexBuffer();
        MakeGreen(later, laterMaterial, laterVertices, laterIndices, log);
        NRenderGroup* const group = renderer->CreateRenderGroup(NHashedString("SceneLaterGroup"));
        renderer->AddGroupToRenderPass(NHashedString("SceneLaterGroup"), NHashedString("SceneDrawPass"));
        renderer->AddRenderableToRenderGroup(&later, NHashedString("SceneLaterGroup"));
        return group;
    }

    // The target's pixels, row 0 at the bottom.
    std::vector<NColor8> Pixels()
    {
        std::vector<NColor8> pixels(size_t(target->width * target->height));
        target->CopyToBuffer(pixels.data(), unsigned(pixels.size() * 4), gNullStr);
        return pixels;
    }

    NShader* shader = nullptr;
    GreenMaterial material;
    RecordingMesh mesh;
    TestDrawing::Mesh shape;
    NVertBuf* vertices = nullptr;
    NIndBuf* indices = nullptr;
    std::unique_ptr<NRenderTarget> target;
    NRenderPass* pass = nullptr;
    // The mesh of AddLaterGroup and what it draws with.
    GreenMaterial laterMaterial;
    RecordingMesh later;
    TestDrawing::Mesh laterShape;
    NVertBuf* laterVertices = nullptr;
    NIndBuf* laterIndices = nullptr;
};
}

TEST_F(NFrameScene, ADeviceResetBetweenFramesLeavesThePixelsAlone)
{
    Build(16, -1.0f, -1.0f, 0.0f, 0.5f); // the lower left, not the whole target
    renderer->RenderAll(gNullStr);
    const std::vector<NColor8> before = Pixels();
    ASSERT_EQ(before[0], Green);
    ASSERT_EQ(before.back(), Blue);

    renderer->reset(GLTest::Window(), width, height, vsync, fullscreenKept);
    renderer->RenderAll(gNullStr);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(NFrameScene, AViewportBandPaintsItsRowsCountedFromTheBottomOnly)
{
    constexpr int Side = 100;
    Build(Side, -1.0f, -1.0f, 1.0f, 1.0f);
    const struct
    {
        float y, height;
        int lowRow, highRow; // painted, counted from the bottom
    } cases[] = {
        {0.1f, 0.8f, 10, 89},
        {0.0f, 0.25f, 75, 99}, // the fraction counts from the top
        {0.5f, 0.5f, 0, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.y << " " << c.height);
        pass->viewport.y = c.y;
        pass->viewport.height = c.height;
        renderer->RenderAll(gNullStr);
        const std::vector<NColor8> pixels = Pixels();
        for (int row = 0; row < Side; ++row) {
            const NColor8 want = row >= c.lowRow && row <= c.highRow ? Green : Blue;
            for (int column : {0, Side / 2, Side - 1})
                ASSERT_EQ(pixels[size_t(row * Side + column)], want) << "row " << row << " column " << column;
        }
    }
}

TEST_F(NFrameScene, BatchesByMaterialTemplateAssignSharedScopesOnceAndSkipHiddenInstances)
{
    Build(16, -1.0f, -1.0f, 1.0f, 1.0f);
    std::vector<Drawn> drawn;
    mesh.log = &drawn;
    GreenMaterial otherMaterial;
    RecordingMesh other;
    MakeGreen(other, otherMaterial, vertices, indices, &drawn);

    // Interleaved on purpose: the group must bring each template's draws
    // together.
    std::unique_ptr<NRenderableInst> first(mesh.CreateInstance());
    std::unique_ptr<NRenderableInst> hidden(mesh.CreateInstance());
    std::unique_ptr<NRenderableInst> second(mesh.CreateInstance());
    hidden->visible = false;
    const NHashedString group("SceneDrawGroup");
    renderer->AddRenderableToRenderGroup(first.get(), group);
    renderer->AddRenderableToRenderGroup(&other, group);
    renderer->AddRenderableToRenderGroup(hidden.get(), group);
    renderer->AddRenderableToRenderGroup(second.get(), group);
    renderer->RenderAll(gNullStr);

    // The mesh itself (added by Build), its two visible instances and the
    // other mesh; the hidden instance never draws.
    ASSERT_EQ(drawn.size(), 4u);
    for (const Drawn& d : drawn)
        EXPECT_NE(d.instance, hidden.get());
    const bool otherFirst = drawn.front().mesh == &other;
    const size_t otherAt = otherFirst ? 0 : 3;
    for (size_t k = 0; k < drawn.size(); ++k)
        EXPECT_EQ(drawn[k].mesh == &other, k == otherAt) << "draw " << k << " breaks the run of one material";

    // One GL pass: each material template and each mesh template asked once.
    EXPECT_EQ(material.asked, 1);
    EXPECT_EQ(otherMaterial.asked, 1);
    EXPECT_EQ(mesh.asked, 1);
    EXPECT_EQ(other.asked, 1);
    EXPECT_EQ(Pixels()[0], Green);
}

// A pass keeping its picture after its first group: the copy holds that
// group's drawing and not the later group's; a frame starting from the copy
// draws only the later group, and shows the same picture.
TEST_F(NFrameScene, AKeptPictureHoldsTheGroupsBeforeItsEndAndStartsTheFramesAfter)
{
    constexpr int Side = 16;
    Build(Side, -1.0f, -1.0f, 0.0f, 1.0f); // the left half
    std::vector<Drawn> drawn;
    mesh.log = &drawn;
    AddLaterGroup(1.0f, &drawn);
    NRenderTarget copy(gNullStr, Side, Side, NTextureFormat_RGBA, false, true);

    pass->keepPictureIn = &copy;
    pass->heldGroups = 1;
    renderer->RenderAll(gNullStr);
    const std::vector<NColor8> whole = Pixels();
    std::vector<NColor8> kept(whole.size());
    copy.CopyToBuffer(kept.data(), unsigned(kept.size() * 4), gNullStr);
    EXPECT_EQ(whole[0], Green);
    EXPECT_EQ(whole[Side - 1], Green);
    EXPECT_EQ(kept[0], Green);
    EXPECT_EQ(kept[Side - 1], Blue);

    pass->keepPictureIn = nullptr;
    pass->startFromPicture = &copy;
    drawn.clear();
    renderer->RenderAll(gNullStr);
    EXPECT_TRUE(drawn.size() == 1 && drawn[0].mesh == &later) << drawn.size() << " drawn";
    EXPECT_EQ(Pixels(), whole);

    pass->startFromPicture = nullptr;
    pass->heldGroups = 0;
    copy.free(false);
}

// The pass starting from a kept picture and drawing into the back buffer
// keeps its finished frame once two frames' inputs agree, and a frame whose
// inputs agree again is that copy alone. Any change to what the later group
// draws, or to any device object, draws that frame in full instead; the
// copy serves again once the inputs stand still.
TEST_F(NFrameScene, AKeptFrameServesOnlyWhileItsPassesWouldDrawItUnchanged)
{
    Build(GLTest::WindowWidth, -1.0f, -1.0f, 0.0f, 1.0f); // the left half
    pass->targets.clear(); // into the back buffer
    std::vector<Drawn> drawn;
    NRenderGroup* const laterGroup = AddLaterGroup(0.0f, &drawn); // the lower right quarter
    NRenderTarget copy(gNullStr, GLTest::WindowWidth, GLTest::WindowHeight, NTextureFormat_RGBA, false, true);
    NRenderTarget frame(gNullStr, GLTest::WindowWidth, GLTest::WindowHeight, NTextureFormat_RGBA, false, true);
    const auto window = [] {
        std::vector<NColor8> pixels(size_t(GLTest::WindowWidth * GLTest::WindowHeight));
        NGLReadBack::ReadPixels(0, 0, GLTest::WindowWidth, GLTest::WindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    // One frame over a window painted red, so that a frame that lays
    // nothing shows.
    const auto drawFrame = [&] {
        drawn.clear();
        renderer->restoreBackBuffer();
        renderer->clearColor(NColor8(255, 0, 0, 255));
        renderer->RenderAll(gNullStr);
        return window();
    };

    pass->keepPictureIn = &copy;
    pass->heldGroups = 1;
    const std::vector<NColor8> whole = drawFrame();
    pass->keepPictureIn = nullptr;
    pass->startFromPicture = &copy;
    pass->keepFrameIn = &frame;
    renderer->firstDrawnPass = pass;
    // The first frame has nothing to agree with; the second agrees and is kept.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(drawFrame(), whole);
        EXPECT_FALSE(renderer->ReusedFrame()) << "frame " << k;
        EXPECT_EQ(drawn.size(), 1u) << "frame " << k;
    }
    EXPECT_EQ(drawFrame(), whole);
    EXPECT_TRUE(renderer->ReusedFrame());
    EXPECT_TRUE(drawn.empty());

    const struct
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    } cases[] = {
        {"a uniform", [&] { later.shift = NVec4(0.0f, 0.5f, 0.0f, 0.0f); }, [&] { later.shift = NVec4(0, 0, 0, 0); }},
        {"a renderable hidden", [&] { later.visible = false; }, [&] { later.visible = true; }},
        {"a group off", [&] { laterGroup->enabled = false; }, [&] { laterGroup->enabled = true; }},
        {"the viewport", [&] { pass->viewport.width = 0.5f; }, [&] { pass->viewport.width = 1.0f; }},
        {"the clear", [&] { pass->clearColour = false; }, [&] { pass->clearColour = true; }},
        {"vertices rewritten",
         [&] {
             void* const mapped = laterVertices->lockStream(0, false, false);
             ASSERT_NE(mapped, nullptr);
             laterVertices->unlockStream(0);
         },
         [] {}},
        {"a texture made",
         [&] {
             void* texture = nullptr;
             int levels = 0;
             renderer->CreateTexture(4, 4, NTextureFormat_RGBA, 1, false, texture, levels, nullptr, 0, false);
             renderer->FreeTexture(texture);
         },
         [] {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        entry.change();
        const std::vector<NColor8> changed = drawFrame();
        EXPECT_FALSE(renderer->ReusedFrame());
        EXPECT_EQ(drawn.size(), later.visible && laterGroup->enabled ? 1u : 0u);
        // What the kept picture alone, without the kept frame, shows.
        pass->keepFrameIn = nullptr;
        EXPECT_EQ(drawFrame(), changed);
        pass->keepFrameIn = &frame;
        entry.undo();
        bool reused = false;
        for (int k = 0; k < 3 && !reused; ++k) {
            EXPECT_EQ(drawFrame(), whole) << "frame " << k;
            reused = renderer->ReusedFrame();
        }
        EXPECT_TRUE(reused);
    }

    renderer->firstDrawnPass = nullptr;
    pass->startFromPicture = nullptr;
    pass->keepFrameIn = nullptr;
    pass->heldGroups = 0;
    copy.free(false);
    frame.free(false);
}

// A copy between targets says whether it was made: only between targets of
// one size that both have a framebuffer, on a driver that copies between
// framebuffers (the ARB objects, or the EXT ones with the EXT blit). What it
// made holds the source's pixels; what it refused is left as it was.
TEST_F(NFrameScene, ACopyOfAPictureSaysWhetherItWasMade)
{
    constexpr int Side = 16;
    Build(Side, -1.0f, -1.0f, 0.0f, 1.0f); // the left half
    renderer->RenderAll(gNullStr);
    const std::vector<NColor8> source = Pixels();
    ASSERT_EQ(source[0], Green);
    ASSERT_EQ(source[Side - 1], Blue);

    const bool arb = renderer->arbFramebufferObjects;
    const bool blit = renderer->framebufferBlit;
    const struct
    {
        const char* name;
        int side;               // of the copy
        bool freed;             // the copy's device objects released
        bool onto;              // copied onto the source itself
        bool arbObjects;        // the renderer uses the ARB framebuffer calls
        bool framebufferCopies; // the driver copies between framebuffers
        bool made;
    } cases[] = {
        {"one size", Side, false, false, true, true, true},
        {"EXT framebuffer objects only", Side, false, false, false, true, true},
        {"another size", Side / 2, false, false, true, true, false},
        {"a copy without a framebuffer", Side, true, false, true, true, false},
        {"the same target", Side, false, true, true, true, false},
        {"a driver without framebuffer copies", Side, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool ext = GLEW_EXT_framebuffer_object && GLEW_EXT_framebuffer_blit;
        if ((c.arbObjects && !arb) || (!c.arbObjects && !ext))
            continue;
        NRenderTarget copy(gNullStr, c.side, c.side, NTextureFormat_RGBA, false, true);
        if (c.freed)
            copy.free(false);
        renderer->arbFramebufferObjects = c.arbObjects;
        renderer->framebufferBlit = blit && c.framebufferCopies;
        const NRenderTarget* const to = c.onto ? target.get() : &copy;
        EXPECT_EQ(renderer->CanCopyPicture(target.get(), to), c.made);
        EXPECT_EQ(renderer->CopyPicture(target.get(), to), c.made);
        renderer->arbFramebufferObjects = arb;
        renderer->framebufferBlit = blit;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        if (c.made) {
            std::vector<NColor8> copied(source.size());
            copy.CopyToBuffer(copied.data(), unsigned(copied.size() * 4), gNullStr);
            EXPECT_EQ(copied, source);
        }
        EXPECT_EQ(Pixels(), source) << "the source is left alone";
        copy.free(false);
    }
}

// A pass that cannot copy its kept picture aside, or cannot start from it,
// draws the frame whole: nothing before it is skipped, it does not clear as
// the frame's first pass, and it draws the groups the picture was to hold,
// so the frame is the picture drawn whole and never a picture not filled.
TEST_F(NFrameScene, AKeptPictureThatCannotBeCopiedLeavesTheFrameDrawnWhole)
{
    constexpr int Side = 16;
    Build(Side, -1.0f, -1.0f, 0.0f, 1.0f); // the left half, in the first pass
    std::vector<Drawn> drawn;
    mesh.log = &drawn;
    // The later group in a second pass over the first's picture, which holds
    // no group of its own before it: the kept picture is the first pass's.
    NRenderGroup* const laterGroup = AddLaterGroup(1.0f, &drawn);
    pass->RemoveGroup(laterGroup);
    // Its clear to red runs only when it starts the frame: drawn after the
    // first pass into the same target, it clears nothing.
    NRenderPass* const top = renderer->CreateRenderPass(NHashedString("SceneTopPass"));
    top->targets.push(target.get());
    top->clearColour = true;
    top->colour = NColor8(255, 0, 0, 255);
    top->AddGroup(laterGroup);
    renderer->RenderAll(gNullStr);
    const std::vector<NColor8> whole = Pixels();
    ASSERT_EQ(whole[0], Green);
    ASSERT_EQ(whole[Side - 1], Green);

    const bool blit = renderer->framebufferBlit;
    const struct
    {
        const char* name;
        int side; // of the copy
        bool framebufferCopies;
        bool made;
    } cases[] = {
        {"a copy that can be made", Side, true, true},
        {"a copy of another size", Side / 2, true, false},
        {"a driver without framebuffer copies", Side, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NRenderTarget copy(gNullStr, c.side, c.side, NTextureFormat_RGBA, false, true);
        renderer->framebufferBlit = blit && c.framebufferCopies;
        top->keepPictureIn = &copy;
        top->pictureCopied = !c.made;
        drawn.clear();
        renderer->RenderAll(gNullStr);
        EXPECT_EQ(top->pictureCopied, c.made);
        EXPECT_EQ(drawn.size(), 2u);
        EXPECT_EQ(Pixels(), whole);

        top->keepPictureIn = nullptr;
        top->startFromPicture = &copy;
        top->pictureCopied = !c.made;
        renderer->firstDrawnPass = top;
        drawn.clear();
        renderer->RenderAll(gNullStr);
        EXPECT_EQ(top->pictureCopied, c.made);
        // Started from the copy, the first pass's mesh is not drawn again.
        EXPECT_EQ(drawn.size(), c.made ? 1u : 2u);
        EXPECT_EQ(Pixels(), whole);

        renderer->framebufferBlit = blit;
        renderer->firstDrawnPass = nullptr;
        top->startFromPicture = nullptr;
        copy.free(false);
    }
}
