#pragma once
// Something that answers shader parameters by name: a material, a renderable,
// an entity. What it does not know it passes down its deferred informant.

#include "core/NHashedString.h"

class NShaderParamMapping;

class NShaderParamInformant
{
public:
    // The longest chain of deferred informants one informant may lead to.
    static constexpr int MaxDeferredChain = 10;

    NShaderParamInformant() = default;
    // A copy never takes the deferred informant of its source.
    NShaderParamInformant(const NShaderParamInformant&) {}
    NShaderParamInformant& operator=(const NShaderParamInformant&) { return *this; }
    virtual ~NShaderParamInformant() = default;

    // Sets the mapping's uniform when this informant knows its name; the base
    // asks the deferred informant and answers false without one. first is the
    // informant first asked; it travels unchanged down the chain.
    virtual bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first);

    // Links the deferred informant. Null is always accepted; a link that would
    // close a cycle through this informant or lead to a chain longer than
    // MaxDeferredChain is refused silently, changing nothing. True when taken.
    bool SetDeferredSPI(NShaderParamInformant* informant);
    NShaderParamInformant* GetDeferredSPI() const { return deferred; }

private:
    NShaderParamInformant* deferred = nullptr; // not owned
};
