// Saved entity state (".nsd"), loaded into the store the way the game loads
// it. A damaged file must leave the store as it was; a file that loads must
// save and load again.

#include "entity/NSerialResource.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    const std::string path = FuzzSupport::WriteTempFile("input.nsd", bytes, size);

    NSerialResource store;
    NDefFileNode marker;
    marker.NodeName = NHashedString("Marker");
    store.SetSerialData(7, marker);

    if (store.LoadFromDisk(path.c_str()))
    {
        const std::string saved = FuzzSupport::TempFolder() + "saved.nsd";
        NSerialResource again;
        if (!store.SaveToDisk(saved.c_str()) || !again.LoadFromDisk(saved.c_str()))
            abort(); // a store the reader accepted must survive a round trip
    }
    else if (!store.HasSerialData(7) || store.savedData.count != 1)
    {
        abort(); // a refused file changed the store
    }
    return 0;
}
