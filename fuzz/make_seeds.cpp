// Writes a small starting corpus for every fuzz target, using the engine's own
// writers so that the fuzzers begin from valid files:
//   make_seeds <folder>   creates <folder>/<target>/ for each target.

#include "content/NPackFile.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace
{
std::string gRoot;

std::string TargetFolder(const char* target)
{
    const std::string folder = gRoot + "/" + target + "/";
    mkdir(folder.c_str(), 0777);
    return folder;
}

bool SeedPacks()
{
    const std::string folder = TargetFolder("pack");
    struct Entry
    {
        const char* name;
        const char* text;
    };
    const Entry entries[] = {
        {"Config.ini", "[Video]\r\nWidth: 640\r\n"},
        {"Defs/Player.ndd", ".ndd"},
        {"Empty.txt", ""},
    };
    NPackFile empty;
    bool ok = empty.OpenForWrite((folder + "empty.npk").c_str()) && empty.Close();

    NPackFile full;
    ok = full.OpenForWrite((folder + "three.npk").c_str()) && ok;
    for (const Entry& e : entries)
        ok = full.AddEntryFromData(e.name, e.text, static_cast<int>(std::char_traits<char>::length(e.text))) && ok;
    ok = full.Close() && ok;
    return ok;
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    gRoot = argv[1];
    mkdir(gRoot.c_str(), 0777);

    bool ok = SeedPacks();
    if (!ok)
        fprintf(stderr, "make_seeds: some seeds could not be written\n");
    return ok ? 0 : 1;
}
