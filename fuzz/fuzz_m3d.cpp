// Collision meshes (".m3d"), loaded by name through the content sources the
// way the collision loader finds them.

#include "collision/NCollisionTriMesh.h"
#include "content/NStreamMgr.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    FuzzSupport::WriteTempFile("input.m3d", bytes, size);

    NStreamMgr* streams = NStreamMgr::GetInstance();
    streams->AddSourceFolder(FuzzSupport::TempFolder().c_str());
    {
        NCollisionTriMesh mesh;
        if (mesh.LoadM3D("input.m3d", 2.0f))
            mesh.MakeAABB(false);
    }
    streams->CloseAllSources();
    return 0;
}
