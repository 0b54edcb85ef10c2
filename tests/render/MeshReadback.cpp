/*
 * Copies a mesh's vertex streams and 16-bit indices out of its buffers into plain byte strings,
 * which tests then unpack as typed vectors. It also judges the geometry: a face normal follows
 * each triangle's winding, and a check reports whether the triangles form a closed, consistently
 * wound surface. Read locks each non-empty stream, and the index buffer, only for the time of the
 * copy. Release frees and deletes both buffers and clears the pointers, so the same NMesh can be
 * loaded again.
 */
#include "MeshReadback.h"

#include "render/NIndBuf.h"
#include "render/NMesh.h"
#include "render/NVertBuf.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

namespace
{
// Takes the first stream with the usage and returns empty when none has it or its element size
// differs from sizeof(T), so asking for an 8-byte stream as NVec3 gives nothing instead of misread
// floats.
template <typename T>
std::vector<T> Unpack(const MeshReadback::Data& data, StreamUsage usage)
{
    for (size_t i = 0; i < data.usages.size(); ++i) {
        if (data.usages[i] != usage)
            continue;
        if (data.elementSizes[i] != int(sizeof(T)))
            return {};
        // Integer division drops any trailing partial element.
        std::vector<T> out(data.bytes[i].size() / sizeof(T));
        if (!out.empty())
            memcpy(out.data(), data.bytes[i].data(), out.size() * sizeof(T));
        return out;
    }
    return {};
}

// Corners closer than this are one corner.
constexpr float WeldDistance = 1e-4f;
}

std::vector<NVec3> MeshReadback::Data::Vec3s(StreamUsage usage) const
{
    return Unpack<NVec3>(*this, usage);
}

std::vector<NVec2> MeshReadback::Data::Vec2s(StreamUsage usage) const
{
    return Unpack<NVec2>(*this, usage);
}

MeshReadback::Data MeshReadback::Read(const NMesh& mesh)
{
    Data data;
    if (NVertBuf* vertices = mesh.vertexBuffer) {
        data.vertexCount = vertices->vertexCount;
        for (int i = 0; i < vertices->streamCount; ++i) {
            data.usages.push_back(vertices->usages[i]);
            data.elementSizes.push_back(vertices->elementSizes[i]);
            const size_t size = size_t(vertices->vertexCount) * size_t(vertices->elementSizes[i]);
            // A zero-size stream is never locked and gets an empty string, which keeps bytes lined
            // up by index with usages and elementSizes.
            const void* mapped = size ? vertices->lockStream(i, false, true) : nullptr;
            data.bytes.emplace_back(mapped ? std::string(static_cast<const char*>(mapped), size) : std::string());
            if (mapped)
                vertices->unlockStream(i);
        }
    }
    if (NIndBuf* indices = mesh.indexBuffer) {
        if (const uint16_t* mapped = indices->indexCount > 0 ? indices->lock() : nullptr) {
            data.indices.assign(mapped, mapped + indices->indexCount);
            indices->unlock();
        }
    }
    return data;
}

void MeshReadback::Release(NMesh& mesh)
{
    if (mesh.vertexBuffer) {
        mesh.vertexBuffer->free();
        delete mesh.vertexBuffer;
    }
    if (mesh.indexBuffer) {
        mesh.indexBuffer->free();
        delete mesh.indexBuffer;
    }
    // With the pointers cleared, a second Release or a later load finds no stale buffers.
    mesh.vertexBuffer = nullptr;
    mesh.indexBuffer = nullptr;
}

// The cross product of the two edges from the first corner points along the winding's normal, and
// its length is twice the triangle's area.
NVec3 MeshReadback::FaceNormal(const std::vector<NVec3>& positions, const uint16_t* corners)
{
    const NVec3& a = positions[corners[0]];
    return (positions[corners[1]] - a).cross(positions[corners[2]] - a);
}

std::string MeshReadback::ClosedSurfaceProblem(const std::vector<NVec3>& positions,
                                               const std::vector<uint16_t>& indices)
{
    // Weld: each vertex maps to the first vertex at (nearly) its position.
    std::vector<size_t> weld(positions.size());
    // Each vertex is compared with every earlier one; if vertices 0 and 5 coincide, weld[5]
    // becomes 0, so both map to the same corner.
    for (size_t v = 0; v < positions.size(); ++v) {
        weld[v] = v;
        for (size_t w = 0; w < v; ++w) {
            if ((positions[v] - positions[w]).length() < WeldDistance) {
                weld[v] = weld[w];
                break;
            }
        }
    }
    if (indices.empty() || indices.size() % 3 != 0)
        return "not a whole number of triangles";
    // Directed edges between welded corners, counted; a triangle whose
    // corners weld together has no area and closes nothing.
    std::map<std::pair<size_t, size_t>, int> edges;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const size_t c[3] = {weld[indices[t]], weld[indices[t + 1]], weld[indices[t + 2]]};
        // A triangle whose welded corners repeat adds no edges.
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
            continue;
        for (int k = 0; k < 3; ++k)
            ++edges[{c[k], c[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        // A surface closes only if every directed edge appears once and its reverse once: a→b
        // counted twice means two neighbours wound the same way, and a missing b→a means a hole.
        if (count != 1 || back == edges.end() || back->second != 1) {
            std::ostringstream out;
            // Welded indices are vertex indices, so they index positions directly.
            const NVec3& a = positions[edge.first];
            const NVec3& b = positions[edge.second];
            out << "edge (" << a.x << ", " << a.y << ", " << a.z << ") -> (" << b.x << ", " << b.y << ", " << b.z
                << ") used " << count << " times, back " << (back == edges.end() ? 0 : back->second) << " times";
            return out.str();
        }
    }
    return std::string();
}
