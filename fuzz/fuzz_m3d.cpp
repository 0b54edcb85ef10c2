// Mesh files (".m3d"), loaded by name through the content sources by both of
// their readers: the collision loader and the renderer's LoadM3D (with no
// device, so its buffers hold no data but every byte is still parsed).

#include "collision/NCollisionTriMesh.h"
#include "fuzz/FuzzSupport.h"
#include "render/NIndBuf.h"
#include "render/NM3D.h"
#include "render/NMesh.h"
#include "render/NVertBuf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const FuzzSupport::ContentInput input("input.m3d", bytes, size);
    NCollisionTriMesh collision;
    if (collision.LoadM3D("input.m3d", 2.0f))
        collision.MakeAABB(false);

    NMesh mesh;
    if (LoadM3D("input.m3d", &mesh)) {
        mesh.vertexBuffer->free();
        mesh.indexBuffer->free();
        delete mesh.vertexBuffer;
        delete mesh.indexBuffer;
    }
    return 0;
}
