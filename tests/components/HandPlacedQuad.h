#pragma once
// A flat four-cornered surface placed by hand in the collision world: a
// collision mesh of two triangles that blocks movers, its front facing where
// the corners, counter-clockwise seen from the front, say. It answers a
// probe point with its bare triangles and a sphere with its faces grown by
// the radius (a box gathers nothing against a mesh).

#include "collision/NCollisionTriMesh.h"
#include "core/NVecMath.h"

#include "collision/CollisionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

class HandPlacedQuad
{
public:
    HandPlacedQuad(const NVec3& a, const NVec3& b, const NVec3& c, const NVec3& d)
    {
        const NVec3 corners[4] = {a, b, c, d};
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh.SetGeometry(corners, 4, triangles, 6));
        mesh.SetController(&controller);
        mesh.SetBlocksCallback(&AlwaysBlocks);
    }
    HandPlacedQuad(const HandPlacedQuad&) = delete;
    HandPlacedQuad& operator=(const HandPlacedQuad&) = delete;

    // A level floor facing +z at height z, reaching `half` units each way from (x, y).
    static HandPlacedQuad Level(float x, float y, float z, float half)
    {
        return HandPlacedQuad({x - half, y - half, z}, {x + half, y - half, z}, {x + half, y + half, z},
                              {x - half, y + half, z});
    }
    NCollisionTriMesh& Mesh() { return mesh; }

private:
    TestController controller;
    NCollisionTriMesh mesh;
};
