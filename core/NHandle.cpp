/*
 * Resolves weak handles through one table made on first use. A handle holds only a key.
 * GetResource checks a cache slot picked by the key's low bits, then the Records map, and fills
 * the slot when the map has the key. RemoveHandle clears that slot before dropping the record, so
 * no later lookup returns the removed object.
 */
#include "core/NHandle.h"

NHandleTable* NHandleTable::Instance = nullptr;
uint32_t NHandleTable::NextKey = 1;

NHandle::NHandle(uint32_t key) : Key(key)
{
    NHandleTable::GetInstance();
}

NRTTIBase* NHandle::Get() const
{
    if (Key == 0)
        return nullptr;
    return NHandleTable::GetInstance()->GetResource(Key);
}

NHandle::operator NRTTIBase*() const
{
    return Get();
}

NRTTIBase* NHandle::operator->() const
{
    return Get();
}

NHandleTable* NHandleTable::GetInstance()
{
    if (!Instance)
        Instance = new NHandleTable;
    return Instance;
}

void NHandleTable::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

NHandleTable::NHandleTable() : Cache(new CachedRecord[CacheSize]) {}

NHandleTable::~NHandleTable()
{
    Records.clear();
}

NHandle NHandleTable::AddHandle(NRTTIBase* object)
{
    // After four billion registrations the counter wraps: key 0 stays the null
    // handle and keys still held by live objects are passed over.
    while (NextKey == 0 || Records.exists(NextKey))
        ++NextKey;
    const uint32_t key = NextKey++;
    NHandleRecord record;
    record.Object = object;
    Records.insert(record, key);
    return NHandle(key);
}

void NHandleTable::RemoveHandle(NHandle handle)
{
    // CacheSize is a power of two, so the mask keeps the low 13 bits: keys 1 and 8193 share slot
    // 1, and the slot is cleared only when it holds this key.
    CachedRecord& cached = Cache[handle.GetKey() & (CacheSize - 1)];
    if (cached.Key == handle.GetKey())
        cached = CachedRecord();
    if (auto* const node = Records.find(handle.GetKey()))
    {
        node->value.Object = nullptr;
        Records.remove(handle.GetKey());
    }
}

NRTTIBase* NHandleTable::GetResource(uint32_t key) const
{
    CachedRecord& cached = Cache[key & (CacheSize - 1)];
    if (cached.Key == key && key != 0)
        return cached.Object;
    const auto* const node = Records.find(key);
    if (!node)
        return nullptr;
    // A map hit fills the slot, replacing whatever key held it.
    cached.Key = key;
    cached.Object = node->value.Object;
    return node->value.Object;
}
