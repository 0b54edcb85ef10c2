#pragma once
// NControlConfig: the one registry that turns raw inputs into named controls.
// Controls live in named groups and are bound to lists of defined inputs;
// each tick evaluates the groups of that tick's kind, shapes the values with
// a ramp and a response curve, and keeps the value of the tick before, so
// callers can ask for values, edges, held states and auto-repeat. It follows
// the player's primary device, saves and loads the bindings file, and gives
// the display text of a control's binding.

#include <cstdint>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NTickable.h"
#include "core/NUserFile.h"
#include "core/NUtilVector.h"
#include "input/EHighLevelDevice.h"
#include "input/NControl2D.h"
#include "input/NControlGroup.h"
#include "input/NDefinedInput.h"
#include "input/NInputHandler.h"
#include "input/NMutualInputRule.h"
#include "input/NTakenPresses.h"

class NControlConfig
{
public:
    // The threshold IsRepeating uses, and the auto-repeat delays: the first
    // repeat after the press, the later ones after each other.
    static constexpr float RepeatThreshold = 0.5f;
    static constexpr float RepeatFirstDelay = 0.35f;
    static constexpr float RepeatNextDelay = 0.075f;

    static NControlConfig* Instance;
    // The configuration, made on first use.
    static NControlConfig* GetInstance();
    // Deletes the configuration (shutdown, tests).
    static void DestroyInstance();

    // Empty; the primary device chosen as SetDefaultPrimaryDevice does. Lets
    // dialog texts show the inputs bound to controls while it lives.
    NControlConfig();
    // Deletes every group with its controls, every 2D control and every rule.
    ~NControlConfig();
    NControlConfig(const NControlConfig&) = delete;
    NControlConfig& operator=(const NControlConfig&) = delete;

    // The game controller in controller mode, else the joystick when one is
    // open, else keyboard and mouse.
    void SetDefaultPrimaryDevice();
    EHighLevelDevice GetPrimaryDevice() const { return primaryDevice; }
    void SetPrimaryDevice(EHighLevelDevice device) { primaryDevice = device; }

    // ---- Registration: null when the group is missing or the name is taken --

    NControlGroup* RegisterGroup(NHashedString name, bool blockable, bool rebindable, bool engineTick, bool hidden);
    NNamedControl* RegisterControl(NHashedString group, NHashedString name, bool hidden);
    // The four controls are not checked; a 2D control whose group or controls
    // are missing is skipped by Tick.
    NControl2D* RegisterControl2D(NHashedString group, NHashedString c1, NHashedString c2, NHashedString c3,
                                  NHashedString c4);
    NMutualInputRule* RegisterMutualInputRule(NHashedString group, const NUtilVector<NHashedString>& controls);

    // ---- Bindings --------------------------------------------------------------

    // Takes the input from the group's other controls (unless a rule lets
    // them share it) and from this control, then appends it here: binding an
    // input the control holds moves it to the end. Other groups keep theirs.
    void AddInputForControl(NHashedString group, NHashedString control, const NDefinedInput& input);
    void RemoveInputFromAnyControlsInGroup(NHashedString group, NHashedString control, const NDefinedInput& input);
    void RemoveAllInputsFromControlInGroup(NHashedString group, NHashedString control);
    void RemoveAllInputs(bool rebindableOnly);
    // Unbinds the rebindable groups (the controls menu's clear).
    void ClearAll();
    // Unbinds everything and binds the application's defaults again.
    void ResetToDefaults();

    // Writes every group, control and bound input to path through the atomic
    // writer; false (and the old file intact) when that failed, which is
    // reported on stderr. A file changed on disk since this object read or
    // wrote it stays, and the bindings are kept beside it (NUserFile::Save).
    // False, writing nothing, for the file the last load kept unread.
    bool SaveControlFile(const char* path);
    // Binds the application's defaults, then the file's bindings over them.
    // A missing file is written with the defaults. One that exists but
    // cannot be read is reported and kept: the defaults stay and no save
    // replaces it (NUserFile). A file that is refused (another format,
    // version or engine, or damaged anywhere) is reported and changes
    // nothing: the defaults stay, and a copy of it is kept beside it as
    // path + RefusedSuffix before a later save replaces it (NUserFile).
    void LoadControlFile(const char* path);
    static constexpr const char* RefusedSuffix = NUserFile::RefusedSuffix;
    // The last load's file, and why it was kept unread, if it was.
    const NUserFile& GetUserFile() const { return userFile; }

    // ---- Per tick --------------------------------------------------------------

    // Evaluates the groups of that kind (TickGroup_Engine: the engine-tick
    // groups, TickGroup_GameFixed: the others and the 2D controls) at time on that kind's
    // clock, without the presses that were taken (first freeing those let
    // go); tells the application once, at the end, when the primary device
    // changed.
    void Tick(float dt, float time, unsigned char kind);

    // ---- Presses and their takers -------------------------------------------

    // Takes the press the input holds now for the taker (NTakenPresses::Take):
    // from now until it is let go, no control reads it, and a control held
    // by taken presses alone reads released at once. False when the input
    // is not pressed, or its press is another taker's.
    bool TakePress(const NDefinedInput& input, NPressTaker taker);
    // Takes the presses of the control's inputs that are pressed now.
    void TakeControlPress(NHashedString group, NHashedString control, NPressTaker taker);
    // Takes the presses held since the last poll of every input bound to a
    // control of the group (the presses of this frame stay free).
    void TakeHeldPresses(NHashedString group, NPressTaker taker);
    // Hands the taker decide(press) names each press that went down since
    // the last poll; NPressTaker::None leaves a press free.
    template <class Decide>
    void TakeNewPresses(Decide&& decide)
    {
        const NInputHandler* const input = NInputHandler::GetInstance();
        NTakenPresses::ForEachNewPress(input->previous, input->current, [&](const NDefinedInput& press) {
            const NPressTaker taker = decide(press);
            if (taker != NPressTaker::None)
                TakePress(press, taker);
        });
    }
    // Hands the press the input holds from one taker to another
    // (NTakenPresses::HandOn); None frees it for the controls, which read it
    // from their next tick.
    bool HandOnPress(const NDefinedInput& input, NPressTaker from, NPressTaker to)
    {
        return taken.HandOn(input, from, to);
    }
    // Whether the control's presses that went down at this poll were all
    // made with Alt held, as their events said (a press no event told of:
    // as the poll shows the keyboard); false when none went down.
    bool PressedWithAlt(NHashedString group, NHashedString control) const;
    // The taker of the press the input holds now; None when it is free.
    NPressTaker GetPressTaker(const NDefinedInput& input) const;
    // Whether the input is bound to the control; false for a missing one.
    bool IsBoundTo(NHashedString group, NHashedString control, const NDefinedInput& input) const;

    // ---- Queries: 0 or false for a missing control, and for a blockable group
    // while the application blocks input ----------------------------------------

    float GetValue(NHashedString group, NHashedString control) const;
    bool IsDown(NHashedString group, NHashedString control, float threshold) const;
    // The previous value below the threshold: true one tick after the release.
    bool IsUp(NHashedString group, NHashedString control, float threshold) const;
    bool IsDownEdge(NHashedString group, NHashedString control, float threshold) const;
    bool IsUpEdge(NHashedString group, NHashedString control, float threshold) const;
    // Keyboard-style repeat at RepeatThreshold: true on the press, after
    // RepeatFirstDelay, then every RepeatNextDelay, counted by the group's
    // ticks; each true answer rearms the timer.
    bool IsRepeating(NHashedString group, NHashedString control);

    // ---- Directory -------------------------------------------------------------

    NControlGroup* GetGroup(NHashedString group) const;
    int FindGroupIndex(NHashedString group) const;
    int FindControlIndex(NHashedString group, NHashedString control) const;
    // The control, or null.
    NNamedControl* FindControl(NHashedString group, NHashedString control) const;
    // The control's input list, or null.
    NInputControl* GetControl(NHashedString group, NHashedString control) const;
    // The null name out of range or for a missing group.
    NHashedString GetGroupName(int index) const;
    NHashedString GetControlName(NHashedString group, int index) const;
    // The item at index (not advanced), or false out of range.
    bool GetNextGroup(NControlGroup*& out, int& index) const;
    bool GetNextControl(NHashedString group, NNamedControl*& out, int& index) const;
    int GetNumGroups() const;
    int GetNumControls(NHashedString group) const;
    int GetNumVisibleGroups() const;
    int GetNumVisibleControls(NHashedString group) const;
    // True when every control of the group (hidden ones too) has an input;
    // also for an empty or missing group.
    bool AreAllControlsBoundInGroup(NHashedString group) const;
    // Whether the controls menu may rebind the group: its own flag, or
    // developer mode. False for a missing group.
    bool IsGroupRebindable(NHashedString group) const;

    // ---- Display ---------------------------------------------------------------

    // The control's best input for the primary device; all zero when missing.
    NDefinedInput GetBestInputForControl(NHashedString group, NHashedString control) const;
    // The display text of the control's best input, localised through the
    // "Input" string table, for the primary device (in demo mode, the device
    // the application's demo setting names). isImage is kept when it comes in
    // true and otherwise set for pad inputs, whose texts are image markup.
    // Empty, with isImage false, for a missing control or one with no inputs.
    NString GetStringForControl(bool& isImage, NHashedString group, NHashedString control) const;
    // One "group.control: value ()" line per control, for debugging.
    NString GetInputStateString(bool& flag) const;

private:
    // The control when it may answer a query now.
    const NNamedControl* QueryControl(NHashedString group, NHashedString control) const;
    void Tick2D(NControl2D& control2D, float dt, float time);
    // Whether every input that held the control in its last tick has had its
    // press taken since (from the control: menusControl for the menus').
    bool HeldOnlyByTaken(const NNamedControl& control, bool menusControl) const;
    // The "Menus" group, whose controls a press held into the menus is kept
    // from.
    static bool IsMenusGroup(const NControlGroup& group);

    NUtilVector<NControlGroup*> groups;
    NUtilVector<NControl2D*> controls2D;
    NUtilVector<NMutualInputRule*> mutualInputRules;
    EHighLevelDevice primaryDevice = HighLevelDevice_KeyboardMouse;
    NUserFile userFile{"control bindings file"};
    NTakenPresses taken;
};
