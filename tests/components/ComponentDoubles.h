#pragma once
// Test doubles for what the gameplay components leave to the game: a light
// manager (the persistent entity "Light Manager" of class "NLightMgr"), a
// shadow renderable, and a shader parameter mapping that records matrices.

#include "components/NLightComponent.h"
#include "core/NMat4.h"
#include "entity/NEntity.h"
#include "render/NRenderableInterface.h"
#include "render/NShaderParams.h"

#include <vector>

class NLightMgr : public NEntity, public NLightRegistry
{
    N_RTTI_CLASS(NLightMgr, NEntity)
};

// Counts its own destruction, so a test sees that the shadow deleted it.
class CountedRenderable : public NRenderableInterface
{
public:
    explicit CountedRenderable(int& destroyedCount) : destroyed(destroyedCount) {}
    ~CountedRenderable() override { ++destroyed; }

private:
    int& destroyed;
};

class MatrixRecordingMapping : public NShaderParamMapping
{
public:
    explicit MatrixRecordingMapping(const char* name)
        : NShaderParamMapping(nullptr, NHashedString(name), ShaderParamType_Unknown, 1)
    {
    }
    void SetMatrixValue(const NMat4& value) override { matrices.push_back(value); }

    std::vector<NMat4> matrices;
};
