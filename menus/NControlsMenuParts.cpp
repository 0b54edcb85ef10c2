/*
 * Holds helpers shared by the controls menus. RefreshInputDevices rebuilds the application's input
 * while carrying the keyboard and mouse state across the rebuild. The name helpers pick a
 * localisation file from the group's engineTick flag and look names up in it. BindingText walks a
 * control's inputs through ListedForDevice and joins their localised texts. Substitute copies text
 * while replacing markers in a single left-to-right scan.
 */
#include "menus/NControlsMenuParts.h"

#include "app/NBaseGame.h"
#include "content/NLocMgr.h"
#include "input/CompleteInputState.h"
#include "input/NControlGroup.h"
#include "input/NDefinedInput.h"
#include "input/NInputHandler.h"
#include "input/NNamedControl.h"

#include <cstring>
#include <string>

namespace
{
NHashedString NamesFile(const NControlGroup& group)
{
    // The names are built once, on first use, and shared by every later call.
    static const NHashedString engine("EngineControls");
    static const NHashedString game("Controls");
    return group.engineTick ? engine : game;
}

bool IsControllerInput(const NDefinedInput& input)
{
    if (input.kind == NDefinedInput::KindDigital)
        return input.source == NDefinedInput::DigitalControllerButton;
    return input.kind == NDefinedInput::KindAnalog && input.source >= NDefinedInput::AnalogLeftStickX &&
           input.source <= NDefinedInput::AnalogRightTrigger;
}

bool IsJoystickInput(const NDefinedInput& input)
{
    if (input.kind == NDefinedInput::KindDigital)
        return input.source == NDefinedInput::DigitalJoystickButton;
    // ListedForDevice tests the controller range before this one, so an input in both ranges
    // follows the controller rule.
    return input.kind == NDefinedInput::KindAnalog && input.source >= NDefinedInput::AnalogJoystickFirst &&
           input.source <= NDefinedInput::AnalogHatY;
}
} // namespace

void NControlsMenuParts::RefreshInputDevices()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr)
        return;
    // The keyboard and the mouse go on as they were: a held key reads as no
    // new press, and a press pumped before the rebuild that no poll has
    // shown yet is still shown, with its decision.
    const NInputHandler::NKeyboardAndMouse kept =
        NInputHandler::Instance != nullptr ? NInputHandler::Instance->KeyboardAndMouse()
                                           : NInputHandler::NKeyboardAndMouse{};
    game->InputDeinit();
    game->InputInit();
    NInputHandler::GetInstance()->GoOnFrom(kept);
    NBaseGame::ConfigCallback_MouseScalar();
}

NString NControlsMenuParts::GroupDisplayName(const NControlGroup& group)
{
    return NLocMgr::GetInstance()->GetString(NamesFile(group), gNullStr, group.name);
}

NString NControlsMenuParts::ControlDisplayName(const NControlGroup& group, NHashedString control)
{
    return NLocMgr::GetInstance()->GetString(NamesFile(group), group.name, control);
}

bool NControlsMenuParts::ListedForDevice(const NDefinedInput& input, bool controllerMode, bool joystickOpen)
{
    if (IsControllerInput(input))
        return controllerMode;
    if (IsJoystickInput(input))
        return !controllerMode && joystickOpen;
    return true;
}

NString NControlsMenuParts::BindingText(const NControlGroup& group, const NNamedControl& control)
{
    const NInputHandler* const handler = NInputHandler::Instance;
    // With no handler the screen lists keyboard, mouse and joystick inputs as outside controller
    // mode.
    const bool controllerMode = handler != nullptr && handler->controllerMode;
    const bool joystickOpen = NInputHandler::sJoystick != nullptr;
    NString text = ControlDisplayName(group, control.name);
    text += ": ";
    bool markup = false;
    bool first = true;
    for (const NDefinedInput& input : control.inputs)
    {
        if (!ListedForDevice(input, controllerMode, joystickOpen))
            continue;
        NHashedString section;
        NHashedString key;
        // markup is handed to every call and read only after the loop.
        input.GetDisplayString(section, key, markup);
        // A separator goes before each listed input except the first. A control with nothing
        // listed reads "name: ".
        if (!first)
            text += ", ";
        text += NLocMgr::GetInstance()->GetString(NDefinedInput::InputTableName(), section, key);
        first = false;
    }
    return markup ? NString::ResolveMarkup(text) : text;
}

NString NControlsMenuParts::Substitute(const NString& text, std::initializer_list<Marker> markers)
{
    std::string out;
    const char* at = text.c_str();
    while (*at != '\0')
    {
        const Marker* hit = nullptr;
        // At each position the first marker in list order that matches wins, and an empty marker
        // never matches. With markers "%1" and "%10" listed in that order, "%10" in the text is
        // read as "%1" followed by "0".
        for (const Marker& m : markers)
        {
            const size_t length = std::strlen(m.marker);
            if (length > 0 && std::strncmp(at, m.marker, length) == 0)
            {
                hit = &m;
                break;
            }
        }
        if (hit == nullptr)
        {
            out += *at++;
            continue;
        }
        // The value is appended and the scan jumps past it, so a marker inside a value stays as it
        // is. For example, "%1-%2" with %1 standing for "a%2" and %2 for "b" becomes "a%2-b".
        out += hit->value->c_str();
        at += std::strlen(hit->marker);
    }
    // The length is passed explicitly, so the string is built from the whole buffer.
    return NString(out.c_str(), static_cast<int>(out.size()));
}
