#pragma once
// The mappings of one scope of one effect pass, in declaration order; owns them.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"

class NShaderParamInformant;
class NShaderParamMapping;

class NShaderParamSet
{
public:
    NShaderParamSet() = default;
    NShaderParamSet(const NShaderParamSet& other);
    NShaderParamSet& operator=(const NShaderParamSet& other);
    ~NShaderParamSet();

    // Offers every mapping, in order, to the informant (and so to its chain).
    void SetParams(NShaderParamInformant* informant, NHashedString passName);
    void ClearAllParams();
    // Appends a clone of each of the other's mappings.
    void CopyFrom(const NShaderParamSet& other);
    // Deletes every mapping.
    void Deinitialize();
    // Takes ownership of the mapping.
    void Add(NShaderParamMapping* mapping) { mappings.push(mapping); }
    bool IsEmpty() const { return mappings.count == 0; }

    NUtilVector<NShaderParamMapping*> mappings;
};
