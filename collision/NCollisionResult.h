#pragma once
// One contact found by a collision query: what was touched, where the mover
// stood, the two normals and how far along the move it happened.

#include <limits>

#include "core/NHashedString.h"
#include "core/NVecMath.h"

class NCollisionInterface;

class NCollisionResult
{
public:
    // The primitive touched; null in the final entry of a sweep.
    NCollisionInterface* other = nullptr;
    // Where the mover's origin is at the contact, already backed off by the skin.
    NVec3 position;
    // The hit normal: the contact normal after the mover's controller had its
    // say (OverrideCollisionResult). The velocity response uses this one.
    NVec3 responseNormal;
    // The contact normal as the geometry gave it, before any controller
    // change. The sweep bends the remaining motion along it; landing and wall
    // tests read it.
    NVec3 surfaceNormal;
    // 0 at the start of the swept segment, 1 at its end; +infinity for none.
    float fraction = std::numeric_limits<float>::infinity();
    // Never set by the collision world.
    NHashedString name;
};
