#include "content/NDefMgr.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"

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
        NLogger::ReportProblem((NString("Definition file \"") + name + "\" is damaged (" + error +
                                "); it is used as an empty definition.")
                                   .c_str());
    return entry;
}
