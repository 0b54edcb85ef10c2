/*
 * Fills per-vertex tangents, and binormals when given, for an indexed triangle list. Each vertex
 * takes its directions from the first whole, in-range triangle that uses it, and they are made
 * perpendicular to its normal. Normals are written back normalized; vertices that no such triangle
 * uses keep their streams unchanged.
 */
#include "render/NSurfaceSpace.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr uint32_t Unused = std::numeric_limits<uint32_t>::max();

bool IsFinite(const NVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}

void FillTangentStreams(int32_t vertexCount, int32_t indexCount, const uint16_t* indices, const NVec3* positions,
                        NVec3* normals, const NVec2* texCoords, NVec3* tangents, NVec3* binormals)
{
    if (vertexCount <= 0 || indexCount < 3 || !indices || !positions || !normals || !texCoords || !tangents)
        return;
    const uint32_t vertices = uint32_t(vertexCount);
    // Trailing indices that do not fill a triangle are ignored: 8 indices give 6 usable ones.
    const uint32_t usable = uint32_t(indexCount) / 3 * 3;

    // The first list position naming each vertex, found in one pass rather
    // than by searching the list once per vertex.
    std::vector<uint32_t> firstUse(vertices, Unused);
    for (uint32_t t = 0; t < usable; t += 3) {
        // A triangle with any out-of-range index is skipped whole, so every position later read
        // through firstUse lies inside the arrays.
        if (indices[t] >= vertices || indices[t + 1] >= vertices || indices[t + 2] >= vertices)
            continue;
        for (uint32_t c = 0; c < 3; ++c) {
            uint32_t& first = firstUse[indices[t + c]];
            if (first == Unused)
                first = t + c;
        }
    }

    for (uint32_t v = 0; v < vertices; ++v) {
        const uint32_t j = firstUse[v];
        if (j == Unused)
            continue;
        const uint32_t base = j - j % 3;
        // a and b follow v around its triangle in winding order: for j = 7, base is 6, a is
        // indices[8] and b is indices[6].
        const uint32_t a = indices[base + (j % 3 + 1) % 3];
        const uint32_t b = indices[base + (j % 3 + 2) % 3];

        const NVec3 e1 = positions[a] - positions[v];
        const NVec3 e2 = positions[b] - positions[v];
        const NVec2 d1 = texCoords[a] - texCoords[v];
        const NVec2 d2 = texCoords[b] - texCoords[v];
        // With UV edges (1, 0) and (0, 1) the determinant is 1, so the tangent comes out as e1 and
        // the binormal as e2.
        float r = 1.0f / (d1.x * d2.y - d1.y * d2.x);
        if (!std::isfinite(r))
            r = 0.0f; // the texture does not spread over this triangle: no direction to follow
        NVec3 tangent = (e1 * d2.y - e2 * d1.y) * r;
        NVec3 binormal = (e2 * d1.x - e1 * d2.x) * r;
        if (!IsFinite(tangent) || !IsFinite(binormal))
            tangent = binormal = NVec3();

        tangent = Normalize(tangent);
        binormal = Normalize(binormal);
        const NVec3 normal = Normalize(normals[v]);
        const NVec3 t = tangent - normal * normal.dot(tangent);
        const NVec3 bt = binormal - normal * normal.dot(binormal) - t * binormal.dot(t);
        tangents[v] = Normalize(t);
        if (binormals)
            binormals[v] = Normalize(bt);
        normals[v] = normal;
    }
}
