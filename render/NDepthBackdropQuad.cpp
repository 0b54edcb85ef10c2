/*
 * Builds a fixed four-vertex, two-triangle mesh from static position and texture arrays, and takes
 * a new material from the core; the destructor deletes both.
 */
#include "render/NDepthBackdropQuad.h"

#include "core/NCore.h"
#include "render/NDepthBackdropMaterial.h"

namespace
{
// Already in clip space, at depth 1.
const float Positions[4][3] = {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
const float TexCoords[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// The triangles (0, 2, 1) and (1, 2, 3) share the edge from vertex 1 to vertex 2 and have the same
// winding on screen.
const uint16_t Indices[6] = {0, 2, 1, 1, 2, 3};
}

NDepthBackdropQuad::NDepthBackdropQuad()
{
    const NVertStr streams[2] = {
        NVertStr{Positions, sizeof Positions[0], StreamUsage_Position, false},
        NVertStr{TexCoords, sizeof TexCoords[0], StreamUsage_TexCoord0, false},
    };
    BuildStaticBuffers(streams, 4, Indices, 6);
    material = NCore::Current().GetNewDepthBackdropMaterial();
}

NDepthBackdropQuad::~NDepthBackdropQuad()
{
    delete material;
    material = nullptr;
    DeleteBuffers();
}
