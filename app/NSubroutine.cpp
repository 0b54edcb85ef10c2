/*
 * Gives the base update, which does nothing and answers true.
 */
#include "app/NSubroutine.h"

bool NSubroutine::Update(float, float) { return true; }
