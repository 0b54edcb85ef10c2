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
namespace
{
void Put(std::string& out, const void* data, size_t size)
{
    out.append(static_cast<const char*>(data), size);
}

void PutU32(std::string& out, uint32_t v)
{
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Put(out, b, 4);
}

void PutF32(std::string& out, float f)
{
    uint32_t bits;
    memcpy(&bits, &f, 4);
    PutU32(out, bits);
}
} // namespace

std::string TableBytes(bool tagged, int32_t height, const std::vector<Glyph>& glyphs, int32_t count)
{
    std::string out;
    if (tagged) {
        Put(out, "font", 4);
        PutU32(out, 0xDEADBEEF); // read and ignored
    }
    PutU32(out, uint32_t(count != DefaultCount ? count : int32_t(glyphs.size())));
    PutU32(out, uint32_t(height));
    for (int i = 0; i < 52; ++i)
        out.push_back(char(i + 1)); // the rest of the metrics, kept as read
    for (const Glyph& g : glyphs) {
        out.push_back(char(g.code & 0xFF));
        if (tagged)
            out.push_back(char(g.code >> 8));
        PutU32(out, g.width);
        PutF32(out, g.left);
        PutF32(out, g.top);
        PutF32(out, g.right);
        PutF32(out, g.bottom);
        PutU32(out, uint32_t(g.leftBearing));
        PutU32(out, uint32_t(g.rightBearing));
    }
    return out;
}

void RecordingFont::DrawBatch(NRenderer* renderer, int quadCount)
{
    batches.push_back(quadCount);
    const float* p = batch.Positions();
    const float* t = batch.TexCoords0();
    const float* m = batch.TexCoords1();
    const NColor8* c = batch.Colours();
    for (int q = 0; q < quadCount; ++q) {
        const int v = q * 4;
        Quad quad;
        quad.left = p[v * 3];
        quad.top = p[v * 3 + 1];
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
    NFont::DrawBatch(renderer, quadCount);
}

void FontFixture::SetUp()
{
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
