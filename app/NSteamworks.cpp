/*
 * Keeps one instance, made on first use, whose calls change nothing themselves. Registration and
 * report calls forward to the static Observer when one is set, and every query answers false or an
 * empty list.
 */
#include "app/NSteamworks.h"

NSteamworks* NSteamworks::Instance = nullptr;
NAchievementsObserver* NSteamworks::Observer = nullptr;

// A call after DestroyInstance makes a fresh instance.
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
void NSteamworks::AddAchievement(const NHashedString& name)
{
    if (Observer != nullptr)
        Observer->OnAddAchievement(name);
}

bool NSteamworks::SetAchievement(const NHashedString& name)
{
    if (Observer != nullptr)
        Observer->OnSetAchievement(name);
    // This is false even when the observer was told, because nothing is unlocked here.
    return false;
}

void NSteamworks::ResetAchievements() {}

void NSteamworks::AddStatistic(const NHashedString& name, NSteamStatisticType kind)
{
    if (Observer != nullptr)
        Observer->OnAddStatistic(name, kind);
}

bool NSteamworks::SetStatistic(const NHashedString&, int) { return false; }
bool NSteamworks::SetStatistic(const NHashedString&, float) { return false; }

bool NSteamworks::IncrementStatistic(const NHashedString& name, int amount)
{
    // The int amount reaches the observer as a float, so both overloads look alike to it.
    if (Observer != nullptr)
        Observer->OnIncrementStatistic(name, static_cast<float>(amount));
    return false;
}

bool NSteamworks::IncrementStatistic(const NHashedString& name, float amount)
{
    if (Observer != nullptr)
        Observer->OnIncrementStatistic(name, amount);
    return false;
}

bool NSteamworks::StoreStats() { return false; }
void NSteamworks::GetDebugDisplayLines(NUtilVector<NString>& lines) { lines.clear(); }
