/*
 * Owns the running subroutines as records kept sorted by ascending priority, and guards them
 * against changes while they are walked. Update_Game and Update_Engine walk the records and update
 * those whose bGameTime matches. A finish asked for during a walk only sets finishPending, and a
 * start asked for then is queued in deferred. Every walk sets bIterating first and closes with
 * EndWalk, which removes the marked records and then runs the queued starts, so Update and Deinit
 * may call back into the manager without a record being deleted under the loop.
 */
#include "app/NSubroutineMgr.h"

#include "app/NSubroutine.h"
#include "core/NQuickSort.h"

NSubroutineMgr* NSubroutineMgr::Instance = nullptr;

NSubroutineMgr* NSubroutineMgr::GetInstance()
{
    if (Instance == nullptr)
        Instance = new NSubroutineMgr();
    return Instance;
}

void NSubroutineMgr::DestroyInstance()
{
    if (Instance == nullptr)
        return;
    // Free runs each Deinit while Instance still points here, so a Deinit that reaches the manager
    // through GetInstance finds this one rather than a new one.
    Instance->Free();
    delete Instance;
    Instance = nullptr;
}

NSubroutineMgr::~NSubroutineMgr()
{
    // Starts queued by the last Deinit calls of a Free that never reached
    // their walk's end; no record remains after Free.
    for (NDeferredSubroutine& entry : deferred)
        delete entry.subroutine;
    deferred.free();
    records.free();
}

int NSubroutineMgr::SortSubroutines(NSubroutineRecord* const* a, NSubroutineRecord* const* b, void*)
{
    // Priorities 2 and 5 give -3, which puts 2 first.
    return (*a)->priority - (*b)->priority;
}

bool NSubroutineMgr::RunSubroutine(NSubroutine* subroutine, NHashedString name, int priority)
{
    // During a walk only the null check happens here. The name and priority checks wait until
    // EndWalk, where a refused start is deleted by the manager.
    if (bIterating)
    {
        if (subroutine == nullptr)
            return false;
        deferred.push(NDeferredSubroutine{subroutine, name, priority});
        return true;
    }
    return StartNow(subroutine, name, priority);
}

bool NSubroutineMgr::StartNow(NSubroutine* subroutine, NHashedString name, int priority)
{
    if (subroutine == nullptr)
        return false;
    if (name == NHashedString())
        name = subroutine->defaultName;
    if (priority < 0)
        priority = subroutine->defaultPriority;
    // Names are unique, so a second start under a running name is refused before anything is
    // called on the subroutine.
    if (name == NHashedString() || GetRecordWithName(name) != nullptr)
        return false;
    // Such a subroutine never enters the records, so no walk can see it.
    if (!subroutine->NeedsRecord())
    {
        subroutine->Init();
        subroutine->Deinit();
        delete subroutine;
        return true;
    }
    NSubroutineRecord* const record = new NSubroutineRecord();
    record->subroutine = subroutine;
    record->name = name;
    record->priority = priority;
    records.push(record);
    // The list is re-sorted on every start, and among equal priorities the order is whatever
    // QuickSort leaves.
    QuickSort(records.items, records.count, &SortSubroutines, nullptr);
    // Init comes after the record is listed, so an Init that looks up its own name finds it.
    subroutine->Init();
    return true;
}

bool NSubroutineMgr::IsSubroutineRunning(NHashedString name) const { return GetRecordWithName(name) != nullptr; }

NSubroutine* NSubroutineMgr::GetSubroutine(NHashedString name) const
{
    const NSubroutineRecord* const record = GetRecordWithName(name);
    return record != nullptr ? record->subroutine : nullptr;
}

NSubroutineMgr::NSubroutineRecord* NSubroutineMgr::GetRecordWithName(NHashedString name) const
{
    for (NSubroutineRecord* const record : records)
    {
        if (record->name == name)
            return record;
    }
    return nullptr;
}

void NSubroutineMgr::EndRecord(uint32_t index)
{
    NSubroutineRecord* const record = records[index];
    // The record is erased before Deinit, so a Deinit that searches or walks the records no longer
    // meets it.
    records.erase(index, 1);
    record->subroutine->Deinit();
    delete record->subroutine;
    delete record;
}

void NSubroutineMgr::EndWalk()
{
    // A Deinit may mark records the walk has already passed.
    for (uint32_t i = 0; i < records.count;)
    {
        if (records[i]->finishPending)
        {
            EndRecord(i);
            // The scan restarts from 0 because Deinit may mark records at any index, and each
            // erase shifts the rest down.
            i = 0;
            continue;
        }
        ++i;
    }
    // The flag is cleared before the queue runs, so StartNow starts each entry directly instead of
    // queueing it again.
    bIterating = false;
    // Taken out one at a time: a start may finish a subroutine and so end a
    // walk of its own, which runs the rest of the queue.
    while (deferred.count > 0)
    {
        const NDeferredSubroutine entry = deferred[0];
        deferred.erase(0, 1);
        // The manager took this one over when it was queued; nobody else
        // holds it once it is refused.
        if (!StartNow(entry.subroutine, entry.name, entry.priority))
            delete entry.subroutine;
    }
}

void NSubroutineMgr::FinishSubroutine(NHashedString name)
{
    if (bIterating)
    {
        if (NSubroutineRecord* const record = GetRecordWithName(name))
            record->finishPending = true;
        return;
    }
    // Holding the walk flag turns any finish asked for by this Deinit into a mark that EndWalk
    // handles.
    bIterating = true;
    for (uint32_t i = 0; i < records.count; ++i)
    {
        if (records[i]->name == name)
        {
            EndRecord(i);
            break;
        }
    }
    EndWalk();
}

void NSubroutineMgr::FinishAllSubroutines()
{
    if (bIterating)
    {
        for (NSubroutineRecord* const record : records)
            record->finishPending = true;
        return;
    }
    bIterating = true;
    // This always ends index 0: a Deinit's finish request only marks a record, so this loop ends
    // every remaining one in priority order.
    while (records.count > 0)
        EndRecord(0);
    EndWalk();
}

void NSubroutineMgr::Free() { FinishAllSubroutines(); }

void NSubroutineMgr::UpdateRecords(bool gameTime, float time, float delta)
{
    // A nested update, from a subroutine's Update or Deinit, does nothing at all.
    if (bIterating)
        return;
    bIterating = true;
    for (uint32_t i = 0; i < records.count;)
    {
        NSubroutineRecord* const record = records[i];
        NSubroutine* const subroutine = record->subroutine;
        if (!record->finishPending && subroutine->bGameTime == gameTime)
        {
            subroutine->Update(time, delta);
            // bFinished is read right after the update, so a subroutine that finishes itself is
            // ended in the same walk.
            if (subroutine->bFinished)
                record->finishPending = true;
        }
        if (record->finishPending)
        {
            EndRecord(i);
            // There is no increment here, because the erase shifted the next record into index i.
            continue;
        }
        ++i;
    }
    EndWalk();
}

void NSubroutineMgr::Update_Game(float stepTime, float stepDelta) { UpdateRecords(true, stepTime, stepDelta); }

void NSubroutineMgr::Update_Engine(float engineTime, float engineDelta)
{
    UpdateRecords(false, engineTime, engineDelta);
}

bool NSubroutineMgr::IsBlockingInput() const
{
    // Every record is read, marked ones included, until a walk ends them.
    for (const NSubroutineRecord* const record : records)
    {
        if (record->subroutine->bBlocksInput)
            return true;
    }
    return false;
}
