/*
 * Holds named glyphs and a fixed queue of draws. DrawGlyph appends a copy of the glyph with its
 * pen position, scales and colours. RenderWith turns the queue into quads of the set's NQuadBatch
 * and draws them in one call. The queue is fixed at MaxQuads entries, reserved in the constructor,
 * so any further glyphs move the pen but are dropped.
 */
#include "render/NGlyphSet.h"

#include "render/NRenderer.h"


NGlyphSet::NGlyphSet()
{
    queue.setFixed(true);
    // Room for every glyph that can be drawn, so that queueing never allocates.
    queue.setMinCapacity(MaxQuads);
    RenewDynamic();
}

NGlyphSet::~NGlyphSet()
{
    batch.DetachFrom(*this);
    glyphs.clear();
    queue.free();
}

void NGlyphSet::AddGlyph(const NGlyph& glyph, NHashedString name)
{
    if (!glyphs.exists(name))
        glyphs.insert(glyph, name);
}

void NGlyphSet::DrawGlyph(NHashedString name, float size, float& x, float& y, float xScale, float yScale,
                          NColor8 topColour, NColor8 secondColour, bool gradient, float wrapWidth, float heightLimit)
{
    const NGlyph* const glyph = glyphs(name);
    if (!glyph)
        return;
    if (queue.count < uint32_t(MaxQuads)) {
        QueuedGlyph queued;
        queued.glyph = *glyph;
        queued.x = x;
        // Stored negated, and FillBatch negates it back to place the quad's top in drawing space.
        queued.y = -y;
        queued.xScale = xScale;
        queued.yScale = yScale;
        queued.wrapWidth = wrapWidth;
        queued.heightLimit = heightLimit;
        queued.topColour = topColour;
        // Without a gradient, both edges take topColour.
        queued.bottomColour = gradient ? secondColour : topColour;
        queued.size = size;
        queue.push(queued);
    }
    // Size 20, width factor 1 and x scale 0.5 move x by 10, whether or not the glyph was queued.
    x += size * glyph->widthFactor * xScale;
}

void NGlyphSet::MeasureGlyph(NHashedString name, float size, float& width, float&, float xScale, float, float, float)
{
    if (const NGlyph* const glyph = glyphs(name))
        width += size * glyph->widthFactor * xScale;
}

int NGlyphSet::FillBatch()
{
    // The clamp keeps quad indices within the batch's MaxQuads slots.
    const int count = queue.count < uint32_t(MaxQuads) ? int(queue.count) : MaxQuads;
    for (int q = 0; q < count; ++q) {
        const QueuedGlyph& g = queue[uint32_t(q)];
        NQuadBatch::Corners position;
        // Pen x 100, pen y 50, size 16, scales 1, offsets 0 and factors 1 give left 100, right
        // 116, top 50 and bottom 34, with y up.
        position.left = g.x + g.glyph.xOffsetFactor * g.xScale * g.size;
        position.right = position.left + g.glyph.widthFactor * g.xScale * g.size;
        position.top = -g.y - g.glyph.yOffsetFactor * g.yScale * g.size;
        position.bottom = position.top - g.glyph.heightFactor * g.yScale * g.size;
        const NQuadBatch::Corners texture{g.glyph.u, g.glyph.v, g.glyph.u + g.glyph.textureWidth,
                                          g.glyph.v + g.glyph.textureHeight};
        // The third set of corners spans the whole 0 to 1 range for every quad.
        batch.SetQuad(q, position, texture, NQuadBatch::Corners{0.0f, 0.0f, 1.0f, 1.0f}, g.topColour, g.bottomColour);
    }
    return count;
}

void NGlyphSet::RenderWith(NRenderer* renderer, NRenderableInst*)
{
    batch.Draw(renderer, FillBatch());
    // A probe leaves the queue for the drawing that may follow.
    if (renderer == nullptr || renderer->Probing() == nullptr)
        queue.clear();
}

void NGlyphSet::AddControllerGlyphs()
{
    // Laid out as in the atlas: row r, column c gives u = 0.25c and v = 0.125r, so "start" (row 4,
    // column 3) sits at u 0.75, v 0.5.
    static const char* const Names[6][4] = {
        {"a", "b", "x", "y"},
        {"dp_up", "dp_down", "dp_left", "dp_right"},
        {"lsy+", "lsy-", "lsx-", "lsx+"},
        {"rsy+", "rsy-", "rsx-", "rsx+"},
        {"lsb", "rsb", "back", "start"},
        {"lb", "rb", "lt", "rt"},
    };
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            NGlyph glyph;
            glyph.u = 0.25f * float(column);
            glyph.v = 0.125f * float(row);
            glyph.textureWidth = 0.25f;
            glyph.textureHeight = 0.125f;
            glyph.widthFactor = 1.0f;
            glyph.heightFactor = 1.0f;
            // AddGlyph keeps an existing name, so a glyph already added under one of these names
            // is not replaced.
            AddGlyph(glyph, NHashedString(Names[row][column]));
        }
    }
}

void NGlyphSet::Clear()
{
    // Glyphs already queued still draw, since each queue entry holds its own copy.
    glyphs.clear();
}

void NGlyphSet::ReleaseDynamic()
{
    batch.ReleaseFor(*this);
}

void NGlyphSet::RenewDynamic()
{
    batch.RenewFor(*this);
}
