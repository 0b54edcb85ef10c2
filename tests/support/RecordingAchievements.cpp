/*
 * Installs itself as the achievements observer on construction and restores whatever it replaced
 * on destruction. Each callback's data is appended to the public vectors, and names without text
 * are recorded as empty strings.
 */
#include "support/RecordingAchievements.h"

namespace
{
std::string TextOf(NHashedString name)
{
    const char* const text = name.getString();
    return text != nullptr ? text : "";
}
} // namespace

RecordingAchievements::RecordingAchievements() : Previous(NSteamworks::Observer)
{
    NSteamworks::Observer = this;
}

RecordingAchievements::~RecordingAchievements()
{
    NSteamworks::Observer = Previous;
}

void RecordingAchievements::OnAddAchievement(NHashedString name)
{
    Registered.push_back("achievement " + TextOf(name));
}

void RecordingAchievements::OnAddStatistic(NHashedString name, NSteamStatisticType kind)
{
    // The statistic type is written as its integer value after the name.
    Registered.push_back("statistic " + TextOf(name) + " " + std::to_string(static_cast<int>(kind)));
}

void RecordingAchievements::OnSetAchievement(NHashedString name)
{
    Set.push_back(TextOf(name));
}

void RecordingAchievements::OnIncrementStatistic(NHashedString name, float amount)
{
    Increased.push_back(Increment{TextOf(name), amount});
}
