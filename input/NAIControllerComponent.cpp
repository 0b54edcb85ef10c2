/*
 * Every query of this controller returns 0 or false, whatever group and control it is asked about,
 * so an entity driven by it never sees any input.
 */
#include "input/NAIControllerComponent.h"

NAIControllerComponent::~NAIControllerComponent() = default;

float NAIControllerComponent::GetValue(NHashedString, NHashedString)
{
    return 0.0f;
}

bool NAIControllerComponent::IsDownEdge(NHashedString, NHashedString)
{
    return false;
}

bool NAIControllerComponent::IsUpEdge(NHashedString, NHashedString)
{
    return false;
}

bool NAIControllerComponent::IsDown(NHashedString, NHashedString)
{
    return false;
}

bool NAIControllerComponent::IsUp(NHashedString, NHashedString)
{
    return false;
}

bool NAIControllerComponent::IsRepeating(NHashedString, NHashedString)
{
    return false;
}
