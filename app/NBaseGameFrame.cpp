// The application object's part of the frame: the engine's render passes and
// groups, the letterboxed final viewport and the engine assets drawn in them.

#include "app/NBaseGame.h"

#include "app/NVideoGeometry.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"
#include "render/NMaterialInterface.h"
#include "render/NRenderPass.h"
#include "render/NRenderableInterface.h"
#include "render/NRenderer.h"

namespace
{
constexpr float DegreesToRadians = 0.017453292f;
constexpr float CameraNear = 0.01f;
constexpr float CameraFar = 1000.0f;

NRenderPass* CreatePass(NHashedString name)
{
    return NRenderer::GetInstance() != nullptr ? NRenderer::GetInstance()->CreateRenderPass(name) : nullptr;
}

void CreateGroup(NHashedString name)
{
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->CreateRenderGroup(name);
}

void AddGroupToPass(NHashedString group, NHashedString pass)
{
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->AddGroupToRenderPass(group, pass);
}

// A setter pass draws nothing: it makes target (null: the window's back
// buffer) the target of the passes after it.
void MakeTargetSetter(NHashedString passName, NRenderTarget* target)
{
    NRenderer* const renderer = NRenderer::Instance;
    NRenderPass* const pass = renderer != nullptr ? renderer->GetRenderPass(passName) : nullptr;
    if (pass == nullptr)
        return;
    pass->targetSetter = true;
    pass->setterTarget = target;
}

NColor8 ToColor8(const NVec4& colour)
{
    return NColor8(NColor32f(colour.x, colour.y, colour.z, colour.w));
}

const NHashedString& DepthBackdropKey()
{
    static const NHashedString key("Depth Backdrop");
    return key;
}
} // namespace

NRenderableInterface* (*NBaseGame::EntityRenderableHook)(NEntity* entity, NHashedString name) = nullptr;

// ---- Passes, in the order the renderer draws them -------------------------------------------

void NBaseGame::SetPreHUDDefaultRenderTarget()
{
    CreatePass(GetPreHUDRTSetterName());
}

void NBaseGame::CreateRenderPasses()
{
    CreatePass(GetDefaultPassName());
}

void NBaseGame::SetFinalDefaultRenderTarget()
{
    CreatePass(GetFinalRTSetterName());
    CreatePass(GetPreHUDPassName());
}

void NBaseGame::CreateHUDRenderPasses()
{
    CreatePass(GetHUDPassName());
    CreatePass(GetMenuPassName());
    CreatePass(GetConsolePassName());
}

void NBaseGame::SetActualDefaultRenderTarget()
{
    CreatePass(GetActualRTSetterName());
}

void NBaseGame::CreateFinalRenderPass()
{
    if (NRenderPass* const pass = CreatePass(GetFinalPassName()))
    {
        pass->clearColour = true;
        pass->colour = ToColor8(BackgroundColor);
    }
    SetViewports();
}

// ---- Groups -----------------------------------------------------------------------------------

void NBaseGame::CreateRenderGroups()
{
    CreateGroup(GetDefaultGroupName());
    CreateGroup(GetDefaultBackdropGroupName());
    CreateGroup(GetDefaultAlphaGroupName());
    CreateGroup(GetPreHUDGroupName());
    CreateGroup(GetHUDGroupName());
    CreateGroup(GetHUDGlyphGroupName());
    CreateGroup(GetMenuBackdropGroupName());
    CreateGroup(GetMenuUnderlayGroupName());
    CreateGroup(GetDefaultTitleScreenGroupName());
    CreateGroup(GetMenuGroupName());
    CreateGroup(GetMenuGlyphGroupName());
    CreateGroup(GetConsoleBackdropGroupName());
    CreateGroup(GetConsoleGroupName());
    CreateGroup(GetConsoleGlyphGroupName());
    CreateGroup(GetFinalGroupName());
}

void NBaseGame::AssignGroupsToPasses()
{
    const NHashedString defaultPass = GetDefaultPassName();
    AddGroupToPass(GetDefaultGroupName(), defaultPass);
    AddGroupToPass(GetDefaultBackdropGroupName(), defaultPass);
    AddGroupToPass(GetDefaultAlphaGroupName(), defaultPass);

    AddGroupToPass(GetPreHUDGroupName(), GetPreHUDPassName());

    const NHashedString hudPass = GetHUDPassName();
    AddGroupToPass(GetHUDGroupName(), hudPass);
    AddGroupToPass(GetHUDGlyphGroupName(), hudPass);

    const NHashedString menuPass = GetMenuPassName();
    AddGroupToPass(GetMenuBackdropGroupName(), menuPass);
    AddGroupToPass(GetMenuUnderlayGroupName(), menuPass);
    AddGroupToPass(GetDefaultTitleScreenGroupName(), menuPass);
    AddGroupToPass(GetMenuGroupName(), menuPass);
    AddGroupToPass(GetMenuGlyphGroupName(), menuPass);

    const NHashedString consolePass = GetConsolePassName();
    AddGroupToPass(GetConsoleBackdropGroupName(), consolePass);
    AddGroupToPass(GetConsoleGroupName(), consolePass);
    AddGroupToPass(GetConsoleGlyphGroupName(), consolePass);

    AddGroupToPass(GetFinalGroupName(), GetFinalPassName());
}

void NBaseGame::SetViewports()
{
    NRenderer* const renderer = NRenderer::Instance;
    NRenderPass* const pass = renderer != nullptr ? renderer->GetRenderPass(GetFinalPassName()) : nullptr;
    if (pass == nullptr)
        return;
    pass->viewport = ComputeFinalViewport(FixedAspectRatio, gameAspect, Tate, backBufferWidth, backBufferHeight);
}

void NBaseGame::OnSetScreenRes()
{
    SetViewports();
}

// ---- Engine assets ----------------------------------------------------------------------------

void NBaseGame::PreLoadEngineAssets()
{
    // GLYPH SETS: the six controller glyph sets ("xbox" and "gen", each in a
    // HUD, a menu and a console variant, in the HUD Glyph, Menu Glyph and
    // Console Glyph groups) are made and registered here once glyph sets and
    // their HUD materials exist.
}

void NBaseGame::LoadEngineAssets()
{
    // FONTS AND CONSOLE BACKDROP: the default font (HUD group), the menu font
    // (Menu group), the console backdrop (Console Backdrop group, hidden) and
    // the console font (Console group), with their glyph-set variants, are
    // made here once bitmap fonts and backdrops exist.

    // The engine camera. It becomes resolution-sensitive (following every
    // later change of the game size by itself) with the registry of such objects.
    const float aspect = gameHeight > 0 ? static_cast<float>(gameWidth) / static_cast<float>(gameHeight) : 1.0f;
    delete camera;
    camera = new NCamera(FOV * DegreesToRadians, aspect, CameraNear, CameraFar);
    camera->update();

    // SCREEN PASSES: the pre-HUD target ("__DRUX_PreHUD_Pass_Texture", RGB,
    // mip-mapped) with its quad in the PreHUD group and GetNewPreHUDPassMaterial,
    // and the final target ("__DRUX_Final_Pass_Texture", RGB) with its
    // window-sized quad in the Final group and GetNewFinalPassMaterial, are
    // made here once resolution-sensitive targets, quads and the full-screen
    // pass materials exist; the two setters below then switch to them.
    MakeTargetSetter(GetPreHUDRTSetterName(), nullptr);
    MakeTargetSetter(GetFinalRTSetterName(), nullptr);
    MakeTargetSetter(GetActualRTSetterName(), nullptr);

    // DEPTH BACKDROP: when GameWantsDepthBackdrop answers true, the entity
    // GetNewDepthBackdropEntity makes is stored in persistentEntities under
    // DepthBackdropKey() here once the depth backdrop exists.
}

void NBaseGame::UnloadEngineAssets()
{
    // SCREEN PASSES: the pre-HUD target, the pre-HUD quad, the final target and
    // the final quad go here (materials first), in that order.
    // FONTS: the default and the menu font go here, then the six glyph sets
    // in creation order, the console font, and the console backdrop with its
    // buffers.
    delete camera;
    camera = nullptr;
}

void NBaseGame::AssignDepthBackdropMaterial(NMaterialInterface* material)
{
    const auto* const entry = persistentEntities.find(DepthBackdropKey());
    NEntity* const entity = entry != nullptr ? entry->value : nullptr;
    NRenderableInterface* const renderable =
        entity != nullptr && EntityRenderableHook != nullptr ? EntityRenderableHook(entity, gNullStr) : nullptr;
    if (renderable == nullptr)
    {
        // Nobody would own it otherwise.
        delete material;
        return;
    }
    delete renderable->GetMaterial();
    renderable->material = material;
}

NCamera* NBaseGame::GetCamera() { return camera; }
