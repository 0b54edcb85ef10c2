#pragma once
// Process-wide movement settings: which way is up, and how much speed a slide
// keeps. Every piece of movement code measures "up" against WorldUp.

#include "core/NVecMath.h"

class NPhysicsGlobals
{
public:
    // (0, 0, 1) at program start; a game may point it elsewhere.
    static NVec3 WorldUp;
    // Blend between a pure slide (0) and a slide keeping full speed (1), for
    // the parts of the motion across and along WorldUp. Both start at 0.
    static float SlideAlphaHorizontal;
    static float SlideAlphaVertical;
};
