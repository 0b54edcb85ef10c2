#pragma once
// NUtilVector<T>: the engine's growable array. Items live in storage of the
// vector's own that doubles when full and, unless the vector is fixed, halves
// again as it empties (never while the capacity is at or below minCapacity).
//
// The fields are public on purpose: callers index `items` and read `count`
// directly. Storage is always an array of exactly `capacity` constructed Ts
// made with array new; items move between slots by assignment, so an item type
// needs a default constructor, a copy constructor, an assignment operator and
// a destructor. Pointers stored in a vector are never deleted by it.

#include <cstdint>
#include <type_traits>

template <class T>
class NUtilVector {
public:
    uint32_t count = 0;        // live items, in slots 0 .. count-1
    uint32_t capacity = 0;     // slots in `items`
    uint32_t minCapacity = 0;  // the shrink rule never halves a capacity at or below this
    bool fixed = false;        // a fixed vector grows but never shrinks
    T* items = nullptr;        // null exactly when capacity is 0

    NUtilVector() = default;
    NUtilVector(const NUtilVector& other) { copyFrom(other); }
    ~NUtilVector()
    {
        free();
        minCapacity = 0;
        fixed = false;
    }

    NUtilVector& operator=(const NUtilVector& other)
    {
        copyFrom(other);
        return *this;
    }

    T& operator[](uint32_t index) { return items[index]; }
    const T& operator[](uint32_t index) const { return items[index]; }

    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    // Reallocates the storage to `capacity` slots and carries the live items
    // across. With `shrinking` set a capacity of 0 releases the storage;
    // otherwise it is raised to 1.
    void copy(bool shrinking)
    {
        if (shrinking && capacity == 0) {
            delete[] items;
            items = nullptr;
            return;
        }
        if (capacity == 0)
            capacity = 1;
        // Plain records skip the zeroing of slots that are about to be
        // overwritten; every other type is value-initialised, so that no
        // assignment lands on an indeterminate object and setSize never
        // exposes indeterminate values.
        constexpr bool plain = std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>;
        T* fresh = plain ? new T[capacity] : new T[capacity]();
        uint32_t carried = 0;
        if (items) {
            for (; carried < count; ++carried)
                fresh[carried] = items[carried];
            delete[] items;
        }
        if constexpr (plain) {
            for (uint32_t i = carried; i < capacity; ++i)
                fresh[i] = T();
        }
        items = fresh;
    }

    void push(const T& item)
    {
        // Copied first: `item` may live in this vector's storage, which grow() frees.
        const T held(item);
        if (count + 1 > capacity)
            grow();
        items[count] = held;
        ++count;
    }

    void pushUniqueElement(const T& item)
    {
        if (find(item) >= 0)
            return;
        push(item);
    }

    // Inserts before the item at `index`; an index beyond the end appends.
    void insert(const T& item, uint32_t index)
    {
        const T held(item);
        if (count + 1 > capacity)
            grow();
        const uint32_t oldCount = count;
        ++count;
        if (index > oldCount)
            index = oldCount;
        for (uint32_t i = oldCount; i > index; --i)
            items[i] = items[i - 1];
        items[index] = held;
    }

    // Removes `n` items from `index` on; a range not wholly inside the live
    // items does nothing. Slots past the new count keep their old values.
    void erase(uint32_t index, uint32_t n)
    {
        if (count == 0 || index >= count || n > count - index)
            return;
        if (n > 0) {
            for (uint32_t i = index; i < count - n; ++i)
                items[i] = items[i + n];
            count -= n;
        }
        shrinkStep();
    }

    // Steps the count one item at a time so that growth and shrinking follow
    // the same rules as single pushes and removals (the shrink test runs
    // before each item goes).
    void setSize(uint32_t n)
    {
        while (count < n) {
            if (count + 1 > capacity)
                grow();
            ++count;
        }
        while (count > n) {
            shrinkStep();
            --count;
        }
    }

    // Releases the storage; minCapacity and fixed are kept.
    void free()
    {
        delete[] items;
        items = nullptr;
        count = 0;
        capacity = 0;
    }

    // Makes this vector an item-by-item copy of `other`, taking its minimum
    // capacity and fixed flag but not its capacity.
    void copyFrom(const NUtilVector& other)
    {
        if (&other == this)
            return;
        setSize(other.count);
        for (uint32_t i = 0; i < other.count; ++i)
            items[i] = other.items[i];
        setMinCapacity(other.minCapacity);
        setFixed(other.fixed);
    }

    void clear()
    {
        count = 0;
        shrinkStep();
    }

    void setMinCapacity(uint32_t minimum)
    {
        minCapacity = minimum;
        while (capacity < minCapacity)
            grow();
        shrinkStep();
    }

    void setFixed(bool isFixed)
    {
        fixed = isFixed;
        if (!fixed)
            shrinkStep();
    }

    // Index of the first item equal to `item`, or -1.
    int32_t find(const T& item) const
    {
        for (uint32_t i = 0; i < count; ++i) {
            if (items[i] == item)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    // Removes the first item equal to `item`; nothing when there is none.
    void removeElement(const T& item) { erase(static_cast<uint32_t>(find(item)), 1); }

private:
    void grow()
    {
        capacity *= 2;
        copy(false);
    }

    // At most one halving: only when not fixed, at most a quarter full and
    // above the minimum (tested before halving, so it may end below it).
    void shrinkStep()
    {
        if (!fixed && count <= capacity / 4 && capacity > minCapacity) {
            capacity /= 2;
            copy(true);
        }
    }
};
