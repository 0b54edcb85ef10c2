/*
 * Caches effects by name with a use count: loadShader creates an effect on the first request and
 * counts the later ones, and unloadShader and free count down through release, which removes the
 * entry at zero. The cache is a singleton made on first use; freeAll and the destructor delete
 * every effect whatever the counts.
 */
#include "render/NShaderMgr.h"

#include "render/NShader.h"

NShaderMgr* NShaderMgr::Instance = nullptr;

NShaderMgr* NShaderMgr::GetInstance()
{
    if (!Instance)
        Instance = new NShaderMgr();
    return Instance;
}

void NShaderMgr::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

NShaderMgr::~NShaderMgr()
{
    freeAll();
    // Deleting the cache directly, not through DestroyInstance, still clears the static pointer,
    // so GetInstance makes a fresh one.
    if (Instance == this)
        Instance = nullptr;
}

NShader* NShaderMgr::loadShader(const char* file, NHashedString cacheName)
{
    if (!file)
        return nullptr;
    // A hit ignores file: loading "a.fxo" and then "b.fxo" under one name returns the first effect
    // with its count at 2.
    if (NUtilMap<NRefCtdShader, NHashedString>::Node* cached = shaders.find(cacheName)) {
        ++cached->value.count;
        return cached->value.shader;
    }
    NRefCtdShader entry;
    entry.shader = new NShader(file, cacheName);
    entry.count = 1;
    shaders.insert(entry, cacheName);
    return entry.shader;
}

bool NShaderMgr::release(NHashedString cacheName, NShader*& shader)
{
    NUtilMap<NRefCtdShader, NHashedString>::Node* cached = shaders.find(cacheName);
    // The decrement comes before the test: from a count of 2 the first release leaves 1 and
    // returns false, and the second reaches 0 and removes the entry.
    if (!cached || --cached->value.count > 0)
        return false;
    shader = cached->value.shader;
    shaders.remove(cacheName);
    return true;
}

void NShaderMgr::unloadShader(NHashedString cacheName)
{
    NShader* shader = nullptr;
    if (release(cacheName, shader))
        delete shader;
}

void NShaderMgr::free(NHashedString cacheName)
{
    NShader* shader = nullptr;
    if (release(cacheName, shader) && shader)
        shader->free();
}

NShader* NShaderMgr::get(NHashedString cacheName) const
{
    const NUtilMap<NRefCtdShader, NHashedString>::Node* cached = shaders.find(cacheName);
    return cached ? cached->value.shader : nullptr;
}

void NShaderMgr::freeAll()
{
    for (NUtilMapIter<NRefCtdShader, NHashedString> n(shaders); n.onEntry(); n.next())
        delete n.current->value.shader;
    shaders.clear();
}

void NShaderMgr::OnLostDevice()
{
    for (NUtilMapIter<NRefCtdShader, NHashedString> n(shaders); n.onEntry(); n.next())
        n.current->value.shader->OnLostDevice();
}

void NShaderMgr::OnResetDevice()
{
    for (NUtilMapIter<NRefCtdShader, NHashedString> n(shaders); n.onEntry(); n.next())
        n.current->value.shader->OnResetDevice();
}

void NShaderMgr::ClearAllParams()
{
    for (NUtilMapIter<NRefCtdShader, NHashedString> n(shaders); n.onEntry(); n.next())
        n.current->value.shader->ClearAllParams();
}
