#pragma once
// NMenuUnderlay: a rectangular panel behind menu text, drawn with the
// application's underlay material on a quad shared by every underlay. It is
// shown with its menu only when the game wants underlays.

#include "core/NMat4.h"
#include "core/NVecMath.h"
#include "menus/NMenuTypes.h"
#include "render/NShaderParamInformant.h"

class NMesh;
class NRenderableInst;

class NMenuUnderlay : public NShaderParamInformant
{
public:
    NMenuUnderlay();
    ~NMenuUnderlay() override;
    NMenuUnderlay(const NMenuUnderlay&) = delete;
    NMenuUnderlay& operator=(const NMenuUnderlay&) = delete;

    // "wvpMat", "elemTex", "AspectRatio" and "CornerScale".
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
    virtual void UpdateInternal();

    void SetLocation(EPinLocation pin, float px, float py);
    void SetDimensions(float w, float h);
    bool MouseOver(NVec2 point) const { return IsInRegion(point); }
    bool IsInRegion(NVec2 point) const;
    // Width over height, and a corner 32 units tall; both 1 and 0 for a
    // panel of no height, which has no shape to keep.
    float AspectRatio() const;
    float CornerScale() const;

    NRenderableInst* GetQuad() const { return quad; }
    static NMesh* SharedMesh() { return MeshTemplate; }

    float x = 0.0f, y = 0.0f;
    float left = 0.0f, top = 0.0f;
    float width = 0.0f, height = 0.0f;
    EPinLocation Pin = Pin_Center;

private:
    NRenderableInst* quad = nullptr;
    static NMesh* MeshTemplate;
    static int32_t MeshRefCt;
};
