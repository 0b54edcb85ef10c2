/*
 * Sets up the 3D splash logo's shader, technique and grid texture, and answers "ZRBMeshTexture"
 * with that texture's name; other parameters go to the splash-logo base.
 */
#include "app/ZRB_Mesh_Material.h"

#include "render/NShaderParams.h"

ZRB_Mesh_Material::ZRB_Mesh_Material()
    : NSplashLogoMaterial("__DRUX_ZRB_Mesh.fxo", NHashedString("__Default_ZRB_Mesh Shader"),
                          NHashedString("ZRBMeshTech"), "zrb_grid.dds", NHashedString("__Default_ZRB_Mesh Texture"))
{
}

bool ZRB_Mesh_Material::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    // Built once and then compared on each parameter request.
    static const NHashedString grid("ZRBMeshTexture");
    if (mapping->GetName() == grid)
    {
        mapping->SetStringValue(GetTextureName());
        return true;
    }
    return NSplashLogoMaterial::SetParam(mapping, passName, first);
}
