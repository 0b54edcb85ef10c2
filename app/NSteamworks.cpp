#include "app/NSteamworks.h"

NSteamworks* NSteamworks::Instance = nullptr;

NSteamworks* NSteamworks::GetInstance()
{
    if (Instance == nullptr)
        Instance = new NSteamworks();
    return Instance;
}

void NSteamworks::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

void NSteamworks::Init() {}
void NSteamworks::Tick() {}
void NSteamworks::AddAchievement(const NHashedString&) {}
bool NSteamworks::SetAchievement(const NHashedString&) { return false; }
void NSteamworks::ResetAchievements() {}
void NSteamworks::AddStatistic(const NHashedString&, NSteamStatisticType) {}
bool NSteamworks::SetStatistic(const NHashedString&, int) { return false; }
bool NSteamworks::SetStatistic(const NHashedString&, float) { return false; }
bool NSteamworks::IncrementStatistic(const NHashedString&, int) { return false; }
bool NSteamworks::IncrementStatistic(const NHashedString&, float) { return false; }
bool NSteamworks::StoreStats() { return false; }
void NSteamworks::GetDebugDisplayLines(NUtilVector<NString>& lines) { lines.clear(); }
