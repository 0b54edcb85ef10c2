#include "render/NMesh.h"

#include "render/NRenderer.h"

NMesh::NMesh(const NMesh& other) : NRenderable(other)
{
    CopyFrom(other);
}

NMesh& NMesh::operator=(const NMesh& other)
{
    if (&other != this) {
        Deinitialize();
        CopyFrom(other);
    }
    return *this;
}

NMesh::~NMesh()
{
    Deinitialize();
}

void NMesh::CopyFrom(const NMesh& other)
{
    vertexBuffer = other.vertexBuffer;
    indexBuffer = other.indexBuffer;
    primitiveType = other.primitiveType;
}

void NMesh::RenderWith(NRenderer* renderer, NRenderableInst*)
{
    if (!renderer || !vertexBuffer || !indexBuffer)
        return;
    if (primitiveType != Triangles && primitiveType != Lines && primitiveType != Points)
        return;
    renderer->setVertexBuffer(vertexBuffer);
    renderer->setIndexBuffer(indexBuffer);
    switch (primitiveType) {
    case Triangles: renderer->render(-1); break;
    case Lines: renderer->renderLines(-1); break;
    default: renderer->renderPoints(-1); break;
    }
}
