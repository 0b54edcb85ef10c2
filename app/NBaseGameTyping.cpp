// The application's presses and typing. The path of a press, from the event
// pump to whoever acts on it:
//
// 1. Each press (a key, a mouse button, a pad button) is decided once, as the
//    pump reads its event (PumpInput, DecidePress): in the order the events
//    came, with the modifiers held as it went down, and with the text
//    receivers as the presses pumped before it leave them. The first taker
//    that fits has it: an Alt shortcut (F4, E, Enter, keypad Enter or R
//    pressed while Alt was held); the binding prompt, from the moment it
//    opens; the console, for its key and, while it is open, the pause key or
//    button, which open or close it (unless demo mode keeps it shut);
//    typing, for any other key while the console or a text field has the
//    keyboard. Any other press is the controls'. A key that ends a text
//    field's typing leaves the presses after it to whoever is below.
// 2. The decision travels with the press. The input handler keeps it, with
//    the modifiers, until the poll that shows the press (one change of an
//    input a poll, up to eight presses of one input waiting; beyond that a
//    press is dropped with its release), and that poll records the taker in
//    NTakenPresses (TakeNewPresses): no control reads a taken press until it
//    is let go. A press no event told of (a key state alone, a pad's axis or
//    hat) is decided at its poll, with the receivers as they are and Alt as
//    the poll shows it.
// 3. The frame's typing is handed on in the pump's order: the console opens
//    and closes where its presses stand, keys and texts go to the top
//    receiver, and a text goes where its press went (NKeyText). Right after
//    the poll, before anything reads a control or the world plans its steps,
//    goes what comes before a press that opens the console
//    (HandOnFrameTyping); that press and the rest go in update_engine, after
//    the world's steps. So a press after the key that closes the console is
//    the game's or the menus' in that very frame, and a press before the key
//    that opens it is still play's. A key typing took whose receiver went
//    away unannounced (a console line that closed the console) goes to the
//    controls instead, once.
// 4. The rest of the frame acts on that decision: the controls read only
//    free presses; the Alt shortcuts act on theirs (HandleAltShortcuts); the
//    binding prompt takes only its own; the menus' Accept, from a key or a
//    pad, and a cinematic's skip ignore a press made while Alt was held, as
//    its own modifiers say (a mouse click still accepts); the line editors
//    read Ctrl and Alt from the key's own event, and repeat the key typing
//    holds by the input handler's one repeat key and countdown
//    (HandOnDueRepeat), a quarter of a second after the press and then every
//    twentieth.
// 5. A press whose receiver is going away goes to the one that comes: while
//    the menus close to play, the presses for the controls wait in the input
//    handler until play is back (the world waits for the close too), so a
//    jump pressed as the pause menu closes jumps as play resumes. A control
//    held into the menus from a frame they did not take, or from a fade,
//    acts there only once let go and pressed again (HeldIntoMenus).
// 6. Nothing of a press outlives it: the input handler made anew when a
//    controls page opens goes on from the old one's last two polls and its
//    waiting presses, each with its decision.
//
// Alt's shortcuts so win wherever Alt was held as the key went down, however
// quickly the keys are let go or pressed again within those eight presses.

#include "app/NBaseGame.h"

#include "app/TAZUTextInput.h"
#include "input/NControlConfig.h"
#include "input/NDefinedInput.h"
#include "input/NEngineControls.h"
#include "input/NInputHandler.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
NDefinedInput KeyInput(SDL_Scancode key)
{
    return NDefinedInput::Digital(NDefinedInput::DigitalKey, static_cast<int32_t>(key));
}

bool IsKey(const NDefinedInput& input)
{
    return input.kind == NDefinedInput::KindDigital && input.source == NDefinedInput::DigitalKey;
}

// The keys that make an Alt shortcut.
constexpr SDL_Scancode AltShortcutKeys[] = {SDL_SCANCODE_F4, SDL_SCANCODE_E, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER,
                                            SDL_SCANCODE_R};
} // namespace

// ---- Deciding presses -------------------------------------------------------------

bool NBaseGame::TogglesConsole(const NDefinedInput& press, bool consoleOpen)
{
    static const NHashedString openConsole("OpenConsole");
    static const NHashedString pause("Pause");
    const NControlConfig* const controls = NControlConfig::GetInstance();
    const bool toggles = controls->IsBoundTo(NEngineControls::Utility(), openConsole, press) ||
                         (consoleOpen && controls->IsBoundTo(NEngineControls::General(), pause, press));
    return toggles && ConsoleAllowed();
}

NPressTaker NBaseGame::DecidePress(const NDefinedInput& press, uint16_t modifiers, NTypingStack& stack)
{
    const bool key = IsKey(press);
    const auto isShortcut = [&press](SDL_Scancode shortcut) { return press.Matches(KeyInput(shortcut)); };
    if (key && (modifiers & KMOD_ALT) != 0 &&
        std::any_of(std::begin(AltShortcutKeys), std::end(AltShortcutKeys), isShortcut))
        return NPressTaker::AltShortcut;
    if (bindingCapture)
        return NPressTaker::BindingPrompt;
    // The console's key, and the pause key (or pad button) that closes it,
    // open or close the console; what types has every other key.
    if (TogglesConsole(press, stack.consoleOpen))
    {
        if (stack.consoleOpen)
            stack.receivers = stack.receivers > 0 ? stack.receivers - 1 : 0;
        else
            ++stack.receivers;
        stack.consoleOpen = !stack.consoleOpen;
        return NPressTaker::Console;
    }
    if (!key || stack.receivers == 0)
        return NPressTaker::None;
    // The console opened by a press not acted on yet is on top of the stack.
    const bool consoleAdded = stack.consoleOpen && !console.IsOpen();
    TAZUTextInput* const top = consoleAdded                             ? &console
                               : stack.receivers <= textReceivers.count ? textReceivers[stack.receivers - 1]
                                                                        : nullptr;
    SDL_KeyboardEvent event = {};
    event.type = SDL_KEYDOWN;
    event.state = SDL_PRESSED;
    event.keysym.scancode = static_cast<SDL_Scancode>(press.GetCode());
    event.keysym.mod = modifiers;
    if (top != nullptr && top->EndsTypingOn(event))
        --stack.receivers;
    return NPressTaker::Typing;
}

void NBaseGame::PumpInput(const SDL_Event& event)
{
    bool togglesConsole = false;
    const auto decide = [&](const NDefinedInput& input, uint16_t modifiers) {
        if (!pumpStackKnown)
        {
            pumpStack = TypingStackNow();
            pumpStackKnown = true;
        }
        const bool consoleWasOpen = pumpStack.consoleOpen;
        const NPressTaker taker = DecidePress(input, modifiers, pumpStack);
        togglesConsole = pumpStack.consoleOpen != consoleWasOpen;
        return taker;
    };
    NPressEvent press;
    if (NInputHandler* const input = NInputHandler::Instance)
        press = input->TakeEvent(event, decide);
    else if (event.type == SDL_KEYDOWN && event.key.repeat == 0)
    {
        // Before the first frame has made the input handler there is
        // nothing to count the press; it is decided all the same.
        press = {true, KeyInput(event.key.keysym.scancode), event.key.keysym.mod, NPressTaker::None};
        press.taker = decide(press.input, press.modifiers);
    }
    switch (event.type)
    {
    case SDL_KEYDOWN:
    {
        // A held key repeats by the editors' own timing (HandOnDueRepeat),
        // not the system's; the repeat's text follows the key's press.
        if (event.key.repeat != 0)
        {
            keyText.KeyDown(event.key.keysym.sym, HeldKeyTaker(event.key.keysym.scancode));
            return;
        }
        keyText.KeyDown(event.key.keysym.sym, press.taker);
        if (press.taker != NPressTaker::Typing && !togglesConsole)
            return;
        NTypedEvent entry;
        entry.event = event;
        entry.event.key.keysym.mod = press.modifiers;
        entry.togglesConsole = togglesConsole;
        typed.push(entry);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_JOYBUTTONDOWN:
    case SDL_CONTROLLERBUTTONDOWN:
        // A button that opens or closes the console (a pad's pause button
        // closing it) does so in its place among the frame's typing.
        if (togglesConsole)
        {
            NTypedEvent entry;
            entry.event = event;
            entry.togglesConsole = true;
            typed.push(entry);
        }
        return;
    case SDL_TEXTINPUT:
    {
        // Every text is kept whatever its timestamp: SDL stamps all the
        // events of one pump alike, so a letter typed twice in one frame
        // arrives as two equal texts with equal stamps.
        char text[sizeof event.text.text + 1] = {};
        memcpy(text, event.text.text, sizeof event.text.text);
        if (keyText.TextTaker(text) != NPressTaker::Typing)
            return;
        NTypedEvent entry;
        entry.event = event;
        typed.push(entry);
        return;
    }
    default: return;
    }
}

NPressTaker NBaseGame::HeldKeyTaker(SDL_Scancode key) const
{
    const NInputHandler* const input = NInputHandler::Instance;
    const NPressDecision waiting =
        input != nullptr ? input->WaitingKeyPress(static_cast<uint32_t>(key)) : NPressDecision{};
    if (waiting.fromEvent)
        return waiting.taker;
    const NControlConfig* const controls = NControlConfig::Instance;
    return controls != nullptr ? controls->GetPressTaker(KeyInput(key)) : NPressTaker::None;
}

void NBaseGame::TakeNewPresses()
{
    // A press no event told of has no place among the pumped ones: it is
    // decided with the receivers as they are, and Alt as the state shows it;
    // one that opens or closes the console does so after the pumped ones.
    NTypingStack stack = TypingStackNow();
    const NInputHandler* const input = NInputHandler::GetInstance();
    NControlConfig::GetInstance()->TakeNewPresses([&](const NDefinedInput& press) {
        const NPressDecision decided = input->ShownPress(press);
        if (decided.fromEvent)
            return decided.taker;
        const uint16_t modifiers = input->current.AltHeld() ? KMOD_ALT : KMOD_NONE;
        const NPressTaker taker = DecidePress(press, modifiers, stack);
        if (taker == NPressTaker::Console)
        {
            NTypedEvent toggle;
            toggle.togglesConsole = true;
            typed.push(toggle);
        }
        return taker;
    });
}

void NBaseGame::HandleAltShortcuts()
{
    const NInputHandler* const input = NInputHandler::GetInstance();
    const NControlConfig* const controls = NControlConfig::GetInstance();
    const auto pressed = [&](SDL_Scancode key) {
        return input->current.keyStates[key] != 0 && input->previous.keyStates[key] == 0 &&
               controls->GetPressTaker(KeyInput(key)) == NPressTaker::AltShortcut;
    };
    if (pressed(SDL_SCANCODE_F4))
    {
        QuitGame();
        return;
    }
    if (pressed(SDL_SCANCODE_E))
        ToggleEditMode();
    if (pressed(SDL_SCANCODE_RETURN) || pressed(SDL_SCANCODE_KP_ENTER))
    {
        Fullscreen = !Fullscreen;
        ApplyAllVideoOptions();
    }
    if (pressed(SDL_SCANCODE_R))
        PrintRenderStates(stdout);
}

// ---- The frame's typing ---------------------------------------------------------------

void NBaseGame::DispatchCachedSDLEvents()
{
    HandOnTyping(typed.count);
    keyText.EndFrame();
}

void NBaseGame::HandOnFrameTyping()
{
    // A held key's repeat falls due before the frame's new typing.
    HandOnDueRepeat();
    // Up to the press that opens the console: that one, and what comes after
    // it, wait for update_engine, after the world's steps.
    bool open = console.IsOpen();
    uint32_t beforeOpening = 0;
    for (; beforeOpening < typed.count; ++beforeOpening)
    {
        if (!typed[beforeOpening].togglesConsole)
            continue;
        if (!open)
            break;
        open = false;
    }
    HandOnTyping(beforeOpening);
}

void NBaseGame::HandOnTyping(uint32_t count)
{
    // The typing keeps its storage from frame to frame.
    typed.setFixed(true);
    const uint32_t n = count < typed.count ? count : typed.count;
    for (uint32_t i = 0; i < n; ++i)
    {
        const NTypedEvent& entry = typed[i];
        if (entry.togglesConsole)
        {
            console.Toggle();
            continue;
        }
        if (entry.event.type == SDL_KEYDOWN)
        {
            if (textReceivers.count > 0)
                textReceivers[textReceivers.count - 1]->InputKey(entry.event.key);
            else
                HandTypedPressToControls(entry.event.key.keysym.scancode);
            continue;
        }
        if (textReceivers.count == 0)
            continue;
        SDL_TextInputEvent text = {};
        text.type = SDL_TEXTINPUT;
        // At most what the field holds, always with its terminator.
        snprintf(text.text, sizeof text.text, "%.*s", static_cast<int>(sizeof text.text), entry.event.text.text);
        InputTextInterface(text);
    }
    if (n == typed.count)
    {
        typed.clear();
        pumpStackKnown = false;
    }
    else if (n > 0)
        typed.erase(0, n);
}

void NBaseGame::HandTypedPressToControls(SDL_Scancode key)
{
    // Of the key's presses typing has, the latest is this entry's: the
    // entries before it went to a receiver, in order.
    NInputHandler* const input = NInputHandler::Instance;
    if (input == nullptr)
        return;
    const NInputHandler::NHandedOn handed = input->HandOnKeyPress(key, NPressTaker::Typing, NPressTaker::None);
    if (handed == NInputHandler::NHandedOn::Shown)
        NControlConfig::GetInstance()->HandOnPress(KeyInput(key), NPressTaker::Typing, NPressTaker::None);
}

void NBaseGame::HandOnDueRepeat()
{
    NInputHandler* const input = NInputHandler::Instance;
    if (input == nullptr || textReceivers.count == 0)
        return;
    CompleteInputState& now = input->current;
    const uint8_t key = now.repeatKey;
    // Held since the last frame: a new press of it comes as a press.
    const bool held = key != 0 && now.keyStates[key] != 0 && input->previous.keyStates[key] != 0;
    const NControlConfig* const controls = NControlConfig::Instance;
    if (!held || now.repeatCountdown > 0.0f || controls == nullptr ||
        controls->GetPressTaker(KeyInput(static_cast<SDL_Scancode>(key))) != NPressTaker::Typing)
        return;
    now.repeatCountdown = CompleteInputState::RepeatNextDelay;
    SDL_KeyboardEvent repeat = {};
    repeat.type = SDL_KEYDOWN;
    repeat.state = SDL_PRESSED;
    repeat.repeat = 1;
    repeat.keysym.scancode = static_cast<SDL_Scancode>(key);
    repeat.keysym.sym = SDL_GetKeyFromScancode(repeat.keysym.scancode);
    // Typed with the modifiers held at its frame.
    repeat.keysym.mod = input->HeldModifiers();
    textReceivers[textReceivers.count - 1]->InputKey(repeat);
}

void NBaseGame::StopTypingRepeat()
{
    if (NInputHandler* const input = NInputHandler::Instance)
    {
        input->current.repeatKey = 0;
        input->current.repeatCountdown = 0.0f;
    }
}

// ---- Text-input receivers ---------------------------------------------------------

int NBaseGame::AddTAZUTextInterface(TAZUTextInput* receiver)
{
    const int64_t index = textReceivers.find(receiver);
    if (index >= 0)
        return static_cast<int>(index);
    textReceivers.push(receiver);
    StopTypingRepeat();
    return static_cast<int>(textReceivers.count);
}

void NBaseGame::RemoveTAZUTextInterface(TAZUTextInput* receiver)
{
    const int64_t index = textReceivers.find(receiver);
    if (index < 0)
        return;
    textReceivers.erase(static_cast<uint32_t>(index), 1);
    StopTypingRepeat();
}

void NBaseGame::EditTextInterface(const SDL_TextEditingEvent& event)
{
    if (textReceivers.count > 0)
        textReceivers[textReceivers.count - 1]->EditText(event);
}

void NBaseGame::InputTextInterface(const SDL_TextInputEvent& event)
{
    if (textReceivers.count > 0)
        textReceivers[textReceivers.count - 1]->InputText(event);
}
