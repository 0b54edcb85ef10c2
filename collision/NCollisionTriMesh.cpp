/*
 * Holds a triangle mesh for collision and turns it into sweep pieces. Geometry enters in one of
 * two ways: SetGeometry copies arrays from the caller, and LoadM3D reads a whole file that
 * LoadM3DData then parses. Both check everything before Replace swaps in newly owned arrays, and
 * both then call MakeAABB(false) to cache the unplaced vertex box. GetBoundingAABB applies the
 * controller's scale and rotation to that box on demand. GatherExpandedGeometry places every
 * triangle by the controller and emits pieces only for sphere and point movers.
 */
#include "collision/NCollisionTriMesh.h"

#include <cstring>
#include <memory>

#include "collision/NCollisionPoint.h"
#include "collision/NCollisionSphere.h"
#include "content/NStreamMgr.h"
#include "core/NByteReader.h"
#include "core/NMessageBox.h"

namespace {

// Bytes per vertex the loader skips for a stream it does not keep; the stored
// element size is not trusted for this.
uint64_t SkippedBytesPerVertex(uint32_t usage)
{
    // For example, 100 vertices in a stream of usage 2 skip 1200 bytes.
    if (usage >= 1 && usage <= 3)
        return 12;
    if (usage == 4)
        return 4;
    if (usage >= 5 && usage <= 12)
        return 8;
    return 0;
}

constexpr uint32_t PositionUsage = 0;
// Counts up to this limit fit in an int, so the casts passed to Replace keep their value.
constexpr uint32_t MaxCount = 0x7FFFFFFF;

}  // namespace

NCollisionTriMesh::~NCollisionTriMesh()
{
    delete[] Vertices;
    delete[] Indices;
}

// The old arrays are freed first. The new ones must come from new[], because both the destructor
// and the next Replace free them with delete[].
void NCollisionTriMesh::Replace(NVec3* vertices, int vertexCount, uint16_t* indices,
                                int indexCount)
{
    delete[] Vertices;
    delete[] Indices;
    Vertices = vertices;
    Indices = indices;
    VertexCount = vertexCount;
    IndexCount = indexCount;
}

bool NCollisionTriMesh::SetGeometry(const NVec3* vertices, int vertexCount,
                                    const uint16_t* indices, int indexCount)
{
    // Every check runs before anything is allocated, so a failed call leaves the current mesh
    // untouched.
    if (vertexCount < 0 || indexCount < 0 || (vertexCount > 0 && !vertices) ||
        (indexCount > 0 && !indices))
        return false;
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return false;
    // The copies stay owned by unique_ptr until Replace takes them, so an allocation that throws
    // midway leaks nothing.
    std::unique_ptr<NVec3[]> v(vertexCount > 0 ? new NVec3[vertexCount] : nullptr);
    std::unique_ptr<uint16_t[]> ix(indexCount > 0 ? new uint16_t[indexCount] : nullptr);
    for (int i = 0; i < vertexCount; ++i)
        v[i] = vertices[i];
    for (int i = 0; i < indexCount; ++i)
        ix[i] = indices[i];
    Replace(v.release(), vertexCount, ix.release(), indexCount);
    // The cache holds raw vertices, and GetBoundingAABB applies the controller later.
    MakeAABB(false);
    return true;
}

bool NCollisionTriMesh::LoadM3D(const char* path, float scale)
{
    if (!path)
        return false;
    NStreamMgr* streams = NStreamMgr::GetInstance();
    if (!streams->FileExistsS(path, StreamSource_Any))
        return false;
    // The whole file is read into memory first, so a file inside a pack is
    // bounded by its own size rather than by the end of the pack.
    void* data = nullptr;
    // Starting at -1 means a read that never sets the size counts as a failure.
    int size = -1;
    streams->ReadContentsAlloc(path, data, size, StreamSource_Any, false);
    std::unique_ptr<unsigned char[]> bytes(static_cast<unsigned char*>(data));
    if (!bytes || size < 0)
        return false;
    return LoadM3DData(bytes.get(), static_cast<size_t>(size), scale);
}

bool NCollisionTriMesh::LoadM3DData(const unsigned char* bytes, size_t size, float scale)
{
    if (!bytes)
        return false;
    NByteReader in(bytes, size);
    uint8_t major = 0;
    uint8_t minor = 0;
    uint32_t streamCount = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // The magic is not compared: the renderer's reader does not either.
    if (!in.Skip(4) || !in.U8(major) || !in.U8(minor) || !in.Skip(2) || !in.U32(streamCount) ||
        !in.U32(vertexCount) || !in.U32(indexCount))
        return false;
    if (vertexCount > MaxCount || indexCount > MaxCount)
        return false;
    // The message is shown, but parsing goes on.
    if (major < 2)
        NMessageBox::Show("M3D versions below 2.0 are no longer supported.", "Error",
                          MessageBox_Error);
    else if (minor != 0) {
        uint8_t tangentFlag = 0;
        if (!in.U8(tangentFlag))
            return false;
    }

    uint32_t indexSize = 0;
    if (!in.U32(indexSize))
        return false;
    // The mesh keeps 16-bit indices; 32-bit ones are converted when they fit.
    if (indexSize != 2 && indexSize != 4)
        return false;
    // Checked before allocating, so a header claiming a huge count fails here. For example, 1000
    // indices of size 4 need 4000 bytes left.
    if (static_cast<uint64_t>(indexCount) * indexSize > in.Remaining())
        return false;
    std::unique_ptr<uint16_t[]> indices(indexCount > 0 ? new uint16_t[indexCount] : nullptr);
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indexSize == 2) {
            if (!in.U16(indices[i]))
                return false;
        } else {
            uint32_t wide = 0;
            // A single 32-bit index above 65535 fails the whole load.
            if (!in.U32(wide) || wide > 0xFFFF)
                return false;
            indices[i] = static_cast<uint16_t>(wide);
        }
    }

    std::unique_ptr<NVec3[]> positions;
    bool havePositions = false;
    // Every stream needs at least its two header fields, so a huge stream
    // count runs out of bytes long before it runs long.
    for (uint32_t s = 0; s < streamCount; ++s) {
        uint32_t usage = 0;
        uint32_t elementSize = 0;
        if (!in.U32(usage) || !in.U32(elementSize))
            return false;
        if (usage == PositionUsage) {
            // Each position is three 4-byte floats.
            if (static_cast<uint64_t>(vertexCount) * 12 > in.Remaining())
                return false;
            // A later position stream replaces an earlier one.
            positions.reset(vertexCount > 0 ? new NVec3[vertexCount] : nullptr);
            for (uint32_t v = 0; v < vertexCount; ++v) {
                NVec3& p = positions[v];
                if (!in.F32(p.x) || !in.F32(p.y) || !in.F32(p.z))
                    return false;
                // The scale is baked into the stored positions at load time.
                p *= scale;
            }
            havePositions = true;
        } else if (!in.Skip(static_cast<uint64_t>(vertexCount) * SkippedBytesPerVertex(usage))) {
            return false;
        }
    }
    if (!havePositions)
        return false;
    // Indices are read before vertexCount is known to be usable. They must address a stored
    // vertex, because GatherExpandedGeometry indexes Vertices unchecked.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return false;

    Replace(positions.release(), static_cast<int>(vertexCount), indices.release(),
            static_cast<int>(indexCount));
    MakeAABB(false);
    return true;
}

// Rotates, then scales per axis, then moves.
NVec3 NCollisionTriMesh::Place(const NVec3& v, const NVec3& position, const NVec3& scale,
                               const NMat4& rotation) const
{
    return CompMul(scale, rotation * v) + position;
}

void NCollisionTriMesh::MakeAABB(bool transformed)
{
    BoxTransformed = transformed;
    CachedBox = NAABB::EmptyStart();
    // When there is no controller, the raw box is cached even if transformed is set.
    // GetBoundingAABB then returns it as is, since it has no controller to apply.
    if (transformed && Controller) {
        const NVec3 k = Controller->GetScale();
        NQuat q = Controller->GetRotation();
        const NMat4 r = q.toMatrix(false);
        // Scaled first, then rotated; never moved.
        for (int i = 0; i < VertexCount; ++i)
            CachedBox.Grow(r * CompMul(k, Vertices[i]));
        return;
    }
    for (int i = 0; i < VertexCount; ++i)
        CachedBox.Grow(Vertices[i]);
}

NAABB NCollisionTriMesh::GetBoundingAABB()
{
    // Either the cache is already scaled and rotated, or there is no controller to apply.
    if (BoxTransformed || !Controller)
        return CachedBox;
    const NVec3 k = Controller->GetScale();
    NQuat q = Controller->GetRotation();
    const NMat4 r = q.toMatrix(false);
    const NVec3 lo = CompMul(CachedBox.min, k);
    const NVec3 hi = CompMul(CachedBox.max, k);
    // The box starts as the scaled box and grows by every rotated corner, so it covers both.
    // Corner 5 (binary 101) is (hi.x, lo.y, hi.z).
    NAABB box(lo, hi);
    for (int corner = 0; corner < 8; ++corner) {
        const NVec3 c((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                      (corner & 4) ? hi.z : lo.z);
        box.Grow(r * c);
    }
    return box;
}

bool NCollisionTriMesh::GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out,
                                               NCollisionInterface* other, NCollisionInterface*)
{
    // The sphere test comes first, so a point is tried only for a non-sphere. Any other mover gets
    // no pieces, yet the call still returns true.
    NCollisionSphere* sphere = Cast<NCollisionSphere>(other);
    const bool point = !sphere && Cast<NCollisionPoint>(other);
    if (!sphere && !point)
        return true;
    NVec3 position;
    NVec3 scale(1.0f, 1.0f, 1.0f);
    NMat4 rotation;
    if (Controller) {
        position = Controller->GetPosition();
        scale = Controller->GetScale();
        NQuat q = Controller->GetRotation();
        rotation = q.toMatrix(false);
    }
    // A point gets radius 0 and only bare triangles.
    const float s = sphere ? sphere->GetEffectiveRadius() : 0.0f;
    // A trailing incomplete triple is not a triangle.
    const int usable = IndexCount - IndexCount % 3;
    for (int i = 0; i < usable; i += 3) {
        const NVec3 a = Place(Vertices[Indices[i]], position, scale, rotation);
        const NVec3 b = Place(Vertices[Indices[i + 1]], position, scale, rotation);
        const NVec3 c = Place(Vertices[Indices[i + 2]], position, scale, rotation);
        if (point) {
            out.push(NExpandedCollision::Triangle(a, b, c));
            continue;
        }
        // The front face grown by the sphere, its corners as balls and its
        // edges as capsule sides.
        const NVec3 n = Normalize(Cross(Normalize(b - a), Normalize(c - a)));
        // With s = 0.5 and normal (0, 0, 1), the face rises 0.5 in z.
        const NVec3 lift = n * s;
        out.push(NExpandedCollision::Triangle(a + lift, b + lift, c + lift));
        out.push(NExpandedCollision::Sphere(a, s));
        out.push(NExpandedCollision::Sphere(b, s));
        out.push(NExpandedCollision::Sphere(c, s));
        out.push(NExpandedCollision::Cylinder(a, b, s));
        out.push(NExpandedCollision::Cylinder(b, c, s));
        out.push(NExpandedCollision::Cylinder(c, a, s));
    }
    return true;
}
