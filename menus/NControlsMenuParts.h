#pragma once
// What the stock controls menus share: renewing the input devices when a
// menu opens, the display names of groups and controls, the list of a
// control's bound inputs as the bindings screen shows it, and the one-pass
// substitution of the "%1"-style markers of their texts.

#include "core/NHashedString.h"
#include "core/NString.h"

#include <initializer_list>

class NControlGroup;
class NDefinedInput;
class NNamedControl;

namespace NControlsMenuParts
{
// The application's InputDeinit and InputInit, so that pads connected since
// the last look are found. The new handler starts from the keys and mouse
// buttons held now, so that nothing already held reads as a fresh press,
// and from the "MouseScalar" preference, so that the mouse keeps its speed.
// Menus call it when they open, never while the manager dispatches input.
void RefreshInputDevices();

// The name of the group as the menus show it: from "EngineControls" for
// an engine group, else "Controls", with no section.
NString GroupDisplayName(const NControlGroup& group);
// The name of the group's control: the same file, in the group's section.
NString ControlDisplayName(const NControlGroup& group, NHashedString control);

// Whether the bindings screen lists the input for the device in use:
// controller inputs only in game-controller mode, joystick inputs only
// outside it with a joystick open, keyboard and mouse inputs always.
bool ListedForDevice(const NDefinedInput& input, bool controllerMode, bool joystickOpen);
// "name: input, input" for the control, listing only the inputs the device
// in use shows, with markup resolved when an input's text holds it.
NString BindingText(const NControlGroup& group, const NNamedControl& control);

// One marker and the text it stands for.
struct Marker
{
    const char* marker;
    const NString* value;
};
// text with every marker replaced by its value in one pass: a value is
// copied as it stands and never searched for markers itself, and text is
// never used as a format.
NString Substitute(const NString& text, std::initializer_list<Marker> markers);
}
