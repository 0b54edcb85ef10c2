#pragma once
// Item types for the container tests: they count their constructions,
// copies, assignments and destructions, and own heap memory so that the
// sanitizers see any use of a destroyed item.

#include <cstdint>
#include <cstring>

struct ItemCounts {
    int defaults = 0;
    int copies = 0;
    int assigns = 0;
    int destroys = 0;

    int constructed() const { return defaults + copies; }
    int live() const { return constructed() - destroys; }
};

// A value whose number lives on the heap, like a text owns its buffer.
class CountedItem {
public:
    static ItemCounts counts;

    CountedItem() : held(new int(0)) { ++counts.defaults; }
    explicit CountedItem(int v) : held(new int(v)) { ++counts.defaults; }
    CountedItem(const CountedItem& other) : held(new int(*other.held)) { ++counts.copies; }
    CountedItem& operator=(const CountedItem& other)
    {
        ++counts.assigns;
        if (this != &other) {
            delete held;
            held = new int(*other.held);
        }
        return *this;
    }
    ~CountedItem()
    {
        ++counts.destroys;
        delete held;
        held = nullptr;
    }

    int value() const { return *held; }
    bool operator==(const CountedItem& other) const { return *held == *other.held; }

private:
    int* held;
};

inline ItemCounts CountedItem::counts;
