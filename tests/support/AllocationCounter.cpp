/*
 * Replaces the global operator new and delete with forms over malloc, aligned_alloc and free that
 * bump thread-local totals only while an AllocationCounter is open on the thread. A counter
 * snapshots both totals when made and reports the growth since, so counters nest: opened at a
 * total of 10, three new calls make Count return 3.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local uint64_t tAllocations = 0;
// Nesting depth of open counters on this thread; counting happens only while it is above 0.
thread_local int tOpenCounters = 0;
thread_local uint64_t tFrees = 0;

void Release(void* p) noexcept
{
    if (p != nullptr && tOpenCounters > 0)
        ++tFrees;
    std::free(p);
}

void* Allocate(std::size_t size)
{
    if (tOpenCounters > 0)
        ++tAllocations;
    // A zero-byte request still gets a non-null block, as operator new must return one.
    void* const p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (tOpenCounters > 0)
        ++tAllocations;
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc needs the size to be a multiple of the alignment, so it is rounded up: 40
    // bytes at 32 gives 64.
    void* const p = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (!p)
        throw std::bad_alloc();
    return p;
}
}  // namespace

AllocationCounter::AllocationCounter() : Start(tAllocations), FreesAtStart(tFrees)
{
    ++tOpenCounters;
}

AllocationCounter::~AllocationCounter()
{
    --tOpenCounters;
}

uint64_t AllocationCounter::Count() const
{
    return tAllocations - Start;
}

uint64_t AllocationCounter::Frees() const
{
    return tFrees - FreesAtStart;
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
// The nothrow forms count the same but return null instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (tOpenCounters > 0)
        ++tAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (tOpenCounters > 0)
        ++tAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
// Every delete form ends in Release, which uses free, matching the malloc and aligned_alloc behind
// every new form.
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    Release(p);
}
