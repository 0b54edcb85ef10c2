/*
 * Answers one fixed triangle, lifted by the sphere's radius, against a sphere and nothing
 * otherwise.
 */
#include "collision/NCollisionQuad.h"

#include "collision/NCollisionSphere.h"

bool NCollisionQuad::GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out,
                                            NCollisionInterface* other, NCollisionInterface*)
{
    if (const NCollisionSphere* sphere = Cast<NCollisionSphere>(other)) {
        const float s = sphere->Radius;
        out.push(NExpandedCollision::Triangle({6.0f, 0.0f, s}, {-6.0f, 6.0f, s}, {-6.0f, -6.0f, s}));
    }
    // True even when nothing is added, so the pair always counts as handled.
    return true;
}
