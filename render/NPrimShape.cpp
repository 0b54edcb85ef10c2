/*
 * Turns a generated shape into the vertex stream descriptors and device buffers the renderer uses.
 * Describe lists only non-empty streams, in position, normal, tangent and texture-coordinate
 * order, each pointing straight at a vector's storage, so the shape must stay alive and unchanged
 * while those descriptors are in use. Upload feeds them and the indices into new buffers stored in
 * the mesh.
 */
#include "render/NPrimShape.h"

#include "render/NIndBuf.h"
#include "render/NMesh.h"
#include "render/NSurfaceSpace.h"
#include "render/NVertBuf.h"

namespace
{
template <typename T>
void AddStream(NVertStr (&out)[NPrimShape::MaxStreams], int& count, const std::vector<T>& data, StreamUsage usage)
{
    if (data.empty())
        return;
    NVertStr& stream = out[count++];
    stream.data = data.data();
    stream.elementSize = int32_t(sizeof(T));
    stream.usage = usage;
    stream.dynamic = false;
}
}

int NPrimShape::Describe(NVertStr (&out)[MaxStreams]) const
{
    int count = 0;
    AddStream(out, count, positions, StreamUsage_Position);
    AddStream(out, count, normals, StreamUsage_Normal);
    AddStream(out, count, tangents, StreamUsage_Tangent);
    AddStream(out, count, texCoords, StreamUsage_TexCoord0);
    return count;
}

void NPrimShape::ComputeTangents()
{
    // Tangents are zeroed to the vertex count before the fill writes into them.
    tangents.assign(positions.size(), NVec3());
    FillTangentStreams(int32_t(positions.size()), int32_t(indices.size()), indices.data(), positions.data(),
                       normals.data(), texCoords.data(), tangents.data(), nullptr);
}

void NPrimShape::Upload(NMesh& mesh) const
{
    NVertStr streams[MaxStreams];
    const int count = Describe(streams);
    mesh.vertexBuffer = new NVertBuf(streams, count, int32_t(VertexCount()), false);
    mesh.indexBuffer = new NIndBuf(indices.data(), int32_t(indices.size()), false);
}
