#include "core/NTickable.h"

#include "core/NQuickSort.h"

namespace
{
constexpr unsigned char GroupBits[] = {TickGroup_Engine, TickGroup_GameFixed, TickGroup_Render};
} // namespace

NTickableBase::~NTickableBase()
{
    // After the manager is gone at shutdown there is no list left to leave.
    if (NTickableManager::Instance)
        NTickableManager::Instance->Unregister(this, TickMask);
}

void NTickableBase::SetPriority(int priority)
{
    if (priority == Priority)
        return;
    Priority = priority;
    if (NTickableManager::Instance)
        NTickableManager::Instance->MarkUnsorted();
}

NTickableEngine::NTickableEngine()
{
    TickMask = TickGroup_Engine;
    NTickableManager::GetInstance()->Register(this, TickMask);
}

NTickableGameFixed::NTickableGameFixed()
{
    TickMask = TickGroup_GameFixed | TickGroup_Render;
    NTickableManager::GetInstance()->Register(this, TickMask);
}

NTickableManager* NTickableManager::Instance = nullptr;

NTickableManager* NTickableManager::GetInstance()
{
    if (!Instance)
        Instance = new NTickableManager;
    return Instance;
}

void NTickableManager::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

void NTickableManager::Register(NTickableBase* t, unsigned char mask)
{
    for (int g = 0; g < GroupCount; ++g)
    {
        if (!(mask & GroupBits[g]))
            continue;
        // The priority is not asked here: during a base constructor it is not
        // yet the one the finished object will give.
        Groups[g].List.push(t);
        Groups[g].Sorted = false;
        ++Groups[g].Changes;
    }
}

void NTickableManager::MarkUnsorted()
{
    for (Group& group : Groups)
        group.Sorted = false;
}

void NTickableManager::Unregister(NTickableBase* t, unsigned char mask)
{
    for (int g = 0; g < GroupCount; ++g)
    {
        if (!(mask & GroupBits[g]))
            continue;
        Group& group = Groups[g];
        const int32_t found = group.List.find(t);
        if (found < 0)
            continue;
        group.List.erase(static_cast<uint32_t>(found), 1);
        ++group.Changes;
        // Everything after the removed entry moved down one place: a pass
        // at or beyond it steps back so that its next object is not skipped.
        for (PassCursor* cursor = group.Cursors; cursor; cursor = cursor->Outer)
        {
            if (found <= cursor->Index)
                --cursor->Index;
        }
    }
}

int NTickableManager::SortTickables(NTickableBase* const* a, NTickableBase* const* b, void*)
{
    const int pa = (*a)->GetPriority();
    const int pb = (*b)->GetPriority();
    return (pa > pb) - (pa < pb);
}

void NTickableManager::Tick_Presort(unsigned char mask)
{
    for (int g = 0; g < GroupCount; ++g)
    {
        Group& group = Groups[g];
        if (!(mask & GroupBits[g]) || group.Sorted)
            continue;
        // A list already in order is left alone: sorting it would reshuffle
        // equal priorities and visit the objects in a new order every time.
        const NUtilVector<NTickableBase*>& list = group.List;
        uint32_t i = 1;
        while (i < list.count && list.items[i - 1]->GetPriority() <= list.items[i]->GetPriority())
            ++i;
        if (i < list.count)
            QuickSort<NTickableBase*>(group.List.items, group.List.count, &SortTickables, nullptr);
        group.Sorted = true;
    }
}

template <NTickableManager::Pass P>
void NTickableManager::RunGroup(Group& group, float delta, unsigned char mask)
{
    PassCursor cursor{0, group.Cursors};
    group.Cursors = &cursor;
    // A tick may register (appending, perhaps moving the storage) or
    // unregister objects; the change count says when the place, the storage
    // and the count must be read afresh.
    uint64_t seen = group.Changes;
    NTickableBase* const* items = group.List.items;
    int64_t count = group.List.count;
    for (int64_t i = 0; i < count; ++i)
    {
        cursor.Index = i;
        NTickableBase* const t = items[i];
        if (!t->GetSuppressTick())
        {
            if constexpr (P == Pass::Calc)
                t->Tick_CalcUpdate(delta, mask);
            else
                t->Tick_CommitUpdate(delta, mask);
        }
        if (group.Changes != seen)
        {
            seen = group.Changes;
            i = cursor.Index;
            items = group.List.items;
            count = group.List.count;
        }
    }
    group.Cursors = cursor.Outer;
}

void NTickableManager::RunPass(Pass pass, float delta, unsigned char mask)
{
    for (int g = 0; g < GroupCount; ++g)
    {
        if (!(mask & GroupBits[g]))
            continue;
        if (pass == Pass::Calc)
            RunGroup<Pass::Calc>(Groups[g], delta, mask);
        else
            RunGroup<Pass::Commit>(Groups[g], delta, mask);
    }
}

void NTickableManager::Tick_CalcUpdate(float delta, unsigned char mask)
{
    RunPass(Pass::Calc, delta, mask);
}

void NTickableManager::Tick_CommitUpdate(float delta, unsigned char mask)
{
    RunPass(Pass::Commit, delta, mask);
}

const NUtilVector<NTickableBase*>& NTickableManager::GetList(NTickGroup group) const
{
    switch (group)
    {
    case TickGroup_Engine: return Groups[0].List;
    case TickGroup_GameFixed: return Groups[1].List;
    case TickGroup_Render: return Groups[2].List;
    }
    return Groups[0].List;
}
