#pragma once
// Weak handles to run-time-typed engine objects: a 32-bit key registered in the
// process-wide handle table for the object's lifetime. Resolving a handle gives
// the object, or null once it is destroyed; keys start at 1 and are never
// handed out twice in a run, so a stale handle can never reach a newer object.

#include "core/NUtilMap.h"

#include <cstdint>
#include <memory>

class NRTTIBase;

class NHandle
{
public:
    // The null handle (key 0), which resolves to null.
    NHandle() = default;
    explicit NHandle(uint32_t key);

    uint32_t GetKey() const { return Key; }
    bool IsNull() const { return Key == 0; }

    // The registered object, or null for the null handle or a destroyed object.
    operator NRTTIBase*() const;
    NRTTIBase* operator->() const;
    NRTTIBase* Get() const;

    friend bool operator==(const NHandle& a, const NHandle& b) { return a.Key == b.Key; }
    friend bool operator!=(const NHandle& a, const NHandle& b) { return a.Key != b.Key; }

private:
    uint32_t Key = 0;
};

struct NHandleRecord
{
    NRTTIBase* Object = nullptr;
    int32_t RefCount = 0; // handles are weak: never counted
};

class NHandleTable
{
public:
    static NHandleTable* Instance;
    // The next key to hand out: 1 at program start, only ever increasing.
    static uint32_t NextKey;

    static NHandleTable* GetInstance();
    static void DestroyInstance();

    NHandleTable();
    virtual ~NHandleTable();
    NHandleTable(const NHandleTable&) = delete;
    NHandleTable& operator=(const NHandleTable&) = delete;

    // Registers object under a fresh key.
    NHandle AddHandle(NRTTIBase* object);
    // Forgets the key; a key that is not registered changes nothing.
    void RemoveHandle(NHandle handle);
    NRTTIBase* GetResource(uint32_t key) const;
    unsigned GetCount() const { return static_cast<unsigned>(Records.count); }

    // Handles keep nothing alive; these exist for callers that pair them.
    void IncRefCt(uint32_t) {}
    void DecRefCt(uint32_t) {}

private:
    // Keys looked up lately, each in the slot its low bits pick: a hit costs
    // one read instead of a walk down the tree. A slot only ever holds a key
    // that is registered, to the object it is registered to (removal clears
    // it), so the cache never changes an answer.
    struct CachedRecord
    {
        uint32_t Key = 0;
        NRTTIBase* Object = nullptr;
    };
    static constexpr uint32_t CacheSize = 8192;

    NUtilMap<NHandleRecord, uint32_t> Records;
    std::unique_ptr<CachedRecord[]> Cache;
};
