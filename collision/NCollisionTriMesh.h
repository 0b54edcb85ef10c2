#pragma once
// A collision mesh of one-sided triangles, placed by its controller (rotated,
// then scaled, then moved). Against a sphere each triangle becomes its front
// face pushed out by the radius plus three balls and three capsule sides;
// against a point, the bare triangle. Loads from ".m3d" mesh files.

#include <cstddef>
#include <cstdint>

#include "collision/NCollisionInstance.h"

class NCollisionTriMesh : public NCollisionInstance
{
    N_RTTI_CLASS(NCollisionTriMesh, NCollisionInstance)

public:
    NCollisionTriMesh() = default;
    ~NCollisionTriMesh() override;

    // Copies the arrays in. Fails, changing nothing, when a count is negative,
    // an array is missing for a positive count or an index is out of range.
    bool SetGeometry(const NVec3* vertices, int vertexCount, const uint16_t* indices,
                     int indexCount);

    // Fills the mesh from a ".m3d" file found through the content sources,
    // positions multiplied by scale. Files are untrusted (they may come from
    // the user's "Mods/" folder): a missing, damaged or unsupported file
    // answers false and leaves the mesh as it was.
    bool LoadM3D(const char* path, float scale);
    // The same for a file already in memory.
    bool LoadM3DData(const unsigned char* bytes, size_t size, float scale);

    // Caches the box around the vertices: scaled, then rotated by the
    // controller when `transformed` is set and there is a controller, else as
    // stored. No vertices leave the inside-out start box.
    void MakeAABB(bool transformed);

    bool GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                NCollisionInterface* mover) override;
    bool Intersects(NCollisionInterface*, const NVec3&, NCollisionInterface*) override
    {
        return false;
    }
    NAABB GetBoundingAABB() override;
    NAABB GetTraversalAABB(const NVec3&, const NVec3&) override { return NAABB::Zero(); }

    const NVec3* GetVertices() const { return Vertices; }
    const uint16_t* GetIndices() const { return Indices; }
    int GetVertexCount() const { return VertexCount; }
    int GetIndexCount() const { return IndexCount; }
    const NAABB& GetCachedAABB() const { return CachedBox; }
    bool IsBoxTransformed() const { return BoxTransformed; }

private:
    // Takes ownership of both arrays (either may be null for a count of 0).
    void Replace(NVec3* vertices, int vertexCount, uint16_t* indices, int indexCount);
    NVec3 Place(const NVec3& v, const NVec3& position, const NVec3& scale, const NMat4& rotation) const;

    NVec3* Vertices = nullptr;
    uint16_t* Indices = nullptr;
    int VertexCount = 0;
    int IndexCount = 0;
    NAABB CachedBox = NAABB::EmptyStart();
    bool BoxTransformed = false;
};
