/*
 * Gives the abstract controller component its defaulted destructor out of line.
 */
#include "input/NControllerComponent.h"

NControllerComponent::~NControllerComponent() = default;
