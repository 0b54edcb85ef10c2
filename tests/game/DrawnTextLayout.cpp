/*
 * Turns the strings a font queued this frame into rectangles and finds the layout faults in one
 * page of them. CollectDrawnTexts measures each queued string with the font's own measure, merging
 * a shadow with the copy drawn over it. VisibleMenuArea derives the part of the fixed 1024 x 768
 * menu space that a window of a given aspect ratio shows. LayoutFaults checks every text against
 * that area and every pair of texts against each other, and writes the faults as lines through
 * Quoted. It uses Overlap and Inside for the tests.
 */
#include "game/DrawnTextLayout.h"

#include "render/NFont.h"

#include <cstdio>

namespace
{
// The menu space VisibleMenuArea centres on; its aspect is 4:3.
constexpr float MenuWidth = 1024.0f;
constexpr float MenuHeight = 768.0f;

// Escapes line feeds so each fault stays on one line, and rounds the box to whole units. For
// example, "Hi" from 10.4,20 to 30.6,40 becomes "Hi" [10, 20 .. 31, 40].
std::string Quoted(const DrawnText& t)
{
    std::string out = "\"";
    for (const char c : t.text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    char box[96];
    std::snprintf(box, sizeof box, "\" [%.0f, %.0f .. %.0f, %.0f]", double(t.left), double(t.top), double(t.right),
                  double(t.bottom));
    return out + box;
}

bool Overlap(const DrawnText& a, const DrawnText& b)
{
    // The comparisons are strict, so rectangles that only touch do not overlap: a.right == b.left
    // gives false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const DrawnText& t, const VisibleArea& area)
{
    // The comparisons are inclusive, so a text lying exactly on the area's border still counts as
    // inside.
    return t.left >= area.left && t.top >= area.top && t.right <= area.right && t.bottom <= area.bottom;
}
} // namespace

void CollectDrawnTexts(NFont* font, std::vector<DrawnText>& out)
{
    if (font == nullptr)
        return;
    const NUtilVector<NFont::QueuedString>& queue = font->GetQueue();
    const char* previous = nullptr;
    for (uint32_t i = 0; i < queue.count; ++i)
    {
        const NFont::QueuedString& s = queue[i];
        float w = 0.0f;
        float h = 0.0f;
        font->MeasureText(s.text, s.length, w, h, s.xScale, s.yScale, s.wrapWidth, s.heightLimit, s.length);
        // Compares pointers, not contents: a shadow is queued with the same text pointer as the
        // copy drawn right after it. previous is updated even for strings skipped below, so a
        // skipped string still ends a pair.
        const bool sameCopy = s.text == previous;
        previous = s.text;
        if (s.length <= 0 || w <= 0.0f || h <= 0.0f)
            continue;
        DrawnText text{std::string(s.text, size_t(s.length)), s.x, s.y, s.x + w, s.y + h};
        // The later copy, the text over its shadow, replaces the earlier one in its slot, so the
        // pair counts once.
        if (sameCopy && !out.empty())
            out.back() = text;
        else
            out.push_back(text);
    }
}

// At 16:9, half = 384 * 16 / 9 ≈ 682.7, so the area runs from about -170.7 to 1194.7 across and 0
// to 768 down. At 1:1, half = 512, so it runs from 0 to 1024 across and -128 to 896 down.
VisibleArea VisibleMenuArea(float aspect)
{
    const float menuAspect = MenuWidth / MenuHeight;
    if (aspect >= menuAspect)
    {
        const float half = MenuHeight / 2.0f * aspect;
        return {MenuWidth / 2.0f - half, 0.0f, MenuWidth / 2.0f + half, MenuHeight};
    }
    const float half = MenuWidth / 2.0f / aspect;
    return {0.0f, MenuHeight / 2.0f - half, MenuWidth, MenuHeight / 2.0f + half};
}

// Each text is checked once against the area, and each unordered pair once (j > i), so one
// overlapping pair gives exactly one line.
std::vector<std::string> LayoutFaults(const std::vector<DrawnText>& texts, const VisibleArea& visible)
{
    std::vector<std::string> faults;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        if (!Inside(texts[i], visible))
            faults.push_back("off the screen: " + Quoted(texts[i]));
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(texts[i], texts[j]))
                faults.push_back("overlap: " + Quoted(texts[i]) + " and " + Quoted(texts[j]));
    }
    return faults;
}
