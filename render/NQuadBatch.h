#pragma once
// Screen-space quads for the fonts and glyph sets: staging arrays in memory
// for a fixed number of quads, written quad by quad and copied into four
// dynamic vertex streams (POSITION 3 floats, TEXCOORD0 2 floats, TEXCOORD1 2
// floats, COLOR 4 bytes) before one draw with a static index buffer.
// Within quad q (first vertex v = 4q) vertex v is top-left, v+1 top-right,
// v+2 bottom-left and v+3 bottom-right; its triangles are (v, v+2, v+1) and
// (v+1, v+2, v+3).

#include "core/NColor.h"

#include <cstdint>
#include <memory>

class NIndBuf;
class NMesh;
class NRenderer;
class NVertBuf;

class NQuadBatch
{
public:
    struct Corners
    {
        float left, top, right, bottom;
    };

    // Staging for quadCapacity quads, all zero; no device buffers yet.
    explicit NQuadBatch(int quadCapacity);
    ~NQuadBatch();
    NQuadBatch(const NQuadBatch&) = delete;
    NQuadBatch& operator=(const NQuadBatch&) = delete;

    // Frees the device buffers and forgets them.
    void Release();
    // Builds the vertex buffer (from the staging, zero at first) and the
    // quad index buffer; earlier buffers are released first.
    void Renew();

    // The same for the mesh that draws the batch: Renew also hands it the
    // buffers and registers it with the renderer as a dynamic resource,
    // Release takes the buffers back from it, and Detach (for its
    // destructor) releases them and takes it off the renderer's list.
    void RenewFor(NMesh& mesh);
    void ReleaseFor(NMesh& mesh);
    void DetachFrom(NMesh& mesh);

    int QuadCapacity() const { return quadCapacity; }

    // Writes quad q at z = 0: position and texture rectangles, modulation
    // coordinates and the top and bottom colours.
    void SetQuad(int q, const Corners& position, const Corners& texture, const Corners& modulation, NColor8 top,
                 NColor8 bottom);
    // Moves every vertex of quad q right by dx.
    void ShiftQuadX(int q, float dx);

    // Copies the first quadCount quads into the vertex streams, binds both
    // buffers and draws them in one call. Nothing for no quads or without
    // buffers.
    void Draw(NRenderer* renderer, int quadCount);

    NVertBuf* vertexBuffer = nullptr; // owned
    NIndBuf* indexBuffer = nullptr;   // owned

    // The staging, readable for what was last written.
    const float* Positions() const { return positions.get(); }
    const float* TexCoords0() const { return texCoords0.get(); }
    const float* TexCoords1() const { return texCoords1.get(); }
    const NColor8* Colours() const { return colours.get(); }

private:
    int quadCapacity;
    std::unique_ptr<float[]> positions;  // 3 per vertex
    std::unique_ptr<float[]> texCoords0; // 2 per vertex
    std::unique_ptr<float[]> texCoords1; // 2 per vertex
    std::unique_ptr<NColor8[]> colours;  // 1 per vertex
};
