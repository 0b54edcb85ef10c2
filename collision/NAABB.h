#pragma once
// Axis-aligned box, min and max corner, and the three boxes the collision
// world keeps coming back to.

#include "core/NVecMath.h"

class NAABB
{
public:
    NVec3 min;
    NVec3 max;

    constexpr NAABB() = default;
    constexpr NAABB(const NVec3& lo, const NVec3& hi) : min(lo), max(hi) {}

    // Culls nothing: the answer of primitives that may reach anywhere.
    static constexpr NAABB WholeWorld()
    {
        return {{-10000.0f, -10000.0f, -10000.0f}, {10000.0f, 10000.0f, 10000.0f}};
    }
    // Inside out, so that growing it by a first point gives that point.
    static constexpr NAABB EmptyStart()
    {
        return {{10000.0f, 10000.0f, 10000.0f}, {-10000.0f, -10000.0f, -10000.0f}};
    }
    static constexpr NAABB Zero() { return {}; }

    void Grow(const NVec3& p)
    {
        if (p.x < min.x) min.x = p.x;
        if (p.y < min.y) min.y = p.y;
        if (p.z < min.z) min.z = p.z;
        if (p.x > max.x) max.x = p.x;
        if (p.y > max.y) max.y = p.y;
        if (p.z > max.z) max.z = p.z;
    }

    // Grown by `margin` on every side.
    NAABB Expanded(float margin) const
    {
        const NVec3 m(margin, margin, margin);
        return {min - m, max + m};
    }

    NAABB Translated(const NVec3& offset) const { return {min + offset, max + offset}; }

    // Boxes that merely touch count as overlapping.
    bool Overlaps(const NAABB& o) const
    {
        return !(min.x > o.max.x || min.y > o.max.y || min.z > o.max.z ||
                 o.min.x > max.x || o.min.y > max.y || o.min.z > max.z);
    }

    constexpr bool operator==(const NAABB& o) const = default;
};
