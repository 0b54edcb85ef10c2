#pragma once
// The framebuffer object behind an off-screen render target.

#include "render/NGLObject.h"

class NGLObjectRenderTarget : public NGLObject
{
public:
    using NGLObject::NGLObject;
};
