/*
 * Checks how NRenderable templates and NRenderableInst instances relate, then draws NMesh into a
 * render target. CountingRenderable logs the hooks fired as a template's instance count crosses
 * zero, so the tests can check that copying, assigning, retargeting and deinitializing instances
 * keep the count right. The NMeshDraw fixture clears a 16 x 16 target to opaque black, draws a
 * mesh with the colour program and returns the centre pixel. That pixel is green when the
 * full-screen quad draws and black when nothing does.
 */
#include "GLTestEnvironment.h"
#include "TestDrawing.h"

#include "render/NMaterial.h"
#include "render/NMaterialInst.h"
#include "render/NMesh.h"
#include "render/NRenderTarget.h"
#include "render/NRenderable.h"
#include "render/NRenderableInst.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Records the crossings of its instance count.
class CountingRenderable : public NRenderable
{
public:
    // A '+' is appended when the count goes from 0 to 1, and a '-' when it returns to 0.
    void OnFirstInstanceAdded() override { events += '+'; }
    void OnLastInstanceReleased() override { events += '-'; }
    std::string events;
};
}

TEST(NRenderableInst, OwnMaterialBeforeTheTemplates)
{
    NMaterial templateMaterial;
    NMaterial own;
    NRenderable renderable;
    renderable.material = &templateMaterial;
    // The test owns the created instance through unique_ptr.
    std::unique_ptr<NRenderableInst> instance(renderable.CreateInstance());
    EXPECT_EQ(instance->GetTemplate(), &renderable);
    // An instance without its own material falls back to the template's, and setting one overrides
    // it for that instance only.
    EXPECT_EQ(instance->GetMaterial(), &templateMaterial);
    instance->material = &own;
    EXPECT_EQ(instance->GetMaterial(), &own);
    EXPECT_EQ(renderable.GetMaterial(), &templateMaterial);
    NRenderableInst loose;
    // With no template and no material, the lookup gives null.
    EXPECT_EQ(loose.GetMaterial(), nullptr);
}

TEST(NRenderableInst, TemplateHooksRunAtTheZeroCrossingsOnly)
{
    CountingRenderable first;
    CountingRenderable second;
    auto a = std::make_unique<NRenderableInst>();
    a->SetTemplate(&first);
    // Copy construction attaches the copy to a's template, raising the count to 2 with a single
    // '+'.
    NRenderableInst b(*a); // attached to the same template
    EXPECT_EQ(first.GetInstanceCount(), 2);
    EXPECT_EQ(first.events, "+");

    b.visible = false;
    NRenderableInst c;
    c.SetTemplate(&second);
    // second goes from 1 to 0 and logs '-', while first goes from 2 to 3 without a new '+'.
    c = b; // leaves second, joins first; visibility is not copied
    EXPECT_TRUE(c.visible);
    EXPECT_EQ(second.events, "+-");
    EXPECT_EQ(first.GetInstanceCount(), 3);

    // Destroying a, detaching b and deinitializing c take first from 3 to 2 to 1 to 0, and only
    // the last step logs '-'.
    a.reset();
    b.SetTemplate(nullptr);
    EXPECT_EQ(b.GetTemplate(), nullptr);
    c.Deinitialize();
    EXPECT_EQ(first.GetInstanceCount(), 0);
    EXPECT_EQ(first.events, "+-");
}

TEST(NRenderableInterface, CopiesTakeVisibilityAndMaterialButNoDeferredInformant)
{
    NMaterial material;
    NRenderableInst other;
    NRenderableInst source;
    source.visible = false;
    source.material = &material;
    // SetDeferredSPI must report success so the later check shows that the copy drops the
    // informant rather than never having had one.
    ASSERT_TRUE(source.SetDeferredSPI(&other));
    NRenderableInterface copy(source);
    EXPECT_FALSE(copy.visible);
    EXPECT_EQ(copy.GetMaterial(), &material);
    EXPECT_EQ(copy.GetDeferredSPI(), nullptr);
    // Deinitialize sets visibility back to true and drops the material.
    copy.Deinitialize();
    EXPECT_TRUE(copy.visible);
    EXPECT_EQ(copy.GetMaterial(), nullptr);
}

namespace
{
constexpr int Side = 16;

// A mesh drawn with the hand-linked colour program into a cleared target.
class NMeshDraw : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The target is freed in TearDown before the base teardown runs.
        target = std::make_unique<NRenderTarget>(gNullStr, Side, Side, NTextureFormat_RGBA, false, false);
        program = std::make_unique<TestDrawing::Program>(false);
        ASSERT_TRUE(program->IsValid());
        // The quad covers the whole clip space, so every pixel, the centre included, turns green
        // when it draws.
        shape.AddQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0, 255, 0);
        vertices = shape.MakeVertexBuffer();
        indices = shape.MakeIndexBuffer();
    }

    void TearDown() override
    {
        TestDrawing::Destroy(vertices);
        TestDrawing::Destroy(indices);
        program.reset();
        if (target)
            target->free(false);
        target.reset();
        RendererTest::TearDown();
    }

    // The centre pixel after drawing the mesh into the cleared target.
    NColor8 DrawCentre(NMesh& mesh)
    {
        target->setAsActiveTarget(0);
        renderer->clear(NColor8(0, 0, 0, 255), 1.0f);
        program->Use();
        mesh.RenderWith(renderer, nullptr);
        NColor8 pixels[Side * Side];
        target->CopyToBuffer(pixels, sizeof pixels, gNullStr);
        // Row 8, column 8 gives index 16 * 8 + 8 = 136.
        return pixels[Side * (Side / 2) + Side / 2];
    }

    std::unique_ptr<NRenderTarget> target;
    std::unique_ptr<TestDrawing::Program> program;
    TestDrawing::Mesh shape;
    NVertBuf* vertices = nullptr;
    NIndBuf* indices = nullptr;
};
}

TEST_F(NMeshDraw, TrianglesDrawAndAMissingBufferOrUnknownTypeDrawsNothing)
{
    const NColor8 green(0, 255, 0, 255);
    const NColor8 black(0, 0, 0, 255);
    const struct
    {
        bool withVertices, withIndices;
        // 3 is not a type the mesh draws, so that case expects black.
        int32_t type;
        NColor8 centre;
    } cases[] = {
        {true, true, NMesh::Triangles, green},
        {true, false, NMesh::Triangles, black},
        {false, true, NMesh::Triangles, black},
        {true, true, 3, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.withVertices << c.withIndices << c.type);
        // The first case leaves its index buffer bound: the later ones must
        // not draw with it.
        NMesh mesh;
        mesh.vertexBuffer = c.withVertices ? vertices : nullptr;
        mesh.indexBuffer = c.withIndices ? indices : nullptr;
        mesh.primitiveType = c.type;
        EXPECT_EQ(DrawCentre(mesh), c.centre);
    }
}

TEST_F(NMeshDraw, DestroyingACopiedMeshLeavesItsBuffersToTheOwner)
{
    {
        NMesh original;
        original.vertexBuffer = vertices;
        original.indexBuffer = indices;
        // The copy shares the buffer pointers but has no instances, and destroying both meshes at
        // scope end must leave the buffers usable, which the draw below checks.
        NMesh copy(original);
        EXPECT_EQ(copy.vertexBuffer, vertices);
        EXPECT_EQ(copy.GetInstanceCount(), 0);
    }
    NMesh again;
    again.vertexBuffer = vertices;
    again.indexBuffer = indices;
    EXPECT_EQ(DrawCentre(again), NColor8(0, 255, 0, 255));
}
