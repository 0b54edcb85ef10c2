#pragma once
// Counts the heap allocations made through operator new on the calling
// thread while a counter is open. Linking a test that uses it replaces the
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

private:
    uint64_t Start;
};
