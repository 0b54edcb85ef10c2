#pragma once
// The one point through which the engine and the game report achievements
// and statistics to an online platform service. No service is attached in
// this build: every operation accepts its arguments, changes nothing and
// answers false or an empty list, and callers go on as if it did not happen.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

#include <cstdint>

enum NSteamStatisticType : int32_t
{
    SteamStatistic_Int = 1,
    SteamStatistic_Float = 2,
};

// Hears of every registration and report made through the interface, in the
// order they are made; tests install one to record what the game reports.
// The interface's answers do not change while one is installed.
class NAchievementsObserver
{
public:
    virtual ~NAchievementsObserver() = default;
    virtual void OnAddAchievement(NHashedString name) = 0;
    virtual void OnAddStatistic(NHashedString name, NSteamStatisticType kind) = 0;
    virtual void OnSetAchievement(NHashedString name) = 0;
    virtual void OnIncrementStatistic(NHashedString name, float amount) = 0;
};

class NSteamworks
{
public:
    // The observer of every instance; null (the default) for none. Not owned.
    static NAchievementsObserver* Observer;

    // Made on first use; DestroyInstance deletes it (shutdown, tests).
    static NSteamworks* GetInstance();
    static void DestroyInstance();

    NSteamworks() = default;
    ~NSteamworks() = default;
    NSteamworks(const NSteamworks&) = delete;
    NSteamworks& operator=(const NSteamworks&) = delete;

    void Init();
    void Tick();

    void AddAchievement(const NHashedString& name);
    // True when the achievement was unlocked.
    bool SetAchievement(const NHashedString& name);
    void ResetAchievements();

    void AddStatistic(const NHashedString& name, NSteamStatisticType kind);
    bool SetStatistic(const NHashedString& name, int value);
    bool SetStatistic(const NHashedString& name, float value);
    bool IncrementStatistic(const NHashedString& name, int amount);
    bool IncrementStatistic(const NHashedString& name, float amount);
    // True when the statistics reached the service.
    bool StoreStats();

    // Human-readable status lines for the console; the list is cleared first.
    void GetDebugDisplayLines(NUtilVector<NString>& lines);

private:
    static NSteamworks* Instance;
};
