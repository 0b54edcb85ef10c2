/*
 * Turns one bound physical input into a value and a displayable name. GetState_Inner picks the
 * digital or analog reader by kind. It passes the handler's controller mode down, so joystick
 * sources answer only outside that mode and controller sources only in it. Analog readers convert
 * raw axes through the stick and trigger curves, then keep only the half of the axis the direction
 * names. GetString builds a section and key that GetDisplayText looks up in the Input table, and
 * Matches and GetHighLevelDevice classify inputs by identity and device.
 */
#include "input/NDefinedInput.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "content/NLocMgr.h"
#include "input/NInputHandler.h"

namespace
{
// About 1/√2, so a diagonal hat reading has length 1, like the straight ones.
constexpr float Diagonal = 0.707107f;

// Top of a controller trigger's raw range; ScaleTrigger maps it to 255.
constexpr int32_t MaxTriggerRaw = 32767;

// Names of the analog sources 1 to 39; "%s" takes the direction's sign.
constexpr const char* AnalogNames[NDefinedInput::AnalogSourceCount] = {
    nullptr,          "MouseX",         "MouseY",         "MouseZ",         "JoyPosX",        "JoyPosY",
    "JoyPosZ",        "JoyPosRotX",     "JoyPosRotY",     "JoyPosRotZ",     "JoyPosSlider",   "JoyVelX",
    "JoyVelY",        "JoyVelZ",        "JoyVelRotX",     "JoyVelRotY",     "JoyVelRotZ",     "JoyVelSlider",
    "JoyAccX",        "JoyAccY",        "JoyAccZ",        "JoyAccRotX",     "JoyAccRotY",     "JoyAccRotZ",
    "JoyAccSlider",   "JoyForceX",      "JoyForceY",      "JoyForceZ",      "JoyForceRotX",   "JoyForceRotY",
    "JoyForceRotZ",   "JoyForceSlider", "JoyPOVHatX",     "JoyPOVHatY",     "XboxLSX",        "XboxLSY",
    "XboxRSX",        "XboxRSY",        "XboxLT",         "XboxRT",
};

// Sources 4 to 33: the four joystick groups and the hat, which device and display checks count as
// joystick.
bool IsJoystickAnalog(int32_t source)
{
    return source >= NDefinedInput::AnalogJoystickFirst && source <= NDefinedInput::AnalogHatY;
}

// Sources 34 to 39: both controller sticks and both triggers.
bool IsControllerAnalog(int32_t source)
{
    return source >= NDefinedInput::AnalogLeftStickX && source <= NDefinedInput::AnalogRightTrigger;
}

// The mask bit a mouse button code tests: 1 the middle button, 2 the left,
// n the button n; codes outside the mask's 32 bits test nothing.
uint32_t MouseButtonMask(int32_t code)
{
    // Codes 1 and 2 are swapped relative to SDL's numbering. From 3 up, code n tests SDL's bit for
    // button n, e.g. code 3 gives 1 << 2.
    if (code == 1)
        return SDL_BUTTON_MMASK;
    if (code == 2)
        return SDL_BUTTON_LMASK;
    if (code < 1 || code > 32)
        return 0;
    return uint32_t{1} << (code - 1);
}
} // namespace

int32_t NDefinedInput::MouseButtonCode(uint8_t sdlButton)
{
    // The inverse of the swap in MouseButtonMask, so SDL's left button 1 becomes code 2, and code
    // 2 tests the left mask.
    return sdlButton == SDL_BUTTON_LEFT ? 2 : sdlButton == SDL_BUTTON_MIDDLE ? 1 : sdlButton;
}

int32_t NDefinedInput::MouseButtonIndex(int32_t code)
{
    const uint32_t mask = MouseButtonMask(code);
    // The mask's lowest set bit: code 2 gives the left mask and index 0, and code 5 gives 1 << 4
    // and index 4.
    return mask != 0 ? std::countr_zero(mask) : -1;
}

// Indexed by the hat value masked to four bits, so any value lands inside the sixteen rows.
const float TAZUHatValues[16][2] = {
    {0.0f, 0.0f},           // centred
    {0.0f, 1.0f},           // up
    {1.0f, 0.0f},           // right
    {Diagonal, Diagonal},   // right and up
    {0.0f, -1.0f},          // down
    {0.0f, 0.0f},           //
    {Diagonal, -Diagonal},  // right and down
    {0.0f, 0.0f},           //
    {-1.0f, 0.0f},          // left
    {-Diagonal, Diagonal},  // left and up
    {0.0f, 0.0f},           //
    {0.0f, 0.0f},           //
    {-Diagonal, -Diagonal}, // left and down
    {0.0f, 0.0f},           //
    {0.0f, 0.0f},           //
    {0.0f, 0.0f},           //
};

NHashedString NDefinedInput::KeyboardSectionString()
{
    // Built on the first call only; later calls return the same name. The other section and table
    // names work the same way.
    static const NHashedString name("Keyboard");
    return name;
}

NHashedString NDefinedInput::MouseSectionString()
{
    static const NHashedString name("Mouse");
    return name;
}

NHashedString NDefinedInput::JoystickSectionString()
{
    static const NHashedString name("Joystick");
    return name;
}

NHashedString NDefinedInput::XboxSectionString()
{
    static const NHashedString name("Xbox");
    return name;
}

NHashedString NDefinedInput::InputTableName()
{
    static const NHashedString name("Input");
    return name;
}

float NDefinedInput::StickReading(int32_t raw)
{
    // Works on the magnitude so both halves share one curve, then restores the sign. Clamping to
    // the dead zone and full scale leaves a span of 25600 raw units, e.g. raw -18944 reads
    // -(18944-6144)/25600 = -0.5.
    int32_t magnitude = raw < 0 ? -raw : raw;
    if (magnitude < StickDeadZone)
        magnitude = StickDeadZone;
    if (magnitude > StickFullScale)
        magnitude = StickFullScale;
    const float reading = static_cast<float>(magnitude - StickDeadZone) * (1.0f / 25600.0f);
    return raw < 0 ? -reading : reading;
}

int32_t NDefinedInput::ScaleTrigger(int32_t raw)
{
    // Integer division truncates: 32767 gives 255 and 16384 gives 127. For inputs in 0..32767 the
    // product stays within int32.
    return raw * 255 / MaxTriggerRaw;
}

float NDefinedInput::TriggerReading(int32_t scaled)
{
    // Clamps to 64..240 and divides by the 176-unit span, e.g. scaled 127 reads 63/176 ≈ 0.36, and
    // anything from 240 up reads 1.
    int32_t clamped = scaled < TriggerDeadZone ? TriggerDeadZone : scaled;
    if (clamped > TriggerFullScale)
        clamped = TriggerFullScale;
    return static_cast<float>(clamped - TriggerDeadZone) * (1.0f / 176.0f);
}

void NDefinedInput::GetState_Inner(const CompleteInputState* state, float& value, bool& active,
                                   bool& mouseMoved) const
{
    // A null state or an unknown kind leaves value as it came in, though active is still updated
    // from it below.
    if (state != nullptr && (kind == KindDigital || kind == KindAnalog))
    {
        // Read once and passed to both readers so they agree on which pad sources answer.
        const bool controllerMode = NInputHandler::GetInstance()->controllerMode;
        value = kind == KindDigital ? ReadDigital(*state, controllerMode, value)
                                    : ReadAnalog(*state, controllerMode, value, mouseMoved);
    }
    // Tests the absolute value so negative analog readings also count as active.
    active = active || std::fabs(value) > 0.0f;
}

float NDefinedInput::ReadDigital(const CompleteInputState& state, bool controllerMode, float value) const
{
    // Codes come from the bindings file: any out of range reads as released.
    const int32_t code = GetCode();
    switch (source)
    {
    case DigitalKey:
        // Bounds checked against the snapshot's key array before indexing.
        if (code < 0 || code >= static_cast<int32_t>(CompleteInputState::KeyCount))
            return 0.0f;
        return state.keyStates[code] != 0 ? 1.0f : 0.0f;
    case DigitalMouseButton:
        // An unknown code gives a zero mask, so it reads 0 rather than passing value through.
        return (state.mouseButtons & MouseButtonMask(code)) != 0 ? 1.0f : 0.0f;
    case DigitalJoystickButton:
        // In controller mode joystick buttons read nothing and value passes through; controller
        // buttons below do the opposite outside that mode.
        if (controllerMode || code < 0 || static_cast<uint32_t>(code) >= state.joyButtons.count)
            return value;
        return state.joyButtons[static_cast<uint32_t>(code)] != 0 ? 1.0f : 0.0f;
    case DigitalControllerButton:
        if (!controllerMode || code < 0 || static_cast<uint32_t>(code) >= state.controllerButtons.count)
            return value;
        return state.controllerButtons[static_cast<uint32_t>(code)] != 0 ? 1.0f : 0.0f;
    default:
        return value;
    }
}

float NDefinedInput::ReadAnalog(const CompleteInputState& state, bool controllerMode, float value,
                                bool& mouseMoved) const
{
    // MouseZ matches none of these branches and reaches the direction step with value unchanged.
    if (source == AnalogMouseX || source == AnalogMouseY)
    {
        const NInputHandler* const handler = NInputHandler::GetInstance();
        const int32_t motion = source == AnalogMouseX ? state.mouseMotionX : state.mouseMotionY;
        // Frame motion times the inverse frame time gives a per-second rate, which the handler's
        // mouse scalar then scales.
        value = static_cast<float>(motion) * handler->inverseFrameTime * handler->mouseScalar;
        if (value != 0.0f)
            mouseMoved = true;
    }
    else if (IsJoystickAnalog(source) && source < AnalogHatX)
    {
        // Each group of seven sources maps onto six axes, e.g. source 11 is group 1, slot 0, axis
        // 6, and source 10 is slot 6, the slider.
        const int32_t group = (source - AnalogJoystickFirst) / 7;
        const int32_t within = (source - AnalogJoystickFirst) % 7;
        const uint32_t axis = static_cast<uint32_t>(group * 6 + within);
        // The seventh source of each group (the slider) reads nothing.
        if (within < 6 && !controllerMode && state.joyAxes.count > axis)
            value = StickReading(state.joyAxes[axis]);
    }
    else if (source == AnalogHatX || source == AnalogHatY)
    {
        if (!controllerMode)
        {
            value = 0.0f;
            // Only the first hat is read; with no hat the reading is 0 rather than the incoming
            // value.
            if (state.joyHats.count > 0)
                value = TAZUHatValues[state.joyHats[0] & 15][source == AnalogHatX ? 0 : 1];
        }
    }
    else if (source >= AnalogLeftStickX && source <= AnalogRightStickY)
    {
        // All four stick axes must be present; axes 0 to 3 follow the source order from
        // AnalogLeftStickX.
        if (controllerMode && state.controllerAxes.count > 3)
        {
            const int32_t raw = state.controllerAxes[static_cast<uint32_t>(source - AnalogLeftStickX)];
            // Stick y points down; the sources read up as positive.
            const bool vertical = source == AnalogLeftStickY || source == AnalogRightStickY;
            value = StickReading(vertical ? -raw : raw);
        }
    }
    else if (source == AnalogLeftTrigger || source == AnalogRightTrigger)
    {
        // The triggers are axes 4 and 5, so at least six axes must be present.
        if (controllerMode && state.controllerAxes.count > 5)
        {
            const uint32_t axis = source == AnalogLeftTrigger ? 4 : 5;
            value = TriggerReading(ScaleTrigger(state.controllerAxes[axis]));
        }
    }

    // The direction picks the half of the axis and scales it; a direction
    // from a damaged bindings file that is not a number reads nothing.
    const float direction = GetDirection();
    if (!std::isfinite(direction))
        return 0.0f;
    // A positive direction keeps the positive half and a negative direction the negative half, and
    // multiplying by the direction flips that half to positive. Value -0.5 with direction -1 reads
    // 0.5, but with direction 1 it reads 0. A zero direction reads 0.
    return direction > 0.0f ? std::fmax(value, 0.0f) * direction : std::fmin(value, 0.0f) * direction;
}

bool NDefinedInput::Matches(const NDefinedInput& other) const
{
    if (kind != other.kind)
        return false;
    if (kind == KindDigital)
        return source == other.source && codeOrDirection == other.codeOrDirection;
    if (kind == KindAnalog)
    {
        const auto sign = [](float direction) { return direction > 0.0f ? 1 : (direction < 0.0f ? -1 : 0); };
        // Directions compare by sign only, so 1 and 0.5 on the same axis count as the same input.
        return source == other.source && sign(GetDirection()) == sign(other.GetDirection());
    }
    return true;
}

EHighLevelDevice NDefinedInput::GetHighLevelDevice() const
{
    if (kind == KindDigital)
    {
        switch (source)
        {
        case DigitalKey:
        case DigitalMouseButton:
            return HighLevelDevice_KeyboardMouse;
        case DigitalJoystickButton:
            return HighLevelDevice_Joystick;
        case DigitalControllerButton:
            return HighLevelDevice_GameController;
        default:
            return HighLevelDevice_None;
        }
    }
    if (kind == KindAnalog)
    {
        // The hat (32, 33) falls inside the joystick range, so it counts as a joystick device.
        if (source >= AnalogMouseX && source <= AnalogMouseZ)
            return HighLevelDevice_KeyboardMouse;
        if (IsJoystickAnalog(source))
            return HighLevelDevice_Joystick;
        if (IsControllerAnalog(source))
            return HighLevelDevice_GameController;
    }
    return HighLevelDevice_None;
}

NHashedString NDefinedInput::GetString(NHashedString& section) const
{
    char key[64];
    // snprintf truncates every key to this 64-byte buffer.
    if (kind == KindDigital)
    {
        const int32_t code = GetCode();
        switch (source)
        {
        case DigitalKey:
            section = KeyboardSectionString();
            snprintf(key, sizeof(key), "TAZU_Key%d", code);
            break;
        case DigitalMouseButton:
            section = MouseSectionString();
            snprintf(key, sizeof(key), "TAZU_MB%d", code);
            break;
        case DigitalJoystickButton:
            section = JoystickSectionString();
            snprintf(key, sizeof(key), "JB%d", code);
            break;
        case DigitalControllerButton:
            section = XboxSectionString();
            snprintf(key, sizeof(key), "TAZU_XB%d", code);
            break;
        default:
            // An unknown digital source gets a descriptive key, and section is left as it came in.
            snprintf(key, sizeof(key), "Bad button %d", source);
            break;
        }
        return NHashedString(key);
    }

    // Any kind other than digital takes this path. Sources outside 1 to 39 get a descriptive key
    // and no section, which also keeps AnalogNames' null first entry out of reach.
    if (source < AnalogMouseX || source >= AnalogSourceCount)
    {
        snprintf(key, sizeof(key), "Bad axis %d", source);
        return NHashedString(key);
    }
    // Sources 1 to 3 are mouse, 4 to 33 joystick (including the hat) and 34 to 39 controller.
    if (source <= AnalogMouseZ)
        section = MouseSectionString();
    else if (IsJoystickAnalog(source))
        section = JoystickSectionString();
    else
        section = XboxSectionString();
    // For example, source 34 with direction -1 gives XboxLSX(-); a zero direction gives (+).
    snprintf(key, sizeof(key), "%s%s", AnalogNames[source], GetDirection() < 0.0f ? "(-)" : "(+)");
    return NHashedString(key);
}

void NDefinedInput::GetDisplayString(NHashedString& section, NHashedString& key, bool& isPad) const
{
    key = GetString(section);
    // For analog and other kinds the test follows the source ranges, so the hat counts as a pad
    // input and mouse axes do not.
    const bool padInput = kind == KindDigital
                              ? (source == DigitalJoystickButton || source == DigitalControllerButton)
                              : (IsJoystickAnalog(source) || IsControllerAnalog(source));
    isPad = isPad || padInput;
}

NString NDefinedInput::GetDisplayText(bool& isPad) const
{
    NHashedString section;
    NHashedString key;
    GetDisplayString(section, key, isPad);
    // GetDisplayString fills section and key, and isPad returns to the caller through the
    // reference.
    return NLocMgr::GetInstance()->GetString(InputTableName(), section, key);
}
