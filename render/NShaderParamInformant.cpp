#include "render/NShaderParamInformant.h"

bool NShaderParamInformant::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                     NShaderParamInformant* first)
{
    return deferred ? deferred->SetParam(mapping, passName, first) : false;
}

bool NShaderParamInformant::SetDeferredSPI(NShaderParamInformant* informant)
{
    if (!informant) {
        deferred = nullptr;
        return true;
    }
    // The walk stops at the eleventh informant, so it ends even when the chain
    // below already loops without passing through this one.
    int visited = 0;
    for (const NShaderParamInformant* link = informant; link; link = link->deferred) {
        if (link == this || ++visited > MaxDeferredChain)
            return false;
    }
    deferred = informant;
    return true;
}
