#pragma once
// The menus' 4:3 area on a screen of some aspect: how much a picture placed
// on it shrinks on a narrower screen, and its slide offset in screen terms.

class NTexture;

struct NMenuArea
{
    static constexpr float Aspect = 4.0f / 3.0f;

    // aspect: the screen's width / height; slide: the menu's horizontal offset.
    NMenuArea(float aspect, float slideOffset);

    // A / (4/3) on a screen narrower than 4:3, else 1.
    float k = 1.0f;
    // The slide offset as is on a narrower screen, else scaled by (4/3) / A.
    float slide = 0.0f;

    // Width / height of a texture; 0 without one or for one without a size,
    // so that a missing picture never becomes a division by zero.
    static float ImageRatio(const NTexture* texture);
};
