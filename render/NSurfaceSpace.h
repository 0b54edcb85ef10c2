#pragma once
// Per-vertex surface frames for normal mapping: a tangent along the direction
// in which the texture's u grows and a binormal along v, both made orthogonal
// to the vertex normal.

#include "core/NVecMath.h"

#include <cstdint>

// For every vertex the first triangle that uses it (in index order) gives its
// tangent and binormal; nothing is averaged over the triangles sharing it.
// The vertex's normal is normalised in place. A vertex no triangle uses keeps
// what its arrays held. A triangle whose texture coordinates do not span an
// area gives its vertices a zero tangent and binormal.
//
// Only whole triangles count (a trailing partial one is ignored), and a
// triangle naming a vertex outside vertexCount is passed over, so the arrays
// are never read or written outside vertexCount elements. binormals may be
// null when the caller has no use for them.
void FillTangentStreams(int32_t vertexCount, int32_t indexCount, const uint16_t* indices, const NVec3* positions,
                        NVec3* normals, const NVec2* texCoords, NVec3* tangents, NVec3* binormals);
