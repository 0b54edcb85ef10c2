#pragma once
// A bitmap font: a texture atlas of glyph cells (bound by the font's
// material) and a ".uv" glyph table of cells and metrics. Strings drawn
// during the frame are copied into a per-frame buffer and queued; when the
// font's render group is drawn it lays them out (newlines, word wrap inside a
// box, a height limit, optional justification, inline glyph-set pictures)
// into batches of textured, coloured quads. MeasureText applies the same
// rules without drawing. The queue is emptied once per frame by the engine
// tick group.

#include "core/NColor.h"
#include "core/NHashedString.h"
#include "core/NTickable.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"
#include "render/NFontMapping.h"
#include "render/NMesh.h"
#include "render/NQuadBatch.h"

#include <cstddef>
#include <cstdint>

class NFont : public NMesh, public NTickableEngine
{
public:
    static constexpr int CharacterBufferSize = 4096;
    static constexpr int MaxQuads = 512;
    static constexpr int MetricsSize = 56;
    // The byte that opens an inline glyph: then two 32-bit names, set and glyph.
    static constexpr unsigned char GlyphEscape = 127;
    static constexpr int GlyphEscapeLength = 9;

    // The glyph table's metrics block, kept as read. Only the first field,
    // the font height in pixels (every glyph quad's height and the line
    // height), is used.
    struct Metrics
    {
        int32_t height = 0;
        uint8_t rest[MetricsSize - 4] = {};
    };

    struct QueuedString
    {
        const char* text = nullptr; // into the font's character buffer
        int32_t length = 0;         // bytes of the copy before its terminator
        float x = 0.0f;             // top-left of the first line, y down from the top
        float y = 0.0f;
        float xScale = 1.0f;
        float yScale = 1.0f;
        float wrapWidth = 0.0f;
        float heightLimit = 0.0f;
        NColor8 topColour;
        NColor8 bottomColour;
    };

    NFont();
    NFont(const NFont&) = delete;
    NFont& operator=(const NFont&) = delete;
    ~NFont() override;

    // Reads a ".uv" glyph table through the content sources into the metrics
    // and the glyph mapping (added to what is there). A missing or damaged
    // file is logged.
    void LoadMapping(const char* fileName);
    // The same from bytes in memory; false, changing nothing, when the bytes
    // are too short for the header.
    bool LoadMappingFromBytes(const uint8_t* bytes, size_t size);
    // Reads a glyph table into metrics and mapping: records past the end of
    // the bytes are absent, a code point read twice keeps the later record.
    static bool ReadGlyphTable(const uint8_t* bytes, size_t size, Metrics& metrics,
                               NUtilMap<NFontMapping, unsigned short>& mapping);

    // Queues length bytes of text for this frame at (x, y) pixels from the
    // top-left. A NUL earlier in the text still ends it when drawn. With a
    // wrap width or height limit above 0 the string is wrapped inside that
    // box (and both limits apply).
    void DrawText(const char* text, int length, float x, float y, float xScale, float yScale, NColor8 topColour,
                  NColor8 secondColour, bool gradient, float wrapWidth, float heightLimit);
    // A black copy (the top colour's alpha) offset by the shadow, then the text.
    void DrawShadowedText(const char* text, int length, float x, float y, float xScale, float yScale,
                          NColor8 topColour, NColor8 secondColour, bool gradient, float wrapWidth, float heightLimit,
                          float shadowX, float shadowY);
    // Lays the text out as drawing would and writes its size in pixels;
    // returns where measuring stopped (the end of the text, the first
    // character past the limit, or the start of the first line past the
    // height limit). With a length, the text is that many bytes, as DrawText
    // takes it: measuring stops where drawing a copy of that length stops, at
    // a NUL or at an inline glyph cut short by the end, and reads nothing
    // beyond. A negative length leaves only the NUL to end the text; since an
    // inline glyph's 8 name bytes may hold zeros, they must then be present.
    const char* MeasureText(const char* text, int characterLimit, float& width, float& height, float xScale,
                            float yScale, float wrapWidth, float heightLimit, int length = -1);

    // Draws and empties the queue.
    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;
    void ReleaseDynamic() override;
    // Builds the buffers anew, starts the frame's queue afresh and registers
    // the font with the renderer.
    void RenewDynamic() override;

    void Tick_CalcUpdate(float, unsigned char) override {}
    // The per-frame reset: an empty queue and character buffer.
    void Tick_CommitUpdate(float, unsigned char) override { ResetFrame(); }

    const NUtilMap<NFontMapping, unsigned short>& GetMapping() const { return mapping; }
    const NUtilVector<QueuedString>& GetQueue() const { return queue; }
    int32_t GetCharactersUsed() const { return charactersUsed; }
    // The glyph of a code point, or null.
    const NFontMapping* FindGlyph(uint32_t codePoint) const;

    Metrics metrics;
    // Glyph-set name to the variant this font draws (for example "xbox" to
    // "xbox_hud"), filled by the owner.
    NUtilMap<NHashedString, NHashedString> glyphSetVariants;
    bool justify = false;
    float lineSpacing = 1.0f;

protected:
    // Hands one filled batch of quads to the device. Tests read the batch here.
    virtual void DrawBatch(NRenderer* renderer, int quadCount);
    NQuadBatch batch{MaxQuads};

private:
    struct Cursor;

    void ResetFrame();
    void RebuildByteGlyphs();
    // Loads queued string index into the cursor (false past the last).
    bool LoadString(Cursor& cursor, uint32_t index) const;
    // One step of the layout at the cursor: a byte examined, a character
    // placed, a line or a string ended.
    void LayoutStep(Cursor& cursor);
    void PlaceCharacter(Cursor& cursor);
    void NextLine(Cursor& cursor) const;
    void JustifyLine(const Cursor& cursor);
    // The width of the word at p, which ends at end when that is not null.
    float WordWidth(const unsigned char* p, const unsigned char* end, float xScale) const;
    class NGlyphSet* ResolveGlyphSet(const unsigned char* escape, NHashedString& glyphName);

    NUtilMap<NFontMapping, unsigned short> mapping;
    // The glyphs of the code points 0 .. 255, the only ones text can reach,
    // copied from the mapping for a lookup without a search.
    const NFontMapping* byteGlyphs[256] = {};
    NUtilVector<QueuedString> queue;
    const char* lastSource = nullptr;
    int32_t lastLength = 0; // of the copy, terminator included
    int32_t charactersUsed = 0;
    // The overflow box is shown once a frame; later overflows go to the log.
    bool overflowReported = false;
    char characterBuffer[CharacterBufferSize] = {};
};
