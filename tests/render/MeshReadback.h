#pragma once
// Reads a mesh's device buffers back into memory, and checks on the shapes
// they hold: whether a triangle list closes up and which way it faces.

#include "core/NVecMath.h"
#include "render/StreamUsage.h"

#include <cstdint>
#include <string>
#include <vector>

class NMesh;

namespace MeshReadback
{
struct Data
{
    int vertexCount = 0;
    std::vector<StreamUsage> usages;   // one per stream, in buffer order
    std::vector<int> elementSizes;
    std::vector<std::string> bytes;    // each stream's data as mapped
    std::vector<uint16_t> indices;

    // The first stream of that usage as vectors; empty when there is none
    // or its element size does not match.
    std::vector<NVec3> Vec3s(StreamUsage usage) const;
    std::vector<NVec2> Vec2s(StreamUsage usage) const;
};

// Everything the mesh's buffers hold; a mesh without buffers reads as empty.
Data Read(const NMesh& mesh);
// Frees and deletes both buffers and clears the mesh's pointers.
void Release(NMesh& mesh);

// The triangle's normal (b - a) x (c - a), not normalised.
NVec3 FaceNormal(const std::vector<NVec3>& positions, const uint16_t* corners);

// Empty when every edge of the triangle list, with corners welded by
// position, is used exactly twice and in opposite directions (a closed
// surface, consistently wound); otherwise says which edge is not.
std::string ClosedSurfaceProblem(const std::vector<NVec3>& positions, const std::vector<uint16_t>& indices);
}
