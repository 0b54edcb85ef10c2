/*
 * Checks how NRenderer binds vertex and index buffers and how many primitives its draw calls
 * issue. The fixture links the colour program and builds four red quads side by side, 16 vertices
 * and 24 indices. It records every buffer it makes so TearDown can destroy them before the base
 * teardown. Tests read GL state straight back (attribute arrays, buffer bindings, usage hints and
 * primitive counts from a GL_PRIMITIVES_GENERATED query) and compare it with the renderer's
 * boundVertexCount, boundIndexBuffer and boundIndexCount.
 */
#include "GLTestEnvironment.h"
#include "TestDrawing.h"

#include "render/NGLObjMgr.h"
#include "render/NGLObjectVertexDeclaration.h"
#include "render/NRenderTarget.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class NRendererBuffers : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        program = std::make_unique<TestDrawing::Program>(false);
        ASSERT_TRUE(program->IsValid());
        // The program is already in use before any test binds buffers, and the rebind test relies
        // on a later Use() to start a new pass.
        program->Use();
        // Four quads side by side: triangles 0-1 fill the left quarter, and so on.
        for (int q = 0; q < 4; ++q)
            mesh.AddQuad(-1.0f + 0.5f * q, -1, -0.5f + 0.5f * q, 1, 255, 0, 0);
    }

    void TearDown() override
    {
        for (NVertBuf* buffer : vertexBuffers)
            TestDrawing::Destroy(buffer);
        for (NIndBuf* buffer : indexBuffers)
            TestDrawing::Destroy(buffer);
        if (target)
            target->free(false);
        target.reset();
        program.reset();
        RendererTest::TearDown();
    }

    // Both extra streams default on, and with both false the buffer carries positions only.
    NVertBuf* Vertices(bool withColour = true, bool withUV = true)
    {
        vertexBuffers.push_back(mesh.MakeVertexBuffer(withColour, withUV));
        return vertexBuffers.back();
    }

    NIndBuf* Indices(const std::vector<uint16_t>& indices)
    {
        // The buffer is built from the given indices and kept in the list so TearDown destroys it.
        indexBuffers.push_back(new NIndBuf(indices.data(), int32_t(indices.size()), false));
        return indexBuffers.back();
    }

    // The attribute is looked up in the linked program's pass, so a result below 0 means the
    // shader does not use it.
    GLint Location(const char* attribute) const { return glGetAttribLocation(program->pass.glName, attribute); }

    static GLint AttributeState(GLint location, GLenum name)
    {
        GLint value = -1;
        glGetVertexAttribiv(GLuint(location), name, &value);
        return value;
    }

    static GLuint NameOf(void* handle) { return static_cast<NGLObject*>(handle)->glName; }

    // Primitives GL made for the draw.
    static GLuint Primitives(void (*draw)(NRenderer*, int), NRenderer* renderer, int count)
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        // The query brackets only the draw, and GL_QUERY_RESULT waits until GL has finished
        // counting.
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        draw(renderer, count);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint made = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &made);
        glDeleteQueries(1, &query);
        return made;
    }

    std::unique_ptr<TestDrawing::Program> program;
    TestDrawing::Mesh mesh;
    std::vector<NVertBuf*> vertexBuffers;
    std::vector<NIndBuf*> indexBuffers;
    std::unique_ptr<NRenderTarget> target;
};

void DrawTriangles(NRenderer* renderer, int count) { renderer->render(count); }
void DrawLines(NRenderer* renderer, int count) { renderer->renderLines(count); }
void DrawPoints(NRenderer* renderer, int count) { renderer->renderPoints(count); }
}

TEST_F(NRendererBuffers, StreamsBindAsTheirUsageDescribes)
{
    // A count of 16 is the four quads' 4 vertices each.
    NVertBuf* buffer = Vertices();
    renderer->setVertexBuffer(buffer);
    EXPECT_EQ(renderer->boundVertexCount, 16);
    const struct
    {
        const char* attribute;
        int stream;
        GLint size;
        GLenum type;
        GLint normalised;
    } cases[] = {
        {"inPos", 0, 3, GL_FLOAT, GL_FALSE},
        {"inColor", 1, 4, GL_UNSIGNED_BYTE, GL_TRUE},
        {"inUV", 2, 2, GL_FLOAT, GL_FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        const GLint location = Location(c.attribute);
        ASSERT_GE(location, 0);
        EXPECT_EQ(AttributeState(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        // Each attribute must read from the GL buffer of its own stream: position from 0, colour
        // from 1 and UV from 2.
        EXPECT_EQ(AttributeState(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), GLint(NameOf(buffer->streams[c.stream])));
        EXPECT_EQ(AttributeState(location, GL_VERTEX_ATTRIB_ARRAY_SIZE), c.size);
        EXPECT_EQ(AttributeState(location, GL_VERTEX_ATTRIB_ARRAY_TYPE), GLint(c.type));
        EXPECT_EQ(AttributeState(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), c.normalised);
    }
    // After the bind, GL_ARRAY_BUFFER is left unbound.
    GLint arrayBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    EXPECT_EQ(arrayBuffer, 0);
}

TEST_F(NRendererBuffers, RebindOfTheSameBufferWaitsForANewPass)
{
    NVertBuf* buffer = Vertices();
    renderer->setVertexBuffer(buffer);
    const GLint colour = Location("inColor");
    // Disabling colour by hand shows whether the next call rebinds: it stays disabled for the same
    // buffer and is enabled again only after program->Use().
    glDisableVertexAttribArray(GLuint(colour));
    renderer->setVertexBuffer(buffer);
    EXPECT_EQ(AttributeState(colour, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE) << "the same buffer is not bound again";
    program->Use();
    renderer->setVertexBuffer(buffer);
    EXPECT_EQ(AttributeState(colour, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
}

TEST_F(NRendererBuffers, AttributesNoLongerFedAreDisabled)
{
    renderer->setVertexBuffer(Vertices());
    NVertBuf* positionsOnly = Vertices(false, false);
    // A positions-only buffer must turn off the colour and UV arrays that the full buffer left
    // enabled.
    renderer->setVertexBuffer(positionsOnly);
    EXPECT_EQ(AttributeState(Location("inColor"), GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(AttributeState(Location("inUV"), GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(AttributeState(Location("inPos"), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING),
              GLint(NameOf(positionsOnly->streams[0])));
}

TEST_F(NRendererBuffers, RenderDrawsTheTrianglesAskedForAndNoMore)
{
    // An 8 x 2 target makes each quad 2 pixels wide.
    target = std::make_unique<NRenderTarget>(gNullStr, 8, 2, NTextureFormat_RGBA, false, false);
    target->setAsActiveTarget(0);
    renderer->clear(NColor8(0, 0, 0, 255), 1.0f);
    renderer->setVertexBuffer(Vertices());
    renderer->setIndexBuffer(Indices(mesh.indices));
    // render(2) draws triangles 0 and 1, the first quad from x -1 to -0.5, which covers columns 0
    // and 1 of 8.
    renderer->render(2);
    std::vector<uint8_t> pixels(8 * 2 * 4);
    target->CopyToBuffer(reinterpret_cast<NColor8*>(pixels.data()), unsigned(pixels.size()), gNullStr);
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        // The red channel of row 0 sits at byte x * 4 and that of row 1 at (8 + x) * 4.
        EXPECT_EQ(pixels[size_t(x * 4)], x < 2 ? 255 : 0) << "only the left quarter is two triangles";
        EXPECT_EQ(pixels[size_t((8 + x) * 4)], x < 2 ? 255 : 0);
    }
}

TEST_F(NRendererBuffers, DrawCountsAreLimitedToTheBoundIndices)
{
    // The test is skipped where GLEW reports no OpenGL 3.0.
    if (!GLEW_VERSION_3_0)
        GTEST_SKIP() << "counting primitives needs OpenGL 3.0 queries";
    renderer->setVertexBuffer(Vertices());
    // With only vertices bound, render(-1) generates no primitives.
    EXPECT_EQ(Primitives(DrawTriangles, renderer, -1), 0u) << "nothing is drawn before an index buffer is bound";
    renderer->setIndexBuffer(Indices(mesh.indices)); // 24 indices, 16 vertices
    const struct
    {
        void (*draw)(NRenderer*, int);
        int count;
        GLuint primitives;
    } cases[] = {
        {DrawTriangles, 2, 2},  {DrawTriangles, -1, 8}, {DrawTriangles, 100, 8}, {DrawTriangles, -7, 0},
        {DrawLines, 3, 3},      {DrawLines, -1, 12},    {DrawLines, 1000, 12},
        {DrawPoints, 5, 5},     {DrawPoints, -1, 16},   {DrawPoints, 40, 24},
    };
    // A count of -1 means all bound indices, so 24 / 3 = 8 triangles and 24 / 2 = 12 lines; larger
    // counts clamp to those and -7 draws nothing. For points, -1 gives 16, one per vertex, while
    // an explicit 40 clamps to the 24 indices.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " primitives " << c.primitives);
        EXPECT_EQ(Primitives(c.draw, renderer, c.count), c.primitives);
    }
    // One point per vertex stays inside a shorter index buffer.
    renderer->setIndexBuffer(Indices({0, 1, 2, 3, 4}));
    // With 5 indices and 16 vertices, the 5 indices keep -1 below the vertex count.
    EXPECT_EQ(Primitives(DrawPoints, renderer, -1), 5u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(NRendererBuffers, EmptyIndexBufferKeepsThePreviousOneBound)
{
    NIndBuf* used = Indices(mesh.indices);
    renderer->setIndexBuffer(used);
    NIndBuf* empty = Indices({});
    // An empty index buffer is ignored, so the renderer keeps used, its 24 indices and GL's
    // element binding.
    renderer->setIndexBuffer(empty);
    EXPECT_EQ(renderer->boundIndexBuffer, used);
    EXPECT_EQ(renderer->boundIndexCount, 24);
    GLint bound = -1;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, GLint(NameOf(used->buffer)));

    // Creating and filling another buffer leaves GL's element array as recorded.
    NIndBuf* other = Indices({0, 1, 2});
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, GLint(NameOf(used->buffer)));
    // other holds 3 indices, so binding it sets the count to 3.
    renderer->setIndexBuffer(other);
    EXPECT_EQ(renderer->boundIndexCount, 3);

    // Freeing the bound buffer makes the device forget it.
    other->free();
    EXPECT_EQ(renderer->boundIndexBuffer, nullptr);
    EXPECT_EQ(renderer->boundIndexCount, 0);
}

TEST_F(NRendererBuffers, CreateCallsGiveTheirUsageHints)
{
    // Vertex buffers map the first flag to GL_DYNAMIC_DRAW and the second to GL_STATIC_DRAW, and
    // index buffers the other way round. Each buffer is 16 bytes and freed at once, so the manager
    // holds no objects afterwards.
    const struct
    {
        bool index;
        bool first;
        bool second;
        GLenum usage;
    } cases[] = {
        {false, true, false, GL_DYNAMIC_DRAW},
        {false, false, true, GL_STATIC_DRAW},
        {true, true, false, GL_STATIC_DRAW},
        {true, false, true, GL_DYNAMIC_DRAW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << c.first << c.second);
        void* buffer = nullptr;
        const GLenum target = c.index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
        if (c.index)
            renderer->CreateIndexBuffer(16, c.first, c.second, buffer);
        else
            renderer->CreateVertexBuffer(16, c.first, c.second, buffer);
        ASSERT_NE(buffer, nullptr);
        // The handle's GL name is bound only for the two queries and is unbound again before the
        // checks.
        glBindBuffer(target, NameOf(buffer));
        GLint usage = 0;
        GLint size = 0;
        glGetBufferParameteriv(target, GL_BUFFER_USAGE, &usage);
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        glBindBuffer(target, 0);
        EXPECT_EQ(usage, GLint(c.usage));
        EXPECT_EQ(size, 16);
        if (c.index)
            renderer->FreeIndexBuffer(buffer);
        else
            renderer->FreeVertexBuffer(buffer);
    }
    EXPECT_EQ(NGLObjMgr::GetInstance()->objects.count, 0u);
}

TEST_F(NRendererBuffers, LockedStreamsRoundTripAndDeclarationsCopyTheirStreams)
{
    NVertBuf* buffer = Vertices();
    // Stream 0 holds 3 floats per vertex, so positions[3] is the x of vertex 1.
    float* positions = static_cast<float*>(buffer->lockStream(0, false, false));
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions[3], mesh.positions[3]) << "the stream holds the data it was built from";
    positions[0] = 0.25f;
    // Unlocking must carry the written 0.25 into the first float of the GL buffer, which
    // glGetBufferSubData checks below.
    buffer->unlockStream(0);
    GLint arrayBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    EXPECT_EQ(arrayBuffer, 0) << "locks leave no buffer bound";

    float first = 0;
    glBindBuffer(GL_ARRAY_BUFFER, NameOf(buffer->streams[0]));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof first, &first);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(first, 0.25f);

    // The three streams are position, colour and UV. Stream 2's element size of 8 is 2 floats,
    // TexCoord0 maps to stream 2, and an absent usage such as Normal gives -1.
    const auto* declaration = static_cast<const NGLObjectVertexDeclaration*>(buffer->declaration);
    ASSERT_EQ(declaration->streams.count, 3u);
    EXPECT_EQ(declaration->streams[1].usage, StreamUsage_Color);
    EXPECT_EQ(declaration->streams[2].elementSize, 8);
    EXPECT_EQ(buffer->getStreamNumByUsage(StreamUsage_TexCoord0), 2);
    EXPECT_EQ(buffer->getStreamNumByUsage(StreamUsage_Normal), -1);
}
