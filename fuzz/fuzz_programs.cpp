// The program cache's reader over any bytes, for the device the bytes name
// (so that the entries are read); what it accepts must write back to a file
// it reads to the same entries.

#include "fuzz/FuzzSupport.h"
#include "render/NProgramCache.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    uint64_t device = 0;
    if (size >= 16)
        memcpy(&device, bytes + 8, sizeof device);
    NProgramCache::Entries entries;
    std::string error;
    if (NProgramCache::Parse(bytes, size, device, entries, error) != NProgramCache::ParseResult::Read)
        return 0;
    const std::vector<uint8_t> written = NProgramCache::Serialise(device, entries);
    NProgramCache::Entries again;
    if (NProgramCache::Parse(written.data(), written.size(), device, again, error) !=
            NProgramCache::ParseResult::Read ||
        again.size() != entries.size())
        std::abort();
    for (const auto& [key, entry] : entries) {
        const auto found = again.find(key);
        if (found == again.end() || found->second.format != entry.format || found->second.bytes != entry.bytes)
            std::abort();
    }
    return 0;
}
