/*
 * Computes a rectangle's top-left corner from its pin point and size. The centre offset is the
 * default, each pin case overrides left, top or both, and the result is floored.
 */
#include "menus/NMenuTypes.h"

#include <cmath>

MenuCorner PinnedCorner(EPinLocation pin, float x, float y, float w, float h)
{
    float left = x - w / 2.0f;
    float top = y - h / 2.0f;
    switch (pin)
    {
    case Pin_TopLeft: left = x; top = y; break;
    case Pin_Top: top = y; break;
    case Pin_TopRight: left = x - w; top = y; break;
    case Pin_Left: left = x; break;
    case Pin_Right: left = x - w; break;
    case Pin_BottomLeft: left = x; top = y - h; break;
    case Pin_Bottom: top = y - h; break;
    case Pin_BottomRight: left = x - w; top = y - h; break;
    default: break;
    }
    // Example: Pin_Bottom at (100, 50) with size 30 x 20 gives left 85 and top 30.
    return {std::floor(left), std::floor(top)};
}
