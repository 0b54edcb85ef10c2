#pragma once
// NScratchStack<T>: one reusable scratch object per nesting depth. Code that
// needs a working list for the length of a call, and may be re-entered from
// inside that call (a callback that starts the same work again), leases the
// object of its depth; the objects are kept between calls, so once the deepest
// nesting has been seen no lease allocates. Main thread only.

#include <cstdint>

#include "core/NUtilVector.h"

template <class T>
class NScratchStack
{
public:
    NScratchStack() = default;
    ~NScratchStack()
    {
        for (uint32_t i = 0; i < Items.count; ++i)
            delete Items[i];
        Items.free();
    }
    NScratchStack(const NScratchStack&) = delete;
    NScratchStack& operator=(const NScratchStack&) = delete;

    // How many leases are out.
    uint32_t Depth() const { return InUse; }

    // The object of the next depth, for as long as the lease lives. It keeps
    // whatever the previous lease of that depth left in it.
    class Lease
    {
    public:
        explicit Lease(NScratchStack& stack) : Stack(stack)
        {
            if (Stack.InUse == Stack.Items.count)
                Stack.Items.push(new T());
            Object = Stack.Items[Stack.InUse++];
        }
        ~Lease() { --Stack.InUse; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        T& Get() const { return *Object; }

    private:
        NScratchStack& Stack;
        T* Object;
    };

private:
    NUtilVector<T*> Items;
    uint32_t InUse = 0;
};
