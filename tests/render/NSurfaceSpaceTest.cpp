// Tangents computed from positions, normals and texture coordinates, on
// arrays sized exactly to their vertices so that any read past them shows
// under the address sanitizer.

#include "render/NSurfaceSpace.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FillTangentStreamsTest, TrianglesNamingMissingVerticesAndATrailingPartialOneArePassedOver)
{
    // The u edge runs along y; the first triangle names a vertex that does
    // not exist, so the second one decides every tangent.
    const std::vector<NVec3> positions = {{0, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    std::vector<NVec3> normals(3, NVec3(4, 0, 0));
    const std::vector<NVec2> uvs = {{0, 0}, {1, 0}, {0, 1}};
    const std::vector<uint16_t> indices = {0, 1, 7, 0, 1, 2, 2};
    std::vector<NVec3> tangents(3), binormals(3);
    FillTangentStreams(3, int32_t(indices.size()), indices.data(), positions.data(), normals.data(), uvs.data(),
                       tangents.data(), binormals.data());
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(tangents[size_t(v)].y, 1.0f, 1e-6f);
        EXPECT_NEAR(binormals[size_t(v)].z, 1.0f, 1e-6f);
        EXPECT_NEAR(normals[size_t(v)].x, 1.0f, 1e-6f);
    }
}

TEST(FillTangentStreamsTest, TheTangentIsMadeOrthogonalToTheNormal)
{
    // The u edge leans 45 degrees out of the plane across the normal (z):
    // only its part in that plane remains.
    const std::vector<NVec3> positions = {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}};
    std::vector<NVec3> normals(3, NVec3(0, 0, 1));
    const std::vector<NVec2> uvs = {{0, 0}, {1, 0}, {0, 1}};
    const std::vector<uint16_t> indices = {0, 1, 2};
    std::vector<NVec3> tangents(3);
    FillTangentStreams(3, 3, indices.data(), positions.data(), normals.data(), uvs.data(), tangents.data(), nullptr);
    EXPECT_NEAR(tangents[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(tangents[0].z, 0.0f, 1e-6f);
}
