/*
 * Fits the 4:3 menu area to the screen: at 5:4 (1.25), k is 0.9375; at 16:9, slide is 0.75 times
 * the offset.
 */
#include "render/NMenuArea.h"

#include "render/NTexture.h"

NMenuArea::NMenuArea(float aspect, float slideOffset)
{
    if (aspect < Aspect) {
        k = aspect / Aspect;
        slide = slideOffset;
    } else {
        slide = slideOffset * Aspect / aspect;
    }
}

float NMenuArea::ImageRatio(const NTexture* texture)
{
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0)
        return 0.0f;
    return static_cast<float>(texture->width) / static_cast<float>(texture->height);
}
