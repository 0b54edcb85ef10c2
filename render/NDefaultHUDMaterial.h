#pragma once
// Base of every screen-space material: one effect with one technique, an
// element texture and a modulation texture, and the parameters that turn
// pixel positions (y negated) into screen positions across the game
// resolution.

#include "render/NMaterial.h"

struct NHUDMaterialNames;

class NDefaultHUDMaterial : public NMaterial
{
public:
    NDefaultHUDMaterial() = default;
    NDefaultHUDMaterial(const NDefaultHUDMaterial&) = delete;
    NDefaultHUDMaterial& operator=(const NDefaultHUDMaterial&) = delete;
    // Gives back the effect and the two textures Init loaded.
    ~NDefaultHUDMaterial() override;

    // Stores the file names and interns the cache and technique names.
    void SetNames(const NHUDMaterialNames& names);
    // Loads the effect under its cache name, makes its technique the default
    // and loads the two textures under theirs. Missing files are the caches'
    // concern. A material loads once: a second call does nothing.
    void Init();

    // "elemTex", "modTex", "modColor", "invHalfScreenWidth",
    // "invHalfScreenHeight", "xOffset" and "yOffset"; other names go down
    // the deferred chain.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;

    const char* effectFile = nullptr; // literals, not owned
    NHashedString effectCacheName;
    NHashedString techniqueName;
    const char* elementTextureFile = nullptr;
    NHashedString elementTextureCacheName;
    const char* modulationTextureFile = nullptr;
    NHashedString modulationTextureCacheName;

private:
    // Set by Init, so that only what was loaded is given back: a material
    // destroyed before Init must not take a reference away from another one
    // sharing the same cache names.
    bool loaded = false;
};
