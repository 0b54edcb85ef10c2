#include "core/NLoadedLibraries.h"

#include <dlfcn.h>
#include <link.h>

namespace
{
int PinOne(dl_phdr_info* info, size_t, void*)
{
    // The main program has no name here and is never unloaded anyway.
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
    {
        // RTLD_NOLOAD only finds a library already loaded; RTLD_NODELETE on
        // it holds for the library's lifetime, past this handle's dlclose.
        if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    }
    return 0;
}
} // namespace

void NLoadedLibraries::PinAll()
{
    dl_iterate_phdr(PinOne, nullptr);
}
