#pragma once
// One active uniform of a pass's program; the GL name is its location.

#include "render/NGLObject.h"

#include <cstdint>

class NGLObjectSampler;

class NGLObjectShaderParamHandle : public NGLObject
{
public:
    NGLObjectSampler* sampler = nullptr; // set only for texture uniforms
    int32_t index = 0;                   // the active-uniform index
    int32_t size = 0;                    // array size as GL reports it
    uint32_t glType = 0;                 // e.g. float vec3, float mat4
};
