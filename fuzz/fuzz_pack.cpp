// Pack files (".npk"), opened from a file the way the content sources open
// them, then every entry listed, looked up, read whole and streamed.

#include "content/NPackFile.h"
#include "content/NStreamMgr.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    const std::string path = FuzzSupport::WriteTempFile("input.npk", bytes, size);

    NPackFile pack;
    if (pack.OpenForRead(path.c_str()))
    {
        void* data = nullptr;
        int entrySize = 0;
        for (int index = 0, steps = 0; steps < 64; ++steps)
        {
            char* name = nullptr;
            int nameSize = 0;
            pack.GetEntryDetails(index, name, nameSize);
            if (name)
            {
                pack.FileExistsP(name);
                FILE* stream = nullptr;
                if (pack.popen(&stream, name) == 0 && stream)
                {
                    char chunk[64];
                    while (fread(chunk, 1, sizeof chunk, stream) == sizeof chunk)
                    {
                    }
                    fclose(stream);
                }
                delete[] name;
            }
            index = pack.GetEntry(index, data, entrySize);
            delete[] static_cast<char*>(data);
            data = nullptr;
            if (index == 0)
                break;
        }
        NUtilVector<NString> names;
        pack.ListFiles(names, "*.ndd");
    }

    // The same bytes as a content source, read through the manager.
    NStreamMgr* streams = NStreamMgr::GetInstance();
    streams->AddSourcePack(path.c_str());
    char* text = nullptr;
    int textSize = 0;
    streams->ReadContentsAllocChar("Config.ini", text, textSize);
    delete[] text;
    streams->CloseAllSources();
    return 0;
}
