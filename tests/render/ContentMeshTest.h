#pragma once
// A device test that loads meshes from the built content folder into one
// mesh and gives its buffers back at the end.

#include "GLTestEnvironment.h"
#include "MeshReadback.h"

#include "content/NStreamMgr.h"
#include "render/NMesh.h"

class ContentMeshTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(GRISUM_CONTENT_DIR);
    }

    void TearDown() override
    {
        MeshReadback::Release(mesh);
        NStreamMgr::DestroyInstance();
        RendererTest::TearDown();
    }

    NMesh mesh;
};
