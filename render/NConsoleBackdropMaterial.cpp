/*
 * Loads the backdrop effect under one cache name for the material's lifetime and answers two
 * shader parameters each time they are asked for: the inverse half screen height and the band
 * opacity. Any other parameter goes to NMaterial.
 */
#include "render/NConsoleBackdropMaterial.h"

#include "core/NCore.h"
#include "render/NShaderParams.h"

namespace
{
const NHashedString& CacheName()
{
    // Loading and unloading must use the same name, so it is built once and shared.
    static const NHashedString name("__Console_Backdrop Shader");
    return name;
}
}

NConsoleBackdropMaterial::NConsoleBackdropMaterial(bool followMenus) : menuOpacity(followMenus)
{
    LoadEffect("__DRUX_Console_Backdrop.fxo", CacheName(), NHashedString("Backdrop"));
}

NConsoleBackdropMaterial::~NConsoleBackdropMaterial()
{
    UnloadEffect(CacheName());
}

bool NConsoleBackdropMaterial::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                        NShaderParamInformant* first)
{
    static const NHashedString InvHalfHeight("invHalfScreenHeight");
    static const NHashedString Opacity("BackdropOpacity");

    const NHashedString name = mapping->GetName();
    NCore& app = NCore::Current();
    if (name == InvHalfHeight) {
        // 2 / height, e.g. about 0.00278 for a 720-row game, scales pixel offsets to the -1..1
        // clip range.
        mapping->SetFloatValue(2.0f / static_cast<float>(app.GetGameHeight()));
        return true;
    }
    if (name == Opacity) {
        // Without the flag the band is fully opaque whatever the menus' fade.
        mapping->SetFloatValue(menuOpacity ? app.GetMenuBackdropOpacity() : 1.0f);
        return true;
    }
    return NMaterial::SetParam(mapping, passName, first);
}
