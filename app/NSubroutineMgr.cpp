#include "app/NSubroutineMgr.h"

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
    Instance->FinishAllSubroutines();
    delete Instance;
    Instance = nullptr;
}

void NSubroutineMgr::Update_Game(float, float) {}
void NSubroutineMgr::Update_Engine(float, float) {}

void NSubroutineMgr::FinishAllSubroutines()
{
    blockingCount = 0;
}
