#pragma once
// Records what reaches the achievements interface, in order: registrations
// ("achievement NAME", "statistic NAME TYPE"), achievements set and
// statistics increased. Installs itself for its lifetime and puts the
// previous observer back afterwards.

#include "app/NSteamworks.h"

#include <string>
#include <vector>

class RecordingAchievements final : public NAchievementsObserver
{
public:
    struct Increment
    {
        std::string name;
        float amount;
    };

    RecordingAchievements();
    ~RecordingAchievements() override;
    RecordingAchievements(const RecordingAchievements&) = delete;
    RecordingAchievements& operator=(const RecordingAchievements&) = delete;

    void OnAddAchievement(NHashedString name) override;
    void OnAddStatistic(NHashedString name, NSteamStatisticType kind) override;
    void OnSetAchievement(NHashedString name) override;
    void OnIncrementStatistic(NHashedString name, float amount) override;

    std::vector<std::string> Registered;
    std::vector<std::string> Set;
    std::vector<Increment> Increased;

private:
    NAchievementsObserver* Previous;
};
