#pragma once
// The pre-HUD pass: draws the rendered scene onto the next target with edge
// smoothing of the chosen quality and the application's fade.

#include "render/NRiftAwarePassMaterial.h"

class NPreHUDPassMaterial : public NRiftAwarePassMaterial
{
public:
    // Quality 0 or less is a plain copy, 4 or more the strongest smoothing.
    explicit NPreHUDPassMaterial(int quality);
    ~NPreHUDPassMaterial() override;
    NPreHUDPassMaterial(const NPreHUDPassMaterial&) = delete;
    NPreHUDPassMaterial& operator=(const NPreHUDPassMaterial&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // The cache name the effect of this material was loaded under.
    NHashedString GetEffectCacheName() const { return effectCacheName; }
    // The cache name of the effect of that quality.
    static NHashedString EffectCacheNameFor(int quality);

private:
    NHashedString effectCacheName;
};
