#pragma once
// An atlas of named pictures (controller buttons) that text shows inline.
// Fonts queue glyphs on a set while they draw; the set draws its queue, up to
// MaxQuads glyphs, in one call when its own render group is drawn.

#include "core/NColor.h"
#include "core/NHashedString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"
#include "render/NGlyph.h"
#include "render/NMesh.h"
#include "render/NQuadBatch.h"

class NGlyphSet : public NMesh
{
public:
    static constexpr int MaxQuads = 64;

    struct QueuedGlyph
    {
        NGlyph glyph;
        float x = 0.0f; // pixels from the left
        float y = 0.0f; // pixels down from the top of the screen
        float xScale = 0.0f;
        float yScale = 0.0f;
        float wrapWidth = 0.0f;   // kept, not used in drawing
        float heightLimit = 0.0f; // kept, not used in drawing
        NColor8 topColour;
        NColor8 bottomColour;
        float size = 0.0f;
    };

    NGlyphSet();
    NGlyphSet(const NGlyphSet&) = delete;
    NGlyphSet& operator=(const NGlyphSet&) = delete;
    ~NGlyphSet() override;

    // Adds the glyph under the name; a name already present keeps its glyph.
    void AddGlyph(const NGlyph& glyph, NHashedString name);
    // Queues the named glyph with the pen at (x, y) in drawing space (y up)
    // and moves x on by size x width factor x x scale; y is left alone. An
    // unknown name does nothing. Only the glyphs that can be drawn are kept:
    // beyond MaxQuads a glyph still moves the pen but is not queued.
    void DrawGlyph(NHashedString name, float size, float& x, float& y, float xScale, float yScale, NColor8 topColour,
                   NColor8 secondColour, bool gradient, float wrapWidth, float heightLimit);
    // Adds the glyph's advance to width; height and the last two are unused.
    void MeasureGlyph(NHashedString name, float size, float& width, float& height, float xScale, float yScale,
                      float, float);
    // Draws the queue in one call and empties it.
    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;
    // Removes every glyph.
    void Clear();

    void ReleaseDynamic() override;
    // Builds the buffers anew and registers the set with the renderer.
    void RenewDynamic() override;

    const NUtilMap<NGlyph, NHashedString>& GetGlyphs() const { return glyphs; }
    const NUtilVector<QueuedGlyph>& GetQueue() const { return queue; }

protected:
    // The 24 controller buttons of the stock atlases, on a grid of 4 columns
    // and 8 rows (the last two unused), each cell one drawing size square.
    void AddControllerGlyphs();
    // Writes the queue's quads into the batch and answers how many.
    int FillBatch();
    NQuadBatch batch{MaxQuads};

private:
    NUtilMap<NGlyph, NHashedString> glyphs;
    NUtilVector<QueuedGlyph> queue;
};
