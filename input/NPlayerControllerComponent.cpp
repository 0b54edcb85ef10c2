/*
 * Reads player controls from the control configuration's singleton, reporting each control as zero
 * or not held while the core reports the game paused.
 */
#include "input/NPlayerControllerComponent.h"

#include "core/NCore.h"
#include "input/NControlConfig.h"

NPlayerControllerComponent::~NPlayerControllerComponent() = default;

bool NPlayerControllerComponent::GamePaused() const
{
    // With no core instance the game counts as unpaused, so controls read normally.
    NCore* const core = NCore::GetInstance();
    return core != nullptr && core->GamePaused();
}

float NPlayerControllerComponent::GetValue(NHashedString group, NHashedString control)
{
    return GamePaused() ? 0.0f : NControlConfig::GetInstance()->GetValue(group, control);
}

bool NPlayerControllerComponent::IsDownEdge(NHashedString group, NHashedString control)
{
    // Edge and state queries pass the component's Threshold to the configuration.
    return !GamePaused() && NControlConfig::GetInstance()->IsDownEdge(group, control, Threshold);
}

bool NPlayerControllerComponent::IsUpEdge(NHashedString group, NHashedString control)
{
    return !GamePaused() && NControlConfig::GetInstance()->IsUpEdge(group, control, Threshold);
}

bool NPlayerControllerComponent::IsDown(NHashedString group, NHashedString control)
{
    return !GamePaused() && NControlConfig::GetInstance()->IsDown(group, control, Threshold);
}

bool NPlayerControllerComponent::IsUp(NHashedString group, NHashedString control)
{
    // While paused IsUp also reads false, so a control then reads neither up nor down.
    return !GamePaused() && NControlConfig::GetInstance()->IsUp(group, control, Threshold);
}

bool NPlayerControllerComponent::IsRepeating(NHashedString group, NHashedString control)
{
    // Repeating takes no threshold; the configuration decides it alone.
    return !GamePaused() && NControlConfig::GetInstance()->IsRepeating(group, control);
}
