/*
 * Defines the Gameplay control group, its four controls and the default inputs bound to them;
 * Create registers the group and its controls, then BindDefaults adds every entry of the table to
 * its control by name.
 */
#include "game/GameplayControls.h"

#include "input/NControlConfig.h"

namespace GameplayControls
{
namespace
{
// The joystick's first stick: its X and Y axes.
constexpr int32_t JoystickX = NDefinedInput::AnalogJoystickFirst;
constexpr int32_t JoystickY = NDefinedInput::AnalogJoystickFirst + 1;

// Digital bindings store the code as a float in codeOrDirection; Input casts it back to an
// integer.
constexpr DefaultBinding Key(const char* control, int32_t scancode)
{
    return {control, false, NDefinedInput::DigitalKey, static_cast<float>(scancode)};
}
constexpr DefaultBinding Pad(const char* control, int32_t button)
{
    return {control, false, NDefinedInput::DigitalControllerButton, static_cast<float>(button)};
}
constexpr DefaultBinding Joy(const char* control, int32_t button)
{
    return {control, false, NDefinedInput::DigitalJoystickButton, static_cast<float>(button)};
}
// Analog bindings keep the axis as source and the direction's sign, -1 or 1, in codeOrDirection.
constexpr DefaultBinding Axis(const char* control, int32_t axis, float direction)
{
    return {control, true, axis, direction};
}
} // namespace

NHashedString Group()
{
    // Each name is a function-local static, built once on first call.
    static const NHashedString name("Gameplay");
    return name;
}

NHashedString MoveLeft()
{
    static const NHashedString name("MoveLeft");
    return name;
}

NHashedString MoveRight()
{
    static const NHashedString name("MoveRight");
    return name;
}

NHashedString Jump()
{
    static const NHashedString name("Jump");
    return name;
}

NHashedString JumpDown()
{
    static const NHashedString name("JumpDown");
    return name;
}

NDefinedInput DefaultBinding::Input() const
{
    // For example, Key("Jump", 44) holds 44.0f and gives Digital(DigitalKey, 44); Axis("MoveLeft",
    // AnalogLeftStickX, -1) gives Analog(AnalogLeftStickX, -1).
    return analog ? NDefinedInput::Analog(source, codeOrDirection)
                  : NDefinedInput::Digital(source, static_cast<int32_t>(codeOrDirection));
}

// Keyboard (arrows, keypad, WASD and the jump keys), then the controller's
// left stick and its A button, then the joystick's hat, stick and button.
const DefaultBinding DefaultBindings[26] = {
    Key("MoveLeft", 80),
    Key("MoveLeft", 92),
    Key("MoveLeft", 4),
    Key("MoveRight", 79),
    Key("MoveRight", 94),
    Key("MoveRight", 7),
    Key("JumpDown", 81),
    Key("JumpDown", 90),
    Key("JumpDown", 22),
    Key("Jump", 82),
    Key("Jump", 96),
    Key("Jump", 26),
    Key("Jump", 27),
    Key("Jump", 29),
    Key("Jump", 44),
    Axis("MoveLeft", NDefinedInput::AnalogLeftStickX, -1.0f),
    Axis("MoveRight", NDefinedInput::AnalogLeftStickX, 1.0f),
    Axis("JumpDown", NDefinedInput::AnalogLeftStickY, -1.0f),
    Pad("Jump", 0),
    Axis("MoveLeft", NDefinedInput::AnalogHatX, -1.0f),
    Axis("MoveLeft", JoystickX, -1.0f),
    Axis("MoveRight", NDefinedInput::AnalogHatX, 1.0f),
    Axis("MoveRight", JoystickX, 1.0f),
    Axis("JumpDown", NDefinedInput::AnalogHatY, -1.0f),
    Axis("JumpDown", JoystickY, 1.0f),
    Joy("Jump", 1),
};

void Create()
{
    NControlConfig* const config = NControlConfig::GetInstance();
    const NHashedString group = Group();
    config->RegisterGroup(group, true, true, false, false);
    for (const NHashedString& control : {MoveLeft(), MoveRight(), Jump(), JumpDown()})
        config->RegisterControl(group, control, false);
}

void BindDefaults()
{
    NControlConfig* const config = NControlConfig::GetInstance();
    const NHashedString group = Group();
    // Several entries name the same control, three keys for MoveLeft alone, so each control ends
    // up with all of its entries added in table order.
    for (const DefaultBinding& binding : DefaultBindings)
        config->AddInputForControl(group, NHashedString(binding.control), binding.Input());
}
} // namespace GameplayControls
