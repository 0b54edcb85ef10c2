/*
 * Draws unowned vertex and index buffers as the chosen primitive. A mesh that built its own
 * buffers frees them through DeleteBuffers, which destruction does not call.
 */
#include "render/NMesh.h"

#include "render/NIndBuf.h"
#include "render/NRenderer.h"
#include "render/NVertBuf.h"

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
    // Deinitialize only resets the primitive type, so the buffers outlive the mesh.
    Deinitialize();
}

void NMesh::DeleteBuffers()
{
    if (vertexBuffer != nullptr) {
        // The device objects are freed before the wrapper is deleted, and the pointer is then
        // cleared so that a second call does nothing.
        vertexBuffer->free();
        delete vertexBuffer;
        vertexBuffer = nullptr;
    }
    if (indexBuffer != nullptr) {
        indexBuffer->free();
        delete indexBuffer;
        indexBuffer = nullptr;
    }
}

void NMesh::BuildStaticBuffers(const NVertStr (&streams)[2], int32_t vertexCount, const uint16_t* indices,
                               int32_t indexCount)
{
    DeleteBuffers();
    vertexBuffer = new NVertBuf(streams, 2, vertexCount, false);
    indexBuffer = new NIndBuf(indices, indexCount, false);
}

void NMesh::CopyFrom(const NMesh& other)
{
    // Only the pointers are copied, so both meshes draw the same buffers.
    vertexBuffer = other.vertexBuffer;
    indexBuffer = other.indexBuffer;
    primitiveType = other.primitiveType;
}

void NMesh::RenderWith(NRenderer* renderer, NRenderableInst*)
{
    if (!renderer || !vertexBuffer || !indexBuffer)
        return;
    // This is checked before any binding, so an unknown type leaves the renderer's buffers as they
    // were.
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
