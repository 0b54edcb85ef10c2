#include "content/NDefMgr.h"

#include <cstdio>

#include "content/NStreamMgr.h"

NDefMgr* NDefMgr::Instance = nullptr;

void NDefMgr::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

const NDefFile& NDefMgr::GetDefMapRef(NHashedString path)
{
    if (const auto* cached = DefMap.find(path))
        return cached->value;

    // Loaded straight into its entry: map values never move, and a failed load
    // leaves the entry an empty tree rather than part of one.
    NDefFile& entry = DefMap[path];
    const char* name = path.getString();
    if (name == nullptr)
        return entry;
    NString error;
    if (!entry.LoadCooked(name, &error) && NStreamMgr::GetInstance()->FileExistsS(name, StreamSource_Any))
        fprintf(stderr, "Definition file \"%s\" is damaged (%s); it is used as an empty definition.\n", name,
                error.c_str());
    return entry;
}
