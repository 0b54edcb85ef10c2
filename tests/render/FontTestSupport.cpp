/*
 * Records every quad a font batch would send to the device by reading the batch's positions,
 * texture coordinates and colours back out. It then passes the batch on to NFont, and after each
 * test it tears down the engine singletons that a font test reached.
 */
#include "FontTestSupport.h"

#include "core/NCore.h"
#include "core/NLogger.h"
#include "core/NTickable.h"
#include "render/NGLObjMgr.h"
#include "render/NGlyphSetMgr.h"
#include "render/NRenderer.h"

#include <cstring>

namespace FontTest
{
void RecordingFont::DrawBatch(NRenderer* renderer, int quadCount)
{
    batches.push_back(quadCount);
    const float* p = batch.Positions();
    const float* t = batch.TexCoords0();
    const float* m = batch.TexCoords1();
    const NColor8* c = batch.Colours();
    for (int q = 0; q < quadCount; ++q) {
        // Each quad takes four vertices, with three position floats and two texture floats per
        // vertex; quad 2, for example, starts at vertex 8, so its left is p[24] and its u0 is
        // t[16].
        const int v = q * 4;
        Quad quad;
        quad.left = p[v * 3];
        quad.top = p[v * 3 + 1];
        // Only vertex 0 gives left and top, vertex 1 the right edge, vertex 2 the bottom edge and
        // colour, and vertex 3 the far texture corner.
        quad.right = p[(v + 1) * 3];
        quad.bottom = p[(v + 2) * 3 + 1];
        quad.u0 = t[v * 2];
        quad.v0 = t[v * 2 + 1];
        quad.u1 = t[(v + 3) * 2];
        quad.v1 = t[(v + 3) * 2 + 1];
        quad.m0 = m[v * 2];
        quad.m1 = m[(v + 1) * 2];
        quad.topColour = c[v];
        quad.bottomColour = c[v + 2];
        quads.push_back(quad);
    }
    // The base drawing runs after the quads are recorded, so whatever NFont does with the batch
    // still happens.
    NFont::DrawBatch(renderer, quadCount);
}

void FontFixture::SetUp()
{
    // ShutDown is cleared here and again after the renderer is destroyed, so every test starts
    // with it false.
    NRenderer::ShutDown = false;
}

void FontFixture::TearDown()
{
    NGlyphSetMgr::DestroyInstance();
    NRenderer::DestroyInstance();
    NRenderer::ShutDown = false;
    NGLObjMgr::DestroyInstance();
    NTickableManager::DestroyInstance();
    // The log asks the application object for its folder, which makes a
    // plain one when there is none.
    NLogger::DestroyInstance();
    delete NCore::Instance;
}
}
