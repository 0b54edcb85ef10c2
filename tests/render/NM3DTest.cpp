// ".m3d" mesh files through the renderer: files written here byte by byte
// load into a mesh's buffers or are refused with the mesh left alone, and
// meshes captured with PrepareM3D and written with SaveM3D load back as they were.

#include "GLTestEnvironment.h"
#include "MeshReadback.h"

#include "content/NStreamMgr.h"
#include "render/NM3D.h"
#include "render/NMesh.h"
#include "render/NPrimGen.h"
#include "render/NVertBuf.h"
#include "support/M3DTestWriter.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Usages = std::vector<StreamUsage>;

// A triangle whose texture follows its edges (u along x, v along y), with a
// normal twice too long.
const std::vector<NVec3> TrianglePositions = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}};
const std::vector<NVec3> TriangleNormals = {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}};
const std::vector<NVec2> TriangleUVs = {{0, 0}, {1, 0}, {0, 1}};
// Indices are 16-bit; a file stating 4-byte indices is refused in the broken-file cases.
const std::vector<uint16_t> TriangleIndices = {0, 1, 2};

// Version major.minor (the tangent byte written when the version has one),
// position, normal and texture coordinate streams of the triangle.
M3DWriter Triangle(uint8_t major, uint8_t minor, uint8_t tangentFlag = 0)
{
    // As the calls in this file use it, Header takes the version, then the stream count, vertex
    // count and index count: here three of each.
    M3DWriter w;
    w.Header(major, minor, 3, 3, 3);
    // Only 2.x versions above 2.0 carry the tangent byte. 1.5 and 2.0 files go straight from the
    // header to the indices.
    if (major >= 2 && minor != 0)
        w.U8(tangentFlag);
    w.Indices(TriangleIndices);
    w.Vec3s(StreamUsage_Position, TrianglePositions).Vec3s(StreamUsage_Normal, TriangleNormals);
    return w.Vec2s(StreamUsage_TexCoord0, TriangleUVs);
}

// Runs with a renderer and registers a temporary folder as a content source, so LoadM3D finds
// "mesh.m3d" by name. boxes records any message box the loader raises.
class NM3DTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(folder.IsValid());
        NStreamMgr::GetInstance()->AddSourceFolder(folder.Root().c_str());
    }

    void TearDown() override
    {
        // Frees the mesh's buffers before the stream manager and renderer are torn down.
        MeshReadback::Release(mesh);
        NStreamMgr::DestroyInstance();
        RendererTest::TearDown();
    }

    // Each call overwrites mesh.m3d with the given bytes, then loads it into the fixture's mesh.
    bool Load(const std::vector<unsigned char>& bytes)
    {
        EXPECT_TRUE(WriteAll(folder.Path("mesh.m3d"), std::string(bytes.begin(), bytes.end())));
        return LoadM3D("mesh.m3d", &mesh);
    }

    TempUserFolder folder{"grisum-m3d"};
    RecordingMessageBoxSink boxes;
    NMesh mesh;
};

void ExpectNear(const NVec3& actual, const NVec3& expected)
{
    // A tolerance of 1e-6 leaves room for rounding after normalisation.
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}
}

TEST_F(NM3DTest, VersionsLoadWithOrWithoutTheirTangentByte)
{
    const Usages plain = {StreamUsage_Position, StreamUsage_Normal, StreamUsage_TexCoord0};
    const Usages tangent = {StreamUsage_Position, StreamUsage_Normal, StreamUsage_TexCoord0, StreamUsage_Tangent};
    const struct
    {
        const char* name;
        M3DWriter file;
        Usages usages;
        size_t boxes;
    } cases[] = {
        {"2.0, no tangent byte", Triangle(2, 0), plain, 0},
        {"2.1, tangent flag off", Triangle(2, 1, 0), plain, 0},
        {"2.1, tangent flag on", Triangle(2, 1, 1), tangent, 0},
        {"1.5, read without a tangent byte", Triangle(1, 5), plain, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded boxes so each case counts only its own.
        boxes.Boxes.clear();
        ASSERT_TRUE(Load(c.file.Bytes));
        const MeshReadback::Data data = MeshReadback::Read(mesh);
        EXPECT_EQ(data.usages, c.usages);
        EXPECT_EQ(data.indices, TriangleIndices);
        EXPECT_EQ(data.Vec3s(StreamUsage_Position), TrianglePositions);
        EXPECT_EQ(data.Vec2s(StreamUsage_TexCoord0), TriangleUVs);
        // The 1.5 file still loads but raises exactly one error box.
        ASSERT_EQ(boxes.Boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes.Boxes[0].Text, "M3D versions below 2.0 are no longer supported.");
            EXPECT_EQ(boxes.Boxes[0].Title, "Error");
            EXPECT_EQ(boxes.Boxes[0].Style, MessageBox_Error);
        }
        // Releasing here lets the next case load into an empty mesh.
        MeshReadback::Release(mesh);
    }
}

TEST_F(NM3DTest, TangentsRunAlongTheTexturesUEdgeAndNormalsComeBackUnitLength)
{
    // Vertices 0-2: the triangle; 3-5: a triangle whose texture coordinates
    // all coincide; 6: used by no triangle.
    std::vector<NVec3> positions = TrianglePositions, normals = TriangleNormals;
    std::vector<NVec2> uvs = TriangleUVs;
    positions.insert(positions.end(), {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {5, 5, 5}});
    normals.insert(normals.end(), {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}});
    uvs.insert(uvs.end(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}});
    M3DWriter w;
    // Three streams, 7 vertices, 6 indices, tangent flag on.
    w.Header(2, 1, 3, 7, 6).U8(1).Indices({0, 1, 2, 3, 4, 5});
    // The texture coordinates go under the fourth texture-coordinate usage. The tangents of
    // vertices 0 to 2 still follow u, so the tangent pass takes coordinates from this stream.
    w.Vec3s(StreamUsage_Position, positions).Vec3s(StreamUsage_Normal, normals).Vec2s(StreamUsage_TexCoord0 + 3, uvs);
    ASSERT_TRUE(Load(w.Bytes));

    const MeshReadback::Data data = MeshReadback::Read(mesh);
    const std::vector<NVec3> tangents = data.Vec3s(StreamUsage_Tangent);
    // The tangent stream covers all 7 vertices, unused vertex 6 included.
    ASSERT_EQ(tangents.size(), 7u);
    for (int v = 0; v < 3; ++v)
        ExpectNear(tangents[size_t(v)], NVec3(1, 0, 0));
    // Tangents are zero where coinciding coordinates give no direction (vertices 3 to 5) and where
    // no triangle uses the vertex (vertex 6).
    for (int v = 3; v < 7; ++v)
        EXPECT_EQ(tangents[size_t(v)], NVec3()) << v;
    const std::vector<NVec3> loadedNormals = data.Vec3s(StreamUsage_Normal);
    ASSERT_EQ(loadedNormals.size(), 7u);
    // The written normal (0, 0, 2) loads as (0, 0, 1).
    ExpectNear(loadedNormals[0], NVec3(0, 0, 1));
}

TEST_F(NM3DTest, StreamsItDoesNotKeepArePassedOverByTheirElementSize)
{
    const std::vector<NVec3> after = {{7, 8, 9}, {1, 2, 3}, {4, 5, 6}};
    const struct
    {
        const char* name;
        uint32_t usage;
        uint32_t elementSize;
    } cases[] = {
        {"texture coordinates of three floats", StreamUsage_TexCoord0 + 1, 12},
        {"blend weights", StreamUsage_BlendWeight, 16},
        {"blend indices", StreamUsage_BlendIndices, 4},
        {"a usage past every known one", 40, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        M3DWriter w;
        w.Header(2, 1, 2, 3, 3).U8(0).Indices(TriangleIndices);
        // The unkept stream is followed by 3 * elementSize filler bytes. The normal stream after
        // it reads back only if the reader skips exactly that many.
        w.Stream(c.usage, c.elementSize).Filler(3 * c.elementSize, 0x41);
        w.Vec3s(StreamUsage_Normal, after);
        ASSERT_TRUE(Load(w.Bytes));
        const MeshReadback::Data data = MeshReadback::Read(mesh);
        // The skipped stream still takes a slot, as StreamUsage_None.
        EXPECT_EQ(data.usages, (Usages{StreamUsage_None, StreamUsage_Normal}));
        EXPECT_EQ(data.Vec3s(StreamUsage_Normal), after);
        MeshReadback::Release(mesh);
    }
}

TEST_F(NM3DTest, FixedSizeStreamsAreReadAtTheirUsagesSizeWhateverSizeTheyState)
{
    const std::vector<NVec3> after = {{7, 8, 9}, {1, 2, 3}, {4, 5, 6}};
    const std::vector<uint32_t> colours = {0xFF0000FFu, 0x80FF00FFu, 0x01020304u};
    const struct
    {
        const char* name;
        uint32_t usage;
        uint32_t statedSize;
    } cases[] = {
        {"positions stating 0 bytes", StreamUsage_Position, 0},
        {"positions stating 16 bytes", StreamUsage_Position, 16},
        {"positions stating 12 bytes", StreamUsage_Position, 12},
        {"binormals stating 8 bytes", StreamUsage_Binormal, 8},
        {"colours stating 0 bytes", StreamUsage_Color, 0},
        {"colours stating 4 bytes", StreamUsage_Color, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool colour = c.usage == StreamUsage_Color;
        M3DWriter w;
        // Two streams, 3 vertices, 3 indices; only the first stream's stated element size varies.
        w.Header(2, 1, 2, 3, 3).U8(0).Indices(TriangleIndices).Stream(c.usage, c.statedSize);
        for (size_t v = 0; v < 3; ++v) {
            // The data is always written at the fixed size: 4 bytes per colour, 12 per position or
            // binormal.
            if (colour)
                w.U32(colours[v]);
            else
                w.F32(TrianglePositions[v].x).F32(TrianglePositions[v].y).F32(TrianglePositions[v].z);
        }
        w.Vec3s(StreamUsage_Normal, after);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(Load(w.Bytes));
        const std::string log = ::testing::internal::GetCapturedStderr();
        // The warning must start stderr, at position 0, only when the stated size differs from 4
        // for colours or 12 otherwise. Stated 16 or 0 for positions logs; 12 does not.
        EXPECT_EQ(log.find("Mesh \"mesh.m3d\": 1 position, normal, tangent, binormal or colour streams state"),
                  c.statedSize == (colour ? 4u : 12u) ? std::string::npos : 0u)
            << log;

        const MeshReadback::Data data = MeshReadback::Read(mesh);
        EXPECT_EQ(data.usages, (Usages{StreamUsage(c.usage), StreamUsage_Normal}));
        ASSERT_EQ(data.elementSizes.size(), 2u);
        // The kept element size is the fixed one, not the stated one.
        EXPECT_EQ(data.elementSizes[0], colour ? 4 : 12);
        if (colour) {
            std::vector<uint32_t> read(3);
            ASSERT_EQ(data.bytes[0].size(), 12u);
            memcpy(read.data(), data.bytes[0].data(), 12);
            EXPECT_EQ(read, colours);
        } else {
            EXPECT_EQ(data.Vec3s(StreamUsage(c.usage)), TrianglePositions);
        }
        EXPECT_EQ(data.Vec3s(StreamUsage_Normal), after);
        MeshReadback::Release(mesh);
    }
}

TEST_F(NM3DTest, BrokenFilesAreRefusedWithALogLineAndTheMeshUnchanged)
{
    // Builds count streams of one 4-byte float each for a single vertex, with no indices. s % 8
    // cycles through eight texture-coordinate usages.
    const auto streams = [](uint32_t count, uint8_t tangentFlag) {
        M3DWriter w;
        w.Header(2, 1, count, 1, 0).U8(tangentFlag).Indices({});
        for (uint32_t s = 0; s < count; ++s)
            w.Stream(StreamUsage_TexCoord0 + s % 8, 4).F32(float(s));
        return w;
    };
    M3DWriter wideIndices;
    // U32(4) states 4-byte indices, followed by three 32-bit indices.
    wideIndices.Header(2, 1, 1, 3, 3).U8(0).U32(4).U32(0).U32(1).U32(2).Vec3s(0, TrianglePositions);
    M3DWriter outOfRange;
    // Index 3 names a fourth vertex, but only 3 exist.
    outOfRange.Header(2, 0, 1, 3, 3).Indices({0, 1, 3}).Vec3s(0, TrianglePositions);
    M3DWriter partialTriangle;
    partialTriangle.Header(2, 1, 3, 3, 4).U8(1).Indices({0, 1, 2, 0}).Vec3s(0, TrianglePositions);
    partialTriangle.Vec3s(StreamUsage_Normal, TriangleNormals).Vec2s(StreamUsage_TexCoord0, TriangleUVs);
    M3DWriter noVertexData;
    noVertexData.Header(2, 1, 2, 3, 3).U8(0).Indices(TriangleIndices);
    // A usage-40 stream of 6-byte elements (18 = 3 * 6) and a three-float texture-coordinate
    // stream (36 = 3 * 12). Both are skipped, so nothing is kept.
    noVertexData.Stream(40, 6).Filler(18).Stream(StreamUsage_TexCoord0, 12).Filler(36);
    M3DWriter noVertices;
    noVertices.Header(2, 1, 1, 0, 0).U8(0).Indices({}).Stream(StreamUsage_Position, 12);
    M3DWriter hugeCount;
    // 2^30 vertices of 12 bytes each run far past the end of the file.
    hugeCount.Header(2, 0, 1, 0x40000000, 0).Indices({}).Stream(0, 12);
    M3DWriter tangentsWithoutNormals;
    tangentsWithoutNormals.Header(2, 1, 2, 3, 3).U8(1).Indices(TriangleIndices);
    tangentsWithoutNormals.Vec3s(StreamUsage_Position, TrianglePositions).Vec2s(StreamUsage_TexCoord0, TriangleUVs);

    const struct
    {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"32-bit indices", wideIndices.Bytes},
        {"an index past the vertices", outOfRange.Bytes},
        {"tangents asked of a triangle mesh whose index count is not a multiple of 3", partialTriangle.Bytes},
        {"no stream the reader keeps", noVertexData.Bytes},
        {"no vertices", noVertices.Bytes},
        {"17 streams", streams(17, 0).Bytes},
        {"16 streams and a tangent stream", streams(16, 1).Bytes},
        {"more vertices than the file holds", hugeCount.Bytes},
        {"tangents without a normal stream", tangentsWithoutNormals.Bytes},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        // Each refusal writes a line starting with this text to stderr, and both buffers stay
        // null.
        EXPECT_FALSE(Load(c.bytes));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Mesh \"mesh.m3d\" not loaded: "), std::string::npos) << log;
        EXPECT_EQ(mesh.vertexBuffer, nullptr);
        EXPECT_EQ(mesh.indexBuffer, nullptr);
    }

    // Sixteen streams are as many as a buffer holds.
    ASSERT_TRUE(Load(streams(16, 0).Bytes));
    // At 16 streams without a tangent stream, the load succeeds and fills the buffer exactly.
    EXPECT_EQ(mesh.vertexBuffer->streamCount, 16);
}

TEST_F(NM3DTest, OnlyTheTangentPassOfATriangleMeshNeedsWholeTriangles)
{
    const auto file = [](uint8_t tangentFlag) {
        M3DWriter w;
        w.Header(2, 1, 3, 3, 4).U8(tangentFlag).Indices({0, 1, 2, 0}).Vec3s(0, TrianglePositions);
        return w.Vec3s(StreamUsage_Normal, TriangleNormals).Vec2s(StreamUsage_TexCoord0, TriangleUVs);
    };
    const struct
    {
        const char* name;
        int32_t primitive;
        uint8_t tangentFlag;
        bool loads;
    } cases[] = {
        {"triangles without tangents", NMesh::Triangles, 0, true},
        {"lines without tangents", NMesh::Lines, 0, true},
        {"points without tangents", NMesh::Points, 0, true},
        {"lines with tangents", NMesh::Lines, 1, true},
        {"triangles with tangents", NMesh::Triangles, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The primitive type is set before loading and must survive the load, whether it succeeds
        // or fails.
        mesh.primitiveType = c.primitive;
        ::testing::internal::CaptureStderr();
        // stderr is captured to keep the refusal's log line out of the test output.
        EXPECT_EQ(Load(file(c.tangentFlag).Bytes), c.loads);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(mesh.primitiveType, c.primitive);
        if (!c.loads)
            continue;
        const MeshReadback::Data data = MeshReadback::Read(mesh);
        EXPECT_EQ(data.indices, (std::vector<uint16_t>{0, 1, 2, 0}));
        EXPECT_EQ(data.Vec3s(StreamUsage_Position), TrianglePositions);
        // Lines with the flag on still get a tangent for each of the 3 vertices.
        EXPECT_EQ(data.Vec3s(StreamUsage_Tangent).size(), c.tangentFlag ? 3u : 0u);
        MeshReadback::Release(mesh);
    }
}

TEST_F(NM3DTest, EveryCutShortCopyOfAFileIsRefused)
{
    const std::vector<unsigned char> whole = Triangle(2, 1, 1).Bytes;
    // Loads the whole file first to show it is valid, then releases it so the null check below
    // reflects only the cut-short loads.
    ASSERT_TRUE(Load(whole));
    MeshReadback::Release(mesh);
    // Every prefix from empty up to one byte short must be refused.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Load(std::vector<unsigned char>(whole.begin(), whole.begin() + long(size))));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(mesh.vertexBuffer, nullptr);
    }
}

TEST_F(NM3DTest, MissingFileLeavesTheMeshAloneAndSaysNothing)
{
    ::testing::internal::CaptureStderr();
    // A missing file and a null name both return false without logging anything.
    EXPECT_FALSE(LoadM3D("absent.m3d", &mesh));
    EXPECT_FALSE(LoadM3D(nullptr, &mesh));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mesh.vertexBuffer, nullptr);
    EXPECT_EQ(mesh.indexBuffer, nullptr);
}

TEST_F(NM3DTest, SavedQuadHasTheVersionTwoOneLayout)
{
    ASSERT_TRUE(NPrimGen::CreateFullscreenQuad(&mesh, 0, 0, false));
    NMesh loaded;
    NM3DFileInfo info;
    // PrepareM3D captures both buffers into info, which SaveM3D then writes.
    ASSERT_TRUE(PrepareM3D(mesh.vertexBuffer, mesh.indexBuffer, info));
    ASSERT_TRUE(SaveM3D(folder.Path("quad.m3d").c_str(), info));
    const std::string bytes = ReadAll(folder.Path("quad.m3d"));
    // Header, tangent byte, index size, 6 indices, then position (4 x 12
    // bytes) and texture coordinate (4 x 8 bytes) streams with their headers.
    ASSERT_EQ(bytes.size(), 20u + 1 + 4 + 12 + 8 + 48 + 8 + 32);
    const std::string head = std::string(".m3d\x02\x01\0\0", 8) + std::string("\x02\0\0\0\x04\0\0\0\x06\0\0\0", 12) +
                             std::string("\0\x02\0\0\0\0\0\x01\0\x02\0\0\0\x02\0\x03\0", 17) +
                             std::string("\0\0\0\0\x0c\0\0\0", 8);
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // The first position, (-1, -1, 0), as little-endian floats.
    EXPECT_EQ(bytes.substr(head.size(), 12), std::string("\0\0\x80\xbf\0\0\x80\xbf\0\0\0\0", 12));

    // Declared 2.0, the file has no tangent byte and still reads back.
    info.header.minorVersion = 0;
    ASSERT_TRUE(SaveM3D(folder.Path("mesh.m3d").c_str(), info));
    // One byte shorter, because version 2.0 has no tangent byte.
    EXPECT_EQ(ReadAll(folder.Path("mesh.m3d")).size(), bytes.size() - 1);
    ASSERT_TRUE(LoadM3D("mesh.m3d", &loaded));
    EXPECT_EQ(MeshReadback::Read(loaded).Vec3s(StreamUsage_Position),
              (std::vector<NVec3>{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}));
    MeshReadback::Release(loaded);

    // A null path is refused.
    EXPECT_FALSE(SaveM3D(nullptr, info));
    info.header.streamCount = 3; // two streams held
    EXPECT_FALSE(SaveM3D(folder.Path("quad.m3d").c_str(), info));
    // The failed save leaves quad.m3d exactly as the first save wrote it.
    EXPECT_EQ(ReadAll(folder.Path("quad.m3d")), bytes);
}

TEST_F(NM3DTest, EveryStockShapeRoundTripsThroughAFile)
{
    const struct
    {
        const char* name;
        std::function<bool(NMesh*)> create;
        // Shapes default to triangles; only the grid overrides this.
        int32_t primitive = NMesh::Triangles;
    } shapes[] = {
        // Drawn as lines, with an index count that is no multiple of 3.
        {"grid", [](NMesh* m) { return NPrimGen::CreateGrid(m, 1, 2); }, NMesh::Lines},
        {"quad", [](NMesh* m) { return NPrimGen::CreateFullscreenQuad(m, 0, 0, true); }},
        {"cylinder", [](NMesh* m) { return NPrimGen::CreateCylinder(m, 7, 0.3f); }},
        {"hollow cylinder", [](NMesh* m) { return NPrimGen::CreateHollowCylinder(m, 5); }},
        {"capped cylinder", [](NMesh* m) { return NPrimGen::CreateCappedCylinder(m, 6, 2, 2.0f); }},
        {"sphere", [](NMesh* m) { return NPrimGen::CreateSphere(m, 6, 4, 1.5f); }},
        {"torus", [](NMesh* m) { return NPrimGen::CreateTorus(m, 8, 5, 0.5f, 1.0f); }},
        {"cube", [](NMesh* m) { return NPrimGen::CreateCube(m); }},
        {"geosphere", [](NMesh* m) { return NPrimGen::CreateGeoSphere(m, 1); }},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        NMesh made;
        made.primitiveType = shape.primitive;
        ASSERT_TRUE(shape.create(&made));
        const MeshReadback::Data before = MeshReadback::Read(made);
        NM3DFileInfo info;
        ASSERT_TRUE(PrepareM3D(made.vertexBuffer, made.indexBuffer, info));
        // The source mesh is released before saving, so SaveM3D works from info alone.
        MeshReadback::Release(made);
        ASSERT_TRUE(SaveM3D(folder.Path("mesh.m3d").c_str(), info));

        // The primitive type is set on the target before loading, and the load must keep it.
        mesh.primitiveType = shape.primitive;
        ASSERT_TRUE(LoadM3D("mesh.m3d", &mesh));
        EXPECT_EQ(mesh.primitiveType, shape.primitive);
        const MeshReadback::Data after = MeshReadback::Read(mesh);
        EXPECT_EQ(after.vertexCount, before.vertexCount);
        EXPECT_EQ(after.usages, before.usages);
        EXPECT_EQ(after.elementSizes, before.elementSizes);
        // Compares every stream's raw bytes, so the values must round-trip exactly.
        EXPECT_EQ(after.bytes, before.bytes);
        EXPECT_EQ(after.indices, before.indices);
        MeshReadback::Release(mesh);
    }
}
