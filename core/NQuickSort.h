#pragma once
// QuickSort<T>: in-place sort of an array with a caller's three-way
// comparison (negative: first belongs before second; 0: either order;
// positive: after) and a context handed unchanged to every comparison.
//
// Items are exchanged as raw bytes; no constructor, assignment or destructor
// of T runs. Pivots are drawn at random through NRandom, so items that
// compare equal end in no fixed order. Partitioning is three-way (less,
// equal, greater), which keeps runs of equal items linear, and only the
// smaller side is sorted by recursion, which bounds the depth by log2(n).
// An item is never compared with itself.

#include <cstddef>
#include <cstring>

#include "core/NRandom.h"

namespace NQuickSortDetail {

template <class T>
inline void SwapBytes(T* a, T* b)
{
    if (a == b)
        return;
    unsigned char held[sizeof(T)];
    std::memcpy(held, static_cast<const void*>(a), sizeof(T));
    std::memcpy(static_cast<void*>(a), static_cast<const void*>(b), sizeof(T));
    std::memcpy(static_cast<void*>(b), held, sizeof(T));
}

template <class T>
inline void SwapRuns(T* a, T* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        SwapBytes(a + i, b + i);
}

} // namespace NQuickSortDetail

template <class T>
void QuickSort(T* items, unsigned int n, int (*compare)(const T*, const T*, void*), void* context)
{
    using NQuickSortDetail::SwapBytes;
    using NQuickSortDetail::SwapRuns;

    while (n > 1) {
        const unsigned int pick = static_cast<unsigned int>(NRandom::Rand()) % n;
        // The pivot waits at index 0 for the whole partition.
        SwapBytes(items, items + pick);
        const T* const pivot = items;

        // [0, eqLow) equal, [eqLow, low) less, [low, high] unseen,
        // (high, eqHigh] greater, (eqHigh, n) equal.
        size_t eqLow = 1, low = 1;
        size_t high = n - 1, eqHigh = n - 1;
        for (;;) {
            while (low <= high) {
                const int order = compare(items + low, pivot, context);
                if (order > 0)
                    break;
                if (order == 0)
                    SwapBytes(items + eqLow++, items + low);
                ++low;
            }
            while (low <= high) {
                const int order = compare(items + high, pivot, context);
                if (order < 0)
                    break;
                if (order == 0)
                    SwapBytes(items + high, items + eqHigh--);
                --high;
            }
            if (low > high)
                break;
            SwapBytes(items + low++, items + high--);
        }

        const size_t less = low - eqLow;
        const size_t greater = eqHigh - high;
        size_t run = eqLow < less ? eqLow : less;
        SwapRuns(items, items + low - run, run);
        run = greater < n - 1 - eqHigh ? greater : n - 1 - eqHigh;
        SwapRuns(items + low, items + n - run, run);

        T* const greaterStart = items + (n - greater);
        if (less < greater) {
            QuickSort(items, static_cast<unsigned int>(less), compare, context);
            items = greaterStart;
            n = static_cast<unsigned int>(greater);
        } else {
            QuickSort(greaterStart, static_cast<unsigned int>(greater), compare, context);
            n = static_cast<unsigned int>(less);
        }
    }
}
