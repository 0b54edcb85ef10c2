#pragma once
// NInputControl: the inputs bound to one control, in binding order. Its value
// is the sum of theirs; reading the current state also stamps each input that
// changed while nonzero, so that the most recently used one can be shown.

#include <cstdint>

#include "core/NUtilVector.h"
#include "input/EHighLevelDevice.h"
#include "input/NDefinedInput.h"

class NTakenPresses;

class NInputControl : public NUtilVector<NDefinedInput>
{
public:
    // The sum of the inputs read in the input handler's previous (previous
    // true) or current state. active and mouseMoved are cleared, then collect
    // the inputs' flags. Reading the current state, every input that is
    // nonzero and differs from its previous reading gets time as its time of
    // last change and sets device to its class. With taken, an input whose
    // press a taker took reads nothing (one held into the menus only for a
    // menus control, menusControl); with held, bit i is set when input i
    // read nonzero (HeldBeyond for any input from the 64th on).
    float GetState(bool previous, bool& active, bool& mouseMoved, EHighLevelDevice& device, float time,
                   const NTakenPresses* taken = nullptr, uint64_t* held = nullptr, bool menusControl = false);
    static constexpr uint64_t HeldBeyond = uint64_t{1} << 63;
    // The current sum less the previous one.
    float GetDelta();
    // The input of that device class that changed last (the first of equal
    // times); with none of that class the first input, with no inputs an
    // all-zero one.
    NDefinedInput GetBestInput(EHighLevelDevice device) const;
};
