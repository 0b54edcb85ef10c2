#pragma once
// AvailableEnumedJoystick: one pad found when the devices were enumerated.
// JoystickEnumResult: the pads of one enumeration, in device order.

#include <cstdint>

#include "core/NHashedString.h"
#include "core/NUtilVector.h"

struct AvailableEnumedJoystick
{
    NHashedString name;
    bool isGameController = false;
    // The platform's device index, used to open the entry: a device that
    // failed to open during enumeration is left out, so list positions and
    // device indices can differ.
    int32_t deviceIndex = -1;
};

using JoystickEnumResult = NUtilVector<AvailableEnumedJoystick>;
