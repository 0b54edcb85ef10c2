#pragma once
// One loaded effect: its device handle, its techniques by name and, for
// every pass, the parameter sets the renderer fills from the informants.

#include "core/NHashedString.h"
#include "core/NUtilMap.h"
#include "render/NShaderParams.h"

#include <cstdint>

class NShaderParamInformant;
class NShaderParamSetWrapper;
class NTechnique;

class NShader
{
public:
    // Compiles the effect the ".fxo" name stands for and reflects its
    // techniques and parameters.
    NShader(const char* file, NHashedString cacheName);
    virtual ~NShader();
    NShader(const NShader&) = delete;
    NShader& operator=(const NShader&) = delete;

    // Files the technique under its name (replacing one of the same name); owns it.
    void AddTechnique(NTechnique* technique);
    NTechnique* GetTechnique(NHashedString techniqueName) const;

    // Offers the pass's set for the scope to the informant; a non-empty set
    // sets assigned to true. A pass this effect does not hold does nothing.
    void AssignParams(int32_t scope, NShaderParamInformant* informant, NHashedString passName, bool& assigned,
                      void* pass);
    void ClearAllParams();
    void OnLostDevice();
    void OnResetDevice();
    // Releases the device objects, techniques and parameter sets.
    void free();

    NUtilMap<NShaderParamSetWrapper*, void*> wrappers; // by pass handle, owned
    NHashedString name;
    void* effect = nullptr; // the compiled effect's device handle
    NUtilMap<NTechnique*, NHashedString> techniques; // owned

private:
    // Passes already reported as unknown to AssignParams, so each is logged once.
    NUtilMap<bool, void*> reportedPasses;
};
