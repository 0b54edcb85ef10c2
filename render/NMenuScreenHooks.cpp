/*
 * Forwards to hook pointers that start null, with a slide of 0 and untouched offsets for any hook
 * not installed.
 */
#include "render/NMenuScreenHooks.h"

float (*NMenuScreenHooks::GetSlideOffset)() = nullptr;
void (*NMenuScreenHooks::OverrideXOffset)(float& offset) = nullptr;
void (*NMenuScreenHooks::OverrideYOffset)(float& offset) = nullptr;

float NMenuScreenHooks::SlideOffset()
{
    return GetSlideOffset ? GetSlideOffset() : 0.0f;
}

void NMenuScreenHooks::ApplyXOverride(float& offset)
{
    if (OverrideXOffset)
        OverrideXOffset(offset);
}

void NMenuScreenHooks::ApplyYOverride(float& offset)
{
    if (OverrideYOffset)
        OverrideYOffset(offset);
}

void NMenuScreenHooks::Reset()
{
    // Clearing all three returns every query to its default.
    GetSlideOffset = nullptr;
    OverrideXOffset = nullptr;
    OverrideYOffset = nullptr;
}
