// Collision meshes (".m3d"), loaded by name through the content sources the
// way the collision loader finds them.

#include "collision/NCollisionTriMesh.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const FuzzSupport::ContentInput input("input.m3d", bytes, size);
    NCollisionTriMesh mesh;
    if (mesh.LoadM3D("input.m3d", 2.0f))
        mesh.MakeAABB(false);
    return 0;
}
