#pragma once
// A viewport as fractions of the bound target, origin at its top-left
// corner, with a depth range.

#include <cmath>

class NRenderViewport
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;

    // Two values differ when apart by more than 0.00001 times the smaller
    // magnitude (so 0 equals only 0).
    static bool Differ(float a, float b)
    {
        const float smaller = std::fabs(a) < std::fabs(b) ? std::fabs(a) : std::fabs(b);
        return std::fabs(a - b) > 0.00001f * smaller || (smaller == 0.0f && a != b);
    }
    bool operator!=(const NRenderViewport& o) const
    {
        return Differ(x, o.x) || Differ(y, o.y) || Differ(width, o.width) || Differ(height, o.height) ||
               Differ(minDepth, o.minDepth) || Differ(maxDepth, o.maxDepth);
    }
    bool operator==(const NRenderViewport& o) const { return !(*this != o); }
};
