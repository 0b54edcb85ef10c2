#pragma once
// NMutualInputRule: controls of one group that may share an input: binding
// the input to one of them does not take it from the others.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"

class NMutualInputRule
{
public:
    // True when both controls are listed.
    bool Allows(NHashedString first, NHashedString second) const;

    NHashedString group;
    NUtilVector<NHashedString> controls;
};
