#pragma once
// The unit quad every menu background and underlay is drawn on: (0, 0) to
// (1, 1) with matching texture coordinates, two triangles. Each kind shares
// one such mesh among its owners and frees it with the last of them.

class NMaterialInterface;
class NMesh;

namespace NMenuQuad
{
// A new mesh that owns its buffers; material becomes its material.
NMesh* Build(NMaterialInterface* material);
// The same quad from (-1, 1) to (1, -1), centred on the origin with y up:
// the title picture's, which its material places.
NMesh* BuildCentred(NMaterialInterface* material);
// Deletes the mesh's material, its buffers and the mesh.
void Free(NMesh* mesh);
}
