// The game's part of the render graph. The room is drawn like an old home
// computer's screen into the 320 x 200 "Clean Frame": the tiles and sprites
// through the room camera into its top 192 rows, the text line over the
// whole frame. With the CRT simulation on, the frame is blended with the
// previous one into one of two composite frames, mapped onto the curved
// screen inside the monitor and the sky box into "Color Buffer", bloomed
// through "Bloom Buffer" and drawn to the window by the post-process quad
// in the engine's default pass, which lays the bloom back on the way
// unless a menu's paused pass has done it; with it off the no-CRT quad shows the clean
// frame over the whole window instead, and the post-process quad is hidden.

#include "game/GrisumGame.h"

#include "app/NMenuService.h"
#include "components/NPlainEntity.h"
#include "game/CompositeMaterial.h"
#include "game/GameFont.h"
#include "game/GrisumRenderNames.h"
#include "game/MakeBloomMaterial.h"
#include "game/MonitorMaterial.h"
#include "game/NoCRTMaterial.h"
#include "game/Player.h"
#include "game/PostProcessMaterial.h"
#include "game/ScreenMaterial.h"
#include "game/SkyBoxMaterial.h"
#include "game/UseBloomMaterial.h"
#include "game/WorldEntity.h"
#include "game/WorldMesh.h"
#include "render/NCamera.h"
#include "render/NM3D.h"
#include "render/NMaterialInterface.h"
#include "render/NMesh.h"
#include "render/NPrimGen.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"
#include "render/NResSensCamera.h"
#include "render/NResSensQuad.h"
#include "render/NResSensTarget.h"
#include "render/NVertBuf.h"

namespace
{
namespace Names = GrisumRenderNames;

// The game's passes in the order they draw, each with the group it draws.
struct PassAndGroup
{
    const char* pass;
    const char* group;
};
constexpr PassAndGroup GamePasses[] = {
    {Names::WorldBackgroundPass, Names::WorldBackgroundGroup},
    {Names::WorldSpritesPass, Names::WorldSpritesGroup},
    {Names::HUDPass, Names::FontGroup},
    {Names::QuadPass, Names::QuadGroup},
    {Names::ScreenPass, Names::ScreenGroup},
    {Names::CarouselWedgePass, Names::CarouselWedgeGroup},
    {Names::BloomPass1, Names::MakeBloomObjects},
    {Names::BloomPass1Paused, Names::MakeBloomObjects},
    {Names::BloomPass2, Names::UseBloomObjects},
    {Names::BloomPass2Paused, Names::UseBloomObjects},
    {Names::EditorPass, Names::EditorObjects},
};

constexpr const char* GameGroups[] = {
    Names::WorldBackgroundGroup, Names::WorldSpritesGroup, Names::FontGroup,         Names::QuadGroup,
    Names::ScreenGroup,          Names::CarouselWedgeGroup, Names::MakeBloomObjects, Names::UseBloomObjects,
    Names::PostprocessObjects,   Names::NoCRTGroup,         Names::EditorObjects,
};

// The room fills the top 192 of the frame's 200 rows; the text line the rest.
constexpr float RoomRows = 0.96f;

// The pass of that name, or null: without a renderer nothing is made here.
NRenderPass* FindPass(NHashedString name)
{
    NRenderer* const renderer = NRenderer::Instance;
    return renderer != nullptr ? renderer->GetRenderPass(name) : nullptr;
}

void SetPassEnabled(const char* name, bool enabled)
{
    if (NRenderPass* const pass = FindPass(NHashedString(name)))
        pass->enabled = enabled;
}

// The pass draws into the target alone (null: the default target). A pass
// that already has one target only has it replaced, so that the exchange
// of every frame never allocates.
void SetPassTarget(NRenderPass* pass, NRenderTarget* target)
{
    if (pass == nullptr)
        return;
    if (target != nullptr && pass->targets.count == 1)
    {
        pass->targets[0] = target;
        return;
    }
    pass->targets.clear();
    if (target != nullptr)
        pass->targets.push(target);
}

NRenderTarget* MakeFrameTarget(const char* name)
{
    return new NRenderTarget(NHashedString(name), 320, 200, NTextureFormat_RGBA, false, true);
}

// The screen model's texture rows run from the top down in the file; the
// composite frames hold theirs from the bottom up.
void FlipTextureRows(NMesh* mesh)
{
    NVertBuf* const buffer = mesh->vertexBuffer;
    const int stream = buffer != nullptr ? buffer->getStreamNumByUsage(StreamUsage_TexCoord0) : -1;
    if (stream < 0 || buffer->elementSizes[stream] < static_cast<int32_t>(2 * sizeof(float)))
        return;
    const int32_t floatsPerVertex = buffer->elementSizes[stream] / static_cast<int32_t>(sizeof(float));
    auto* const coordinates = static_cast<float*>(buffer->lockStream(stream, false, false));
    if (coordinates == nullptr)
        return;
    for (int32_t vertex = 0; vertex < buffer->vertexCount; ++vertex)
    {
        float& v = coordinates[vertex * floatsPerVertex + 1];
        v = 1.0f - v;
    }
    buffer->unlockStream(stream);
}

// A mesh read from the content, empty when the file is missing or damaged.
NMesh* LoadMesh(const char* file)
{
    NMesh* const mesh = new NMesh();
    LoadM3D(file, mesh);
    return mesh;
}

template <class Material>
void SetFrameSelector(NMesh* mesh, bool selector)
{
    if (mesh == nullptr)
        return;
    if (auto* const material = dynamic_cast<Material*>(mesh->material))
        material->frameSelector = selector;
}
} // namespace

// ---- Passes and groups ------------------------------------------------------------------

void GrisumGame::CreateRenderPasses()
{
    if (NRenderer* const renderer = NRenderer::GetInstance())
    {
        for (const PassAndGroup& entry : GamePasses)
            renderer->CreateRenderPass(NHashedString(entry.pass));
        SetPassEnabled(Names::EditorPass, false);
    }
    NBaseGame::CreateRenderPasses();
}

void GrisumGame::CreateRenderGroups()
{
    if (NRenderer* const renderer = NRenderer::GetInstance())
    {
        for (const char* group : GameGroups)
            renderer->CreateRenderGroup(NHashedString(group));
    }
    NBaseGame::CreateRenderGroups();
}

void GrisumGame::AssignGroupsToPasses()
{
    if (NRenderer* const renderer = NRenderer::GetInstance())
    {
        for (const PassAndGroup& entry : GamePasses)
            renderer->AddGroupToRenderPass(NHashedString(entry.group), NHashedString(entry.pass));
        renderer->AddGroupToRenderPass(NHashedString(Names::PostprocessObjects), GetDefaultPassName());
        renderer->AddGroupToRenderPass(NHashedString(Names::NoCRTGroup), GetDefaultPassName());
    }
    NBaseGame::AssignGroupsToPasses();
}

void GrisumGame::ApplyRenderPassSettings()
{
    const struct
    {
        const char* pass;
        NRenderTarget* target;
    } targets[] = {
        {Names::WorldBackgroundPass, cleanFrame},
        {Names::WorldSpritesPass, cleanFrame},
        {Names::HUDPass, cleanFrame},
        {Names::QuadPass, compositeFlip ? compositeFrame2 : compositeFrame1},
        {Names::ScreenPass, colorBuffer},
        {Names::CarouselWedgePass, colorBuffer},
        {Names::BloomPass1, bloomBuffer},
        {Names::BloomPass1Paused, bloomBuffer},
        {Names::BloomPass2, colorBuffer},
        {Names::BloomPass2Paused, colorBuffer},
    };
    for (const auto& entry : targets)
        SetPassTarget(FindPass(NHashedString(entry.pass)), entry.target);

    if (NRenderPass* const background = FindPass(NHashedString(Names::WorldBackgroundPass)))
    {
        background->clearColour = true;
        background->colour = NColor8(0, 0, 0, 0);
        background->viewport.height = RoomRows;
    }
    if (NRenderPass* const sprites = FindPass(NHashedString(Names::WorldSpritesPass)))
        sprites->viewport.height = RoomRows;
    for (const char* laidBack : {Names::BloomPass2, Names::BloomPass2Paused})
    {
        if (NRenderPass* const pass = FindPass(NHashedString(laidBack)))
            pass->clearDepth = false;
    }

    for (const char* crtPass : {Names::QuadPass, Names::ScreenPass, Names::CarouselWedgePass})
        SetPassEnabled(crtPass, CRTSim);
    // With the chain off nothing shows the colour buffer: making the bloom
    // and laying it back over it would be full-screen passes for nothing.
    SetPassEnabled(Names::BloomPass1, CRTSim);
    SetPassEnabled(Names::BloomPass1Paused, false);
    SetPassEnabled(Names::BloomPass2, CRTSim);
    SetPassEnabled(Names::BloomPass2Paused, false);
}

void GrisumGame::DetachRenderPassTargets()
{
    for (const PassAndGroup& entry : GamePasses)
        SetPassTarget(FindPass(NHashedString(entry.pass)), nullptr);
}

// ---- Targets, quads and presentation objects ------------------------------------------------

void GrisumGame::CreateRenderGraphObjects()
{
    // Made again from nothing when called twice.
    DeleteRenderGraphObjects();
    NRenderer* const renderer = NRenderer::GetInstance();
    const auto addToGroup = [renderer](NRenderableInterface* renderable, const char* group) {
        if (renderer != nullptr)
            renderer->AddRenderableToRenderGroup(renderable, NHashedString(group));
    };

    cleanFrame = MakeFrameTarget(Names::CleanFrame);
    compositeFrame1 = MakeFrameTarget(Names::CompositeFrame1);
    compositeFrame2 = MakeFrameTarget(Names::CompositeFrame2);
    colorBuffer = new NResSensTarget(NHashedString(Names::ColorBuffer), NTextureFormat_RGBA, true, false);
    bloomBuffer =
        new NResSensTarget(0.0625f, 0.0625f, NHashedString(Names::BloomBuffer), NTextureFormat_RGBA, false, false);

    ApplyRenderPassSettings();

    makeBloomQuad = new NResSensQuad(0.0625f, 0.0625f, false);
    makeBloomQuad->material = new MakeBloomMaterial();
    addToGroup(makeBloomQuad, Names::MakeBloomObjects);
    useBloomQuad = new NResSensQuad();
    useBloomQuad->material = new UseBloomMaterial();
    addToGroup(useBloomQuad, Names::UseBloomObjects);
    // Until a menu pauses the game the final quad lays the bloom back
    // (SyncBloomLayBack).
    useBloomQuad->visible = false;
    postProcessQuad = new NResSensQuad();
    postProcessQuad->material = new PostProcessMaterial();
    addToGroup(postProcessQuad, Names::PostprocessObjects);
    postProcessQuad->visible = CRTSim;

    if (camera != nullptr)
    {
        camera->setPos(NVec3(-2.35f, 0.0f, 0.0f));
        camera->setForward(NVec3(1.0f, 0.0f, 0.0f));
        camera->update();
    }

    compositeEntity = new NPlainEntity();
    compositeMesh = new NMesh();
    NPrimGen::CreateFullscreenQuad(compositeMesh, 320, 200, false);
    compositeEntity->AddRenderable(compositeMesh, new CompositeMaterial(), NHashedString(Names::QuadGroup));

    for (const char* file : {"Screen.m3d", "Skybox.m3d", "Monitor.m3d", ScreenMaterial::ScanlinesFile})
        RequireContent(file);
    screenEntity = new NPlainEntity();
    screenMesh = LoadMesh("Screen.m3d");
    FlipTextureRows(screenMesh);
    screenEntity->AddRenderable(screenMesh, new ScreenMaterial(), NHashedString(Names::ScreenGroup));

    skyBoxEntity = new NPlainEntity();
    skyBoxMesh = LoadMesh("Skybox.m3d");
    skyBoxEntity->AddRenderable(skyBoxMesh, new SkyBoxMaterial(), NHashedString(Names::ScreenGroup));

    monitorEntity = new NPlainEntity();
    monitorMesh = LoadMesh("Monitor.m3d");
    skyBoxEntity->AddRenderable(monitorMesh, new MonitorMaterial(), NHashedString(Names::ScreenGroup));
    monitorMesh->visible = ShowBorder;

    noCRTQuad = new NResSensQuad();
    noCRTQuad->material = new NoCRTMaterial();
    addToGroup(noCRTQuad, Names::NoCRTGroup);
    noCRTQuad->visible = !CRTSim;
}

// ---- Switches ------------------------------------------------------------------------------------

void GrisumGame::ConfigCallback_CRTSim()
{
    // The setting also changes while the preferences load, before the
    // presentation exists, and from the console after it is gone.
    GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance);
    if (game == nullptr || game->noCRTQuad == nullptr)
        return;
    const bool on = game->CRTSim;
    game->noCRTQuad->visible = !on;
    // The plain path's quad covers the whole window: under it the colour
    // buffer, no longer drawn, would only cost a full-screen copy.
    if (game->postProcessQuad != nullptr)
        game->postProcessQuad->visible = on;
    for (const char* bloomPass : {Names::BloomPass1, Names::BloomPass2})
        SetPassEnabled(bloomPass, on && !game->GamePaused());
    SetPassEnabled(Names::ScreenPass, on);
    SetPassEnabled(Names::QuadPass, on);
}

void GrisumGame::OnPauseGame(bool paused)
{
    NMenuService* const menus = NMenuService::Installed;
    const bool underMenu = paused && menus != nullptr && !menus->Empty();
    SetPassEnabled(Names::BloomPass1, !underMenu && CRTSim);
    SetPassEnabled(Names::BloomPass2, !underMenu && CRTSim);
    SetPassEnabled(Names::BloomPass1Paused, underMenu);
    SetPassEnabled(Names::BloomPass2Paused, underMenu);
    NBaseGame::OnPauseGame(paused);
}

bool GrisumGame::StillUnderMenu()
{
    NRenderer* const renderer = NRenderer::Instance;
    const NRenderGroup* const wedges =
        renderer != nullptr ? renderer->GetRenderGroup(NHashedString(Names::CarouselWedgeGroup)) : nullptr;
    const bool carouselTurns = wedges != nullptr && wedges->renderables.count > 0;
    // The lives line counts down by the engine's clock, paused or not.
    const bool livesShowing = lessHardMode && livesTextTimer > 0.0f;
    return !carouselTurns && !livesShowing;
}

void GrisumGame::ToggleGameAssetVisibility(bool visible)
{
    NoteWorldPictureChange();
    if (worldEntity != nullptr)
        worldEntity->GetMesh()->visible = visible;
    if (dynWorldEntity != nullptr)
        dynWorldEntity->GetMesh()->visible = visible;
    if (player != nullptr)
        player->SetSpriteVisible(visible);
    if (gameFont != nullptr)
        gameFont->visible = visible;
    ToggleDynamicEntityVisibility(visible);
}

void GrisumGame::ExchangeCompositeFrames()
{
    static const NHashedString QuadPassName(Names::QuadPass);
    NRenderTarget* const target = compositeFlip ? compositeFrame2 : compositeFrame1;
    if (target != nullptr)
        SetPassTarget(FindPass(QuadPassName), target);
    SetFrameSelector<CompositeMaterial>(compositeMesh, compositeFlip);
    SetFrameSelector<ScreenMaterial>(screenMesh, compositeFlip);
    compositeFlip = !compositeFlip;
}

void GrisumGame::ApplyEditModePasses()
{
    const bool playing = !editMode;
    for (const char* roomPass : {Names::WorldBackgroundPass, Names::WorldSpritesPass, Names::HUDPass})
        SetPassEnabled(roomPass, playing);
    for (const char* crtPass : {Names::QuadPass, Names::ScreenPass, Names::CarouselWedgePass})
        SetPassEnabled(crtPass, playing && CRTSim);
    if (NRenderer* const renderer = NRenderer::Instance)
    {
        if (NRenderGroup* const group = renderer->GetRenderGroup(NHashedString(Names::PostprocessObjects)))
            group->enabled = playing;
    }
    if (editMode)
    {
        for (const char* bloomPass : {Names::BloomPass1, Names::BloomPass1Paused, Names::BloomPass2, Names::BloomPass2Paused})
            SetPassEnabled(bloomPass, false);
    }
    SetPassEnabled(Names::EditorPass, editMode);
}

void GrisumGame::SyncBloomLayBack()
{
    // "Bloom Buffer Pass 2" draws nothing: the final quad adds its bloom as
    // it copies the colour buffer out (PostProcessMaterial), which saves a
    // full-screen blended pass. The paused pass still lays its darkened
    // blur into the colour buffer, which the menus' pictures build on.
    static const NHashedString PausedName(Names::BloomPass2Paused);
    const NRenderPass* const paused = FindPass(PausedName);
    if (useBloomQuad != nullptr)
        useBloomQuad->visible = paused != nullptr && paused->enabled;
}

void GrisumGame::update_engine()
{
    ExchangeCompositeFrames();
    DrawHUD();
    NBaseGame::update_engine();
    // After the menus' update, which may have paused the game this frame.
    SyncBloomLayBack();
}
