#pragma once
// The texts a frame queued on a font, each as the rectangle that font
// measures for it, and the faults of one page's texts: a text not wholly on
// the visible screen, or two texts whose rectangles overlap. Rectangles that
// only share an edge do not overlap.

#include <string>
#include <vector>

class NFont;

struct DrawnText
{
    std::string text;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// A rectangle of the space a font draws in (menu units, or the pixels of the
// 320 x 200 frame).
struct VisibleArea
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// Appends the strings queued on the font this frame, measured at their own
// scale, wrap width and height limit. A shadow shares the copy of the text
// drawn over it: the pair counts once, as the text. Empty texts are skipped.
void CollectDrawnTexts(NFont* font, std::vector<DrawnText>& out);

// The part of menu space the window shows at that width over height: the
// whole 1024 x 768 space and, on a wider screen, the bars either side of it
// (on a narrower one, above and below).
VisibleArea VisibleMenuArea(float aspect);

// One line per fault, naming the texts; empty when every text lies inside
// the area and no two overlap.
std::vector<std::string> LayoutFaults(const std::vector<DrawnText>& texts, const VisibleArea& visible);
