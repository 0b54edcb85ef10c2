#pragma once
// NPendingChanges: per on/off input (a key, a mouse or pad button), the
// changes its events told of that no poll has shown yet, each press with its
// decision. A state read once a poll loses an input that went down and up
// between two polls; with these counts each poll shows the next change, so a
// tap within one slow frame reads as held for one frame, then released, and
// a press the poll shows is the one its event told of, decided as that event
// was read (its place among the events and the modifiers held as it went
// down are gone by the poll: a chord typed quickly reads there as its last
// key alone).

#include <cstdint>

#include "input/NPressTaker.h"

// Who has a press, as decided when its event was read.
struct NPressDecision
{
    // False for a press no event told of: its state alone showed it, and
    // the poll decides it from the state.
    bool fromEvent = false;
    NPressTaker taker = NPressTaker::None;
    // The keyboard's modifiers (SDL_Keymod bits) as the press went down.
    uint16_t modifiers = 0;
};

template <uint32_t Count>
class NPendingChanges
{
public:
    static constexpr uint32_t Size = Count;
    // A press and its release beyond this many waiting changes are dropped
    // together, so an input hammered within one slow frame lags the device by
    // no more than that many frames and still ends where it is. Eight presses
    // of one input within one frame are more than a player makes in the
    // longest frame the game has (a full-screen flip, a room's start).
    static constexpr uint8_t MaxChanges = 15;

    // Counts an event's change of input `index`, which the last poll showed as
    // `shown`; a press comes with its decision. A change to where the input
    // already goes is none (a second press without a release between).
    // Beyond MaxChanges a release drops itself with the last waiting press,
    // and the next press takes that press's place: the earlier presses stay,
    // and the latest, which the device holds while it is down.
    void Take(uint32_t index, bool down, bool shown, NPressTaker taker, uint16_t modifiers)
    {
        if (index >= Count || After(index, shown) == down)
            return;
        Waiting& waiting = inputs[index];
        if (waiting.changes < MaxChanges)
            ++waiting.changes;
        else
            --waiting.changes;
        // A press is the last of the waiting presses; a release drops the
        // press a dropped pair took with it (none when nothing was dropped).
        const uint8_t presses = PressesWaiting(waiting, shown);
        if (down)
            waiting.presses[presses - 1] = NPressDecision{true, taker, modifiers};
        else
            waiting.presses[presses] = NPressDecision{};
    }

    // The state input `index` shows at this poll, from what the last poll
    // showed and where the device has it now (`held`): the next waiting
    // change first. Events that do not end where the device is (some never
    // came, or the state was set without any) give way to the device; a
    // press it shows then is the latest press event's, if one is waiting.
    // With holdFree, a waiting press decided for no taker (the controls')
    // stays waiting, and the input as shown, until a poll without it: its
    // receiver is not there yet.
    bool Show(uint32_t index, bool shown, bool held, bool holdFree = false)
    {
        if (index >= Count)
            return held;
        Waiting& waiting = inputs[index];
        shownPresses[index] = NPressDecision{};
        if (After(index, shown) != held)
        {
            const uint8_t presses = PressesWaiting(waiting, shown);
            const NPressDecision latest = presses > 0 ? waiting.presses[presses - 1] : NPressDecision{};
            Reset(waiting);
            waiting.changes = shown != held ? 1 : 0;
            if (held && !shown)
                waiting.presses[0] = latest;
        }
        if (waiting.changes == 0)
            return shown;
        if (holdFree && !shown && waiting.presses[0].fromEvent && waiting.presses[0].taker == NPressTaker::None)
            return shown;
        --waiting.changes;
        if (!shown)
        {
            shownPresses[index] = waiting.presses[0];
            for (uint32_t i = 1; i < PressSlots; ++i)
                waiting.presses[i - 1] = waiting.presses[i];
            waiting.presses[PressSlots - 1] = NPressDecision{};
        }
        return !shown;
    }

    // The press input `index` showed new at the last poll: its event's
    // decision (fromEvent false when that poll showed no new press, or one
    // no event told of).
    NPressDecision ShownPress(uint32_t index) const { return index < Count ? shownPresses[index] : NPressDecision{}; }
    // The latest press of input `index` that no poll has shown yet
    // (fromEvent false when none is waiting).
    NPressDecision LatestWaitingPress(uint32_t index, bool shown) const
    {
        if (index >= Count)
            return NPressDecision{};
        const uint8_t presses = PressesWaiting(inputs[index], shown);
        return presses > 0 ? inputs[index].presses[presses - 1] : NPressDecision{};
    }

    // Hands the latest waiting press of input `index` that `from` has to
    // `to`; false when none of its waiting presses is from's.
    bool HandOnLatestWaiting(uint32_t index, bool shown, NPressTaker from, NPressTaker to)
    {
        if (index >= Count)
            return false;
        Waiting& waiting = inputs[index];
        for (uint32_t i = PressesWaiting(waiting, shown); i > 0; --i)
        {
            if (waiting.presses[i - 1].taker == from)
            {
                waiting.presses[i - 1].taker = to;
                return true;
            }
        }
        return false;
    }
    // Hands the press input `index` showed new at the last poll to `to`,
    // when `from` had it; false otherwise.
    bool HandOnShown(uint32_t index, NPressTaker from, NPressTaker to)
    {
        if (index >= Count || !shownPresses[index].fromEvent || shownPresses[index].taker != from)
            return false;
        shownPresses[index].taker = to;
        return true;
    }

    // Forgets every waiting change (the device they came from is gone).
    void Clear()
    {
        for (uint32_t i = 0; i < Count; ++i)
        {
            Reset(inputs[i]);
            shownPresses[i] = NPressDecision{};
        }
    }

private:
    // The changes waiting for an input, and the presses among them in the
    // order they came: the changes alternate from the state shown, so at most
    // MaxChanges / 2 + 1 of them are presses.
    static constexpr uint32_t PressSlots = MaxChanges / 2 + 1;
    struct Waiting
    {
        uint8_t changes = 0;
        NPressDecision presses[PressSlots] = {};
    };

    static void Reset(Waiting& waiting)
    {
        waiting.changes = 0;
        for (NPressDecision& press : waiting.presses)
            press = NPressDecision{};
    }
    // How many of the waiting changes are presses.
    static uint8_t PressesWaiting(const Waiting& waiting, bool shown)
    {
        return static_cast<uint8_t>(shown ? waiting.changes / 2 : (waiting.changes + 1) / 2);
    }
    // Where input `index` ends once its waiting changes are shown.
    bool After(uint32_t index, bool shown) const { return shown != ((inputs[index].changes & 1) != 0); }

    Waiting inputs[Count] = {};
    NPressDecision shownPresses[Count] = {};
};
