// INI files, read through the content sources the way string tables and
// version files are.

#include "content/NINIFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const FuzzSupport::ContentInput input("input.ini", bytes, size);
    NINIFile table;
    if (table.LoadINIFile("input.ini", false, size % 2 == 0, size % 3 == 0))
    {
        NString value;
        table.GetEntry(NHashedString("Version"), NHashedString("Major"), value);
    }
    return 0;
}
