#pragma once
// Ticking: objects register in up to three tick groups, and the frame loop runs
// each group in two passes (every object computes, then every object commits)
// in ascending priority.

#include "core/NUtilVector.h"

#include <cstdint>

enum NTickGroup : unsigned char
{
    TickGroup_Engine = 1,    // once per frame, in the engine upkeep
    TickGroup_GameFixed = 2, // once per fixed game step
    TickGroup_Render = 4,    // once per drawn frame, for interpolation and animation
};

// Interface of everything the tick manager calls. Derived constructors set the
// mask and register; the destructor leaves every list of the stored mask.
class NTickableBase
{
public:
    virtual ~NTickableBase();
    NTickableBase(const NTickableBase&) = delete;
    NTickableBase& operator=(const NTickableBase&) = delete;

    virtual void Tick_CalcUpdate(float delta, unsigned char mask) = 0;
    virtual void Tick_CommitUpdate(float delta, unsigned char mask) = 0;

    // The tick manager re-sorts its lists only after something changed, so a
    // new priority is reported to it; an override that computes its priority
    // otherwise calls NTickableManager::MarkUnsorted when the value moves.
    virtual int GetPriority() const { return Priority; }
    virtual void SetPriority(int priority);
    // Final: every pass asks it of every object, and no kind of object
    // computes it, so the tick manager reads it without a call.
    virtual bool GetSuppressTick() const final { return SuppressTick; }
    virtual void SetSuppressTick(bool suppress) { SuppressTick = suppress; }

    unsigned char GetTickMask() const { return TickMask; }

protected:
    NTickableBase() = default;

    unsigned char TickMask = 0; // groups this object is registered in
    int Priority = 0;           // lower runs earlier
    bool SuppressTick = false;
};

// Ticked once per frame in the engine group.
class NTickableEngine : public NTickableBase
{
public:
    NTickableEngine();
};

// Ticked in the fixed game step and in the render group: entities and ticking
// components derive from it beside their run-time class line.
class NTickableGameFixed : public NTickableBase
{
public:
    NTickableGameFixed();
};

class NTickableManager
{
public:
    static NTickableManager* Instance;
    static NTickableManager* GetInstance();
    // Frees the lists and deletes the manager; a later use makes a new one.
    static void DestroyInstance();

    NTickableManager() = default;
    ~NTickableManager() = default;
    NTickableManager(const NTickableManager&) = delete;
    NTickableManager& operator=(const NTickableManager&) = delete;

    // Appends t to each selected list. No duplicate check: twice ticks twice.
    void Register(NTickableBase* t, unsigned char mask);
    // Removes the first occurrence of t from each selected list.
    void Unregister(NTickableBase* t, unsigned char mask);

    // Sorts each selected list by ascending priority; equal priorities end in
    // no fixed order. A list that nothing has been added to, and no priority
    // has changed in, since its last sort is left as it is. Not to be called
    // from inside a pass.
    void Tick_Presort(unsigned char mask);
    // Makes the next presort of every list sort again: for priorities that
    // change without SetPriority.
    void MarkUnsorted();
    void Tick_CalcUpdate(float delta, unsigned char mask);
    void Tick_CommitUpdate(float delta, unsigned char mask);

    // Three-way comparison of two priorities.
    static int SortTickables(NTickableBase* const* a, NTickableBase* const* b, void* context);

    // The list of one group, in its current order.
    const NUtilVector<NTickableBase*>& GetList(NTickGroup group) const;

private:
    static constexpr int GroupCount = 3;

    // The position of a pass that is walking a list, so that removals during
    // the pass can move it back and no object is skipped.
    struct PassCursor
    {
        int64_t Index;
        PassCursor* Outer;
    };

    struct Group
    {
        NUtilVector<NTickableBase*> List;
        PassCursor* Cursors = nullptr; // innermost pass first
        // The list is in ascending priority order. Removals keep the order;
        // appends and priority changes may break it.
        bool Sorted = true;
        // Counts registrations and removals, so that a pass can keep its
        // place, the storage and the count in registers until one happens.
        uint64_t Changes = 0;
    };

    enum class Pass { Calc, Commit };
    void RunPass(Pass pass, float delta, unsigned char mask);
    template <Pass P>
    static void RunGroup(Group& group, float delta, unsigned char mask);

    Group Groups[GroupCount];
};
