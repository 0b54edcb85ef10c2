#pragma once
// The HUD camera: its aspect ratio follows the game resolution.

#include "render/NCamera.h"
#include "render/NResolutionSensitive.h"

class NResSensCamera : public NCamera, public NResolutionSensitive
{
public:
    NResSensCamera(float lensSize, float aspectRatio, float nearClip, float farClip)
        : NCamera(lensSize, aspectRatio, nearClip, farClip)
    {
    }
    ~NResSensCamera() override = default;

    // The aspect becomes width / height; a zero height leaves it alone.
    void ResolutionChanged(int width, int height) override;
};
