// Cooked definition files (".ndd"), loaded through the content sources the
// way the definition manager loads them. A tree that loads must save and load
// again.

#include "content/NDefFile.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const FuzzSupport::ContentInput input("input.ndd", bytes, size);
    NDefFile definition;
    if (definition.LoadCooked("input.ndd"))
    {
        const std::string saved = FuzzSupport::TempFolder() + "saved.ndd";
        NDefFile again;
        if (!definition.SaveCooked(saved.c_str()) || !again.LoadCooked("saved.ndd"))
            abort(); // a tree the reader accepted must survive a round trip
    }
    return 0;
}
