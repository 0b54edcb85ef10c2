#pragma once
// Base of the full-screen pass materials: it answers the lens-warp
// parameters a head-mounted display would set with the values of no warp,
// since no such display is supported.

#include "render/NMaterial.h"

class NRiftAwarePassMaterial : public NMaterial
{
public:
    NRiftAwarePassMaterial() = default;
    ~NRiftAwarePassMaterial() override = default;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;
};
