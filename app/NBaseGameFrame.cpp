// The application object's part of the frame: the engine's render passes and
// groups, the letterboxed final viewport and the engine assets drawn in them.

#include "app/NBaseGame.h"

#include "app/NMenuService.h"
#include "app/NVideoGeometry.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"
#include "render/NConsoleBackdrop.h"
#include "render/NConsoleBackdropMaterial.h"
#include "render/NDefaultFont.h"
#include "render/NDefaultFontMaterial.h"
#include "render/NDefaultMenuFontMaterial.h"
#include "render/NFinalPassMaterial.h"
#include "render/NFont.h"
#include "render/NGenGlyphs.h"
#include "render/NGenGlyphsMaterial.h"
#include "render/NGenGlyphsMaterial_Menu.h"
#include "render/NGlyphSet.h"
#include "render/NGlyphSetMgr.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NMaterialInterface.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"
#include "render/NRenderableInterface.h"
#include "render/NRenderer.h"
#include "render/NResSensCamera.h"
#include "render/NResSensQuad.h"
#include "render/NResSensTarget.h"
#include "render/NXboxGlyphs.h"
#include "render/NXboxGlyphsMaterial.h"
#include "render/NXboxGlyphsMaterial_Menu.h"

#include <typeinfo>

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

// Takes the renderable out of every group and frees its material, then the
// renderable; the pointer becomes null.
template <class T>
void FreeDrawn(T*& renderable)
{
    if (renderable == nullptr)
        return;
    if (NRenderer* const renderer = NRenderer::Instance)
    {
        for (NRenderGroup* group : renderer->renderGroups)
            group->RemoveRenderable(renderable);
    }
    delete renderable->material;
    renderable->material = nullptr;
    delete renderable;
    renderable = nullptr;
}

void AddToGroup(NRenderableInterface* renderable, NHashedString group)
{
    if (NRenderer* const renderer = NRenderer::GetInstance())
        renderer->AddRenderableToRenderGroup(renderable, group);
}

template <class Set, class Material>
NGlyphSet* MakeGlyphSet()
{
    Set* const set = new Set();
    set->material = NHUDMaterialFactory::BuildHUDMaterial<Material>();
    return set;
}

// A stock font in its group, drawing the "xbox" and "gen" glyph sets through
// the named variants.
template <class Material>
NDefaultFont* MakeFont(NHashedString group, const char* xboxVariant, const char* genVariant)
{
    NDefaultFont* const font = new NDefaultFont();
    font->material = NHUDMaterialFactory::BuildHUDMaterial<Material>();
    AddToGroup(font, group);
    font->glyphSetVariants[NHashedString("xbox")] = NHashedString(xboxVariant);
    font->glyphSetVariants[NHashedString("gen")] = NHashedString(genVariant);
    return font;
}

const NHashedString& DepthBackdropKey()
{
    static const NHashedString key("Depth Backdrop");
    return key;
}
} // namespace

NRenderableInterface* (*NBaseGame::EntityRenderableHook)(NEntity* entity, NHashedString name) = nullptr;
void (*NBaseGame::GameplayStartup)() = nullptr;
void (*NBaseGame::GameplayShutdown)() = nullptr;
void (*NBaseGame::GameplayNewGame)() = nullptr;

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

namespace
{
// True when the material of the quad is exactly the plain material of its
// pass, so that drawing it only copies its source.
template <class Material>
const Material* PlainMaterial(const NRenderableInterface* quad)
{
    const NMaterialInterface* const material = quad != nullptr && quad->visible ? quad->material : nullptr;
    return material != nullptr && typeid(*material) == typeid(Material) ? static_cast<const Material*>(material)
                                                                          : nullptr;
}

bool SameSize(const NRenderTarget& a, const NRenderTarget& b)
{
    return a.width == b.width && a.height == b.height;
}

// True when drawing the pass this frame leaves its target as it is: each
// renderable of its groups is hidden, or a font or glyph set with nothing
// queued.
bool DrawsNothing(const NRenderPass& pass)
{
    for (const NRenderGroup* group : pass.groups)
    {
        if (!group->enabled)
            continue;
        for (const NRenderableInterface* renderable : group->renderables)
        {
            if (!renderable->visible)
                continue;
            const auto* const font = dynamic_cast<const NFont*>(renderable);
            const auto* const glyphs = dynamic_cast<const NGlyphSet*>(renderable);
            const bool idle = (font != nullptr && font->GetQueue().count == 0) ||
                              (glyphs != nullptr && glyphs->GetQueue().count == 0);
            if (!idle)
                return false;
        }
    }
    return true;
}
} // namespace

void NBaseGame::RouteCopyPasses()
{
    finalCopySkipped = false;
    NRenderer* const renderer = NRenderer::Instance;
    if (renderer == nullptr || preHUDTarget == nullptr || finalTarget == nullptr)
    {
        keptPicture.Route(false, NKeptPicture::Key(), nullptr);
        return;
    }
    NRenderPass* const preHUDPass = renderer->GetRenderPass(GetPreHUDPassName());
    NRenderGroup* const preHUDGroup = renderer->GetRenderGroup(GetPreHUDGroupName());
    NRenderPass* const finalPass = renderer->GetRenderPass(GetFinalPassName());
    NRenderGroup* const finalGroup = renderer->GetRenderGroup(GetFinalGroupName());
    if (preHUDPass == nullptr || preHUDGroup == nullptr || finalPass == nullptr || finalGroup == nullptr)
    {
        keptPicture.Route(false, NKeptPicture::Key(), nullptr);
        return;
    }

    const NPreHUDPassMaterial* const preHUDCopy = PlainMaterial<NPreHUDPassMaterial>(preHUDQuad);
    const bool skipPreHUD = preHUDPass->enabled && preHUDCopy != nullptr &&
                            preHUDCopy->GetEffectCacheName() == NPreHUDPassMaterial::EffectCacheNameFor(0) &&
                            GetFadeOut() == 1.0f && SameSize(*preHUDTarget, *finalTarget);
    // Faded out completely, every quality of the pre-HUD copy multiplies
    // the world's picture by zero: the pass lays plain black instead, and
    // nothing before it is drawn. At start-up the whole splash runs so, and
    // the first frame then lays out none of the world's targets.
    const bool worldHidden = preHUDPass->enabled && preHUDCopy != nullptr && GetFadeOut() == 0.0f;
    const bool skipFinal = finalPass->enabled && PlainMaterial<NFinalPassMaterial>(finalQuad) != nullptr &&
                           GetBrightnessFactor() == 1.0f && GetScreenRotation() == 0 &&
                           finalPass->viewport == NRenderViewport() &&
                           finalTarget->width == renderer->backBufferWidth &&
                           finalTarget->height == renderer->backBufferHeight;

    finalCopySkipped = skipFinal;
    NRenderTarget* const finalDestination = skipFinal ? nullptr : finalTarget;
    MakeTargetSetter(GetFinalRTSetterName(), finalDestination);
    finalGroup->enabled = !skipFinal;
    // Hidden, nothing draws into the pre-HUD target: binding it would only
    // lay out its storage.
    MakeTargetSetter(GetPreHUDRTSetterName(), skipPreHUD || worldHidden ? finalDestination : preHUDTarget);
    // The pre-HUD pass still clears the depth under the HUD, as it does when
    // it binds its target itself.
    preHUDPass->clearAlways = skipPreHUD || worldHidden;
    preHUDPass->clearColour = worldHidden;
    preHUDPass->colour = NColor8(0, 0, 0, 255);
    preHUDGroup->enabled = !skipPreHUD && !worldHidden;
    // Drawn into the window the world pass may follow passes that drew there
    // too, and would not clear; on the pre-HUD target it always cleared.
    if (NRenderPass* const worldPass = renderer->GetRenderPass(GetDefaultPassName()))
    {
        const bool force = skipPreHUD && skipFinal && (worldPassClearForced || !worldPass->clearAlways);
        if (force != worldPassClearForced)
            worldPass->clearAlways = force;
        worldPassClearForced = force;
    }
    if (skipPreHUD && finalDestination != nullptr)
    {
        // The copy covered the whole final picture; what the world leaves
        // undrawn shows black, as the untouched pre-HUD target did (the
        // window is cleared black when the frame starts).
        finalDestination->setAsActiveTarget(0);
        renderer->clearColor(NColor8(0, 0, 0, 255));
    }
    RouteKeptPicture(finalDestination);
    // A kept picture already starts the frame later than the pre-HUD pass.
    if (worldHidden && !keptPicture.Showing())
        renderer->firstDrawnPass = preHUDPass;
    // The frame starts by clearing the window.
    renderer->restoreBackBuffer();
}

bool NBaseGame::StillUnderMenu() { return true; }

void NBaseGame::RouteKeptPicture(const NRenderTarget* renderTo)
{
    NRenderer* const renderer = NRenderer::Instance;
    NMenuService* const menus = NMenuService::Installed;
    const bool keep = renderer != nullptr && menus != nullptr && !menus->Empty() && !editMode &&
                      !console.IsOpen() && GamePaused() && StillUnderMenu();
    NKeptPicture::Key key;
    if (renderer != nullptr)
    {
        key.width = renderTo != nullptr ? renderTo->width : renderer->backBufferWidth;
        key.height = renderTo != nullptr ? renderTo->height : renderer->backBufferHeight;
    }
    key.opacity = GetMenuBackdropOpacity();
    key.fade = GetFadeOut();
    key.stamp = PrefsFile.ChangeCount;
    key.settings = pictureSettingChanges;
    key.world = worldPictureChanges;
    // The copy is made and shown as the HUD pass starts: without it drawing
    // there is nothing to start from. While the HUD draws nothing, the copy
    // holds the menus' backdrop as well, and a frame shows it darkened
    // already instead of blending the whole window again.
    NRenderPass* const hudPass = keep ? renderer->GetRenderPass(GetHUDPassName()) : nullptr;
    if (hudPass == nullptr || !hudPass->enabled)
    {
        keptPicture.Route(false, key, nullptr);
        return;
    }
    NRenderPass* const menuPass = renderer->GetRenderPass(GetMenuPassName());
    const int32_t backdrop =
            menuPass != nullptr && menuPass->enabled
                    ? menuPass->groups.find(renderer->GetRenderGroup(GetMenuBackdropGroupName()))
                    : -1;
    if (backdrop >= 0 && DrawsNothing(*hudPass))
        keptPicture.Route(keep, key, menuPass, static_cast<uint32_t>(backdrop) + 1, renderTo == nullptr);
    else
        keptPicture.Route(keep, key, hudPass);
}

// ---- Engine assets ----------------------------------------------------------------------------

void NBaseGame::PreLoadEngineAssets()
{
    const struct
    {
        NGlyphSet* (*make)();
        NHashedString group;
        const char* setName;
        const char* variant;
    } sets[EngineGlyphSetCount] = {
        {&MakeGlyphSet<NXboxGlyphs, NXboxGlyphsMaterial>, GetHUDGlyphGroupName(), "xbox", "xbox_hud"},
        {&MakeGlyphSet<NXboxGlyphs, NXboxGlyphsMaterial_Menu>, GetMenuGlyphGroupName(), "xbox", "xbox_menu"},
        {&MakeGlyphSet<NXboxGlyphs, NXboxGlyphsMaterial>, GetConsoleGlyphGroupName(), "xbox", "xbox_console"},
        {&MakeGlyphSet<NGenGlyphs, NGenGlyphsMaterial>, GetHUDGlyphGroupName(), "gen", "gen_hud"},
        {&MakeGlyphSet<NGenGlyphs, NGenGlyphsMaterial_Menu>, GetMenuGlyphGroupName(), "gen", "gen_menu"},
        {&MakeGlyphSet<NGenGlyphs, NGenGlyphsMaterial>, GetConsoleGlyphGroupName(), "gen", "gen_console"},
    };
    for (int i = 0; i < EngineGlyphSetCount; ++i)
    {
        FreeDrawn(glyphSets[i]);
        glyphSets[i] = sets[i].make();
        AddToGroup(glyphSets[i], sets[i].group);
        NGlyphSetMgr::GetInstance()->AddGlyphSet(glyphSets[i], NHashedString(sets[i].setName),
                                                 NHashedString(sets[i].variant));
    }
}

void NBaseGame::LoadEngineAssets()
{
    FreeDrawn(defaultFont);
    defaultFont = MakeFont<NDefaultFontMaterial>(GetHUDGroupName(), "xbox_hud", "gen_hud");
    FreeDrawn(menuFont);
    menuFont = MakeFont<NDefaultMenuFontMaterial>(GetMenuGroupName(), "xbox_menu", "gen_menu");

    // Hidden until the console opens.
    FreeDrawn(console.backdrop);
    console.backdrop = new NConsoleBackdrop();
    console.backdrop->material = new NConsoleBackdropMaterial(false);
    console.backdrop->visible = false;
    AddToGroup(console.backdrop, GetConsoleBackdropGroupName());

    FreeDrawn(consoleFont);
    consoleFont = MakeFont<NDefaultFontMaterial>(GetConsoleGroupName(), "xbox_console", "gen_console");

    // As a resolution-sensitive object the camera follows every later change
    // of the game size by itself.
    const float aspect = gameHeight > 0 ? static_cast<float>(gameWidth) / static_cast<float>(gameHeight) : 1.0f;
    delete camera;
    camera = new NResSensCamera(FOV * DegreesToRadians, aspect, CameraNear, CameraFar);
    camera->update();

    // The world is drawn into the pre-HUD target, which the pre-HUD quad
    // draws into the final target under the HUD, menus and console; the final
    // quad then draws that into the window.
    delete preHUDTarget;
    preHUDTarget = new NResSensTarget(NHashedString("__DRUX_PreHUD_Pass_Texture"), NTextureFormat_RGB, true, false);
    FreeDrawn(preHUDQuad);
    preHUDQuad = new NResSensQuad();
    AddToGroup(preHUDQuad, GetPreHUDGroupName());
    preHUDQuad->material = GetNewPreHUDPassMaterial();

    delete finalTarget;
    finalTarget = new NResSensTarget(NHashedString("__DRUX_Final_Pass_Texture"), NTextureFormat_RGB, false, false);
    FreeDrawn(finalQuad);
    finalQuad = new NResSensQuad(1.0f, 1.0f, true);
    AddToGroup(finalQuad, GetFinalGroupName());
    finalQuad->material = GetNewFinalPassMaterial();

    MakeTargetSetter(GetPreHUDRTSetterName(), preHUDTarget);
    MakeTargetSetter(GetFinalRTSetterName(), finalTarget);
    MakeTargetSetter(GetActualRTSetterName(), nullptr);

    if (GameWantsDepthBackdrop())
    {
        NDepthBackdrop* const backdrop = GetNewDepthBackdropEntity();
        NEntity* const entity =
            backdrop != nullptr && DepthBackdropEntity != nullptr ? DepthBackdropEntity(backdrop) : nullptr;
        if (entity != nullptr)
            persistentEntities[DepthBackdropKey()] = entity;
    }
}

void NBaseGame::UnloadEngineAssets()
{
    keptPicture.Release();
    finalCopySkipped = false;
    if (NRenderPass* const worldPass = worldPassClearForced && NRenderer::Instance != nullptr
                                               ? NRenderer::Instance->GetRenderPass(GetDefaultPassName())
                                               : nullptr)
        worldPass->clearAlways = false;
    worldPassClearForced = false;
    // The setter passes outlive the targets: they switch to the back buffer
    // until the targets are made again.
    if (preHUDTarget != nullptr || finalTarget != nullptr)
    {
        MakeTargetSetter(GetPreHUDRTSetterName(), nullptr);
        MakeTargetSetter(GetFinalRTSetterName(), nullptr);
    }
    delete preHUDTarget;
    preHUDTarget = nullptr;
    FreeDrawn(preHUDQuad);
    delete finalTarget;
    finalTarget = nullptr;
    FreeDrawn(finalQuad);
    FreeDrawn(defaultFont);
    FreeDrawn(menuFont);
    for (NGlyphSet*& set : glyphSets)
        FreeDrawn(set);
    if (NGlyphSetMgr::Instance != nullptr)
        NGlyphSetMgr::Instance->Clear();
    FreeDrawn(consoleFont);
    FreeDrawn(console.backdrop);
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
