#pragma once
// Pads for the input tests: SDL virtual devices, attached while the joystick
// and game-controller subsystems run (the caller detaches them).

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace VirtualPads
{
// A virtual device of the given type and shape; its device index.
inline int32_t Attach(SDL_JoystickType type, uint16_t axes, uint16_t buttons, uint16_t hats, const char* name)
{
    // SDL drops pad input while none of the process's windows has the
    // keyboard focus; the tests share one display, where another test's
    // window may hold it, so a virtual pad acts whichever window has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<uint16_t>(type);
    desc.naxes = axes;
    desc.nbuttons = buttons;
    desc.nhats = hats;
    desc.name = name;
    const int32_t index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
}

// A game controller: 6 axes and 15 buttons in the controller order.
inline int32_t AttachController(const char* name)
{
    const int32_t index = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0, name);
    if (index >= 0 && !SDL_IsGameController(index))
    {
        // SDL did not make a mapping of its own: give it the obvious one.
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof(guid));
        const std::string mapping =
            std::string(guid) + "," + name +
            ",a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,leftshoulder:b9,"
            "rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,"
            "righty:a3,lefttrigger:a4,righttrigger:a5";
        EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    }
    EXPECT_TRUE(SDL_IsGameController(index));
    return index;
}

// A plain joystick (no controller mapping): 3 axes, 4 buttons and the hats.
inline int32_t AttachJoystick(const char* name, uint16_t hats)
{
    const int32_t index = Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 4, hats, name);
    EXPECT_FALSE(SDL_IsGameController(index));
    return index;
}
} // namespace VirtualPads
