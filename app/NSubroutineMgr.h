#pragma once
// NSubroutineMgr: runs the timed subroutines (splash sequences, scripted
// pauses) beside the frame loop. In this form it holds no subroutine yet: the
// frame loop already calls its walks, and the controls already ask it whether
// input is blocked, so that both keep working as subroutines are added.

class NSubroutineMgr
{
public:
    // The manager; null until first use and after DestroyInstance.
    static NSubroutineMgr* Instance;

    // The manager, made on first use.
    static NSubroutineMgr* GetInstance();
    // Finishes every subroutine and deletes the manager.
    static void DestroyInstance();

    // True while a running subroutine blocks the player's input.
    bool IsBlockingInput() const { return blockingCount > 0; }

    // Once per fixed game step, with the step time and length.
    void Update_Game(float stepTime, float stepDelta);
    // Once per frame, with the engine time and delta.
    void Update_Engine(float engineTime, float engineDelta);
    // Ends every running subroutine at once.
    void FinishAllSubroutines();

private:
    // Running subroutines that block input.
    int blockingCount = 0;
};
