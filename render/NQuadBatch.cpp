/*
 * Keeps staging arrays in memory for a fixed number of quads and turns them into one draw. SetQuad
 * and ShiftQuadX write the arrays, and Renew builds a vertex buffer and a quad index buffer sized
 * for the whole capacity. Draw copies the first quadCount quads into the four streams, binds both
 * buffers and issues one indexed draw. The mesh variants hand the same buffers to an NMesh and
 * register it with the renderer or take it off. Draw does nothing until Renew has made the
 * buffers.
 */
#include "render/NQuadBatch.h"

#include "render/NIndBuf.h"
#include "render/NMesh.h"
#include "render/NRenderer.h"
#include "render/NVertBuf.h"
#include "render/NVertStr.h"

#include <cstring>
#include <vector>

// A capacity of zero or below becomes zero, so every array is empty. The trailing ()
// value-initialises each element, so the float arrays start at zero.
NQuadBatch::NQuadBatch(int quadCapacity_)
    : quadCapacity(quadCapacity_ > 0 ? quadCapacity_ : 0),
      positions(new float[size_t(quadCapacity) * 4 * 3]()),
      texCoords0(new float[size_t(quadCapacity) * 4 * 2]()),
      texCoords1(new float[size_t(quadCapacity) * 4 * 2]()),
      colours(new NColor8[size_t(quadCapacity) * 4]())
{
}

NQuadBatch::~NQuadBatch()
{
    Release();
}

void NQuadBatch::Release()
{
    // free() releases the device object before its wrapper is deleted. Resetting the pointer makes
    // a second Release, or the one at the start of Renew, do nothing further.
    if (vertexBuffer) {
        vertexBuffer->free();
        delete vertexBuffer;
        vertexBuffer = nullptr;
    }
    if (indexBuffer) {
        indexBuffer->free();
        delete indexBuffer;
        indexBuffer = nullptr;
    }
}

void NQuadBatch::Renew()
{
    Release();
    // Stream 2 takes the usage value one past TexCoord0 and carries the second set of coordinates,
    // which SetQuad fills from modulation.
    NVertStr streams[4];
    streams[0] = NVertStr{positions.get(), int32_t(3 * sizeof(float)), StreamUsage_Position, true};
    streams[1] = NVertStr{texCoords0.get(), int32_t(2 * sizeof(float)), StreamUsage_TexCoord0, true};
    streams[2] = NVertStr{texCoords1.get(), int32_t(2 * sizeof(float)), StreamUsage(StreamUsage_TexCoord0 + 1), true};
    streams[3] = NVertStr{colours.get(), int32_t(sizeof(NColor8)), StreamUsage_Color, true};
    vertexBuffer = new NVertBuf(streams, 4, quadCapacity * 4, false);

    // Indices are 16-bit, so the vertex numbers reach at most 65535: quad 16383 has v = 65532 and
    // v+3 = 65535.
    std::vector<uint16_t> indices(size_t(quadCapacity) * 6);
    for (int q = 0; q < quadCapacity; ++q) {
        // For example, q = 2 gives v = 8 and the indices 8,10,9 and 9,10,11: top-left,
        // bottom-left, top-right, then top-right, bottom-left, bottom-right.
        const uint16_t v = uint16_t(4 * q);
        uint16_t* const out = &indices[size_t(q) * 6];
        out[0] = v;
        out[1] = uint16_t(v + 2);
        out[2] = uint16_t(v + 1);
        out[3] = uint16_t(v + 1);
        out[4] = uint16_t(v + 2);
        out[5] = uint16_t(v + 3);
    }
    // The index buffer is filled only here; Draw just limits how many of its triangles are drawn.
    indexBuffer = new NIndBuf(indices.data(), int32_t(indices.size()), false);
}

void NQuadBatch::RenewFor(NMesh& mesh)
{
    // Renew has released the buffers the mesh pointed at, so the mesh is given the new ones
    // straight away. Without a renderer instance the buffers are still made, only not registered.
    Renew();
    mesh.vertexBuffer = vertexBuffer;
    mesh.indexBuffer = indexBuffer;
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->RegisterDynamicResource(&mesh);
}

void NQuadBatch::ReleaseFor(NMesh& mesh)
{
    Release();
    mesh.vertexBuffer = nullptr;
    mesh.indexBuffer = nullptr;
}

void NQuadBatch::DetachFrom(NMesh& mesh)
{
    // The buffers are released and cleared from the mesh before it leaves the renderer's list.
    ReleaseFor(mesh);
    // During shutdown the device may be gone already: nothing to leave then.
    if (NRenderer::Instance)
        NRenderer::Instance->UnregisterDynamicResource(&mesh);
}

void NQuadBatch::SetQuad(int q, const Corners& position, const Corners& texture, const Corners& modulation,
                         NColor8 top, NColor8 bottom)
{
    // q must be below QuadCapacity(); nothing here checks it. The corners are written top-left,
    // top-right, bottom-left, bottom-right, in the order the indices from Renew expect.
    const size_t v = size_t(q) * 4;
    float* const p = &positions[v * 3];
    const float xs[4] = {position.left, position.right, position.left, position.right};
    const float ys[4] = {position.top, position.top, position.bottom, position.bottom};
    for (int i = 0; i < 4; ++i) {
        p[i * 3 + 0] = xs[i];
        p[i * 3 + 1] = ys[i];
        p[i * 3 + 2] = 0.0f;
    }
    float* const t = &texCoords0[v * 2];
    // The texture and modulation coordinates follow the same corner order, two floats per vertex.
    t[0] = texture.left, t[1] = texture.top, t[2] = texture.right, t[3] = texture.top;
    t[4] = texture.left, t[5] = texture.bottom, t[6] = texture.right, t[7] = texture.bottom;
    float* const m = &texCoords1[v * 2];
    m[0] = modulation.left, m[1] = modulation.top, m[2] = modulation.right, m[3] = modulation.top;
    m[4] = modulation.left, m[5] = modulation.bottom, m[6] = modulation.right, m[7] = modulation.bottom;
    NColor8* const c = &colours[v];
    // The top colour goes to the two upper vertices and the bottom colour to the two lower ones.
    c[0] = top, c[1] = top, c[2] = bottom, c[3] = bottom;
}

void NQuadBatch::ShiftQuadX(int q, float dx)
{
    // Only x changes, the first of each vertex's three floats; texture and modulation coordinates
    // stay as they were.
    float* const p = &positions[size_t(q) * 4 * 3];
    for (int i = 0; i < 4; ++i)
        p[i * 3] += dx;
}

void NQuadBatch::Draw(NRenderer* renderer, int quadCount)
{
    if (!renderer || !vertexBuffer || !indexBuffer || quadCount <= 0)
        return;
    // Clamping keeps the copies inside the staging arrays: with capacity 64, a quadCount of 100
    // draws 64 quads, 128 triangles.
    if (quadCount > quadCapacity)
        quadCount = quadCapacity;
    const size_t vertices = size_t(quadCount) * 4;
    const void* const sources[4] = {positions.get(), texCoords0.get(), texCoords1.get(), colours.get()};
    if (NFrameRecord* const probe = renderer->Probing()) {
        // The vertices this draw would upload stand for the buffer's content.
        for (int s = 0; s < 4 && s < vertexBuffer->streamCount; ++s)
            probe->Note(sources[s], vertices * size_t(vertexBuffer->elementSizes[s]));
        renderer->setVertexBuffer(vertexBuffer);
        renderer->setIndexBuffer(indexBuffer);
        // render is given a triangle count: two per quad.
        renderer->render(quadCount * 2);
        return;
    }
    // Each stream is locked, filled and unlocked in turn. A stream that fails to map is left
    // unfilled but is still unlocked.
    for (int s = 0; s < 4 && s < vertexBuffer->streamCount; ++s) {
        void* const mapped = vertexBuffer->lockStream(s, true, false);
        if (mapped)
            memcpy(mapped, sources[s], vertices * size_t(vertexBuffer->elementSizes[s]));
        vertexBuffer->unlockStream(s);
    }
    renderer->setVertexBuffer(vertexBuffer);
    renderer->setIndexBuffer(indexBuffer);
    renderer->render(quadCount * 2);
}
