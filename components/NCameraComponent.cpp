/*
 * Implements camera shake shared by every camera component. The static Shake record decays and
 * picks a new random direction during game steps, but only once more than UpdateInterval has
 * passed. GetModifiedPos and GetModifiedViewProj add its offset to the owned camera's position or
 * view-projection. The camera is taken from the game when definition data is applied; while it is
 * null, both getters return zero or default values. The direction comes from a 256-entry sine
 * table read with linear interpolation.
 */
#include "components/NCameraComponent.h"

#include "app/NBaseGame.h"
#include "core/NCore.h"
#include "core/NRandom.h"
#include "render/NCamera.h"

namespace
{
// sin(2πk/256), six decimal places.
constexpr float SinTable[256] = {
    0.000000f, 0.024541f, 0.049068f, 0.073565f, 0.098017f, 0.122411f, 0.146730f, 0.170962f,
    0.195090f, 0.219101f, 0.242980f, 0.266713f, 0.290285f, 0.313682f, 0.336890f, 0.359895f,
    0.382683f, 0.405241f, 0.427555f, 0.449611f, 0.471397f, 0.492898f, 0.514103f, 0.534998f,
    0.555570f, 0.575808f, 0.595699f, 0.615232f, 0.634393f, 0.653173f, 0.671559f, 0.689541f,
    0.707107f, 0.724247f, 0.740951f, 0.757209f, 0.773010f, 0.788346f, 0.803208f, 0.817585f,
    0.831470f, 0.844854f, 0.857729f, 0.870087f, 0.881921f, 0.893224f, 0.903989f, 0.914210f,
    0.923880f, 0.932993f, 0.941544f, 0.949528f, 0.956940f, 0.963776f, 0.970031f, 0.975702f,
    0.980785f, 0.985278f, 0.989177f, 0.992480f, 0.995185f, 0.997290f, 0.998795f, 0.999699f,
    1.000000f, 0.999699f, 0.998795f, 0.997290f, 0.995185f, 0.992480f, 0.989177f, 0.985278f,
    0.980785f, 0.975702f, 0.970031f, 0.963776f, 0.956940f, 0.949528f, 0.941544f, 0.932993f,
    0.923880f, 0.914210f, 0.903989f, 0.893224f, 0.881921f, 0.870087f, 0.857729f, 0.844854f,
    0.831470f, 0.817585f, 0.803208f, 0.788346f, 0.773010f, 0.757209f, 0.740951f, 0.724247f,
    0.707107f, 0.689541f, 0.671559f, 0.653173f, 0.634393f, 0.615232f, 0.595699f, 0.575808f,
    0.555570f, 0.534998f, 0.514103f, 0.492898f, 0.471397f, 0.449611f, 0.427555f, 0.405241f,
    0.382683f, 0.359895f, 0.336890f, 0.313682f, 0.290285f, 0.266713f, 0.242980f, 0.219101f,
    0.195090f, 0.170962f, 0.146730f, 0.122411f, 0.098017f, 0.073565f, 0.049068f, 0.024541f,
    0.000000f, -0.024541f, -0.049068f, -0.073565f, -0.098017f, -0.122411f, -0.146730f, -0.170962f,
    -0.195090f, -0.219101f, -0.242980f, -0.266713f, -0.290285f, -0.313682f, -0.336890f, -0.359895f,
    -0.382683f, -0.405241f, -0.427555f, -0.449611f, -0.471397f, -0.492898f, -0.514103f, -0.534998f,
    -0.555570f, -0.575808f, -0.595699f, -0.615232f, -0.634393f, -0.653173f, -0.671559f, -0.689541f,
    -0.707107f, -0.724247f, -0.740951f, -0.757209f, -0.773010f, -0.788346f, -0.803208f, -0.817585f,
    -0.831470f, -0.844854f, -0.857729f, -0.870087f, -0.881921f, -0.893224f, -0.903989f, -0.914210f,
    -0.923880f, -0.932993f, -0.941544f, -0.949528f, -0.956940f, -0.963776f, -0.970031f, -0.975702f,
    -0.980785f, -0.985278f, -0.989177f, -0.992480f, -0.995185f, -0.997290f, -0.998795f, -0.999699f,
    -1.000000f, -0.999699f, -0.998795f, -0.997290f, -0.995185f, -0.992480f, -0.989177f, -0.985278f,
    -0.980785f, -0.975702f, -0.970031f, -0.963776f, -0.956940f, -0.949528f, -0.941544f, -0.932993f,
    -0.923880f, -0.914210f, -0.903989f, -0.893224f, -0.881921f, -0.870087f, -0.857729f, -0.844854f,
    -0.831470f, -0.817585f, -0.803208f, -0.788346f, -0.773010f, -0.757209f, -0.740951f, -0.724247f,
    -0.707107f, -0.689541f, -0.671559f, -0.653173f, -0.634393f, -0.615232f, -0.595699f, -0.575808f,
    -0.555570f, -0.534998f, -0.514103f, -0.492898f, -0.471397f, -0.449611f, -0.427555f, -0.405241f,
    -0.382683f, -0.359895f, -0.336890f, -0.313682f, -0.290285f, -0.266713f, -0.242980f, -0.219101f,
    -0.195090f, -0.170962f, -0.146730f, -0.122411f, -0.098017f, -0.073565f, -0.049068f, -0.024541f,
};

// 256 / 2π, as the lookup scales an angle to a table position.
constexpr float TableStepsPerRadian = 40.743664f;
// Adding a quarter turn turns the sine lookup into a cosine, which gives DirectionX.
constexpr float QuarterTurn = 1.5707964f;
constexpr float FullTurn = 6.2831855f;
// Multiplying a 31-bit random value by this maps it into [0, 1).
constexpr float TwoToMinus31 = 4.656612873077393e-10f;
} // namespace

// There is one record for all camera components, so every camera shakes alike and the decay
// happens once per step across them.
NCameraComponent::ShakeRecord NCameraComponent::Shake;

NCameraComponent::NCameraComponent() = default;
NCameraComponent::~NCameraComponent() = default;

void NCameraComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    NBaseGame* const game = NBaseGame::GetInstance();
    // Every component shares the game's default camera; with no game it stays null and the getters
    // fall back.
    camera = game != nullptr ? game->GetDefaultCameraForComponents() : nullptr;
}

NHashedString NCameraComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Camera");
    return tag;
}

void NCameraComponent::CollateSerialData(NDefFileNode&) {}

NVec3 NCameraComponent::GetModifiedPos() const
{
    if (camera == nullptr)
        return NVec3(0.0f, 0.0f, 0.0f);
    NVec3 position = camera->getPos();
    // Below MinMagnitude the shake counts as stopped, and the unshaken position is returned.
    if (Shake.Magnitude >= MinMagnitude) {
        position.x += Shake.Magnitude * Shake.DirectionX;
        position.y += Shake.Magnitude * Shake.DirectionY;
        position.z += Shake.Magnitude * Shake.DirectionZ;
    }
    return position;
}

NMat4 NCameraComponent::GetModifiedViewProj() const
{
    if (camera == nullptr)
        return NMat4();
    if (Shake.Magnitude < MinMagnitude)
        return camera->getViewProjMatrix();
    // View space has y mirrored against the world's offset direction.
    const NMat4 offset = CreateTranslationMatrix(NVec3(-Shake.Magnitude * Shake.DirectionX,
                                                       Shake.Magnitude * Shake.DirectionY,
                                                       -Shake.Magnitude * Shake.DirectionZ));
    return camera->getViewMatrix() * offset * camera->getProjMatrix();
}

void NCameraComponent::Tick_CalcUpdate(float, unsigned char) {}

void NCameraComponent::Tick_CommitUpdate(float, unsigned char groups)
{
    // Only a game step advances the shake; calls for any other tick group return here.
    if ((groups & TickGroup_GameFixed) == 0)
        return;
    const NCore* const core = NCore::GetInstance();
    if (core != nullptr)
        UpdateShake(core->stepTime);
}

void NCameraComponent::UpdateShake(float t)
{
    // Every camera component ticks; only the first in a step finds time passed.
    if (!(t > Shake.LastUpdateTime + Shake.UpdateInterval))
        return;
    // elapsed is the whole time since the last update, not one step, so a longer gap decays the
    // shake further.
    const float elapsed = t - Shake.LastUpdateTime;
    Shake.LastUpdateTime = t;
    // Example: elapsed 0.1 with DecayRate 2 gives k = 0.2, so magnitude 1 drops to 0.8. Once
    // elapsed x rate reaches 1 or more, the clamp zeroes the shake at once.
    float k = elapsed * Shake.DecayRate;
    k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
    Shake.Magnitude = Shake.Magnitude + k * (0.0f - Shake.Magnitude);
    // Snapping to zero keeps both getters on their unshaken path until the magnitude is raised
    // again.
    if (Shake.Magnitude < MinMagnitude)
        Shake.Magnitude = 0.0f;
    // A replaced source may answer negative numbers; the angle must not be.
    const unsigned r = static_cast<unsigned>(NRandom::Rand()) & 0x7FFFFFFFu;
    // r is below 2^31, so the angle lies in [0, 2π) and SinLookup's index stays non-negative.
    const float angle = static_cast<float>(r) * TwoToMinus31 * FullTurn;
    // sin(angle + π/2) = cos(angle), so (DirectionX, DirectionY) is a point on the unit circle.
    Shake.DirectionX = SinLookup(angle + QuarterTurn);
    Shake.DirectionY = SinLookup(angle);
}

float NCameraComponent::SinLookup(float theta)
{
    const float h = theta * TableStepsPerRadian;
    // Truncation gives the table slot, and f is the fraction toward the next slot. For θ = π/2, h
    // is about 64, which reads SinTable[64] = 1.
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    // Casting to unsigned and taking % 256 wraps any number of turns. Since 2^32 is a multiple of
    // 256, a negative index also lands in the right slot.
    const unsigned at = static_cast<unsigned>(i) % 256u;
    // The next slot wraps too, so slot 255 interpolates toward slot 0.
    return (1.0f - f) * SinTable[at] + f * SinTable[(at + 1u) % 256u];
}
