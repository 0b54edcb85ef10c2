#pragma once
// Counts the heap allocations made through operator new on the calling
// thread while a counter is open, and the blocks deleted meanwhile. Linking a test that uses it replaces the
// global operator new and delete of its test binary with counting forms that
// pass on to malloc and free.

#include <cstdint>

class AllocationCounter
{
public:
    // Starts counting on this thread.
    AllocationCounter();
    // Stops counting.
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations made on this thread since the counter was opened.
    uint64_t Count() const;
    // Blocks given back through operator delete on this thread since then.
    uint64_t Frees() const;

private:
    uint64_t Start;
    uint64_t FreesAtStart;
};
