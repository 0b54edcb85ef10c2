// Loading collision meshes from ".m3d" files. Every fixture is written here,
// byte by byte: a 20-byte header, the tangent byte of versions 2.x with x > 0,
// the index size and indices, then per stream its usage, its element size and
// its data. Files are untrusted: a bad one must fail and leave the mesh as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CollisionTestSupport.h"
#include "support/M3DTestWriter.h"
#include "support/RecordingMessageBoxSink.h"
#include "collision/NCollisionPoint.h"
#include "collision/NCollisionTriMesh.h"
#include "content/NStreamMgr.h"

namespace {

// Four corners whose minimum (0,0,0) and maximum (1,1,0.5) give the bounds ExpectGoodMesh checks;
// the indices written below, 0,1,2 and 2,1,3, make two triangles over them.
const std::vector<NVec3> kQuad = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}};

// Version 2.1 with 16-bit indices, the positions between streams that are
// skipped: normals, a stream of an unknown usage (which carries no data),
// texture coordinates and colours.
std::vector<unsigned char> GoodFile()
{
    M3DWriter w;
    // Header arguments run version major, minor, stream count, vertex count, index count; the U8
    // after it is the tangent byte that version 2.1 carries.
    w.Header(2, 1, 5, 4, 6).U8(1);
    // Index size 2 announces 16-bit indices, and exactly the six the header counts follow.
    w.U32(2).U16(0).U16(1).U16(2).U16(2).U16(1).U16(3);
    // Each stream's data is vertex count times element size: here 4 × 12 bytes.
    w.Stream(1, 12).Filler(4 * 12);
    w.Stream(20, 4);
    // Positions come third of five, so the loader has to skip two streams before them and two
    // after.
    w.Positions(kQuad);
    w.Stream(5, 8).Filler(4 * 8);
    w.Stream(4, 4).Filler(4 * 4);
    return w.Bytes;
}

class TriMeshLoadTest : public CollisionWorldTest
{
protected:
    static bool Load(NCollisionTriMesh& mesh, const std::vector<unsigned char>& bytes,
                     float scale = 1.0f)
    {
        return mesh.LoadM3DData(bytes.data(), bytes.size(), scale);
    }

    // The default scale 2 matches every load of GoodFile here; at that scale the vertices are
    // twice kQuad and the bounds run to (2,2,1). Calling it after a failed load shows that the
    // mesh kept its last good state.
    static void ExpectGoodMesh(const NCollisionTriMesh& mesh, float scale = 2.0f)
    {
        ASSERT_EQ(mesh.GetVertexCount(), 4);
        ASSERT_EQ(mesh.GetIndexCount(), 6);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(mesh.GetVertices()[i], kQuad[i] * scale) << i;
        const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(mesh.GetIndices()[i], indices[i]) << i;
        EXPECT_EQ(mesh.GetCachedAABB(), NAABB({0, 0, 0}, NVec3(1, 1, 0.5f) * scale));
        EXPECT_FALSE(mesh.IsBoxTransformed());
    }
};

}  // namespace

TEST_F(TriMeshLoadTest, ReadsPositionsAndIndicesSkippingOtherStreams)
{
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, GoodFile(), 2.0f));
    ExpectGoodMesh(mesh);
}

TEST_F(TriMeshLoadTest, VersionsWithoutATangentByte)
{
    struct Case
    {
        const char* name;
        uint8_t major, minor;
        bool message;
    };
    const Case cases[] = {
        {"2.0 has no tangent byte", 2, 0, false},
        // Old files: the message, then loaded all the same, never a tangent byte.
        {"1.0", 1, 0, true},
        {"1.5", 1, 5, true},
        {"0.9", 0, 9, true},
    };
    for (const Case& c : cases) {
        RecordingMessageBoxSink boxes;
        M3DWriter w;
        // No tangent byte follows the header for these versions: the index size comes at once,
        // then a single position stream.
        w.Header(c.major, c.minor, 1, 4, 6);
        w.U32(2).U16(0).U16(1).U16(2).U16(2).U16(1).U16(3);
        w.Positions(kQuad);
        NCollisionTriMesh mesh;
        ASSERT_TRUE(Load(mesh, w.Bytes, 2.0f)) << c.name;
        ExpectGoodMesh(mesh);
        // Version 2.0 loads silently; each version below it loads too but raises exactly one error
        // box.
        if (!c.message) {
            EXPECT_TRUE(boxes.Boxes.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(boxes.Boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes.Boxes[0].Text, "M3D versions below 2.0 are no longer supported.");
        EXPECT_EQ(boxes.Boxes[0].Title, "Error");
        EXPECT_EQ(boxes.Boxes[0].Style, MessageBox_Error);
    }
}

TEST_F(TriMeshLoadTest, ThirtyTwoBitIndicesAreConvertedWhenTheyFit)
{
    M3DWriter w;
    // Tangent byte 0, then index size 4: the six 32-bit indices all fit in 16 bits, and
    // ExpectGoodMesh reads them back as uint16_t.
    w.Header(2, 1, 1, 4, 6).U8(0);
    w.U32(4).U32(0).U32(1).U32(2).U32(2).U32(1).U32(3);
    w.Positions(kQuad);
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, w.Bytes, 2.0f));
    ExpectGoodMesh(mesh);
}

TEST_F(TriMeshLoadTest, ALaterPositionStreamReplacesAnEarlierOne)
{
    M3DWriter w;
    w.Header(2, 0, 2, 4, 6);
    w.U32(2).U16(0).U16(1).U16(2).U16(2).U16(1).U16(3);
    // Four vertices at (9,9,9) are read first; if they survived, the vertex and bounds checks
    // would fail.
    w.Positions({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
    w.Positions(kQuad);
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, w.Bytes, 2.0f));
    ExpectGoodMesh(mesh);
}

TEST_F(TriMeshLoadTest, BadFilesFailAndChangeNothing)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, const M3DWriter& w) { cases.push_back({name, w.Bytes}); };
    {
        M3DWriter w;
        // Index 4 with four vertices, where valid indices run 0 to 3.
        w.Header(2, 0, 1, 4, 3).U32(2).U16(0).U16(1).U16(4).Positions(kQuad);
        add("index equal to the vertex count", w);
    }
    {
        M3DWriter w;
        // 0x10002 keeps only 2 when cut to 16 bits, which is a valid index, so this case fails
        // only if the full value is checked.
        w.Header(2, 0, 1, 4, 3).U32(4).U32(0).U32(1).U32(0x10002).Positions(kQuad);
        add("32-bit index beyond 16 bits", w);
    }
    for (const uint32_t size : {0u, 1u, 3u, 8u}) {
        M3DWriter w;
        // Only sizes 2 and 4 load. Three zero indices at the largest size, 8 bytes, are present,
        // so running out of bytes is not what rejects these.
        w.Header(2, 0, 1, 4, 3).U32(size).Filler(3 * 8, 0).Positions(kQuad);
        add("unsupported index size", w);
    }
    {
        M3DWriter w;
        w.Header(2, 0, 2, 4, 3).U32(2).U16(0).U16(1).U16(2);
        w.Stream(1, 12).Filler(4 * 12).Stream(5, 8).Filler(4 * 8);
        add("no position stream", w);
    }
    {
        M3DWriter w;
        // Zero streams, vertices and indices is still rejected: with no stream there is no
        // position stream.
        w.Header(2, 0, 0, 0, 0).U32(2);
        add("no streams at all", w);
    }
    {
        M3DWriter w;
        w.Header(2, 0, 1, 0x7FFFFFFF, 0).U32(2).Positions(kQuad);
        add("vertex count beyond the bytes present", w);
    }
    {
        M3DWriter w;
        w.Header(2, 0, 1, 0x80000000u, 0).U32(2).Positions(kQuad);
        add("vertex count beyond 31 bits", w);
    }
    {
        M3DWriter w;
        // 0x40000001 indices of 4 bytes need 0x100000004 bytes, which wraps to 4 in 32-bit
        // arithmetic, less than the 12 index bytes present; only a length check that does not wrap
        // turns this away.
        w.Header(2, 0, 1, 4, 0x40000001).U32(4).U32(0).U32(1).U32(2).Positions(kQuad);
        add("index count beyond the bytes present", w);
    }
    {
        M3DWriter w;
        w.Header(2, 0, 1, 4, 0xFFFFFFFFu).U32(2).U16(0).U16(1).U16(2).Positions(kQuad);
        add("index count beyond 31 bits", w);
    }
    {
        M3DWriter w;
        w.Header(2, 0, 0xFFFFFFFFu, 4, 3).U32(2).U16(0).U16(1).U16(2).Positions(kQuad);
        add("stream count beyond the bytes present", w);
    }
    {
        M3DWriter w;
        // A usage-5 stream of element size 8 needs 4 × 8 = 32 bytes for four vertices; only 31 are
        // given.
        w.Header(2, 0, 2, 4, 3).U32(2).U16(0).U16(1).U16(2).Positions(kQuad).Stream(5, 8).Filler(31);
        add("skipped stream cut short", w);
    }
    cases.push_back({"empty", {}});

    // One good load comes first, so that each failure below can be checked against an unchanged
    // mesh.
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, GoodFile(), 2.0f));
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(mesh, c.bytes, 2.0f)) << c.name;
        ExpectGoodMesh(mesh);
    }
    // A null pointer fails even with a nonzero size.
    EXPECT_FALSE(mesh.LoadM3DData(nullptr, 100, 1.0f));
    ExpectGoodMesh(mesh);
}

TEST_F(TriMeshLoadTest, EveryTruncationFails)
{
    const std::vector<unsigned char> good = GoodFile();
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, good, 2.0f));
    // Every length from 0 up to one byte short of the whole file.
    for (size_t length = 0; length < good.size(); ++length) {
        // A copy of exactly that length, so that reading on would be caught.
        const std::vector<unsigned char> cut(good.begin(), good.begin() + length);
        // Scale 5 differs from the good load's 2, so any vertices written by a failing load would
        // show in the check after the loop.
        EXPECT_FALSE(Load(mesh, cut, 5.0f)) << length;
    }
    ExpectGoodMesh(mesh);
}

TEST_F(TriMeshLoadTest, AnIncompleteLastTripleIsKeptButMakesNoTriangle)
{
    M3DWriter w;
    // Five indices: the full triangle 0,1,2 and a leftover pair 3,1.
    w.Header(2, 0, 1, 4, 5).U32(2).U16(0).U16(1).U16(2).U16(3).U16(1).Positions(kQuad);
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, w.Bytes));
    EXPECT_EQ(mesh.GetIndexCount(), 5);
    NCollisionPoint probe;
    NUtilVector<NExpandedCollision> out;
    // With a point probe as both arguments, the one full triangle gives one piece and the leftover
    // pair gives none.
    mesh.GatherExpandedGeometry(out, &probe, &probe);
    EXPECT_EQ(out.count, 1u);
}

TEST_F(TriMeshLoadTest, LoadsThroughTheContentSources)
{
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / "collision-mesh-sources";
    std::filesystem::create_directories(folder / "meshes");
    const std::vector<unsigned char> good = GoodFile();
    {
        FILE* f = std::fopen((folder / "meshes" / "quad.m3d").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(good.data(), 1, good.size(), f), good.size());
        std::fclose(f);
    }
    {
        FILE* f = std::fopen((folder / "meshes" / "cut.m3d").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // One byte short of the good file, so it must fail just like the in-memory truncations.
        ASSERT_EQ(std::fwrite(good.data(), 1, good.size() - 1, f), good.size() - 1);
        std::fclose(f);
    }
    // Registers the folder as a content source; the relative names given to LoadM3D below are
    // found under it.
    NStreamMgr::GetInstance()->AddSourceFolder(folder.c_str());

    NCollisionTriMesh mesh;
    EXPECT_FALSE(mesh.LoadM3D(nullptr, 2.0f));
    EXPECT_FALSE(mesh.LoadM3D("meshes/missing.m3d", 2.0f));
    // A null name and a missing file both fail on a fresh mesh and leave it empty.
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    ASSERT_TRUE(mesh.LoadM3D("meshes/quad.m3d", 2.0f));
    ExpectGoodMesh(mesh);
    // Once the quad is loaded, a truncated file or a missing one leaves it as it was.
    EXPECT_FALSE(mesh.LoadM3D("meshes/cut.m3d", 2.0f));
    EXPECT_FALSE(mesh.LoadM3D("meshes/missing.m3d", 2.0f));
    ExpectGoodMesh(mesh);
    std::filesystem::remove_all(folder);
}
