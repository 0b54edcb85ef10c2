#pragma once
// A GL buffer object behind a device 16-bit index handle.

#include "render/NGLObject.h"

class NGLObjectIndexBuffer : public NGLObject
{
public:
    NGLObjectIndexBuffer(uint32_t name, bool isDynamic) : NGLObject(name), dynamic(isDynamic) {}

    bool dynamic = false; // made with the dynamic-draw usage hint
};
