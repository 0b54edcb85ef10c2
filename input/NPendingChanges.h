#pragma once
// NPendingChanges: per on/off input (a key, a mouse or pad button), the
// changes its events told of that no poll has shown yet. A state read once a
// poll loses an input that went down and up between two polls; with these
// counts each poll shows the next change, so a tap within one slow frame reads
// as held for one frame, then released.

#include <cstdint>

template <uint32_t Count>
class NPendingChanges
{
public:
    static constexpr uint32_t Size = Count;
    // A press and its release beyond this many waiting changes are dropped
    // together, so an input hammered within one slow frame lags the device by
    // no more than that many frames and still ends where it is.
    static constexpr uint8_t MaxChanges = 3;

    // Counts an event's change of input `index`, which the last poll showed as
    // `shown`. A change to where the input already goes is none (a second
    // press without a release between).
    void Take(uint32_t index, bool down, bool shown)
    {
        if (index >= Count || After(index, shown) == down)
            return;
        uint8_t waiting = static_cast<uint8_t>(changes[index] + 1);
        if (waiting > MaxChanges)
            waiting = static_cast<uint8_t>(waiting - 2);
        changes[index] = waiting;
    }

    // The state input `index` shows at this poll, from what the last poll
    // showed and where the device has it now (`held`): the next waiting
    // change first. Events that do not end where the device is (some never
    // came, or the state was set without any) give way to the device.
    bool Show(uint32_t index, bool shown, bool held)
    {
        if (index >= Count)
            return held;
        uint8_t waiting = changes[index];
        if (After(index, shown) != held)
            waiting = shown != held ? 1 : 0;
        if (waiting > 0)
        {
            shown = !shown;
            --waiting;
        }
        changes[index] = waiting;
        return shown;
    }

    // Forgets every waiting change (the device they came from is gone).
    void Clear()
    {
        for (uint8_t& waiting : changes)
            waiting = 0;
    }

private:
    // Where input `index` ends once its waiting changes are shown.
    bool After(uint32_t index, bool shown) const { return shown != ((changes[index] & 1) != 0); }

    uint8_t changes[Count] = {};
};

// One press event: its place in the order of the events' presses (a larger
// one went down later) and the keyboard's modifiers as they stood when it
// went down.
struct NPressEvent
{
    // 0 for a press no event told of (its state alone showed it).
    uint32_t order = 0;
    uint16_t modifiers = 0;
};

// NPressEvents: per on/off input, the press event behind the press a poll
// shows. The state read at a poll has lost both its place and its
// modifiers: a chord typed quickly (Alt, Enter, both let go) reads at the
// poll as Enter alone, and two presses of one poll as simultaneous.
template <uint32_t Count>
class NPressEvents
{
public:
    using Press = NPressEvent;

    // An event pressed input `index`.
    void Pressed(uint32_t index, uint32_t order, uint16_t modifiers)
    {
        if (index < Count)
            latest[index] = Press{order, modifiers};
    }
    // A poll shows input `index` newly pressed: the latest press event not
    // yet shown is behind it, or none when every one was shown already.
    void Shown(uint32_t index)
    {
        if (index >= Count)
            return;
        const bool fresh = latest[index].order != 0 && latest[index].order != consumed[index];
        shown[index] = fresh ? latest[index] : Press{};
        if (fresh)
            consumed[index] = latest[index].order;
    }
    // The press event behind the press input `index` shows now.
    Press ShownPress(uint32_t index) const { return index < Count ? shown[index] : Press{}; }
    // Forgets every press (the device they came from is gone).
    void Clear()
    {
        for (uint32_t i = 0; i < Count; ++i)
            latest[i] = shown[i] = Press{};
    }

private:
    Press latest[Count] = {};
    Press shown[Count] = {};
    uint32_t consumed[Count] = {};
};
