#pragma once
// A renderable template drawn from a vertex buffer and a 16-bit index buffer
// as triangles, lines or points. The mesh does not own its buffers: whoever
// made them frees them.

#include "render/NRenderable.h"
#include "render/NVertStr.h"

#include <cstdint>

class NIndBuf;
class NVertBuf;

class NMesh : public NRenderable
{
public:
    enum : int32_t
    {
        Triangles = 0,
        Lines = 1,
        Points = 2,
    };

    NMesh() = default;
    // A fresh template sharing the source's buffers and primitive type.
    NMesh(const NMesh& other);
    NMesh& operator=(const NMesh& other);
    ~NMesh() override;

    // Binds the buffers and draws every index. A mesh without a vertex or an
    // index buffer draws nothing (the device's bound index buffer would
    // otherwise decide what is drawn), and so does an unknown type.
    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;

    // For a mesh that made its own buffers: frees their device objects,
    // deletes them and forgets them.
    void DeleteBuffers();
    // For such a mesh: two static streams of vertexCount vertices and a
    // static index buffer (any buffers held before are deleted first).
    void BuildStaticBuffers(const NVertStr (&streams)[2], int32_t vertexCount, const uint16_t* indices,
                            int32_t indexCount);

    void CopyFrom(const NMesh& other);
    void Deinitialize() { primitiveType = Triangles; }

    NVertBuf* vertexBuffer = nullptr; // not owned
    NIndBuf* indexBuffer = nullptr;   // not owned
    int32_t primitiveType = Triangles;
};
