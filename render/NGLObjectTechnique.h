#pragma once
// One technique of a compiled effect: its name and its passes in file order.
// The passes are freed by the renderer, not by this object.

#include "core/NString.h"
#include "core/NUtilVector.h"
#include "render/NGLObject.h"

class NGLObjectTechniquePass;

class NGLObjectTechnique : public NGLObject
{
public:
    NString name;
    NUtilVector<NGLObjectTechniquePass*> passes;
};
