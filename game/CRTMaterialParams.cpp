/*
 * Answers the shared parameters of the CRT frame chain's materials. Each setter reads its source
 * at the moment it is called and writes one value into the mapping. Camera values come from the
 * application's camera through GameCamera and settings from the core instance seen as the game
 * through Game. The bloom and pause values come from the core's game size, the renderer's pass
 * list and the menu manager. SetPostProcessParam routes a parameter by its name to SetTexture,
 * SetBloomScale or SetPauseOpacity, and reports through known whether the name was one it handles.
 */
#include "game/CRTMaterialParams.h"

#include "app/NBaseGame.h"
#include "core/NVecMath.h"
#include "game/GrisumGame.h"
#include "game/GrisumRenderNames.h"
#include "menus/NMenuMgr.h"
#include "render/NCamera.h"
#include "render/NRenderPass.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

namespace CRTMaterialParams
{
NCamera* GameCamera()
{
    // A missing application gives null without asking for a camera, and the callers then leave
    // their parameter unset.
    NBaseGame* const app = NBaseGame::GetInstance();
    return app != nullptr ? app->GetCamera() : nullptr;
}

const GrisumGame* Game()
{
    // dynamic_cast yields null when the core instance is absent or is not a GrisumGame, so the
    // settings setters send nothing rather than read another class's fields.
    return dynamic_cast<const GrisumGame*>(NCore::Instance);
}

bool SetNearPlaneDepth(NShaderParamMapping* mapping)
{
    const NCamera* const camera = GameCamera();
    if (camera == nullptr)
        return false;
    mapping->SetFloatValue(camera->getNearClip());
    return true;
}

bool SetInvNearFarPlaneDepth(NShaderParamMapping* mapping)
{
    const NCamera* const camera = GameCamera();
    if (camera == nullptr)
        return false;
    // For a near clip of 1 and a far clip of 101 this sends 1 / 100 = 0.01.
    mapping->SetFloatValue(1.0f / (camera->getFarClip() - camera->getNearClip()));
    return true;
}

bool SetCameraPosition(NShaderParamMapping* mapping)
{
    const NCamera* const camera = GameCamera();
    if (camera == nullptr)
        return false;
    const NVec3& position = camera->getPos();
    mapping->SetVectorValue(NVec4(position.x, position.y, position.z, 0.0f));
    return true;
}

bool SetOverscan(NShaderParamMapping* mapping)
{
    const GrisumGame* const game = Game();
    if (game == nullptr)
        return false;
    // For an OverscanPercent of 0.95 this sends about 1.053.
    mapping->SetFloatValue(1.0f / game->OverscanPercent);
    return true;
}

bool SetLightBrightness(NShaderParamMapping* mapping)
{
    const GrisumGame* const game = Game();
    if (game == nullptr)
        return false;
    mapping->SetFloatValue(game->SpecularLight);
    return true;
}

bool SetBloomScale(NShaderParamMapping* mapping)
{
    const NCore* const app = NCore::Instance;
    // The zero-width check guards the division below; the height is read unchecked.
    if (app == nullptr || app->GetGameWidth() == 0)
        return false;
    const float width = static_cast<float>(app->GetGameWidth());
    const float height = static_cast<float>(app->GetGameHeight());
    // At 1280 x 720 the first component is 0.025 * 720 / 1280 = 0.0140625, which is 18 pixels
    // across, the same as 0.025 * 720 = 18 pixels down.
    mapping->SetVectorValue(NVec4(0.025f * (height / width), 0.025f, 0.0f, 0.0f));
    return true;
}

bool SetPauseOpacity(NShaderParamMapping* mapping)
{
    const NMenuMgr* const menus = NMenuMgr::Existing();
    // Always answers true: without a menu manager the effect gets 0 rather than keeping an old
    // opacity.
    mapping->SetFloatValue(menus != nullptr ? menus->GetOpacityForBackdrop() : 0.0f);
    return true;
}

NVec4 BloomMix(bool plainPass, float opacity)
{
    // With the pass on and an opacity of 0.4 the mix is (1, 0.6, 0, 0); with the pass off it is
    // (1, 0, 0, 0) whatever the opacity.
    return NVec4(1.0f, plainPass ? 1.0f - opacity : 0.0f, 0.0f, 0.0f);
}

bool SetBloomMix(NShaderParamMapping* mapping)
{
    // Hashed once on the first call, so later draws compare a ready name.
    static const NHashedString PlainName(GrisumRenderNames::BloomPass2);
    const NRenderer* const renderer = NRenderer::Instance;
    if (renderer == nullptr)
        return false;
    const NRenderPass* const plain = renderer->GetRenderPass(PlainName);
    const NMenuMgr* const menus = NMenuMgr::Existing();
    // A missing pass counts as off and a missing menu manager as opacity 0, so only a missing
    // renderer leaves the mix unset.
    mapping->SetVectorValue(
            BloomMix(plain != nullptr && plain->enabled, menus != nullptr ? menus->GetOpacityForBackdrop() : 0.0f));
    return true;
}

bool SetTexture(NShaderParamMapping* mapping, NHashedString texture)
{
    mapping->SetStringValue(texture);
    return true;
}
bool SetPostProcessParam(NShaderParamMapping* mapping, PostProcessReads reads, bool bloom, bool& known)
{
    // The first four are the effect's parameter names and the last two are render target names;
    // all six are hashed once on the first call.
    static const NHashedString ColorBufferParam("ColorBuffer");
    static const NHashedString BloomBufferParam("BloomBuffer");
    static const NHashedString BloomScale("BloomScale");
    static const NHashedString PauseOpacity("PauseOpacity");
    static const NHashedString ColorBuffer(GrisumRenderNames::ColorBuffer);
    static const NHashedString BloomBuffer(GrisumRenderNames::BloomBuffer);

    known = true;
    const NHashedString name = mapping->GetName();
    // Any value other than ColorBuffer counts as reading the bloom buffer.
    const bool readsColor = reads == PostProcessReads::ColorBuffer;
    if (name == ColorBufferParam)
        return readsColor && SetTexture(mapping, ColorBuffer);
    if (name == BloomBufferParam)
        return !readsColor && SetTexture(mapping, BloomBuffer);
    if (name == BloomScale)
        return bloom && SetBloomScale(mapping);
    if (name == PauseOpacity)
        return bloom && SetPauseOpacity(mapping);
    // Only here is known cleared, so the caller can tell a name this function does not handle from
    // a handled one that was left unset.
    known = false;
    return false;
}
} // namespace CRTMaterialParams
