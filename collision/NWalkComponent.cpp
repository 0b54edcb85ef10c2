#include "collision/NWalkComponent.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "collision/NPhysicsComponent.h"
#include "core/NRandom.h"

NWalkComponent::FootstepSoundFn NWalkComponent::FootstepSound = nullptr;

NWalkComponent::NWalkComponent() = default;
NWalkComponent::~NWalkComponent() = default;

void NWalkComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
}

NHashedString NWalkComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Walk");
    return tag;
}

void NWalkComponent::CollateSerialData(NDefFileNode& /*node*/) {}

const float* NWalkComponent::SineTable()
{
    struct Table
    {
        float values[256];
        Table()
        {
            const double twoPi = 6.283185307179586;
            for (int i = 0; i < 256; ++i)
                values[i] = static_cast<float>(std::round(std::sin(twoPi * i / 256.0) * 1e6) / 1e6);
        }
    };
    static const Table table;
    return table.values;
}

int NWalkComponent::PickFootstepVariant(int randomNumber)
{
    // Scaled by 1/(RAND_MAX + 1), so that even RAND_MAX stays below 1 and
    // picks the last variant, never one past it.
    const double unit = (static_cast<double>(randomNumber) + 0.5) / (static_cast<double>(RAND_MAX) + 1.0);
    const double scaled = std::floor(unit * FootstepVariants);
    if (!(scaled >= 0.0))
        return 1;
    if (scaled >= FootstepVariants - 1)
        return FootstepVariants;
    return static_cast<int>(scaled) + 1;
}

void NWalkComponent::Walk(float dt, const NVec3& velocity)
{
    const float d = velocity.length() * dt;
    bool stepDue = false;
    if (d > 0.0f) {
        stepTimer -= d;
        if (stepTimer <= 0.0f) {
            const float quieter = volumeFactor * VolumeDecay;
            volumeFactor = quieter > MinimumVolume ? quieter : MinimumVolume;
            stepTimer = StepLength;
            stepDue = true;
        }
        cyclePhase += d;
        // A whole number of cycles drops out at once: an absurd distance
        // must not turn into a long (or endless) loop of subtractions.
        if (cyclePhase >= CycleLength)
            cyclePhase = std::fmod(cyclePhase, CycleLength);
        if (!std::isfinite(cyclePhase))
            cyclePhase = 0.0f;
    } else if (lastDistance > 0.0f && velocity.x * velocity.x + velocity.y * velocity.y <= 0.0f) {
        // Just stopped: one last step at full volume, and the legs come together.
        stepTimer = -1.0f;
        cyclePhase = 0.0f;
        volumeFactor = 1.0f;
        stepDue = true;
    }
    if (stepDue)
        PlayFootstep();
    lastDistance = d;
}

void NWalkComponent::PlayFootstep()
{
    NPhysicsComponent* const physics = Resolve<NPhysicsComponent>(this);
    if (physics == nullptr || !physics->grounded)
        return;
    const int variant = PickFootstepVariant(NRandom::Rand());
    char name[32];
    std::snprintf(name, sizeof name, "Footstep_%s_%d", nextFoot == 0 ? "Right" : "Left", variant);
    if (FootstepSound != nullptr && FootstepSound(NHashedString(name), volumeFactor))
        nextFoot = nextFoot == 0 ? 1 : 0;
}

void NWalkComponent::Landed()
{
    stepTimer = -1.0f;
    volumeFactor = 1.0f;
}

float NWalkComponent::GetCycleAngle() const
{
    const float* const sine = SineTable();
    // phase x 256/6: the phase as a position in the 256-entry table.
    float a = cyclePhase * (256.0f / CycleLength);
    if (!std::isfinite(a))
        return 0.0f;
    // Only reached for a phase set from outside its cycle.
    if (a < 0.0f || a >= 256.0f) {
        a = std::fmod(a, 256.0f);
        if (a < 0.0f)
            a += 256.0f;
    }
    const int whole = static_cast<int>(a);
    const float f = a - static_cast<float>(whole);
    const int i = whole & 255;
    const float s = (1.0f - f) * sine[i] + f * sine[(i + 1) & 255];
    return s * 1.5707963267948966f;
}
