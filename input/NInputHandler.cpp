/*
 * Keeps the engine's input state as a lazily created single handler with two snapshots, current
 * and previous, which poll shifts and refills once per frame from a raw backend (the SDL one
 * unless another is set). SDL events reach it in two ways: ReadPress turns a down event into a
 * press, and CountChange records every down and up in that device's change counter, whose Show
 * then decides what poll writes for each button. Only one pad is open at a time, either as a plain
 * joystick or, in controllerMode, as a game controller, chosen from the list EnumJoysticks builds.
 * Rumble waves are stored as absolute phase times against rumbleClock and are dropped once both
 * channels have ended.
 */
#include "input/NInputHandler.h"

#include <strings.h>

#include <cstring>

#include "input/NDefinedInput.h"
#include "input/NSDLInputBackend.h"

// Created by the first GetInstance and cleared by InputDeinit or by this handler's destructor.
NInputHandler* NInputHandler::Instance = nullptr;
// At most one of these two is non-null after CreateAvailableEnumedJoystick, because ClosePad nulls
// both before either is opened.
SDL_Joystick* NInputHandler::sJoystick = nullptr;
SDL_GameController* NInputHandler::sGameController = nullptr;
// While this is null, GetBackend falls back to the SDL backend.
NRawInputBackend* NInputHandler::Backend = nullptr;

// The build fails if AltKeys stops starting with left Alt followed by right Alt.
static_assert(CompleteInputState::AltKeys[0] == SDL_SCANCODE_LALT &&
              CompleteInputState::AltKeys[1] == SDL_SCANCODE_RALT);

namespace
{
// A negative count reported by the backend becomes 0, so setSize and the loops never receive a
// wrapped huge unsigned value; for example, -1 gives 0.
uint32_t CountOf(int32_t reported)
{
    return reported > 0 ? static_cast<uint32_t>(reported) : 0;
}

// The modifier bit of a modifier key, 0 for any other key.
uint16_t ModifierOf(uint32_t scancode)
{
    switch (scancode)
    {
    case SDL_SCANCODE_LSHIFT: return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return KMOD_RSHIFT;
    case SDL_SCANCODE_LCTRL: return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL: return KMOD_RCTRL;
    case SDL_SCANCODE_LALT: return KMOD_LALT;
    case SDL_SCANCODE_RALT: return KMOD_RALT;
    case SDL_SCANCODE_LGUI: return KMOD_LGUI;
    case SDL_SCANCODE_RGUI: return KMOD_RGUI;
    default: return 0;
    }
}
} // namespace

// Every entry point goes through this except StartKeyRepeat, which does nothing while no handler
// exists.
NInputHandler* NInputHandler::GetInstance()
{
    if (Instance == nullptr)
        Instance = new NInputHandler();
    return Instance;
}

void NInputHandler::SetBackend(NRawInputBackend* backend)
{
    Backend = backend;
}

NRawInputBackend& NInputHandler::GetBackend()
{
    return Backend != nullptr ? *Backend : NSDLInputBackend::Get();
}

// The first listed pad is opened only when usePreferredController is true. After that, a pad whose
// name matches controllerName replaces it, and an empty or unmatched name leaves the first choice
// in place.
void NInputHandler::InputInit(SDL_Window* window, void* platformHandle, bool usePreferredController,
                              const char* controllerName)
{
    NInputHandler* const handler = GetInstance();
    handler->InitInputDevices(window, platformHandle, false, true, usePreferredController);
    handler->UpdateControllerAttachedState();
    handler->toggleXInput(true);
    handler->SelectJoystickByName(window, controllerName);
}

// The destructor closes any open pad, and the next GetInstance builds a fresh handler.
void NInputHandler::InputDeinit()
{
    delete Instance;
    Instance = nullptr;
}

NInputHandler::~NInputHandler()
{
    // The handles are the handler's: a handler made again later (after the
    // binding prompt) opens its own, so none may be left open behind it.
    ClosePad();
    // Instance is cleared only when it points at this handler, so deleting some other handler
    // leaves the singleton pointer as it is.
    if (Instance == this)
        Instance = nullptr;
}

// Moves current into previous, then refills current: mouse motion and buttons, keys, modifier
// state, the key-repeat countdown, and then the pad. Each button's new reading comes from its
// change counter's Show, given its previous reading, the device's held state and holdFreePresses.
void NInputHandler::poll(float dt, EHighLevelDevice, bool holdFreePresses)
{
    frameTime = dt;
    // A frame time of zero or less gives 0 instead of dividing by zero; for example, dt 0.02 gives
    // 50.
    inverseFrameTime = dt > 0.0f ? 1.0f / dt : 0.0f;

    // Same-sized arrays copy element by element, so this does not allocate
    // from frame to frame.
    previous = current;

    NRawInputBackend& backend = GetBackend();
    const uint32_t mouseHeld = backend.GetRelativeMouseState(current.mouseMotionX, current.mouseMotionY);
    current.mouseButtons = 0;
    for (uint32_t i = 0; i < decltype(mouseButtonChanges)::Size; ++i)
    {
        // Bit i stands for SDL button i+1, the same index CountChange uses. For example, the right
        // button (3) is bit 2.
        const uint32_t bit = 1u << i;
        if (mouseButtonChanges.Show(i, (previous.mouseButtons & bit) != 0, (mouseHeld & bit) != 0, holdFreePresses))
            current.mouseButtons |= bit;
    }

    int32_t keyCount = 0;
    const uint8_t* const keys = backend.GetKeyboardState(keyCount);
    // The key count is clamped to KeyCount, and a missing array or a count of zero or less gives
    // 0. Keys at or beyond the copied count then read as released.
    const uint32_t copied = keys != nullptr && keyCount > 0
                                ? (CountOf(keyCount) < CompleteInputState::KeyCount ? CountOf(keyCount)
                                                                                    : CompleteInputState::KeyCount)
                                : 0;
    for (uint32_t i = 0; i < CompleteInputState::KeyCount; ++i)
    {
        const bool held = i < copied && keys[i] != 0;
        current.keyStates[i] = keyChanges.Show(i, previous.keyStates[i] != 0, held, holdFreePresses) ? 1 : 0;
        // The device has let the modifier go: whatever its events said
        // (a release lost with the window's focus), it is not held.
        if (!held)
            eventModifiers = static_cast<uint16_t>(eventModifiers & ~ModifierOf(i));
    }
    current.keyModifiers = backend.GetModState();
    // The countdown drops by dt and snaps to 0 once it is within RepeatRounding. For example, 0.05
    // with dt 0.02 leaves 0.03 unless that is within RepeatRounding.
    const float repeatLeft = current.repeatCountdown - dt;
    current.repeatCountdown = repeatLeft > CompleteInputState::RepeatRounding ? repeatLeft : 0.0f;

    // Each reader empties its own lists when its kind of pad is not the selected one, so no stale
    // readings linger in the snapshot.
    ReadJoystick(holdFreePresses);
    ReadController(holdFreePresses);
}

namespace
{
// Whether the button at that index showed as held at the last poll (a list
// that had no such button then: released).
bool ShownHeld(const NUtilVector<TAZUJoyButtonState>& buttons, uint32_t index)
{
    return index < buttons.count && buttons[index] != 0;
}
} // namespace

// Only non-repeat key-downs, valid mouse-button downs and the open pad's button downs make a
// press; every other event returns the default press. The key's own modifiers are merged with
// those tracked from earlier events.
NPressEvent NInputHandler::ReadPress(const SDL_Event& event)
{
    NPressEvent press;
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // Repeats are dropped before the modifier bookkeeping, so they never change
        // eventModifiers.
        if (event.key.repeat != 0)
            return press;
        const SDL_Scancode code = event.key.keysym.scancode;
        const bool down = event.type == SDL_KEYDOWN;
        const uint16_t modifier = ModifierOf(static_cast<uint32_t>(code));
        // Key-up still updates the tracked modifiers here, even though it forms no press.
        eventModifiers = static_cast<uint16_t>(down ? eventModifiers | modifier : eventModifiers & ~modifier);
        if (down)
            press = {true, NDefinedInput::Digital(NDefinedInput::DigitalKey, code),
                     static_cast<uint16_t>(event.key.keysym.mod | eventModifiers)};
        return press;
    }
    // SDL numbers the mouse buttons from 1; the controls name the middle
    // button 1 and the left 2.
    case SDL_MOUSEBUTTONDOWN:
        // This uses the same range as CountChange and poll: buttons 1 to Size.
        if (event.button.button == 0 || event.button.button > decltype(mouseButtonChanges)::Size)
            return press;
        return {true,
                NDefinedInput::Digital(NDefinedInput::DigitalMouseButton,
                                       NDefinedInput::MouseButtonCode(event.button.button)),
                eventModifiers};
    // Only the open pad's buttons send events: every other pad was closed
    // again once it had been listed.
    case SDL_JOYBUTTONDOWN:
        // Joystick button events are also ignored while a game controller is the selected pad.
        if (sJoystick == nullptr || controllerMode)
            return press;
        return {true, NDefinedInput::Digital(NDefinedInput::DigitalJoystickButton, event.jbutton.button),
                eventModifiers};
    case SDL_CONTROLLERBUTTONDOWN:
        if (sGameController == nullptr || !controllerMode)
            return press;
        return {true, NDefinedInput::Digital(NDefinedInput::DigitalControllerButton, event.cbutton.button),
                eventModifiers};
    default: return press;
    }
}

// Passes every button change, down or up, to that device's change counter, together with whether
// the current snapshot shows it held and the press's taker and modifiers. Events are filtered the
// same way ReadPress filters them: repeats, out-of-range keys and buttons, and the pad mode.
void NInputHandler::CountChange(const SDL_Event& event, const NPressEvent& press)
{
    const NPressTaker taker = press.taker;
    const uint16_t modifiers = press.modifiers;
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const int32_t scancode = event.key.keysym.scancode;
        // A negative scancode or one at or beyond KeyCount would index past keyStates, so such
        // events are dropped.
        if (event.key.repeat != 0 || scancode < 0 || static_cast<uint32_t>(scancode) >= CompleteInputState::KeyCount)
            return;
        const uint32_t key = static_cast<uint32_t>(scancode);
        keyChanges.Take(key, event.type == SDL_KEYDOWN, current.keyStates[key] != 0, taker, modifiers);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        if (event.button.button == 0 || event.button.button > decltype(mouseButtonChanges)::Size)
            return;
        // For example, SDL's right button 3 becomes index 2, the same bit poll tests.
        const uint32_t index = event.button.button - 1u;
        mouseButtonChanges.Take(index, event.type == SDL_MOUSEBUTTONDOWN, (current.mouseButtons >> index & 1u) != 0,
                                taker, modifiers);
        return;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (sJoystick != nullptr && !controllerMode)
            joyButtonChanges.Take(event.jbutton.button, event.type == SDL_JOYBUTTONDOWN,
                                  ShownHeld(current.joyButtons, event.jbutton.button), taker, modifiers);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (sGameController != nullptr && controllerMode)
            controllerButtonChanges.Take(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN,
                                         ShownHeld(current.controllerButtons, event.cbutton.button), taker,
                                         modifiers);
        return;
    default: return;
    }
}

// Each list is resized to the counts the backend reports at every poll. Buttons pass through Show,
// while axes, hats and balls are copied raw.
void NInputHandler::ReadJoystick(bool holdFreePresses)
{
    CompleteInputState& state = current;
    if (sJoystick == nullptr || controllerMode)
    {
        state.joyAxes.setSize(0);
        state.joyButtons.setSize(0);
        state.joyHats.setSize(0);
        state.joyBalls.setSize(0);
        return;
    }
    NRawInputBackend& backend = GetBackend();
    state.joyAxes.setSize(CountOf(backend.JoystickNumAxes(sJoystick)));
    state.joyButtons.setSize(CountOf(backend.JoystickNumButtons(sJoystick)));
    state.joyHats.setSize(CountOf(backend.JoystickNumHats(sJoystick)));
    state.joyBalls.setSize(CountOf(backend.JoystickNumBalls(sJoystick)));
    for (uint32_t i = 0; i < state.joyAxes.count; ++i)
        state.joyAxes[i] = backend.JoystickGetAxis(sJoystick, static_cast<int32_t>(i));
    for (uint32_t i = 0; i < state.joyButtons.count; ++i)
    {
        const bool held = backend.JoystickGetButton(sJoystick, static_cast<int32_t>(i)) != 0;
        // A button missing from the previous list counts as previously released, so a list that
        // has grown does not read as a held button.
        const bool before = ShownHeld(previous.joyButtons, i);
        state.joyButtons[i] = joyButtonChanges.Show(i, before, held, holdFreePresses) ? 1 : 0;
    }
    for (uint32_t i = 0; i < state.joyHats.count; ++i)
        state.joyHats[i] = backend.JoystickGetHat(sJoystick, static_cast<int32_t>(i));
    for (uint32_t i = 0; i < state.joyBalls.count; ++i)
        backend.JoystickGetBall(sJoystick, static_cast<int32_t>(i), state.joyBalls[i].x, state.joyBalls[i].y);
}

// Reads the game controller, or empties its lists when no controller is selected.
void NInputHandler::ReadController(bool holdFreePresses)
{
    CompleteInputState& state = current;
    if (!controllerMode)
    {
        state.controllerAxes.setSize(0);
        state.controllerButtons.setSize(0);
        return;
    }
    // These sizes are fixed rather than reported, and index i is passed straight to the backend as
    // the axis or button number.
    state.controllerAxes.setSize(CompleteInputState::ControllerAxisCount);
    state.controllerButtons.setSize(CompleteInputState::ControllerButtonCount);
    NRawInputBackend& backend = GetBackend();
    // A controller that failed to open reads as all zero.
    for (uint32_t i = 0; i < state.controllerAxes.count; ++i)
    {
        state.controllerAxes[i] =
            sGameController != nullptr ? backend.GameControllerGetAxis(sGameController, static_cast<int32_t>(i)) : 0;
    }
    for (uint32_t i = 0; i < state.controllerButtons.count; ++i)
    {
        const bool held = sGameController != nullptr &&
                          backend.GameControllerGetButton(sGameController, static_cast<int32_t>(i)) != 0;
        state.controllerButtons[i] =
            controllerButtonChanges.Show(i, ShownHeld(previous.controllerButtons, i), held, holdFreePresses) ? 1 : 0;
    }
}

// Gives the shown press for a digital input: a key, a mouse button or a pad button. A non-digital
// input, a negative code or an unknown source gives an empty decision.
NPressDecision NInputHandler::ShownPress(const NDefinedInput& input) const
{
    if (input.kind != NDefinedInput::KindDigital || input.GetCode() < 0)
        return {};
    const uint32_t code = static_cast<uint32_t>(input.GetCode());
    switch (input.source)
    {
    case NDefinedInput::DigitalKey: return keyChanges.ShownPress(code);
    case NDefinedInput::DigitalMouseButton:
    {
        // A negative index means the code names no mouse button.
        const int32_t index = NDefinedInput::MouseButtonIndex(input.GetCode());
        return index >= 0 ? mouseButtonChanges.ShownPress(static_cast<uint32_t>(index)) : NPressDecision{};
    }
    case NDefinedInput::DigitalJoystickButton: return joyButtonChanges.ShownPress(code);
    case NDefinedInput::DigitalControllerButton: return controllerButtonChanges.ShownPress(code);
    default: return {};
    }
}

// A scancode at or beyond KeyCount gives an empty decision instead of indexing past keyStates.
NPressDecision NInputHandler::WaitingKeyPress(uint32_t scancode) const
{
    if (scancode >= CompleteInputState::KeyCount)
        return {};
    return keyChanges.LatestWaitingPress(scancode, current.keyStates[scancode] != 0);
}

// A waiting press is handed over before a shown one, and the result says which of the two moved.
// Out of range, or with nothing to hand over, the result is None.
NInputHandler::NHandedOn NInputHandler::HandOnKeyPress(uint32_t scancode, NPressTaker from, NPressTaker to)
{
    if (scancode >= CompleteInputState::KeyCount)
        return NHandedOn::None;
    if (keyChanges.HandOnLatestWaiting(scancode, current.keyStates[scancode] != 0, from, to))
        return NHandedOn::Waiting;
    return keyChanges.HandOnShown(scancode, from, to) ? NHandedOn::Shown : NHandedOn::None;
}

uint16_t NInputHandler::HeldModifiers() const
{
    // The lock-type modifiers come from the backend's mod state; the others are rebuilt from the
    // keys the snapshot shows held.
    uint16_t held = static_cast<uint16_t>(current.keyModifiers & (KMOD_NUM | KMOD_CAPS | KMOD_MODE));
    // The eight modifier scancodes run contiguously from left Ctrl to right GUI. For example, a
    // held left Shift with Caps Lock on gives KMOD_LSHIFT | KMOD_CAPS.
    for (uint32_t key = SDL_SCANCODE_LCTRL; key <= SDL_SCANCODE_RGUI; ++key)
    {
        if (current.keyStates[key] != 0)
            held = static_cast<uint16_t>(held | ModifierOf(key));
    }
    return held;
}

// Captures only the keyboard and mouse: both snapshots' key and button states, their change
// counters, and eventModifiers. Mouse motion, the mod state, key repeat and the pad are left out.
NInputHandler::NKeyboardAndMouse NInputHandler::KeyboardAndMouse() const
{
    NKeyboardAndMouse kept;
    std::memcpy(kept.keyStates, current.keyStates, sizeof kept.keyStates);
    std::memcpy(kept.previousKeyStates, previous.keyStates, sizeof kept.previousKeyStates);
    kept.mouseButtons = current.mouseButtons;
    kept.previousMouseButtons = previous.mouseButtons;
    kept.keyChanges = keyChanges;
    kept.mouseButtonChanges = mouseButtonChanges;
    kept.eventModifiers = eventModifiers;
    return kept;
}

// Restores exactly the fields KeyboardAndMouse took, over whatever this handler holds now.
void NInputHandler::GoOnFrom(const NKeyboardAndMouse& kept)
{
    std::memcpy(current.keyStates, kept.keyStates, sizeof current.keyStates);
    std::memcpy(previous.keyStates, kept.previousKeyStates, sizeof previous.keyStates);
    current.mouseButtons = kept.mouseButtons;
    previous.mouseButtons = kept.previousMouseButtons;
    keyChanges = kept.keyChanges;
    mouseButtonChanges = kept.mouseButtonChanges;
    eventModifiers = kept.eventModifiers;
}

void NInputHandler::StartKeyRepeat(uint32_t scancode)
{
    // Scancode 0 is rejected along with those at or beyond KeyCount. poll counts the delay down
    // from RepeatFirstDelay.
    if (Instance == nullptr || scancode == 0 || scancode >= CompleteInputState::KeyCount)
        return;
    Instance->current.repeatKey = static_cast<uint8_t>(scancode);
    Instance->current.repeatCountdown = CompleteInputState::RepeatFirstDelay;
}


uint8_t NInputHandler::GetTranslatedChar(uint8_t scancode, bool shift, bool caps) const
{
    // The column is shift plus twice caps. For example, Shift with Caps Lock gives column 3, which
    // for letters holds the small letter.
    return translatedChars[scancode][(shift ? 1 : 0) + (caps ? 2 : 0)];
}

void NInputHandler::InitTransChars()
{
    // Clearing every row first makes any key not listed below translate to 0.
    for (auto& entry : translatedChars)
        entry[0] = entry[1] = entry[2] = entry[3] = 0;
    // Scancodes 4 to 29 are the letters a to z.
    for (int letter = 0; letter < 26; ++letter)
    {
        const uint8_t small = static_cast<uint8_t>('a' + letter);
        const uint8_t capital = static_cast<uint8_t>('A' + letter);
        uint8_t* const entry = translatedChars[SDL_SCANCODE_A + letter];
        entry[0] = small;
        entry[1] = capital;
        entry[2] = capital;
        entry[3] = small;
    }
    // Keys whose character only Shift changes.
    struct Key
    {
        SDL_Scancode scancode;
        char plain;
        char shifted;
    };
    // Caps Lock leaves these keys unchanged, so columns 2 and 3 repeat columns 0 and 1.
    static const Key Keys[] = {
        {SDL_SCANCODE_1, '1', '!'},          {SDL_SCANCODE_2, '2', '@'},
        {SDL_SCANCODE_3, '3', '#'},          {SDL_SCANCODE_4, '4', '$'},
        {SDL_SCANCODE_5, '5', '%'},          {SDL_SCANCODE_6, '6', '^'},
        {SDL_SCANCODE_7, '7', '&'},          {SDL_SCANCODE_8, '8', '*'},
        {SDL_SCANCODE_9, '9', '('},          {SDL_SCANCODE_0, '0', ')'},
        {SDL_SCANCODE_SPACE, ' ', ' '},      {SDL_SCANCODE_MINUS, '-', '_'},
        {SDL_SCANCODE_EQUALS, '=', '+'},     {SDL_SCANCODE_LEFTBRACKET, '[', '{'},
        {SDL_SCANCODE_RIGHTBRACKET, ']', '}'}, {SDL_SCANCODE_BACKSLASH, '\\', '|'},
        {SDL_SCANCODE_SEMICOLON, ';', ':'},  {SDL_SCANCODE_APOSTROPHE, '\'', '"'},
        {SDL_SCANCODE_GRAVE, '`', '~'},      {SDL_SCANCODE_COMMA, ',', '<'},
        {SDL_SCANCODE_PERIOD, '.', '>'},     {SDL_SCANCODE_SLASH, '/', '?'},
        {SDL_SCANCODE_KP_DIVIDE, '/', '/'},  {SDL_SCANCODE_KP_MULTIPLY, '*', '*'},
        {SDL_SCANCODE_KP_MINUS, '-', '-'},   {SDL_SCANCODE_KP_PLUS, '+', '+'},
    };
    for (const Key& key : Keys)
    {
        uint8_t* const entry = translatedChars[key.scancode];
        entry[0] = entry[2] = static_cast<uint8_t>(key.plain);
        entry[1] = entry[3] = static_cast<uint8_t>(key.shifted);
    }
}

// ---- Pads ------------------------------------------------------------------

bool NInputHandler::InitInputDevices(SDL_Window*, void*, bool relativeMouse, bool, bool selectFirst)
{
    // Relative mode always hides the cursor here, unlike ChangeCooperativeLevel, which sets the
    // two separately.
    NRawInputBackend& backend = GetBackend();
    backend.SetRelativeMouseMode(relativeMouse);
    backend.ShowCursor(!relativeMouse);

    // A pad opened before would stay open behind the new list.
    UnassignJoystick();
    joystickList = EnumJoysticks();
    // Without selectFirst, no pad is open after this call, because UnassignJoystick has closed the
    // old one. The result is always true.
    if (selectFirst && joystickList.count > 0)
        CreateAvailableEnumedJoystick(nullptr, 0);
    return true;
}

// Lists the pads the backend can open, reading each one's name and whether it is a game
// controller.
JoystickEnumResult NInputHandler::EnumJoysticks()
{
    NRawInputBackend& backend = GetBackend();
    JoystickEnumResult found;
    const int32_t devices = backend.NumJoysticks();
    for (int32_t i = 0; i < devices; ++i)
    {
        // Each device is opened only to read its name and is closed again. One that fails to open
        // is left out, so list positions can differ from device indices.
        SDL_Joystick* const joystick = backend.JoystickOpen(i);
        if (joystick == nullptr)
            continue;
        const char* const name = backend.JoystickName(joystick);
        AvailableEnumedJoystick entry;
        entry.name = NHashedString(name != nullptr ? name : "");
        entry.isGameController = backend.IsGameController(i);
        // The device index is kept so that the pad can be reopened later by
        // CreateAvailableEnumedJoystick.
        entry.deviceIndex = i;
        found.push(entry);
        backend.JoystickClose(joystick);
    }
    return found;
}

// Closes whichever pad handle is open and nulls both handles.
void NInputHandler::ClosePad()
{
    NRawInputBackend& backend = GetBackend();
    if (sJoystick != nullptr)
        backend.JoystickClose(sJoystick);
    if (sGameController != nullptr)
        backend.GameControllerClose(sGameController);
    sJoystick = nullptr;
    sGameController = nullptr;
    // What the closed pad's events told of is not the next pad's.
    joyButtonChanges.Clear();
    controllerButtonChanges.Clear();
}

void NInputHandler::CreateAvailableEnumedJoystick(SDL_Window*, int32_t index)
{
    // An index outside the list unassigns the pad instead of opening one.
    if (index < 0 || static_cast<uint32_t>(index) >= joystickList.count)
    {
        UnassignJoystick();
        return;
    }
    // controllerMode follows the entry's kind even when the open fails, so the pad's readers still
    // take the matching branch.
    selectedDevice = index;
    ClosePad();
    const AvailableEnumedJoystick& entry = joystickList[static_cast<uint32_t>(index)];
    NRawInputBackend& backend = GetBackend();
    // A failed open leaves the handle null: the pad then reads as absent.
    if (entry.isGameController)
    {
        sGameController = backend.GameControllerOpen(entry.deviceIndex);
        controllerMode = true;
    }
    else
    {
        sJoystick = backend.JoystickOpen(entry.deviceIndex);
        controllerMode = false;
    }
}

// Returns true once a pad has been chosen. A null or empty name returns false and changes nothing.
bool NInputHandler::SelectJoystickByName(SDL_Window* window, const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    for (uint32_t i = 0; i < joystickList.count; ++i)
    {
        // Names are compared whole and without regard to case, and the first match wins.
        if (strcasecmp(joystickList[i].name.getString(), name) == 0)
        {
            CreateAvailableEnumedJoystick(window, static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

// With no pad selected, the name is empty.
NHashedString NInputHandler::GetSelectedJoystickName() const
{
    if (selectedDevice < 0 || static_cast<uint32_t>(selectedDevice) >= joystickList.count)
        return NHashedString("");
    return joystickList[static_cast<uint32_t>(selectedDevice)].name;
}

void NInputHandler::UnassignJoystick()
{
    selectedDevice = -1;
    controllerMode = false;
    ClosePad();
}

// Sets relative mouse mode and cursor visibility independently of each other.
void NInputHandler::ChangeCooperativeLevel(SDL_Window*, bool relativeMouse, bool, bool hideCursor)
{
    NRawInputBackend& backend = GetBackend();
    backend.SetRelativeMouseMode(relativeMouse);
    backend.ShowCursor(!hideCursor);
}

// ---- Rumble bookkeeping ------------------------------------------------------

NInputHandler::NRumbleWave NInputHandler::MakeRumbleWave(float strength1, float attack1, float hold1,
                                                         float release1, float strength2, float attack2,
                                                         float hold2, float release2) const
{
    // All phase ends are absolute times counted from rumbleClock, for channels 1 and 2 separately.
    // For example, with the clock at 10, attack 0.1, hold 0.5 and release 0.2, the ends are 10.1,
    // 10.6 and 10.8.
    const float t = rumbleClock;
    NRumbleWave wave;
    wave.startTime = t;
    wave.strength1 = strength1;
    wave.attackEnd1 = t + attack1;
    wave.holdEnd1 = wave.attackEnd1 + hold1;
    wave.releaseEnd1 = wave.holdEnd1 + release1;
    wave.strength2 = strength2;
    wave.attackEnd2 = t + attack2;
    wave.holdEnd2 = wave.attackEnd2 + hold2;
    wave.releaseEnd2 = wave.holdEnd2 + release2;
    return wave;
}

void NInputHandler::playRumble(float strength1, float attack1, float hold1, float release1, float strength2,
                               float attack2, float hold2, float release2)
{
    rumbleWaves.push(MakeRumbleWave(strength1, attack1, hold1, release1, strength2, attack2, hold2, release2));
}

void NInputHandler::holdRumble(NHashedString name, float strength1, float attack1, float strength2, float attack2)
{
    // A held wave holds for HoldSeconds and has no release, so it lasts until releaseRumble gives
    // it one.
    const NRumbleWave held =
        MakeRumbleWave(strength1, attack1, HoldSeconds, 0.0f, strength2, attack2, HoldSeconds, 0.0f);
    heldRumbleWaves.insert(held, name);
}

void NInputHandler::releaseRumble(NHashedString name, float delay1, float fade1, float delay2, float fade2)
{
    // The attack has ended, and each channel then holds for its delay and fades out. For example,
    // with the clock at 5, delay 0.2 and fade 1, the hold ends at 5.2 and the release at 6.2.
    NRumbleWave& wave = heldRumbleWaves[name];
    const float t = rumbleClock;
    wave.startTime = 0.0f;
    wave.attackEnd1 = 0.0f;
    wave.attackEnd2 = 0.0f;
    wave.holdEnd1 = t + delay1;
    wave.releaseEnd1 = wave.holdEnd1 + fade1;
    wave.holdEnd2 = t + delay2;
    wave.releaseEnd2 = wave.holdEnd2 + fade2;
}

void NInputHandler::stopRumble()
{
    // Only one-shot waves are cleared; named held waves stay until they are released and have
    // ended.
    rumbleWaves.clear();
}

void NInputHandler::updateRumble()
{
    // Without a game controller selected, no wave is pruned.
    if (!controllerMode)
        return;
    const float t = rumbleClock;
    // A wave ends only once both channels' release ends lie before the clock.
    const auto ended = [t](const NRumbleWave& wave) { return wave.releaseEnd1 < t && wave.releaseEnd2 < t; };
    uint32_t kept = 0;
    // Compacts the list in place and keeps the order of the surviving waves.
    for (uint32_t i = 0; i < rumbleWaves.count; ++i)
    {
        if (!ended(rumbleWaves[i]))
            rumbleWaves[kept++] = rumbleWaves[i];
    }
    rumbleWaves.setSize(kept);

    // Names are collected first and removed after the walk, so the map does not change under its
    // iterator.
    NUtilVector<NHashedString> endedNames;
    for (NUtilMapIter<NRumbleWave, NHashedString> it(heldRumbleWaves); it.onEntry(); it.next())
    {
        if (ended(it.current->value))
            endedNames.push(it.current->key);
    }
    for (const NHashedString& name : endedNames)
        heldRumbleWaves.remove(name);
}
