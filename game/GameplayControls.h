#pragma once
// GameplayControls: the game's own control group, "Gameplay", with the four
// controls the player reads, and their default inputs for keyboard, game
// controller and joystick. The application's CreateControls and
// SetUpDefaultControlBindings hooks call these after the engine's own.

#include "core/NHashedString.h"
#include "input/NDefinedInput.h"

#include <cstdint>

namespace GameplayControls
{
NHashedString Group();
NHashedString MoveLeft();
NHashedString MoveRight();
NHashedString Jump();
NHashedString JumpDown();

// One default input of a control: a key, a controller or joystick button
// (digital, by code), or one direction of an axis (analog).
struct DefaultBinding
{
    const char* control;
    bool analog;
    int32_t source;
    float codeOrDirection;

    NDefinedInput Input() const;
};

// The default inputs in the order they are bound.
extern const DefaultBinding DefaultBindings[26];

// Registers "Gameplay" (blockable, rebindable by the user, ticked on game
// time, listed) and its controls MoveLeft, MoveRight, Jump, JumpDown.
void Create();
// Binds DefaultBindings, in order.
void BindDefaults();
} // namespace GameplayControls
