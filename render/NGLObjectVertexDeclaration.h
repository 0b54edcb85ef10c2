#pragma once
// Copies of the stream descriptors a vertex buffer was built from; it names
// no GL object.

#include "core/NUtilVector.h"
#include "render/NGLObject.h"
#include "render/NVertStr.h"

class NGLObjectVertexDeclaration : public NGLObject
{
public:
    NUtilVector<NVertStr> streams; // in the caller's order
};
