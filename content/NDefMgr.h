#pragma once
// NDefMgr: the process-wide cache of cooked definition trees. The first request
// for a path loads its ".ndd" file; every later request, in any letter case,
// returns the same tree, which stays at the same address until shutdown.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NUtilMap.h"

class NDefMgr
{
public:
    static NDefMgr* Instance;

    static NDefMgr* GetInstance()
    {
        if (Instance == nullptr)
            Instance = new NDefMgr();
        return Instance;
    }
    // Deletes the manager and every cached tree (shutdown, tests).
    static void DestroyInstance();

    NDefMgr() = default;
    ~NDefMgr() = default;
    NDefMgr(const NDefMgr&) = delete;
    NDefMgr& operator=(const NDefMgr&) = delete;

    // The tree of the cooked file at `path` (interned without case), loaded on
    // the first request. A missing or damaged file gives an empty tree, cached
    // like any other so it is not read again; a damaged one is reported once on
    // the standard error stream. Callers read the tree and never change it.
    const NDefFile& GetDefMapRef(NHashedString path);

    NUtilMap<NDefFile, NHashedString> DefMap;
};
