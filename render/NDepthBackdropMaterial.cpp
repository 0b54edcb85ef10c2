/*
 * Loads the backdrop effect under one cache name for the material's lifetime and answers its
 * colour parameter with a constant; every other parameter goes to the base material.
 */
#include "render/NDepthBackdropMaterial.h"

#include "core/NVecMath.h"
#include "render/NShaderParams.h"

namespace
{
const NHashedString& CacheName()
{
    static const NHashedString name("__Depth_Backdrop Shader");
    return name;
}
}

NDepthBackdropMaterial::NDepthBackdropMaterial()
{
    LoadEffect("__DRUX_Depth_Backdrop.fxo", CacheName(), NHashedString("BackdropTech"));
}

NDepthBackdropMaterial::~NDepthBackdropMaterial()
{
    UnloadEffect(CacheName());
}

bool NDepthBackdropMaterial::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                      NShaderParamInformant* first)
{
    static const NHashedString Colour("BackdropColor");
    if (mapping->GetName() == Colour) {
        // The same constant for every draw; nothing here reads the core or a texture.
        mapping->SetVectorValue(NVec4(0.5f, 0.5f, 0.5f, 0.5f));
        return true;
    }
    return NMaterial::SetParam(mapping, passName, first);
}
