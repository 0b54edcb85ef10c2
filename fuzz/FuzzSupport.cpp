#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace FuzzSupport
{
namespace
{
std::string gFolder;
}

void Init()
{
    if (!gFolder.empty())
        return;
    char pattern[] = "/tmp/grisum-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    gFolder = made ? std::string(made) + "/" : std::string("/tmp/");
    // Only where the runner did not choose a per-user folder already.
    if (!getenv("XDG_DATA_HOME"))
    {
        setenv("XDG_DATA_HOME", gFolder.c_str(), 1);
        setenv("HOME", gFolder.c_str(), 1);
    }
    // glibc's stderr is an assignable stream pointer: swapping it leaves
    // descriptor 2 to the sanitizers.
    if (FILE* quiet = fopen("/dev/null", "w"))
        stderr = quiet;
}

const std::string& TempFolder()
{
    return gFolder;
}

bool WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

std::string WriteTempFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = gFolder + name;
    WriteFile(path, data, size);
    return path;
}
}
