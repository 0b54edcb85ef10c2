/*
 * Registers the engine's own control groups and controls from constant tables, binds their default
 * inputs, and loads or saves the player's bindings file. SetUpDefaultControlBindings names only
 * groups and controls that CreateControls registers. It first binds every recognition axis in both
 * directions, then the rows of Bindings. LoadControlBindings and SaveControlBindings share
 * GetControlBindingsPath: without a path, loading still runs with no file and saving reports
 * failure.
 */
#include "input/NEngineControls.h"

#include "core/NCore.h"
#include "core/NFileIO.h"
#include "input/NControlConfig.h"

namespace
{
// One group's registration flags, passed to RegisterGroup in field order.
struct GroupRow
{
    const char* name;
    bool blockable;
    bool rebindable;
    bool engineTick;
    bool hidden;
};

// Only General is blockable and only Utility rebindable; all four are engine-ticked, and only
// VisOnly is hidden.
constexpr GroupRow Groups[] = {
    {"General", true, false, true, false},
    {"Utility", false, true, true, false},
    {"Menus", false, false, true, false},
    {"VisOnly", false, false, true, true},
};

struct ControlRow
{
    const char* group;
    const char* name;
    bool hidden;
};

// Each row names its group with the same string as in Groups; hidden controls are still
// registered, only flagged.
constexpr ControlRow Controls[] = {
    {"General", "Pause", false},
    {"Utility", "OpenConsole", false},
    {"Utility", "Screenshot", true},
    {"Utility", "DeviceRecognition", true},
    {"Menus", "NavUp", false},
    {"Menus", "NavDown", false},
    {"Menus", "NavLeft", false},
    {"Menus", "NavRight", false},
    {"Menus", "NavNext", false},
    {"Menus", "Accept", false},
    {"Menus", "Cancel", false},
    {"Menus", "Click", false},
    {"VisOnly", "PressStart", true},
};

// One default input: a digital source and code, or an analog source and
// direction.
struct InputRow
{
    bool analog;
    int32_t source;
    float codeOrDirection;

    // Digital codes are stored as floats and cast back. The codes here are small whole numbers,
    // which a float holds exactly.
    NDefinedInput Make() const
    {
        return analog ? NDefinedInput::Analog(source, codeOrDirection)
                      : NDefinedInput::Digital(source, static_cast<int32_t>(codeOrDirection));
    }
};

constexpr InputRow Key(int32_t scancode)
{
    return {false, NDefinedInput::DigitalKey, static_cast<float>(scancode)};
}
constexpr InputRow Mouse(int32_t button)
{
    return {false, NDefinedInput::DigitalMouseButton, static_cast<float>(button)};
}
constexpr InputRow Joy(int32_t button)
{
    return {false, NDefinedInput::DigitalJoystickButton, static_cast<float>(button)};
}
constexpr InputRow Pad(int32_t button)
{
    return {false, NDefinedInput::DigitalControllerButton, static_cast<float>(button)};
}
constexpr InputRow Axis(int32_t source, float direction)
{
    return {true, source, direction};
}

// count is how many leading entries of inputs are used, and it must not exceed 8. The remaining
// entries are value-initialised and never read.
struct BindingRow
{
    const char* group;
    const char* control;
    InputRow inputs[8];
    int count;
};

// After "DeviceRecognition", which takes both directions of every axis below.
constexpr BindingRow Bindings[] = {
    {"General", "Pause", {Key(41), Pad(6), Joy(9)}, 3},
    {"Utility", "OpenConsole", {Key(53), Key(148)}, 2},
    {"Utility", "Screenshot", {Key(70), Key(86), Key(69)}, 3},
    {"Menus", "NavUp", {Key(26), Key(82), Key(96), Pad(11), Axis(35, 1.0f), Axis(33, 1.0f), Axis(5, -1.0f)}, 7},
    {"Menus", "NavDown", {Key(22), Key(81), Key(90), Pad(12), Axis(35, -1.0f), Axis(33, -1.0f), Axis(5, 1.0f)}, 7},
    {"Menus", "NavLeft", {Key(4), Key(80), Key(92), Pad(13), Axis(34, -1.0f), Axis(32, -1.0f), Axis(4, -1.0f)}, 7},
    {"Menus", "NavRight", {Key(7), Key(79), Key(94), Pad(14), Axis(34, 1.0f), Axis(32, 1.0f), Axis(4, 1.0f)}, 7},
    {"Menus", "NavNext", {Key(43)}, 1},
    {"Menus", "Accept", {Key(40), Key(88), Pad(0), Pad(6), Joy(1), Joy(9)}, 6},
    {"VisOnly", "PressStart", {Key(40), Pad(6), Joy(9)}, 3},
    {"Menus", "Cancel", {Key(41), Pad(1), Joy(2)}, 3},
    {"Menus", "Click", {Mouse(1), Mouse(2)}, 2},
};

// The axes whose movement tells which device the player holds: mouse,
// controller sticks, then the joystick's position, velocity, acceleration,
// their rotations and the hat.
constexpr int32_t RecognitionAxes[] = {1, 2, 34, 35, 36, 37, 4, 5, 11, 12, 18, 19, 7, 8, 14, 15, 21, 22, 32, 33};
} // namespace

NHashedString NEngineControls::General()
{
    static const NHashedString name("General");
    return name;
}

NHashedString NEngineControls::Utility()
{
    static const NHashedString name("Utility");
    return name;
}

NHashedString NEngineControls::Menus()
{
    static const NHashedString name("Menus");
    return name;
}

NHashedString NEngineControls::VisOnly()
{
    static const NHashedString name("VisOnly");
    return name;
}

void NEngineControls::CreateControls()
{
    NControlConfig* const config = NControlConfig::GetInstance();
    // Every group is registered before any control, so each control's group name refers to a group
    // already registered.
    for (const GroupRow& g : Groups)
        config->RegisterGroup(NHashedString(g.name), g.blockable, g.rebindable, g.engineTick, g.hidden);
    for (const ControlRow& c : Controls)
        config->RegisterControl(NHashedString(c.group), NHashedString(c.name), c.hidden);
}

void NEngineControls::SetUpDefaultControlBindings()
{
    NControlConfig* const config = NControlConfig::GetInstance();
    const NHashedString recognition("DeviceRecognition");
    // Twenty sources, each bound in both directions, give DeviceRecognition forty analog inputs,
    // so movement either way on any of them is seen.
    for (const int32_t source : RecognitionAxes)
    {
        config->AddInputForControl(Utility(), recognition, NDefinedInput::Analog(source, 1.0f));
        config->AddInputForControl(Utility(), recognition, NDefinedInput::Analog(source, -1.0f));
    }
    // Rows bind in table order, and one input may serve several controls, e.g. Pad(6) under Pause,
    // Accept and PressStart. NavUp takes the positive half of sources 35 and 33 but the negative
    // half of joystick source 5, since ReadAnalog flips only the controller sticks' y.
    for (const BindingRow& row : Bindings)
    {
        const NHashedString group(row.group);
        const NHashedString control(row.control);
        for (int i = 0; i < row.count; ++i)
            config->AddInputForControl(group, control, row.inputs[i].Make());
    }
}

bool NEngineControls::GetControlBindingsPath(NString& out)
{
    // Cleared first so a failed lookup leaves an empty path rather than a stale one.
    out = NString();
    const NCore* const core = NCore::GetInstance();
    // Without the core instance there are no folder or file names to ask for, so there is no path.
    if (core == nullptr)
        return false;
    NString folder;
    if (!GetLocalAppDataPath(folder, core->GetLocalAppDataPathName(), core->GetConfigFolderName(), true))
        return false;
    // The file name is appended directly to the folder string returned above.
    out = folder + core->GetControlBindingsFileName();
    return true;
}

void NEngineControls::LoadControlBindings()
{
    NString path;
    if (!GetControlBindingsPath(path))
    {
        // Without a per-user folder the defaults apply and nothing is saved.
        NControlConfig::GetInstance()->LoadControlFile(nullptr);
        return;
    }
    NControlConfig::GetInstance()->LoadControlFile(path.c_str());
}

bool NEngineControls::SaveControlBindings()
{
    NString path;
    // Short-circuits: with no path nothing is written and the result is false; otherwise it is
    // SaveControlFile's result.
    return GetControlBindingsPath(path) && NControlConfig::GetInstance()->SaveControlFile(path.c_str());
}
