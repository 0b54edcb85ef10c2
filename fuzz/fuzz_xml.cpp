// XML files, read through the content sources the way definitions and effect
// files are. Whatever the writer accepts must read back.

#include "content/NXMLTools.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const FuzzSupport::ContentInput input("input.xml", bytes, size);
    NXMLFile document;
    if (document.LoadXMLFile("input.xml", false))
    {
        char* written = nullptr;
        size_t writtenSize = 0;
        FILE* out = open_memstream(&written, &writtenSize);
        const bool wrote = out && NXMLFile::WriteTreesToFile(document.Trees, out, 0);
        if (out)
            fclose(out);
        if (wrote && writtenSize > 0)
        {
            NXMLFile again;
            if (!again.ParseTreesFromText(again.Trees, written, static_cast<int>(writtenSize), nullptr))
                abort(); // the writer produced text its own reader refuses
        }
        free(written);
    }
    return 0;
}
