/*
 * Answers the head-mounted-display lens parameters of a full-screen pass with neutral constants
 * and passes every other parameter down the deferred informant chain.
 */
#include "render/NRiftAwarePassMaterial.h"

#include "core/NVecMath.h"
#include "render/NShaderParams.h"

bool NRiftAwarePassMaterial::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                      NShaderParamInformant* first)
{
    // The names are hashed once, on the first call, and afterwards only compared.
    static const NHashedString LensCenter("LensCenter");
    static const NHashedString Scale("Rift_Scale");
    static const NHashedString Offset("Rift_Offset");
    static const NHashedString VertScale("VertScale");
    static const NHashedString FOVScale("FOVScale");
    static const NHashedString WarpParam("HmdWarpParam");

    const NHashedString name = mapping->GetName();
    if (name == LensCenter || name == Offset) {
        mapping->SetFloatValue(0.0f);
        return true;
    }
    if (name == Scale || name == VertScale || name == FOVScale) {
        mapping->SetFloatValue(1.0f);
        return true;
    }
    if (name == WarpParam) {
        mapping->SetVectorValue(NVec4(1.0f, 0.0f, 0.0f, 0.0f));
        return true;
    }
    // Anything not matched here goes down the deferred chain, which answers false when it ends
    // without an answer.
    return NShaderParamInformant::SetParam(mapping, passName, first);
}
