// The meshes of the engine's content folder, as the build writes them beside
// the executable: read through LoadM3D like the splash reads them.

#include "ContentMeshTest.h"

#include "content/NStreamMgr.h"
#include "render/NM3D.h"
#include "render/NMesh.h"
#include "render/NPrimGen.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class EngineMeshContentTest : public ContentMeshTest
{
};
}

TEST_F(EngineMeshContentTest, SplashMeshIsAClosedOutwardFacingSurface)
{
    // The splash mesh is read from the content folder and filled into the fixture's mesh.
    ASSERT_TRUE(LoadM3D("zrb.m3d", &mesh));
    const MeshReadback::Data data = MeshReadback::Read(mesh);
    // The comparison checks the order of the streams as well as which streams are present.
    EXPECT_EQ(data.usages, (std::vector<StreamUsage>{StreamUsage_Position, StreamUsage_Normal, StreamUsage_Tangent,
                                                     StreamUsage_TexCoord0}));
    const std::vector<NVec3> positions = data.Vec3s(StreamUsage_Position);
    ASSERT_FALSE(positions.empty());
    ASSERT_FALSE(data.indices.empty());
    // An empty string means every welded edge is used once in each direction, so each edge joins
    // exactly two triangles with opposite winding.
    EXPECT_EQ(MeshReadback::ClosedSurfaceProblem(positions, data.indices), "");
    // The emblem is centred on the origin: outward is away from it.
    for (size_t t = 0; t < data.indices.size(); t += 3) {
        const uint16_t* corners = &data.indices[t];
        // This is the sum of the corners, which is three times the centroid; only its direction
        // matters for the sign below, so it is never divided.
        const NVec3 middle = positions[corners[0]] + positions[corners[1]] + positions[corners[2]];
        // A positive dot product means the winding normal points away from the origin.
        EXPECT_GT(MeshReadback::FaceNormal(positions, corners).dot(middle), 0.0f) << "triangle " << t / 3;
    }
}

TEST_F(EngineMeshContentTest, SplashMeshIsTheGeneratedCubeByteForByte)
{
    TempUserFolder folder("grisum-meshes");
    ASSERT_TRUE(folder.IsValid());
    // Two cubes are built and saved separately, so the bytes are shown to come out the same on
    // every run before they are compared with the content file.
    for (const char* name : {"first.m3d", "second.m3d"}) {
        NPrimShape cube;
        NM3DFileInfo info;
        ASSERT_TRUE(NPrimGen::BuildCube(cube));
        ASSERT_TRUE(cube.Capture(info));
        ASSERT_TRUE(SaveM3D(folder.Path(name).c_str(), info));
    }
    const std::string written = ReadAll(folder.Path("first.m3d"));
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(ReadAll(folder.Path("second.m3d")), written);
    // The shipped splash mesh must be exactly the bytes the cube generator writes.
    EXPECT_EQ(ReadAll(std::string(GRISUM_CONTENT_DIR) + "/zrb.m3d"), written);
}
