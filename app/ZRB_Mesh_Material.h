#pragma once
// ZRB_Mesh_Material: the material of the splash's 3D logo: its grid texture.

#include "app/NSplashLogoMaterial.h"

class ZRB_Mesh_Material : public NSplashLogoMaterial
{
public:
    ZRB_Mesh_Material();

    // "ZRBMeshTexture"; others go to the splash.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;
};
