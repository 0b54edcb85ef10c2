#pragma once
// A generated shape held in memory before it becomes device buffers: the
// streams in the order position, normal, tangent, texture coordinate (a shape
// without normals or tangents leaves those empty) and its 16-bit indices.

#include "core/NVecMath.h"
#include "render/NVertStr.h"

#include <cstdint>
#include <vector>

class NMesh;

class NPrimShape
{
public:
    // 16-bit indices reach no further.
    static constexpr uint32_t MaxVertices = 65536;
    static constexpr int MaxStreams = 4;

    // Descriptors of the streams the shape has, in their fixed order, each
    // static and pointing into this shape; returns how many.
    int Describe(NVertStr (&out)[MaxStreams]) const;
    // Tangents from positions, normals and texture coordinates.
    void ComputeTangents();
    // Creates a static vertex and index buffer from the shape and stores them
    // in the mesh, whose earlier buffers and primitive type are left alone.
    void Upload(NMesh& mesh) const;

    uint32_t VertexCount() const { return uint32_t(positions.size()); }

    std::vector<NVec3> positions;
    std::vector<NVec3> normals;
    std::vector<NVec3> tangents;
    std::vector<NVec2> texCoords;
    std::vector<uint16_t> indices;
};
