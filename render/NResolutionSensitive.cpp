/*
 * Registers each resolution-sensitive object with the application when it is made, unregisters it
 * when destroyed, and supplies the truncating scale helper.
 */
#include "render/NResolutionSensitive.h"

#include "core/NCore.h"

NResolutionSensitive::NResolutionSensitive()
{
    if (NCore* const core = NCore::GetInstance())
        core->RegisterResolutionSensitive(this);
}

NResolutionSensitive::NResolutionSensitive(const NResolutionSensitive&) : NResolutionSensitive() {}

NResolutionSensitive::~NResolutionSensitive()
{
    // Never make an application object while going away.
    if (NCore::Instance != nullptr)
        NCore::Instance->UnregisterResolutionSensitive(this);
}

int NResolutionSensitive::Scale(int value, float fraction)
{
    // The cast truncates: 1366 times 0.5 gives 683, and 1366 times 0.3 gives 409.8, returned as
    // 409.
    return static_cast<int>(static_cast<float>(value) * fraction);
}
