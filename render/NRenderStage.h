#pragma once
// A named selection and order of render passes; passes are not owned.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"

class NRenderPass;

class NRenderStage
{
public:
    explicit NRenderStage(NHashedString stageName) : name(stageName) {}

    void AddPass(NRenderPass* pass) { passes.pushUniqueElement(pass); }
    void RemovePass(NRenderPass* pass)
    {
        if (passes.find(pass) >= 0)
            passes.removeElement(pass);
    }

    NUtilVector<NRenderPass*> passes;
    NHashedString name;
};
