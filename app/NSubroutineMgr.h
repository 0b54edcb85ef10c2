#pragma once
// NSubroutineMgr: runs the subroutines (splash sequences, cinematics) beside
// the frame loop. It owns every subroutine it starts, keeps them in priority
// order under unique names, updates each per game step or per frame, and
// deletes each after its Deinit once it has finished.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"

class NSubroutine;

class NSubroutineMgr
{
public:
    struct NSubroutineRecord
    {
        NSubroutine* subroutine = nullptr;
        NHashedString name;
        int priority = 0;
        // Set when a finish was asked for while the records were being
        // walked; the walk removes the record instead of the caller, so that
        // nothing is deleted under it.
        bool finishPending = false;
    };

    // A start asked for during a walk, run once the walk ends.
    struct NDeferredSubroutine
    {
        NSubroutine* subroutine = nullptr;
        NHashedString name;
        int priority = 0;
    };

    // The manager; null until first use and after DestroyInstance.
    static NSubroutineMgr* Instance;

    // The manager, made on first use.
    static NSubroutineMgr* GetInstance();
    // Frees every subroutine and deletes the manager.
    static void DestroyInstance();

    NSubroutineMgr() = default;
    ~NSubroutineMgr();
    NSubroutineMgr(const NSubroutineMgr&) = delete;
    NSubroutineMgr& operator=(const NSubroutineMgr&) = delete;

    // Starts a subroutine (the null name and a negative priority take the
    // subroutine's defaults). True when the manager took it over: it is then
    // running, has already run to completion (nothing to run over time), or,
    // during a walk, is queued to start when the walk ends (a queued one that
    // is refused then is deleted by the manager). False when it was refused
    // (null, no name, or the name is running): the starter keeps it.
    bool RunSubroutine(NSubroutine* subroutine, NHashedString name, int priority);

    bool IsSubroutineRunning(NHashedString name) const;
    NSubroutine* GetSubroutine(NHashedString name) const;
    NSubroutineRecord* GetRecordWithName(NHashedString name) const;

    // Ends that subroutine at once (Deinit, then deletion); during a walk it is
    // marked and the walk ends it.
    void FinishSubroutine(NHashedString name);
    // Ends every running subroutine in order, then starts the ones their
    // Deinit asked for; during a walk all are marked and the walk ends them.
    void FinishAllSubroutines();
    // The same as FinishAllSubroutines, at shutdown.
    void Free();

    // Once per fixed game step: the game-time subroutines.
    void Update_Game(float stepTime, float stepDelta);
    // Once per frame: the engine-time subroutines.
    void Update_Engine(float engineTime, float engineDelta);

    // True while a running subroutine blocks the player's input.
    bool IsBlockingInput() const;

    // The records' order: by priority, lowest first.
    static int SortSubroutines(NSubroutineRecord* const* a, NSubroutineRecord* const* b, void* context);

    NUtilVector<NSubroutineRecord*> records;
    NUtilVector<NDeferredSubroutine> deferred;
    bool bIterating = false;

private:
    // Starts a subroutine outside any walk; false when refused.
    bool StartNow(NSubroutine* subroutine, NHashedString name, int priority);
    void UpdateRecords(bool gameTime, float time, float delta);
    // Takes the record at index out of the list, then its Deinit and deletion.
    void EndRecord(uint32_t index);
    // Ends the records marked during the walk, clears bIterating and runs the
    // starts queued meanwhile.
    void EndWalk();
};
