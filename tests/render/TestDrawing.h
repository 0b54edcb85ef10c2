#pragma once
// Drawing for the GL tests before effects exist: a small GLSL program linked
// by hand, a pass handle whose attribute map names its inputs, and quads in
// clip space with a colour and texture coordinates per vertex.

#include "render/NGLObjectTechniquePass.h"
#include "render/NIndBuf.h"
#include "render/NVertBuf.h"

#include <cstdint>
#include <vector>

namespace TestDrawing
{
// The program's sources: attributes inPos, inColor and inUV passed on as the
// varyings colour and uv; the fragment colour is the vertex colour.
extern const char* const VertexSource;
extern const char* const ColourSource;

// Attributes: inPos (POSITION, 3 floats), inColor (COLOR, 4 bytes), inUV
// (TEXCOORD0, 2 floats). With textured set, the fragment colour is sampled
// from the texture on unit 0; otherwise it is the vertex colour.
class Program
{
public:
    explicit Program(bool textured);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool IsValid() const { return pass.glName != 0; }
    // Makes the program current and the pass the renderer's current pass.
    void Use();

    NGLObjectTechniquePass pass;
};

struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

// Two triangles per quad, counter-clockwise: for quad q the vertices 4q..4q+3
// are its lower-left, lower-right, upper-right and upper-left corners.
struct Mesh
{
    std::vector<float> positions;
    std::vector<uint8_t> colours;
    std::vector<float> uvs;
    std::vector<uint16_t> indices;

    // A quad from (x0, y0) to (x1, y1) in clip space, uv 0..1 across it.
    void AddQuad(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b);
    int VertexCount() const { return int(positions.size() / 3); }

    // Buffers of the mesh's streams, in the order position, colour, uv; the
    // caller frees and deletes them.
    NVertBuf* MakeVertexBuffer(bool withColour = true, bool withUV = true) const;
    NIndBuf* MakeIndexBuffer() const;
};

// Draws the mesh with the renderer's current pass through buffers made and
// freed for this one draw.
void Draw(const Mesh& mesh, bool withColour = true, bool withUV = true);

// Frees the buffer's device objects and deletes it.
void Destroy(NVertBuf* buffer);
void Destroy(NIndBuf* buffer);
}
