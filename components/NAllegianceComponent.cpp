/*
 * Reads a team from definition text and answers team questions. ReadTeam checks the text,
 * ApplyDefinitionData keeps the old team when that check fails, and the static tests compare two
 * components, either of which may be null.
 */
#include "components/NAllegianceComponent.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "entity/NEntity.h"

namespace
{
// A whole decimal number filling the text and fitting 32 bits.
bool ReadTeam(const char* text, int32_t& team)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    // strtoll skips leading white space and takes a sign, so " -7" reads as -7. errno flags a
    // value past long long, end == text means no digits, and *end catches trailing text such as
    // "3.5"; "3000000000" fits long long but fails the 32-bit test.
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    team = static_cast<int32_t>(value);
    return true;
}
} // namespace

NAllegianceComponent::NAllegianceComponent() = default;
NAllegianceComponent::~NAllegianceComponent() = default;

void NAllegianceComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    // An invalid node leaves the team untouched, as does a missing "Team" key.
    if (node.bInvalid)
        return;
    static const NHashedString teamKey("Team");
    const auto* const text = node.KeyValues.find(teamKey);
    if (text == nullptr)
        return;
    if (!ReadTeam(text->value.c_str(), team))
    {
        // Text from a definition: written as data, never as a format.
        fputs("Allegiance: \"Team\" is not a whole number, team kept: ", stderr);
        fputs(text->value.c_str(), stderr);
        fputc('\n', stderr);
    }
}

NHashedString NAllegianceComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Allegiance");
    return tag;
}

void NAllegianceComponent::CollateSerialData(NDefFileNode&) {}

bool NAllegianceComponent::IsEnemy(const NAllegianceComponent* a, const NAllegianceComponent* b)
{
    return a != nullptr && b != nullptr && a->team != b->team;
}

bool NAllegianceComponent::IsFriendly(const NAllegianceComponent* a, const NAllegianceComponent* b)
{
    return a == nullptr || b == nullptr || a->team == b->team;
}

bool NAllegianceComponent::LookUpTeam(NRTTIBase* object, int32_t& team)
{
    const NAllegianceComponent* const component = Resolve<NAllegianceComponent>(object);
    if (component == nullptr)
        return false;
    team = component->team;
    return true;
}
