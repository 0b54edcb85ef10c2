#pragma once
// NDefinedInput: one physical input that can be bound to a control: a key,
// mouse button, joystick or controller button (digital), or one direction of
// a mouse, joystick, hat or controller axis (analog). It reads a value from an
// input snapshot and has a name in the "Input" string table.

#include <bit>
#include <cstdint>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "input/CompleteInputState.h"
#include "input/EHighLevelDevice.h"

// (x, y) of a hat by its value (bits 1 up, 2 right, 4 down, 8 left); up and
// right are positive, impossible combinations read (0, 0).
extern const float TAZUHatValues[16][2];

class NDefinedInput
{
public:
    static constexpr int32_t KindDigital = 1;
    static constexpr int32_t KindAnalog = 2;

    // Digital sources.
    static constexpr int32_t DigitalKey = 1;
    static constexpr int32_t DigitalMouseButton = 2;
    static constexpr int32_t DigitalJoystickButton = 3;
    static constexpr int32_t DigitalControllerButton = 4;

    // Analog sources: mouse axes, four groups of seven joystick sources
    // (six axes and a slider that reads nothing), the hat, the controller.
    static constexpr int32_t AnalogMouseX = 1;
    static constexpr int32_t AnalogMouseY = 2;
    static constexpr int32_t AnalogMouseZ = 3;
    static constexpr int32_t AnalogJoystickFirst = 4;
    static constexpr int32_t AnalogHatX = 32;
    static constexpr int32_t AnalogHatY = 33;
    static constexpr int32_t AnalogLeftStickX = 34;
    static constexpr int32_t AnalogLeftStickY = 35;
    static constexpr int32_t AnalogRightStickX = 36;
    static constexpr int32_t AnalogRightStickY = 37;
    static constexpr int32_t AnalogLeftTrigger = 38;
    static constexpr int32_t AnalogRightTrigger = 39;
    static constexpr int32_t AnalogSourceCount = 40;

    // Joystick axes that have a source of their own.
    static constexpr int32_t JoystickAxisSources = 24;

    // Stick dead zone and full scale, in raw axis units.
    static constexpr int32_t StickDeadZone = 6144;
    static constexpr int32_t StickFullScale = 31744;
    // The 0-255 trigger curve: nothing up to 64, full from 240.
    static constexpr int32_t TriggerDeadZone = 64;
    static constexpr int32_t TriggerFullScale = 240;

    // A mouse button's code, from SDL's number of the button (1 the left, 2
    // the middle, n the button n): the codes name the middle button 1 and
    // the left 2.
    static int32_t MouseButtonCode(uint8_t sdlButton);
    // SDL's number less one of the button a mouse button code names (the
    // bit of the buttons' mask it tests), -1 for a code that names none.
    static int32_t MouseButtonIndex(int32_t code);

    // The four sections of the input names in the "Input" string table.
    static NHashedString KeyboardSectionString();
    static NHashedString MouseSectionString();
    static NHashedString JoystickSectionString();
    static NHashedString XboxSectionString();
    // The string table of the input names.
    static NHashedString InputTableName();

    NDefinedInput() = default;
    NDefinedInput(int32_t inputKind, int32_t inputSource, uint32_t third, float changeTime)
        : kind(inputKind), source(inputSource), codeOrDirection(third), time(changeTime)
    {
    }
    static NDefinedInput Digital(int32_t source, int32_t code)
    {
        return NDefinedInput(KindDigital, source, std::bit_cast<uint32_t>(code), 0.0f);
    }
    static NDefinedInput Analog(int32_t source, float direction)
    {
        return NDefinedInput(KindAnalog, source, std::bit_cast<uint32_t>(direction), 0.0f);
    }

    // The third word as a digital input's code or an analog input's direction.
    int32_t GetCode() const { return std::bit_cast<int32_t>(codeOrDirection); }
    float GetDirection() const { return std::bit_cast<float>(codeOrDirection); }

    // Reads the input from the state. value is overwritten only where
    // something is read (analog inputs always pass it through their
    // direction); active is set when value ends nonzero and never cleared;
    // mouseMoved is set when a mouse axis read nonzero.
    void GetState_Inner(const CompleteInputState* state, float& value, bool& active, bool& mouseMoved) const;
    EHighLevelDevice GetHighLevelDevice() const;

    // The input's key in the "Input" string table; section receives its
    // section (left alone for an input that has no name).
    NHashedString GetString(NHashedString& section) const;
    // GetString into section and key; isPad is kept when it comes in true and
    // otherwise set for joystick and controller inputs.
    void GetDisplayString(NHashedString& section, NHashedString& key, bool& isPad) const;
    // The localised text of the input's name, from the "Input" string table.
    NString GetDisplayText(bool& isPad) const;

    // The stick reading of a raw axis value: 0 inside the dead zone, rising
    // to 1 at full scale, with the sign of the value.
    static float StickReading(int32_t raw);
    // A controller trigger (0 to 32767) on the 0-255 scale the curve and the
    // capture threshold use.
    static int32_t ScaleTrigger(int32_t raw);
    // The trigger curve of a scaled trigger value, 0 to 1.
    static float TriggerReading(int32_t scaled);

    // True when the two name the same physical input: equal kinds and, for
    // digital inputs, equal sources and codes; for analog inputs, equal
    // sources and directions of the same sign (both zero counts as one sign).
    // Other kinds match on the kind alone; the change time never counts.
    bool Matches(const NDefinedInput& other) const;

    bool operator==(const NDefinedInput&) const = default;

    // 1 digital, 2 analog; any other kind reads nothing.
    int32_t kind = 0;
    int32_t source = 0;
    // A digital input's code (int) or an analog input's direction (float).
    uint32_t codeOrDirection = 0;
    // When the input last changed while nonzero (run time only).
    float time = 0.0f;

private:
    float ReadDigital(const CompleteInputState& state, bool controllerMode, float value) const;
    float ReadAnalog(const CompleteInputState& state, bool controllerMode, float value, bool& mouseMoved) const;
};
