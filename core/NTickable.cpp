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
        if (mask & GroupBits[g])
            Groups[g].List.push(t);
    }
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
        NUtilVector<NTickableBase*>& list = Groups[g].List;
        if ((mask & GroupBits[g]) && list.count >= 2)
            QuickSort<NTickableBase*>(list.items, list.count, &SortTickables, nullptr);
    }
}

void NTickableManager::RunPass(Pass pass, float delta, unsigned char mask)
{
    for (int g = 0; g < GroupCount; ++g)
    {
        if (!(mask & GroupBits[g]))
            continue;
        Group& group = Groups[g];
        PassCursor cursor{0, group.Cursors};
        group.Cursors = &cursor;
        // Count and storage are read afresh at every step: a tick may register
        // (appending, perhaps moving the storage) or unregister objects.
        for (; cursor.Index < static_cast<int64_t>(group.List.count); ++cursor.Index)
        {
            NTickableBase* const t = group.List.items[cursor.Index];
            if (t->GetSuppressTick())
                continue;
            if (pass == Pass::Calc)
                t->Tick_CalcUpdate(delta, mask);
            else
                t->Tick_CommitUpdate(delta, mask);
        }
        group.Cursors = cursor.Outer;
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
