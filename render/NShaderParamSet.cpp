/*
 * Owns a list of parameter mappings: copies clone every mapping so no two sets delete the same
 * one, and SetParams offers each mapping to an informant with that informant as the first asked.
 */
#include "render/NShaderParamSet.h"

#include "render/NShaderParamInformant.h"
#include "render/NShaderParams.h"

NShaderParamSet::NShaderParamSet(const NShaderParamSet& other)
{
    CopyFrom(other);
}

NShaderParamSet& NShaderParamSet::operator=(const NShaderParamSet& other)
{
    // Without the self check, Deinitialize would delete the very mappings CopyFrom is about to
    // clone.
    if (&other != this) {
        Deinitialize();
        CopyFrom(other);
    }
    return *this;
}

NShaderParamSet::~NShaderParamSet()
{
    Deinitialize();
}

void NShaderParamSet::SetParams(NShaderParamInformant* informant, NHashedString passName)
{
    if (!informant)
        return;
    for (uint32_t i = 0; i < mappings.count; ++i)
        informant->SetParam(mappings[i], passName, informant);
}

void NShaderParamSet::ClearAllParams()
{
    for (uint32_t i = 0; i < mappings.count; ++i)
        mappings[i]->Clear();
}

void NShaderParamSet::CopyFrom(const NShaderParamSet& other)
{
    for (uint32_t i = 0; i < other.mappings.count; ++i)
        mappings.push(other.mappings[i]->Clone());
}

void NShaderParamSet::Deinitialize()
{
    for (uint32_t i = 0; i < mappings.count; ++i)
        delete mappings[i];
    // Clearing after the deletes leaves no freed pointers in the list and its count at zero.
    mappings.clear();
}
