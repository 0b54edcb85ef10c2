#include "render/NFont.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "core/NMessageBox.h"
#include "core/NText.h"
#include "core/NUTF8.h"
#include "render/NGlyphSet.h"
#include "render/NGlyphSetMgr.h"
#include "render/NRenderer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
constexpr char OverflowText[] = "Font rendering exceeded maximum characters per frame.";

// Control bytes other than the terminator and the newline, and five bytes of
// the upper half, draw nothing and take no room.
bool IsSkipped(unsigned char b)
{
    return (b < 32 && b != 0 && b != '\n') || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Bytes that end a word: space, every control byte, the glyph escape and the
// skipped bytes.
bool EndsWord(unsigned char b)
{
    return b == ' ' || b < 32 || b == NFont::GlyphEscape || IsSkipped(b);
}

int32_t ReadInt32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

float ReadFloat(const uint8_t* p)
{
    const uint32_t bits = uint32_t(ReadInt32(p));
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

// Where the layout of the queue stands: the string, the byte, the pen in
// drawing space (y up) and the quads of the current batch and line.
struct NFont::Cursor
{
    uint32_t index = 0;
    const QueuedString* string = nullptr; // null past the last string
    const unsigned char* p = nullptr;
    const unsigned char* end = nullptr; // the copy's terminator
    float penX = 0.0f;
    float penY = 0.0f;
    int quads = 0;
    int lineStart = 0;
};

NFont::NFont()
{
    queue.setFixed(true);
    RenewDynamic();
}

NFont::~NFont()
{
    batch.DetachFrom(*this);
    queue.free();
    mapping.clear();
    glyphSetVariants.clear();
}

// ---- Glyph tables ------------------------------------------------------------

bool NFont::ReadGlyphTable(const uint8_t* bytes, size_t size, Metrics& metricsOut,
                           NUtilMap<NFontMapping, unsigned short>& mappingOut)
{
    if (!bytes)
        return false;
    const bool tagged = size >= 4 && memcmp(bytes, "font", 4) == 0;
    const size_t countAt = tagged ? 8 : 0;
    const size_t header = countAt + 4 + MetricsSize;
    const size_t recordSize = tagged ? 30 : 29;
    if (size < header)
        return false;
    const int32_t count = ReadInt32(bytes + countAt);
    metricsOut.height = ReadInt32(bytes + countAt + 4);
    memcpy(metricsOut.rest, bytes + countAt + 8, sizeof metricsOut.rest);
    if (count <= 0)
        return true;
    // Records that would lie past the end of the bytes are not there.
    const size_t present = std::min(size_t(count), (size - header) / recordSize);
    const size_t codeBytes = tagged ? 2 : 1;
    for (size_t i = 0; i < present; ++i) {
        const uint8_t* const r = bytes + header + i * recordSize;
        const unsigned short code = tagged ? static_cast<unsigned short>(r[0] | r[1] << 8) : r[0];
        const uint8_t* const f = r + codeBytes;
        NFontMapping glyph;
        glyph.width = static_cast<float>(uint32_t(ReadInt32(f)));
        glyph.left = ReadFloat(f + 4);
        glyph.top = ReadFloat(f + 8);
        glyph.right = ReadFloat(f + 12);
        glyph.bottom = ReadFloat(f + 16);
        glyph.leftBearing = static_cast<float>(ReadInt32(f + 20));
        glyph.rightBearing = static_cast<float>(ReadInt32(f + 24));
        mappingOut.insert(glyph, code);
    }
    return true;
}

bool NFont::LoadMappingFromBytes(const uint8_t* bytes, size_t size)
{
    const bool read = ReadGlyphTable(bytes, size, metrics, mapping);
    RebuildByteGlyphs();
    return read;
}

void NFont::LoadMapping(const char* fileName)
{
    void* data = nullptr;
    int size = -1;
    if (!fileName || !NStreamMgr::GetInstance()->ReadContentsAlloc(fileName, data, size) || !data || size < 0) {
        NLogger::GetInstance()->Write(Text("The glyph table \"%s\" could not be read.", fileName ? fileName : ""));
        return;
    }
    const std::unique_ptr<uint8_t[]> owned(static_cast<uint8_t*>(data));
    if (!LoadMappingFromBytes(owned.get(), size_t(size)))
        NLogger::GetInstance()->Write(Text("The glyph table \"%s\" is too short for its header.", fileName));
}

void NFont::RebuildByteGlyphs()
{
    for (int code = 0; code < 256; ++code) {
        const auto* const node = mapping.find(static_cast<unsigned short>(code));
        byteGlyphs[code] = node ? &node->value : nullptr;
    }
}

const NFontMapping* NFont::FindGlyph(uint32_t codePoint) const
{
    if (codePoint < 256)
        return byteGlyphs[codePoint];
    const auto* const node = mapping.find(static_cast<unsigned short>(codePoint));
    return node ? &node->value : nullptr;
}

// ---- Queueing ------------------------------------------------------------------

void NFont::DrawText(const char* text, int length, float x, float y, float xScale, float yScale, NColor8 topColour,
                     NColor8 secondColour, bool gradient, float wrapWidth, float heightLimit)
{
    if (length < 1 || !text)
        return;
    QueuedString queued;
    queued.x = x;
    queued.y = y;
    queued.xScale = xScale;
    queued.yScale = yScale;
    queued.wrapWidth = wrapWidth;
    queued.heightLimit = heightLimit;
    queued.topColour = topColour;
    queued.bottomColour = gradient ? secondColour : topColour;

    // The same text queued again (a shadow and its text) shares one copy;
    // the same buffer with new contents is copied anew.
    const char* const lastCopy = characterBuffer + charactersUsed - lastLength;
    if (text == lastSource && length == lastLength - 1 && memcmp(text, lastCopy, size_t(length)) == 0) {
        queued.text = lastCopy;
        queued.length = length;
        queue.push(queued);
        return;
    }
    if (int64_t(charactersUsed) + length + 1 > CharacterBufferSize) {
        // One box a frame at most: a frame that overflows usually overflows
        // for every string after the first.
        if (!overflowReported) {
            overflowReported = true;
            NMessageBox::Show(OverflowText, "Dev Error", MessageBox_Error);
        } else {
            NLogger::GetInstance()->Write(OverflowText);
        }
        return;
    }
    char* const copy = characterBuffer + charactersUsed;
    memcpy(copy, text, size_t(length));
    copy[length] = 0;
    lastSource = text;
    lastLength = length + 1;
    charactersUsed += length + 1;
    queued.text = copy;
    queued.length = length;
    queue.push(queued);
}

void NFont::DrawShadowedText(const char* text, int length, float x, float y, float xScale, float yScale,
                             NColor8 topColour, NColor8 secondColour, bool gradient, float wrapWidth,
                             float heightLimit, float shadowX, float shadowY)
{
    const NColor8 shadowTop(0, 0, 0, topColour.a);
    const NColor8 shadowSecond(0, 0, 0, secondColour.a);
    DrawText(text, length, x + shadowX, y + shadowY, xScale, yScale, shadowTop, shadowSecond, false, wrapWidth,
             heightLimit);
    DrawText(text, length, x, y, xScale, yScale, topColour, secondColour, gradient, wrapWidth, heightLimit);
}

void NFont::ResetFrame()
{
    charactersUsed = 0;
    queue.clear();
    lastSource = nullptr;
    lastLength = 0;
    overflowReported = false;
}

// ---- Layout --------------------------------------------------------------------

float NFont::WordWidth(const unsigned char* p, const unsigned char* end, float xScale) const
{
    float width = 0.0f;
    for (; p != end && !EndsWord(*p); ++p) {
        if (const NFontMapping* const glyph = byteGlyphs[*p])
            width += glyph->Advance() * xScale;
    }
    return width;
}

NGlyphSet* NFont::ResolveGlyphSet(const unsigned char* escape, NHashedString& glyphName)
{
    const NHashedString setName = NHashedString::FromId(ReadInt32(escape + 1));
    glyphName = NHashedString::FromId(ReadInt32(escape + 5));
    // A set this font has no variant for is remembered with the null variant.
    const NHashedString variant = glyphSetVariants[setName];
    return NGlyphSetMgr::GetInstance()->GetGlyphSet(setName, variant);
}

bool NFont::LoadString(Cursor& cursor, uint32_t index) const
{
    cursor.index = index;
    if (index >= queue.count) {
        cursor.string = nullptr;
        return false;
    }
    const QueuedString& s = queue[index];
    cursor.string = &s;
    cursor.p = reinterpret_cast<const unsigned char*>(s.text);
    cursor.end = cursor.p + s.length;
    cursor.penX = s.x;
    cursor.penY = -s.y;
    cursor.lineStart = cursor.quads;
    return true;
}

void NFont::NextLine(Cursor& cursor) const
{
    const QueuedString& s = *cursor.string;
    cursor.penX = s.x;
    cursor.penY -= float(metrics.height) * s.yScale * lineSpacing;
    cursor.lineStart = cursor.quads;
}

void NFont::JustifyLine(const Cursor& cursor)
{
    const int n = cursor.quads - cursor.lineStart;
    // A line of one quad has nothing to spread.
    if (n < 2)
        return;
    const QueuedString& s = *cursor.string;
    const float extra = s.wrapWidth - (cursor.penX - s.x);
    for (int k = 1; k < n; ++k)
        batch.ShiftQuadX(cursor.lineStart + k, float(k) * extra / float(n - 1));
}

void NFont::LayoutStep(Cursor& cursor)
{
    const QueuedString& s = *cursor.string;
    const unsigned char b = *cursor.p;
    if (s.wrapWidth > 0.0f || s.heightLimit > 0.0f) {
        if (b == '\n') {
            NextLine(cursor);
            ++cursor.p;
            return;
        }
        const float word = WordWidth(cursor.p, cursor.end, s.xScale);
        if (-(s.y + s.heightLimit) > cursor.penY - float(metrics.height) * s.yScale) {
            if (justify && cursor.index + 1 < queue.count)
                JustifyLine(cursor);
            LoadString(cursor, cursor.index + 1);
            return;
        }
        if (word + cursor.penX > s.x + s.wrapWidth) {
            // A word that does not fit at the start of a line fits on no
            // later line either: it and the rest of the string are dropped,
            // as lines wrapped until the height limit would drop them, and a
            // line advance of 0 or less cannot loop for ever.
            if (cursor.penX == s.x) {
                LoadString(cursor, cursor.index + 1);
                return;
            }
            if (justify)
                JustifyLine(cursor);
            NextLine(cursor);
            return;
        }
    } else if (b == '\n') {
        NextLine(cursor);
        ++cursor.p;
        return;
    }
    PlaceCharacter(cursor);
}

void NFont::PlaceCharacter(Cursor& cursor)
{
    const QueuedString& s = *cursor.string;
    const unsigned char b = *cursor.p;
    const float height = float(metrics.height);
    if (b == 0) {
        LoadString(cursor, cursor.index + 1);
        return;
    }
    if (b == GlyphEscape) {
        // An escape cut short by the end of the copy ends the string.
        if (cursor.end - cursor.p < GlyphEscapeLength) {
            LoadString(cursor, cursor.index + 1);
            return;
        }
        NHashedString glyphName;
        if (NGlyphSet* const set = ResolveGlyphSet(cursor.p, glyphName))
            set->DrawGlyph(glyphName, height, cursor.penX, cursor.penY, s.xScale, s.yScale, s.topColour,
                           s.bottomColour, true, s.wrapWidth, s.heightLimit);
        cursor.p += GlyphEscapeLength;
        return;
    }
    if (IsSkipped(b)) {
        ++cursor.p;
        return;
    }
    int length = 1;
    const uint32_t code = NUTF8Helper::GetCodePoint(cursor.p, &length);
    if (const NFontMapping* const glyph = FindGlyph(code)) {
        NQuadBatch::Corners position;
        position.left = cursor.penX + glyph->leftBearing * s.xScale;
        position.right = position.left + glyph->width * s.xScale;
        position.top = cursor.penY;
        position.bottom = cursor.penY - height * s.yScale;
        // The modulation texture spans a square of the font height centred
        // on the glyph.
        const float w = height > 0.0f ? (height - glyph->width) / (2.0f * height) : 0.0f;
        batch.SetQuad(cursor.quads, position,
                      NQuadBatch::Corners{glyph->left, glyph->top, glyph->right, glyph->bottom},
                      NQuadBatch::Corners{w, 0.0f, 1.0f - w, 1.0f}, s.topColour, s.bottomColour);
        cursor.penX = position.left + (glyph->width + glyph->rightBearing) * s.xScale;
        ++cursor.quads;
    }
    cursor.p += length > 0 ? length : 1;
}

void NFont::RenderWith(NRenderer* renderer, NRenderableInst*)
{
    if (queue.count > 0) {
        Cursor cursor;
        LoadString(cursor, 0);
        while (cursor.string) {
            // A later batch carries the pen and the string on; the part of a
            // line drawn in an earlier batch is not justified.
            cursor.quads = 0;
            cursor.lineStart = 0;
            while (cursor.string && cursor.quads < MaxQuads)
                LayoutStep(cursor);
            DrawBatch(renderer, cursor.quads);
        }
    }
    // The copies are free for reuse now, so nothing may point at them; a
    // probe leaves the queue for the drawing that may follow.
    if (renderer == nullptr || renderer->Probing() == nullptr)
        ResetFrame();
}

void NFont::DrawBatch(NRenderer* renderer, int quadCount)
{
    batch.Draw(renderer, quadCount);
}

// ---- Measuring -----------------------------------------------------------------

const char* NFont::MeasureText(const char* text, int characterLimit, float& width, float& height, float xScale,
                               float yScale, float wrapWidth, float heightLimit, int length)
{
    const float glyphHeight = float(metrics.height);
    const float lineHeight = glyphHeight * yScale;
    const float advance = lineHeight * lineSpacing;
    const bool wrapping = wrapWidth > 0.0f || heightLimit > 0.0f;
    float lineWidth = 0.0f;
    width = 0.0f;
    height = lineHeight;
    if (!text)
        return text;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // Without a length nothing but the terminator ends the text.
    const unsigned char* const end = length >= 0 ? p + length : nullptr;
    const unsigned char* wordAt = nullptr;
    float word = 0.0f;
    int count = 0;
    while (p != end && *p != 0 && count < characterLimit) {
        const unsigned char b = *p;
        if (wrapping) {
            if (p != wordAt) {
                word = WordWidth(p, end, xScale);
                wordAt = p;
            }
            if (heightLimit < height) {
                height = std::max(0.0f, height - advance);
                width = std::max(width, lineWidth);
                return reinterpret_cast<const char*>(p);
            }
            if (wrapWidth < word + lineWidth) {
                width = std::max(width, lineWidth);
                const float before = height;
                height += advance;
                // An empty line that does not move down would wrap the same
                // word for ever (a line advance of 0 or less): end here.
                if (lineWidth == 0.0f && !(height > before)) {
                    height = before;
                    break;
                }
                lineWidth = 0.0f;
                continue;
            }
        }
        if (b == '\n') {
            width = std::max(width, lineWidth);
            lineWidth = 0.0f;
            height += advance;
            ++p;
        } else if (b == GlyphEscape) {
            // An escape cut short by the end of the text ends it, as it ends
            // a drawn copy of the same length.
            if (end && end - p < GlyphEscapeLength) {
                p = end;
                break;
            }
            NHashedString glyphName;
            if (NGlyphSet* const set = ResolveGlyphSet(p, glyphName)) {
                float ignored = 0.0f;
                set->MeasureGlyph(glyphName, glyphHeight, lineWidth, ignored, xScale, yScale, 0.0f, 0.0f);
            }
            p += GlyphEscapeLength;
        } else if (IsSkipped(b)) {
            ++p;
        } else {
            int length = 1;
            const uint32_t code = NUTF8Helper::GetCodePoint(p, &length);
            if (const NFontMapping* const glyph = FindGlyph(code))
                lineWidth += glyph->Advance() * xScale;
            p += length > 0 ? length : 1;
        }
        ++count;
    }
    width = std::max(width, lineWidth);
    return reinterpret_cast<const char*>(p);
}

void NFont::ReleaseDynamic()
{
    batch.ReleaseFor(*this);
}

void NFont::RenewDynamic()
{
    // Queued strings point into the character buffer; starting it afresh
    // without them would let new copies overwrite their text.
    ResetFrame();
    batch.RenewFor(*this);
}
