#pragma once
// Test doubles for what the gameplay components leave to the game: a light
// manager (the persistent entity "Light Manager" of class "NLightMgr"), a
// popup backdrop (the persistent entity "Popup Backdrop" of class
// "NPopupBackdrop") with its panel material, a shadow or hand renderable,
// and shader parameter mappings that record what they are given.

#include "components/NLightComponent.h"
#include "components/NPopupComponent.h"
#include "core/NMat4.h"
#include "entity/NEntity.h"
#include "render/NMaterialInterface.h"
#include "render/NRenderableInterface.h"
#include "render/NShaderParams.h"

#include <vector>

class NLightMgr : public NEntity, public NLightRegistry
{
    N_RTTI_CLASS(NLightMgr, NEntity)
};

class NPopupBackdrop : public NEntity
{
    N_RTTI_CLASS(NPopupBackdrop, NEntity)
};

// The backdrop's material: the panel's size, and "BackdropOpacity" asked of
// its deferred informant as drawing would.
class PopupPanelMaterial : public NMaterialInterface, public NPopupBackdropPanel
{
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

class FloatRecordingMapping : public NShaderParamMapping
{
public:
    explicit FloatRecordingMapping(const char* name)
        : NShaderParamMapping(nullptr, NHashedString(name), ShaderParamType_Unknown, 1)
    {
    }
    void SetFloatValue(float value) override { floats.push_back(value); }

    std::vector<float> floats;
};
