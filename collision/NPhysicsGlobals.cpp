/*
 * Start values of the shared settings: up is +z and both slide blends are 0.
 */
#include "collision/NPhysicsGlobals.h"

NVec3 NPhysicsGlobals::WorldUp(0.0f, 0.0f, 1.0f);
float NPhysicsGlobals::SlideAlphaHorizontal = 0.0f;
float NPhysicsGlobals::SlideAlphaVertical = 0.0f;
