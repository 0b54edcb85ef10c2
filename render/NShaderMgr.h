#pragma once
// The effect cache: every effect is loaded once per cache name and counted;
// each load is balanced by one unload of the same name.

#include "core/NHashedString.h"
#include "core/NUtilMap.h"

#include <cstdint>

class NShader;

class NShaderMgr
{
public:
    struct NRefCtdShader
    {
        NShader* shader = nullptr; // owned
        int32_t count = 0;
    };

    static NShaderMgr* Instance;
    // The cache, created empty on first use.
    static NShaderMgr* GetInstance();
    // Deletes every cached effect and the cache (shutdown and tests).
    static void DestroyInstance();

    NShaderMgr() = default;
    ~NShaderMgr();
    NShaderMgr(const NShaderMgr&) = delete;
    NShaderMgr& operator=(const NShaderMgr&) = delete;

    // The effect cached under the name, counted once more; the first load
    // under a name decides the file. Null for a null file name.
    NShader* loadShader(const char* file, NHashedString cacheName);
    // Counts down; the effect is deleted at the last unload.
    void unloadShader(NHashedString cacheName);
    NShader* get(NHashedString cacheName) const;
    bool isLoaded(NHashedString cacheName) const { return shaders.exists(cacheName); }
    // As unloadShader, but at the last one the effect is only freed, not
    // deleted: whoever still holds the object keeps a valid, empty effect.
    void free(NHashedString cacheName);
    // Deletes every cached effect, whatever the counts.
    void freeAll();
    void OnLostDevice();
    void OnResetDevice();
    void ClearAllParams();
    void DoShutdownMessaging() {}

    NUtilMap<NRefCtdShader, NHashedString> shaders;

private:
    // Counts the entry down; true (entry removed, effect handed out) at the last.
    bool release(NHashedString cacheName, NShader*& shader);
};
