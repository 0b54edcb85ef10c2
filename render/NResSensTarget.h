#pragma once
// A render target holding a share of the screen: the shares of the width
// and height are fixed, the size follows the game resolution and the target
// is rebuilt at that size by the next device reset.

#include "render/NRenderTarget.h"
#include "render/NResolutionSensitive.h"

class NResSensTarget : public NResolutionSensitive, public NRenderTarget
{
public:
    // The whole game resolution.
    NResSensTarget(NHashedString name, NTextureFormat format, bool mipmapped, bool created);
    // xFraction and yFraction of it, truncated.
    NResSensTarget(float xFraction, float yFraction, NHashedString name, NTextureFormat format, bool mipmapped,
                   bool created);
    // Leaves the registry, then frees the target's device objects.
    ~NResSensTarget() override;

    // Records the new size; the device objects keep the old one until the
    // renderer rebuilds its targets.
    void ResolutionChanged(int width, int height) override;

    int ScaleX(int value) const { return Scale(value, xFraction); }
    int ScaleY(int value) const { return Scale(value, yFraction); }

    float xFraction = 1.0f;
    float yFraction = 1.0f;
};
