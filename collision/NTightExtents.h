#pragma once
// What a primitive can reach in one query, for the collision world's early-out:
// a world box holding every piece it gathers against a mover of a given reach
// (and every position at which its overlap test can answer yes), and which way
// those pieces face. The world rejects a candidate whose box the current pass
// of a sweep cannot touch before doing any other work for it; a primitive that
// cannot say answers false and is never rejected this way.

#include "collision/NAABB.h"

struct NTightExtents
{
    enum class Facing
    {
        // Pieces of any kind and facing (spheres, cylinders, slanted lines, ...).
        Any,
        // Only line pieces whose outline runs exactly along x or along y, so
        // that each faces exactly ±x or ±y (the outline of a box, a level
        // wall). Line pieces and their overlap tests take no account of
        // height, so the box's z is not looked at.
        Axes,
        // Only line pieces facing ±normal (one straight wall); z as for Axes.
        Normal,
    };

    NAABB box;
    Facing facing = Facing::Any;
    // With Facing::Axes: the pieces are the outline of the box in x-y, each
    // facing out of it, for a mover whose pieces are grown by exactly the
    // reach asked about (its own sweep reach). A move that starts inside
    // such an outline, clear of it by more than rounding, meets none of
    // them wherever it goes: overlapping movers pass out freely.
    bool openInside = false;
    // Unit facing in the x-y plane, for Facing::Normal.
    NVec3 normal;
};
