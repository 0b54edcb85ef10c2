#pragma once
// EHighLevelDevice: the class of device an input belongs to, used to show the
// player the binding for the device they are holding.

#include <cstdint>

enum EHighLevelDevice : int32_t
{
    HighLevelDevice_None = 0,
    HighLevelDevice_KeyboardMouse = 1,
    HighLevelDevice_GameController = 2,
    // A pad used through the plain joystick interface.
    HighLevelDevice_Joystick = 3,
};
