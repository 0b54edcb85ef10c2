/*
 * Reopens each named loaded object with RTLD_NOLOAD and RTLD_NODELETE, so nothing new loads and
 * closing the handle leaves it mapped.
 */
#include "support/LoadedLibraries.h"

#include <dlfcn.h>
#include <link.h>

namespace
{
int PinOne(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    }
    return 0;
}
} // namespace

void LoadedLibraries::Pin()
{
    dl_iterate_phdr(PinOne, nullptr);
}
