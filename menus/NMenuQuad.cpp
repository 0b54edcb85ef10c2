/*
 * Builds the menus' four-vertex quad meshes from one of two position tables that share texture
 * coordinates and indices, and frees a mesh together with its material.
 */
#include "menus/NMenuQuad.h"

#include "render/NMaterialInterface.h"
#include "render/NMesh.h"

#include <cstdint>

namespace
{
const float Positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
const float CentredPositions[4][3] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
const float TexCoords[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// Both tables list their corners in the same order, so {0,2,1} and {1,2,3} split either quad along
// the diagonal from vertex 1 to vertex 2.
const uint16_t Indices[6] = {0, 2, 1, 1, 2, 3};

NMesh* BuildWith(const float (*positions)[3], NMaterialInterface* material)
{
    NMesh* const mesh = new NMesh();
    const NVertStr streams[2] = {
        NVertStr{positions, sizeof positions[0], StreamUsage_Position, false},
        NVertStr{TexCoords, sizeof TexCoords[0], StreamUsage_TexCoord0, false},
    };
    mesh->BuildStaticBuffers(streams, 4, Indices, 6);
    mesh->material = material;
    return mesh;
}
} // namespace

NMesh* NMenuQuad::Build(NMaterialInterface* material) { return BuildWith(Positions, material); }
NMesh* NMenuQuad::BuildCentred(NMaterialInterface* material) { return BuildWith(CentredPositions, material); }

void NMenuQuad::Free(NMesh* mesh)
{
    if (mesh == nullptr)
        return;
    // Free deletes the material, so a material passed to Build must belong to that one mesh.
    delete mesh->material;
    mesh->material = nullptr;
    mesh->DeleteBuffers();
    delete mesh;
}
