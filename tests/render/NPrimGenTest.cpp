// The generated shapes, read back from the device buffers they were built into.

#include "GLTestEnvironment.h"
#include "MeshReadback.h"

#include "render/NMesh.h"
#include "render/NPrimGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Usages = std::vector<StreamUsage>;
// These lists are compared in order against the usages read back, so stream order counts.
const Usages PosTex = {StreamUsage_Position, StreamUsage_TexCoord0};
const Usages PosNrmTex = {StreamUsage_Position, StreamUsage_Normal, StreamUsage_TexCoord0};
const Usages PosNrmTanTex = {StreamUsage_Position, StreamUsage_Normal, StreamUsage_Tangent, StreamUsage_TexCoord0};

// Where a shape's inside is, seen from a point on its surface: the point of
// the shape's core nearest to it.
using CoreOf = std::function<NVec3(const NVec3&)>;
// For closed round shapes the core is the origin, so middle - core points straight out.
const CoreOf Centre = [](const NVec3&) { return NVec3(); };
// For open cylinders the nearest core point is on the z axis at the same height, so the direction
// to it is radial and ignores the caps that are absent.
const CoreOf ZAxis = [](const NVec3& p) { return NVec3(0.0f, 0.0f, p.z); };

// vertices and indices are the expected counts, closed asks for the closed-surface check, and core
// supplies the outward reference for the facing test.
struct Shape
{
    const char* name;
    std::function<bool(NMesh*)> create;
    int vertices;
    int indices;
    Usages usages;
    bool closed;
    CoreOf core;
};

std::vector<Shape> Shapes()
{
    // Capsule of straight length 1: its core is the axis segment z in -0.5 .. 0.5.
    const CoreOf capsuleCore = [](const NVec3& p) { return NVec3(0.0f, 0.0f, std::clamp(p.z, -0.5f, 0.5f)); };
    // Torus from radius 1 to 3: the tube's centre line is the circle of radius 2.
    const CoreOf torusCore = [](const NVec3& p) {
        // Projects onto the xy plane and scales to radius 2: p = (3, 0, 0) gives r = 3 and a core
        // of (2, 0, 0), so middle - core = (1, 0, 0) points out of the tube. r is never 0 because
        // the surface stays between radius 1 and 3.
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        return NVec3(p.x / r * 2.0f, p.y / r * 2.0f, 0.0f);
    };
    // The counts fit rings of segments + 1 vertices: the cylinder's 18 = 2 × (8 + 1) with 48 = 8 ×
    // 6, the sphere's 54 = 9 × 6 with 240 = 8 × 5 × 6, and the torus's 91 = 13 × 7 with 432 = 12 ×
    // 6 × 6.
    return {
        {"cylinder", [](NMesh* m) { return NPrimGen::CreateCylinder(m, 8, 0.25f); }, 18, 48, PosNrmTex, false, ZAxis},
        {"hollow cylinder", [](NMesh* m) { return NPrimGen::CreateHollowCylinder(m, 6); }, 14, 36, PosNrmTex, false,
         ZAxis},
        {"capped cylinder", [](NMesh* m) { return NPrimGen::CreateCappedCylinder(m, 8, 3, 1.0f); }, 72, 336,
         PosNrmTex, true, capsuleCore},
        {"sphere", [](NMesh* m) { return NPrimGen::CreateSphere(m, 8, 5, 2.0f); }, 54, 240, PosNrmTanTex, true,
         Centre},
        {"torus", [](NMesh* m) { return NPrimGen::CreateTorus(m, 12, 6, 1.0f, 3.0f); }, 91, 432, PosNrmTanTex, true,
         torusCore},
        {"cube", [](NMesh* m) { return NPrimGen::CreateCube(m); }, 24, 36, PosNrmTanTex, true, Centre},
        {"geosphere 0", [](NMesh* m) { return NPrimGen::CreateGeoSphere(m, 0); }, 60, 60, PosNrmTanTex, true,
         Centre},
        {"geosphere 2", [](NMesh* m) { return NPrimGen::CreateGeoSphere(m, 2); }, 200, 540, PosNrmTanTex, true,
         Centre},
    };
}

class NPrimGenTest : public RendererTest
{
protected:
    // Releases the device buffers even when an ASSERT ended the test early, and also after a
    // test's own Release.
    void TearDown() override
    {
        MeshReadback::Release(mesh);
        RendererTest::TearDown();
    }

    NMesh mesh;
};

// Compares component by component so a failure names the axis that is off.
void ExpectNear(const NVec3& actual, const NVec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}

TEST_F(NPrimGenTest, FullscreenQuadCoversClipSpaceWithItsTextureUprightOrFlipped)
{
    const struct
    {
        bool flip;
        std::vector<NVec2> uvs;
    } cases[] = {
        {false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {true, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    };
    // The positions and indices are the same both ways; only v is mirrored, with 0 and 1 swapped.
    // Release inside the loop gives the second case an empty mesh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flip);
        ASSERT_TRUE(NPrimGen::CreateFullscreenQuad(&mesh, 0, 0, c.flip));
        const MeshReadback::Data data = MeshReadback::Read(mesh);
        EXPECT_EQ(data.usages, PosTex);
        EXPECT_EQ(data.Vec3s(StreamUsage_Position),
                  (std::vector<NVec3>{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}));
        EXPECT_EQ(data.Vec2s(StreamUsage_TexCoord0), c.uvs);
        EXPECT_EQ(data.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
        MeshReadback::Release(mesh);
    }
}

TEST_F(NPrimGenTest, TwoByTwoGridIsThreeLinesEachWayThroughMinusOneZeroAndOne)
{
    // Set beforehand, and the check below shows CreateGrid leaves the primitive type as it found
    // it.
    mesh.primitiveType = NMesh::Lines;
    ASSERT_TRUE(NPrimGen::CreateGrid(&mesh, 2, 2));
    EXPECT_EQ(mesh.primitiveType, NMesh::Lines);
    const MeshReadback::Data data = MeshReadback::Read(mesh);
    EXPECT_EQ(data.usages, PosTex);
    const std::vector<NVec3> expected = {
        {1, 1, 0},  {-1, 1, 0}, {1, 0, 0},  {-1, 0, 0}, {1, -1, 0}, {-1, -1, 0}, // across, top down
        {1, -1, 0}, {1, 1, 0},  {0, -1, 0}, {0, 1, 0},  {-1, -1, 0}, {-1, 1, 0}, // up, right to left
    };
    EXPECT_EQ(data.Vec3s(StreamUsage_Position), expected);
    const std::vector<NVec2> uvs = data.Vec2s(StreamUsage_TexCoord0);
    ASSERT_EQ(uvs.size(), 12u);
    // u and v are (x + 1) / 2 and (y + 1) / 2: vertex 3 at (-1, 0) gives (0, 0.5) and vertex 8 at
    // (0, -1) gives (0.5, 0).
    EXPECT_EQ(uvs[0], NVec2(1.0f, 1.0f));
    EXPECT_EQ(uvs[3], NVec2(0.0f, 0.5f));
    EXPECT_EQ(uvs[8], NVec2(0.5f, 0.0f));
    // Vertices are already in endpoint pairs, so the index list just counts 0 to 11 for six lines.
    EXPECT_EQ(data.indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(NPrimGenTest, TaperedCylinderNarrowsItsTopRingAndKeepsNormalsLevel)
{
    ASSERT_TRUE(NPrimGen::CreateCylinder(&mesh, 6, 0.5f));
    const MeshReadback::Data data = MeshReadback::Read(mesh);
    const std::vector<NVec3> positions = data.Vec3s(StreamUsage_Position);
    const std::vector<NVec3> normals = data.Vec3s(StreamUsage_Normal);
    const std::vector<NVec2> uvs = data.Vec2s(StreamUsage_TexCoord0);
    ASSERT_EQ(positions.size(), 14u);
    ASSERT_EQ(normals.size(), 14u);
    for (size_t v = 0; v < positions.size(); ++v) {
        SCOPED_TRACE(v);
        // Even vertices are on the top ring (z = 1, radius 0.5) and odd ones on the bottom ring (z
        // = -1, radius 1); the normals stay level (z = 0) despite the taper.
        const bool top = v % 2 == 0;
        const NVec3& p = positions[v];
        EXPECT_FLOAT_EQ(p.z, top ? 1.0f : -1.0f);
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), top ? 0.5f : 1.0f, 1e-5f);
        EXPECT_NEAR(normals[v].length(), 1.0f, 1e-5f);
        EXPECT_EQ(normals[v].z, 0.0f);
        EXPECT_NEAR(uvs[v].y, top ? 0.0f : 1.0f, 0.0f);
    }
    // Segment 1 of 6 starts a sixth of a turn round.
    ExpectNear(positions[3], NVec3(0.5f, 0.8660254f, -1.0f));
    ExpectNear(positions[2], NVec3(0.25f, 0.4330127f, 1.0f));
}

TEST_F(NPrimGenTest, ShapesHaveTheirCountsStreamsAndOutwardFacingTriangles)
{
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        ASSERT_TRUE(shape.create(&mesh));
        const MeshReadback::Data data = MeshReadback::Read(mesh);
        EXPECT_EQ(data.vertexCount, shape.vertices);
        EXPECT_EQ(int(data.indices.size()), shape.indices);
        EXPECT_EQ(data.usages, shape.usages);
        const std::vector<NVec3> positions = data.Vec3s(StreamUsage_Position);
        const std::vector<NVec3> normals = data.Vec3s(StreamUsage_Normal);
        ASSERT_EQ(int(positions.size()), shape.vertices);
        ASSERT_EQ(normals.size(), positions.size());

        // Triangles with no area are skipped, so each counted one must face away from the core and
        // agree with its three vertex normals.
        int facing = 0, area = 0;
        for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
            const uint16_t* corners = &data.indices[t];
            const NVec3 face = MeshReadback::FaceNormal(positions, corners);
            if (face.length() < 1e-6f)
                continue; // collapsed at a pole
            ++area;
            const NVec3 middle = (positions[corners[0]] + positions[corners[1]] + positions[corners[2]]) / 3.0f;
            // On the sphere of radius 2, a triangle near +x has its middle near (1.9, 0, 0) and
            // core (0, 0, 0), so its face normal needs a positive x.
            const bool out = face.dot(middle - shape.core(middle)) > 0.0f;
            // The vertex normals lean the same way as the face.
            const bool normalsAgree = face.dot(normals[corners[0]]) > 0.0f && face.dot(normals[corners[1]]) > 0.0f &&
                                      face.dot(normals[corners[2]]) > 0.0f;
            facing += out && normalsAgree;
            if (!(out && normalsAgree))
                ADD_FAILURE() << "triangle " << t / 3 << (out ? " has normals against it" : " faces inward");
        }
        // Guards against every triangle collapsing, in which case the loop would check nothing.
        EXPECT_GT(area, 0);
        // Only shapes marked closed go through ClosedSurfaceProblem, since the open cylinders have
        // rims by design.
        if (shape.closed) {
            EXPECT_EQ(MeshReadback::ClosedSurfaceProblem(positions, data.indices), "");
        }
        MeshReadback::Release(mesh);
    }
}

TEST_F(NPrimGenTest, TangentsFollowTheTextureAcrossEachSurface)
{
    ASSERT_TRUE(NPrimGen::CreateCube(&mesh));
    MeshReadback::Data data = MeshReadback::Read(mesh);
    std::vector<NVec3> tangents = data.Vec3s(StreamUsage_Tangent);
    ASSERT_EQ(tangents.size(), 24u);
    // Face 0 (facing -z): u grows from (-1, 1) at vertex 0 to (-1, -1) at vertex 2.
    for (int v = 0; v < 4; ++v)
        ExpectNear(tangents[size_t(v)], NVec3(0.0f, -1.0f, 0.0f));
    // Face 5 (facing +x): u grows from (1, -1, 1) at vertex 20 to (1, 1, 1) at vertex 22.
    for (int v = 20; v < 24; ++v)
        ExpectNear(tangents[size_t(v)], NVec3(0.0f, 1.0f, 0.0f));
    MeshReadback::Release(mesh);

    // Round the sphere's equator u grows with the angle about z.
    ASSERT_TRUE(NPrimGen::CreateSphere(&mesh, 8, 4, 1.0f));
    data = MeshReadback::Read(mesh);
    tangents = data.Vec3s(StreamUsage_Tangent);
    const std::vector<NVec3> positions = data.Vec3s(StreamUsage_Position);
    ASSERT_EQ(tangents.size(), 45u);
    // With 8 slices and 4 stacks the sphere has 5 rows of 9 (45 vertices); row 2 starts at 18 and
    // is the equator. Its first 8 vertices are checked against (-y, x, 0), the direction of
    // growing angle about z, which is (0, 1, 0) at p = (1, 0, 0).
    for (size_t v = 2 * 9; v < 2 * 9 + 8; ++v) {
        SCOPED_TRACE(v);
        const NVec3& p = positions[v];
        ExpectNear(tangents[v], NVec3(-p.y, p.x, 0.0f), 1e-4f);
    }
}

TEST_F(NPrimGenTest, GeoSphereSitsOnTheUnitSphereWithoutTextureWrapping)
{
    ASSERT_TRUE(NPrimGen::CreateGeoSphere(&mesh, 1));
    const MeshReadback::Data data = MeshReadback::Read(mesh);
    const std::vector<NVec3> positions = data.Vec3s(StreamUsage_Position);
    const std::vector<NVec3> normals = data.Vec3s(StreamUsage_Normal);
    const std::vector<NVec2> uvs = data.Vec2s(StreamUsage_TexCoord0);
    ASSERT_EQ(positions.size(), 120u);
    for (size_t v = 0; v < positions.size(); ++v) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(positions[v].length(), 1.0f, 1e-5f);
        // On the unit sphere the outward normal is the position itself.
        ExpectNear(normals[v], positions[v], 1e-6f);
        // v runs from 0 at the south pole to 1 at the north pole.
        if (positions[v].z > 0.99999f) {
            EXPECT_NEAR(uvs[v].y, 1.0f, 1e-3f);
        }
        if (positions[v].z < -0.99999f) {
            EXPECT_NEAR(uvs[v].y, 0.0f, 1e-3f);
        }
    }
    // A triangle that crossed the u seam would have corners near both 0 and 1; a spread under 0.3
    // shows the seam vertices are split.
    for (size_t t = 0; t < data.indices.size(); t += 3) {
        float low = 2.0f, high = -2.0f;
        for (int k = 0; k < 3; ++k) {
            low = std::min(low, uvs[data.indices[t + size_t(k)]].x);
            high = std::max(high, uvs[data.indices[t + size_t(k)]].x);
        }
        EXPECT_LT(high - low, 0.3f) << "triangle " << t / 3 << " wraps around the seam";
    }
}

// Each call must fail and allocate nothing, so both buffers stay null.
TEST_F(NPrimGenTest, ArgumentsThatMakeNoShapeLeaveTheMeshAlone)
{
    const struct
    {
        const char* name;
        std::function<bool(NMesh*)> create;
    } cases[] = {
        {"grid without divisions", [](NMesh* m) { return NPrimGen::CreateGrid(m, 0, 2); }},
        {"cylinder without segments", [](NMesh* m) { return NPrimGen::CreateCylinder(m, 0, 0.0f); }},
        {"sphere with negative stacks", [](NMesh* m) { return NPrimGen::CreateSphere(m, 4, -1, 1.0f); }},
        {"torus past 16-bit indices", [](NMesh* m) { return NPrimGen::CreateTorus(m, 300, 300, 1.0f, 2.0f); }},
        {"geosphere past 16-bit indices", [](NMesh* m) { return NPrimGen::CreateGeoSphere(m, 80); }},
        {"no mesh", [](NMesh*) { return NPrimGen::CreateCube(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.create(&mesh));
        EXPECT_EQ(mesh.vertexBuffer, nullptr);
        EXPECT_EQ(mesh.indexBuffer, nullptr);
    }
}
