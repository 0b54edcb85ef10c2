// The save file's reader over any bytes; a file it accepts must write back
// to the same fields, and be accepted again.

#include "fuzz/FuzzSupport.h"
#include "game/SaveRecord.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    SaveRecord record;
    NString error;
    if (!record.Decode(bytes, size, error))
        return 0;
    const std::string written = record.Encode();
    SaveRecord again;
    if (!again.Decode(reinterpret_cast<const uint8_t*>(written.data()), written.size(), error) ||
        again.Encode() != written || again.treasureIds.count != record.treasureIds.count ||
        again.visitedRooms.count != record.visitedRooms.count)
        std::abort();
    return 0;
}
