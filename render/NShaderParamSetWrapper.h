#pragma once
// The four parameter sets of one effect pass, one per scope; owns them.

#include "render/NShaderParamSet.h"
#include "render/NShaderParams.h"

class NShaderParamSetWrapper
{
public:
    NShaderParamSetWrapper()
    {
        for (NShaderParamSet*& set : sets)
            set = new NShaderParamSet();
    }
    ~NShaderParamSetWrapper()
    {
        for (NShaderParamSet* set : sets)
            delete set;
    }
    NShaderParamSetWrapper(const NShaderParamSetWrapper&) = delete;
    NShaderParamSetWrapper& operator=(const NShaderParamSetWrapper&) = delete;

    NShaderParamSet* sets[ParamScope_Count];
};
