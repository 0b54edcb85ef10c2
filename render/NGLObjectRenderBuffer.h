#pragma once
// The depth-24 / stencil-8 renderbuffer of an off-screen render target.

#include "render/NGLObject.h"

class NGLObjectRenderBuffer : public NGLObject
{
public:
    using NGLObject::NGLObject;
};
