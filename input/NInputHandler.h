#pragma once
// NInputHandler: the engine's one reader of raw input. Once per frame poll
// keeps the previous frame's snapshot and reads a fresh one from the raw-input
// backend; everything above reads these two snapshots. It also owns the list
// of enumerated pads, the open pad, and the bookkeeping of rumble requests.

#include <cstdint>

#include "core/NHashedString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"
#include "input/CompleteInputState.h"
#include "input/EHighLevelDevice.h"
#include "input/JoystickEnumResult.h"
#include "input/NDefinedInput.h"
#include "input/NPendingChanges.h"
#include "input/NPressTaker.h"
#include "input/NRawInputBackend.h"

// One event's press: the input it pressed, the keyboard's modifiers as it
// went down and who has it.
struct NPressEvent
{
    // False for an event that pressed nothing (a release, a repeat, motion).
    bool pressed = false;
    NDefinedInput input;
    uint16_t modifiers = 0;
    NPressTaker taker = NPressTaker::None;
};

class NInputHandler
{
public:
    // One rumble request for a two-motor pad; times on the rumble clock.
    struct NRumbleWave
    {
        float startTime = 0.0f;
        float strength1 = 0.0f;
        float attackEnd1 = 0.0f;
        float holdEnd1 = 0.0f;
        float releaseEnd1 = 0.0f;
        float strength2 = 0.0f;
        float attackEnd2 = 0.0f;
        float holdEnd2 = 0.0f;
        float releaseEnd2 = 0.0f;

        bool operator==(const NRumbleWave&) const = default;
    };

    // How long a held rumble lasts until it is released: one day.
    static constexpr float HoldSeconds = 86400.0f;

    // The handler; null until first use and after InputDeinit.
    static NInputHandler* Instance;
    // The open plain joystick, or null; at most one of the two is open.
    static SDL_Joystick* sJoystick;
    // The open game controller, or null.
    static SDL_GameController* sGameController;

    // The handler, made on first use.
    static NInputHandler* GetInstance();

    // Puts a raw-input backend in (tests); null goes back to SDL. The backend
    // must outlive its use; it is kept across InputDeinit.
    static void SetBackend(NRawInputBackend* backend);
    static NRawInputBackend& GetBackend();

    // Start-up: initialises the devices (cursor shown, relative mode off),
    // taking the first pad when usePreferredController is set, then selects
    // the pad named controllerName when there is one. The application calls
    // this at start-up and again after the binding prompt has closed.
    static void InputInit(SDL_Window* window, void* platformHandle, bool usePreferredController,
                          const char* controllerName);
    // Shutdown: closes the open pad and deletes the handler.
    static void InputDeinit();

    NInputHandler() { InitTransChars(); }
    // Frees the handler's arrays and closes the open pad.
    ~NInputHandler();
    NInputHandler(const NInputHandler&) = delete;
    NInputHandler& operator=(const NInputHandler&) = delete;

    // Reads one frame: keeps the current state as the previous one, then reads
    // mouse, keys and the open pad. The device is not used. A key or button
    // shows at most one change a frame: the changes its events told of that
    // have not been shown yet come first, one a poll, so a tap that began and
    // ended between two polls reads as held for one frame, then released.
    // With holdFreePresses (the controls' receiver is going away: the menus
    // close to play, where the world waits for the close), a press decided
    // for no taker waits, with what came after it of the same input, for a
    // poll without the hold.
    void poll(float dt, EHighLevelDevice device, bool holdFreePresses = false);

    // Takes one event of the frame's pump (the application hands on each
    // before the frame's poll): presses and releases of keys, mouse buttons
    // and the open pad's buttons are counted per input; auto-repeats and
    // other events are ignored. The states alone, read at the poll, have
    // lost an input that went down and up since the last one. Each press is
    // decided here, once, as its event is read: decide(input, modifiers)
    // names its taker from the input pressed and the modifiers held as it
    // went down, and the poll that shows the press reads that decision
    // (ShownPress). Returns the event's press (pressed false for any other
    // event).
    template <class Decide>
    NPressEvent TakeEvent(const SDL_Event& event, Decide&& decide)
    {
        NPressEvent press = ReadPress(event);
        if (press.pressed)
            press.taker = decide(press.input, press.modifiers);
        CountChange(event, press);
        return press;
    }
    // The same with every press left free.
    NPressEvent TakeEvent(const SDL_Event& event)
    {
        return TakeEvent(event, [](const NDefinedInput&, uint16_t) { return NPressTaker::None; });
    }

    // The decision of the press the input shows new at this poll, made as
    // its event was read; fromEvent is false for a press no event told of
    // (the state alone showed it), and for mouse motion and pad axes and
    // hats.
    NPressDecision ShownPress(const NDefinedInput& input) const;
    // The decision of the key's latest press that no poll has shown yet
    // (fromEvent false when none is waiting).
    NPressDecision WaitingKeyPress(uint32_t scancode) const;
    // Hands the key's latest press that `from` has to `to`: of those no
    // poll has shown yet, else the one this poll showed new. False when
    // neither is from's. The caller keeps the record of who holds a shown
    // press (NTakenPresses) in step.
    enum class NHandedOn : uint8_t
    {
        None,
        Waiting,
        Shown,
    };
    NHandedOn HandOnKeyPress(uint32_t scancode, NPressTaker from, NPressTaker to);
    // The modifier keys the last poll shows held, as SDL's modifier bits,
    // with the locks the platform reports (a key the editors repeat is typed
    // with these).
    uint16_t HeldModifiers() const;
    // What of the keyboard and the mouse a handler made anew in this one's
    // place (the pads listed again) goes on from: what they hold and the
    // changes no poll has shown yet, each press with its decision. Nothing
    // of a pad is kept: pads are opened anew and read nothing before their
    // first poll.
    struct NKeyboardAndMouse
    {
        // As the last poll and the one before it showed them.
        uint8_t keyStates[CompleteInputState::KeyCount] = {};
        uint8_t previousKeyStates[CompleteInputState::KeyCount] = {};
        uint32_t mouseButtons = 0;
        uint32_t previousMouseButtons = 0;
        NPendingChanges<CompleteInputState::KeyCount> keyChanges;
        NPendingChanges<32> mouseButtonChanges;
        uint16_t eventModifiers = 0;
    };
    NKeyboardAndMouse KeyboardAndMouse() const;
    // Goes on from what another handler kept: its last poll reads as this
    // one's (a press it showed new reads new, nothing else held does), and
    // what was waiting is shown by the next polls.
    void GoOnFrom(const NKeyboardAndMouse& kept);

    // A text editor's press of a key that repeats while held: the repeat
    // slot becomes that key (whichever key repeated before stops), its first
    // repeat CompleteInputState::RepeatFirstDelay away. Nothing without a
    // handler.
    static void StartKeyRepeat(uint32_t scancode);

    // The character a key types with those modifiers, 0 for a key that types
    // none: printable ASCII on a US layout (see InitTransChars).
    uint8_t GetTranslatedChar(uint8_t scancode, bool shift, bool caps) const;

    // Kept for the application's start-up and focus handling; nothing to do
    // on this platform.
    void ReacquireIfNeeded(bool) {}
    void Unacquire() {}
    void toggleXInput(bool) {}
    void UpdateControllerAttachedState() {}
    // Fills translatedChars (done on construction): letters, digits, the
    // blank, the punctuation keys of a US layout and the keypad's four
    // operators. Caps Lock turns letters only; with Shift as well they are
    // small again.
    void InitTransChars();

    // ---- Pads ------------------------------------------------------------

    // Sets the cursor and relative mouse mode, closes the open pad, enumerates
    // the pads again and, with selectFirst, selects the first. Always true.
    bool InitInputDevices(SDL_Window* window, void* platformHandle, bool relativeMouse, bool, bool selectFirst);
    // The pads attached now that can be opened, in device order.
    JoystickEnumResult EnumJoysticks();
    // Selects and opens the entry at that list position, closing the open pad
    // first; a position outside the list closes and deselects everything.
    void CreateAvailableEnumedJoystick(SDL_Window* window, int32_t index);
    // Selects the first entry of that name, ignoring letter case; false (and
    // nothing changed) for a null or empty name or no match.
    bool SelectJoystickByName(SDL_Window* window, const char* name);
    // The selected entry's name, or the hashed empty name.
    NHashedString GetSelectedJoystickName() const;
    void UnassignJoystick();
    void ChangeCooperativeLevel(SDL_Window* window, bool relativeMouse, bool, bool hideCursor);

    // ---- Capture for rebinding --------------------------------------------

    // The input the player has just used, compared between the previous and
    // the current state; false and out unchanged when there is none.
    bool GetAnyChangedInput(NDefinedInput& out) const;

    // ---- Rumble bookkeeping (kept for the game, not yet sent to a motor) ---

    void playRumble(float strength1, float attack1, float hold1, float release1, float strength2, float attack2,
                    float hold2, float release2);
    void holdRumble(NHashedString name, float strength1, float attack1, float strength2, float attack2);
    void releaseRumble(NHashedString name, float delay1, float fade1, float delay2, float fade2);
    void stopRumble();
    // Drops the waves that have ended (controller mode only).
    void updateRumble();
    void pauseRumble(bool paused) { rumblePaused = paused; }

    // ---- State -------------------------------------------------------------

    // True while the open pad is used through the game-controller interface.
    bool controllerMode = false;
    JoystickEnumResult joystickList;
    // The list position of the open pad, -1 for none.
    int32_t selectedDevice = -1;
    CompleteInputState current;
    CompleteInputState previous;
    NUtilVector<NRumbleWave> rumbleWaves;
    NUtilMap<NRumbleWave, NHashedString> heldRumbleWaves;
    float rumbleClock = 0.0f;
    bool rumblePaused = false;
    // Multiplies mouse motion wherever it is read as an analog value.
    float mouseScalar = 1.0f;
    // The last poll's frame time, and its inverse (0 when the time is not positive).
    float frameTime = 0.0f;
    float inverseFrameTime = 0.0f;
    // Characters by scancode: without modifiers, shift, caps lock, both.
    uint8_t translatedChars[CompleteInputState::KeyCount][4] = {};

private:
    // A wave starting now on the rumble clock.
    NRumbleWave MakeRumbleWave(float strength1, float attack1, float hold1, float release1, float strength2,
                               float attack2, float hold2, float release2) const;
    // Closes whichever pad handle is open.
    void ClosePad();
    void ReadJoystick(bool holdFreePresses);
    void ReadController(bool holdFreePresses);

    // The changes events told of that no poll has shown yet: per key, per
    // mouse button (bit i of the mask is button i + 1) and per button of the
    // open pad (a joystick's buttons beyond the first 32 are read as they are).
    NPendingChanges<CompleteInputState::KeyCount> keyChanges;
    NPendingChanges<32> mouseButtonChanges;
    NPendingChanges<32> joyButtonChanges;
    NPendingChanges<CompleteInputState::ControllerButtonCount> controllerButtonChanges;
    // The modifier keys (SDL_Keymod bits) held by the events so far: the
    // modifiers of a key event the window system sent before any modifier
    // event of that frame may not name a modifier pressed since.
    uint16_t eventModifiers = 0;
    // The press an event is, with the modifiers held as it went down, not
    // yet decided; notes the modifier keys' changes.
    NPressEvent ReadPress(const SDL_Event& event);
    // Counts the change an event told of, a press with its decision.
    void CountChange(const SDL_Event& event, const NPressEvent& press);

    static NRawInputBackend* Backend;
};
