// Map files, read the way the world opens a campaign's map: whatever rooms
// are read whole must write out and read back the same.

#include "fuzz/FuzzSupport.h"
#include "game/GrisumWorld.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    GrisumWorld world;
    NString error;
    std::vector<NString> notes;
    const bool read = world.ReadMapBytes(bytes, size, error, &notes);
    if (read != error.IsEmpty())
        abort(); // a failure must say why, and a success must not
    const std::vector<uint8_t> written = world.WriteMapBytes();
    GrisumWorld again;
    if (!again.ReadMapBytes(written.data(), written.size(), error) || again.WriteMapBytes() != written)
        abort(); // the writer produced a map its reader does not take back whole
    return 0;
}
