// The game's meshes as the build writes them beside the executable, read
// through LoadM3D as the game reads them: each faces the camera that looks
// at it from (-2.35, 0, 0) along +x and lies where that camera sees it.

#include "ContentMeshTest.h"

#include "content/NStreamMgr.h"
#include "render/NM3D.h"
#include "render/NMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
class GameMeshContentTest : public ContentMeshTest
{
};

const NVec3 Camera(-2.35f, 0.0f, 0.0f);
}

TEST_F(GameMeshContentTest, ScreenIsAGentlyCurvedGridFacingTheCameraAcrossItsView)
{
    ASSERT_TRUE(LoadM3D("Screen.m3d", &mesh));
    const MeshReadback::Data data = MeshReadback::Read(mesh);
    const std::vector<NVec3> positions = data.Vec3s(StreamUsage_Position);
    const std::vector<NVec2> uvs = data.Vec2s(StreamUsage_TexCoord0);
    ASSERT_FALSE(positions.empty());
    ASSERT_EQ(uvs.size(), positions.size());
    float minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const NVec3& p = positions[i];
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        // u runs from the camera's left (+y) to its right, v from the top
        // down (the game flips it after loading).
        EXPECT_NEAR(uvs[i].x, (1.0f - p.y) / 2.0f, 1e-4f) << i;
        EXPECT_NEAR(uvs[i].y, (0.75f - p.z) / 1.5f, 1e-4f) << i;
    }
    EXPECT_FLOAT_EQ(minY, -1.0f);
    EXPECT_FLOAT_EQ(maxY, 1.0f);
    EXPECT_FLOAT_EQ(minZ, -0.75f);
    EXPECT_FLOAT_EQ(maxZ, 0.75f);
    EXPECT_GT(maxX - minX, 0.01f) << "curved";
    EXPECT_LT(maxX - minX, 0.2f) << "gently";
    // Inside the 45-degree view, at every corner.
    for (const NVec3& p : positions)
        EXPECT_LT(std::fabs(p.z) / (p.x - Camera.x), std::tan(22.5f * 3.14159265f / 180.0f)) << p.z;
    for (size_t t = 0; t < data.indices.size(); t += 3)
    {
        const uint16_t* corners = &data.indices[t];
        EXPECT_LT(MeshReadback::FaceNormal(positions, corners).dot(positions[corners[0]] - Camera), 0.0f)
            << "triangle " << t / 3 << " turns its back on the camera";
    }
}

TEST_F(GameMeshContentTest, MonitorAndSkyboxHaveNormalsAndLieInsideTheFarClip)
{
    const struct
    {
        const char* file;
        bool inward; // faces toward the camera inside it
    } cases[] = {{"Monitor.m3d", false}, {"Skybox.m3d", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        MeshReadback::Release(mesh);
        ASSERT_TRUE(LoadM3D(c.file, &mesh));
        const MeshReadback::Data data = MeshReadback::Read(mesh);
        const std::vector<NVec3> positions = data.Vec3s(StreamUsage_Position);
        const std::vector<NVec3> normals = data.Vec3s(StreamUsage_Normal);
        ASSERT_FALSE(data.indices.empty());
        ASSERT_EQ(normals.size(), positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            EXPECT_NEAR(normals[i].length(), 1.0f, 1e-4f);
            EXPECT_LT((positions[i] - Camera).length(), 20.0f);
        }
        for (size_t t = 0; t < data.indices.size(); t += 3)
        {
            const uint16_t* corners = &data.indices[t];
            // The wound face agrees with the stored normal.
            EXPECT_GT(MeshReadback::FaceNormal(positions, corners).dot(normals[corners[0]]), 0.0f) << t / 3;
            if (c.inward)
                EXPECT_LT(normals[corners[0]].dot(positions[corners[0]] - Camera), 0.0f) << t / 3;
        }
    }
}
