#pragma once
// A GL buffer object behind a device vertex-stream handle.

#include "render/NGLObject.h"

class NGLObjectVertexBuffer : public NGLObject
{
public:
    NGLObjectVertexBuffer(uint32_t name, bool isDynamic) : NGLObject(name), dynamic(isDynamic) {}

    bool dynamic = false; // made with the dynamic-draw usage hint
};
