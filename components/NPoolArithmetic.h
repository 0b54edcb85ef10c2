#pragma once
// The arithmetic of the health and mana pools: changes are worked out in 64
// bits, so that neither a huge hit nor a huge negative one wraps a 32-bit
// count, and the result is kept within [0, maximum]. A count that an owner
// set above its maximum is not cut back by a change that does not raise it.

#include <cstdint>

namespace NPoolArithmetic
{
// current - amount, at least 0 and, when it rises, at most the maximum.
inline int32_t Lowered(int32_t current, int32_t amount, int32_t maximum)
{
    const int64_t next = static_cast<int64_t>(current) - amount;
    const int64_t ceiling = current > maximum ? current : maximum;
    if (next > ceiling)
        return static_cast<int32_t>(ceiling);
    return next < 0 ? 0 : static_cast<int32_t>(next);
}

// current + amount, at most the maximum and at least 0.
inline int32_t Raised(int32_t current, int32_t amount, int32_t maximum)
{
    const int64_t next = static_cast<int64_t>(current) + amount;
    if (next > maximum)
        return maximum < 0 ? 0 : maximum;
    return next < 0 ? 0 : static_cast<int32_t>(next);
}
} // namespace NPoolArithmetic
