#pragma once
// Generators of standard shapes: the full-screen quad every full-screen pass
// draws, a grid of lines, open and capped cylinders, a sphere, a torus, a cube
// and a geodesic sphere. Triangles are counter-clockwise seen from outside.
//
// Each Create function builds the shape and stores a new static vertex and
// index buffer in the mesh; the mesh's earlier buffers are not freed (pass a
// mesh without buffers) and its primitive type is not changed (the grid is
// drawn as lines: its caller sets that). The mesh's owner frees the buffers.
// Arguments that would make no shape, or more vertices than 16-bit indices
// reach, build nothing: the function returns false and the mesh is unchanged.
//
// Each Build function fills a shape in memory the same way, for tools that
// write the shape out rather than draw it.

#include "render/NPrimShape.h"

class NMesh;

class NPrimGen
{
public:
    // Position and texture coordinate; the two ints are not used. Flipped,
    // the texture is upside down (vertex 0 takes (0, 1)).
    static bool CreateFullscreenQuad(NMesh* mesh, int, int, bool flip);
    // a + 1 horizontal and b + 1 vertical lines across -1 .. 1, two vertices each.
    static bool CreateGrid(NMesh* mesh, int a, int b);
    // An open tube along z from -1 to 1 of n segments; the top ring (z = 1)
    // has radius 1 - taper, the bottom ring radius 1.
    static bool CreateCylinder(NMesh* mesh, int n, float taper);
    // The same open tube without taper, stored as a top ring then a bottom ring.
    static bool CreateHollowCylinder(NMesh* mesh, int n);
    // A capsule of radius 1: a segments around, b rings per cap, the straight
    // part length long.
    static bool CreateCappedCylinder(NMesh* mesh, int a, int b, float length);
    // a slices around z, b stacks from the pole at +z to the pole at -z.
    static bool CreateSphere(NMesh* mesh, int a, int b, float radius);
    // A ring around z between the inner and the outer radius; a segments
    // around the ring, b around the tube.
    static bool CreateTorus(NMesh* mesh, int a, int b, float inner, float outer);
    // The cube from -1 to 1 on every axis, four vertices per face.
    static bool CreateCube(NMesh* mesh);
    // An icosahedron whose faces are cut into (s + 1)^2 triangles each, every
    // vertex on the unit sphere; each face keeps vertices of its own.
    static bool CreateGeoSphere(NMesh* mesh, int s);

    static bool BuildFullscreenQuad(NPrimShape& shape, bool flip);
    static bool BuildGrid(NPrimShape& shape, int a, int b);
    static bool BuildCylinder(NPrimShape& shape, int n, float taper);
    static bool BuildHollowCylinder(NPrimShape& shape, int n);
    static bool BuildCappedCylinder(NPrimShape& shape, int a, int b, float length);
    static bool BuildSphere(NPrimShape& shape, int a, int b, float radius);
    static bool BuildTorus(NPrimShape& shape, int a, int b, float inner, float outer);
    static bool BuildCube(NPrimShape& shape);
    static bool BuildGeoSphere(NPrimShape& shape, int s);
};
