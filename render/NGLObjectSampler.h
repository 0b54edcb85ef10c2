#pragma once
// The texture unit a sampler uniform reads from.

#include "core/NHashedString.h"
#include "render/NGLObject.h"

#include <cstdint>

class NGLObjectSampler : public NGLObject
{
public:
    int32_t textureUnit = -1; // -1 until assigned
    NHashedString samplerName; // the uniform's name
};
