/*
 * Decides whether two controls may share an input under one mutual rule.
 */
#include "input/NMutualInputRule.h"

bool NMutualInputRule::Allows(NHashedString first, NHashedString second) const
{
    bool hasFirst = false;
    bool hasSecond = false;
    for (const NHashedString& name : controls)
    {
        hasFirst = hasFirst || name == first;
        hasSecond = hasSecond || name == second;
    }
    // Equal names need only one listing; order of the pair does not matter.
    return hasFirst && hasSecond;
}
