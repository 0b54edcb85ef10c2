#pragma once
// A compiled effect: its techniques in file order. The techniques are freed
// by the renderer, not by this object.

#include "core/NUtilVector.h"
#include "render/NGLObject.h"

class NGLObjectTechnique;

class NGLObjectShader : public NGLObject
{
public:
    NUtilVector<NGLObjectTechnique*> techniques;
};
