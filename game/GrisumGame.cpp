#include "game/GrisumGame.h"

#include "app/NSteamworks.h"
#include "app/NSubroutineMgr.h"
#include "app/NZRBIntroSplash.h"
#include "audio/NAudioInterface.h"
#include "audio/NAudioMgr.h"
#include "audio/NSoundAsset.h"
#include "audio/NStreamingAudio_PCS.h"
#include "components/NDepthBackdrop.h"
#include "components/NGameplayHooks.h"
#include "components/NPlainEntity.h"
#include "content/NConfigFile.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NFileIO.h"
#include "core/NLogger.h"
#include "core/NMessageBox.h"
#include "core/NText.h"
#include "entity/NEntity.h"
#include "game/FuturaFont.h"
#include "game/FuturaFontMaterial.h"
#include "game/DrawnObjects.h"
#include "game/GameFont.h"
#include "game/GameFontMaterial.h"
#include "game/GameSprite.h"
#include "game/GrisumGameOptionsMenu.h"
#include "game/GrisumSprite.h"
#include "game/GrisumVersion.h"
#include "game/Player.h"
#include "game/PlayerSprite.h"
#include "game/SpriteMaterial.h"
#include "game/TitleFont.h"
#include "game/TitleFontMaterial.h"
#include "game/TypedFont.h"
#include "game/WorldEntity.h"
#include "game/WorldMesh.h"
#include "menus/NMenuMgr.h"
#include "render/NCamera.h"
#include "render/NIndBuf.h"
#include "render/NMaterialInterface.h"
#include "render/NMesh.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"
#include "render/NResSensCamera.h"
#include "render/NResSensQuad.h"
#include "render/NResSensTarget.h"
#include "render/NVertBuf.h"

using DrawnObjects::DeleteDrawn;
using DrawnObjects::MakeFont;

namespace
{
const NHashedString& FontGroupName()
{
    static const NHashedString name("Font Group");
    return name;
}

const NHashedString& MenuSoundName()
{
    static const NHashedString name("Boop");
    return name;
}

const NHashedString& PCSpeakerName()
{
    static const NHashedString name("PCSpeaker");
    return name;
}

// A room entity: its material's cached parameters are dropped before it goes.
template <class T>
void DeleteWorldEntity(T*& entity)
{
    if (entity == nullptr)
        return;
    if (NMesh* const mesh = entity->GetMesh())
        mesh->FlushParams();
    delete entity;
    entity = nullptr;
}

// A mesh of the presentation with the buffers it was given.
void DeleteMesh(NMesh*& mesh)
{
    if (mesh == nullptr)
        return;
    mesh->DeleteBuffers();
    DeleteDrawn(mesh);
}

template <class Entity>
void DeleteEntity(Entity*& entity)
{
    delete entity;
    entity = nullptr;
}

void DeleteTarget(NRenderTarget*& target)
{
    if (target == nullptr)
        return;
    target->free(false);
    delete target;
    target = nullptr;
}
} // namespace

GrisumGame* GrisumGame::GetInstance()
{
    if (GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance))
        return game;
    // Once quitting, nothing is made again; another application object
    // stays what it is.
    if (NCore::WantsToQuit || dynamic_cast<NBaseGame*>(NCore::Instance) != nullptr)
        return nullptr;
    // A plain engine-defaults object that an accessor made before the entry
    // ran gives way to the game.
    delete NCore::Instance;
    NCore::Instance = new GrisumGame();
    return static_cast<GrisumGame*>(NCore::Instance);
}

GrisumGame::GrisumGame()
{
    // The engine's makers of gameplay-layer objects the application asks for.
    NDepthBackdrop::InstallFactory();
    NMenuMgr::InstallHooks();
    // The gameplay components' hooks, installed by start-up.
    NGameplayHooks::Register();
}

GrisumGame::~GrisumGame()
{
    // A game that never reached deinit still gives back what it made.
    DeleteAssets();
}

// ---- Hooks with fixed answers -------------------------------------------------------

const char* GrisumGame::GetLocalAppDataPathName() const { return ProductTitle; }

void GrisumGame::GetUserFolders(NUtilVector<NUserFolder>& out) const
{
    NBaseGame::GetUserFolders(out);
    out.push({MapsFolderName, "no map in it is read", NUserFolder::NothingSaved});
    out.push({SavesFolderName, "the run is not saved", 0});
    out.push({MapsAutosavesFolderName, "the edit mode's map autosaves are not kept", 0});
}
void GrisumGame::TouchLibs() {}
void GrisumGame::DebuggerHook() {}
void GrisumGame::setupWindowClass(void*&) {}
const char* GrisumGame::GetSplashScreenFileName() { return "splash.bmp"; }
const char* GrisumGame::GetProjectName() { return ProductTitle; }
const char* GrisumGame::GetProjectVersion()
{
    return GrisumVersion::FormatProjectVersion(GrisumVersion::GetChangelistNumber(versionFile));
}
void GrisumGame::CloseWindow() {}
bool GrisumGame::GameWantsDepthBackdrop() { return false; }
NFont* GrisumGame::GetDefaultMenuFont() { return menuFont; }
bool GrisumGame::AllowEditMode() { return true; }
void* GrisumGame::GetAppIcon() { return nullptr; }
NSubroutine* GrisumGame::GetSplashCinematic() { return new NZRBIntroSplash(); }
const char* GrisumGame::GetDefaultCalibrationTextureFilename() { return "calibration.dds"; }
bool GrisumGame::GameWantsMenuUnderlays() { return false; }
bool GrisumGame::SupportsRift() const { return false; }

void GrisumGame::ActivateWindow() { NBaseGame::ActivateWindow(false); }
const char* GrisumGame::GetDevelopmentName() { return "grisum"; }
NHashedString GrisumGame::GetVersionName() { return GrisumVersion::GetVersionName(versionFile); }
bool GrisumGame::GameWantsUploadStats() { return false; }
bool GrisumGame::IsUTF8() { return false; }

// ---- Start-up and shutdown -----------------------------------------------------------

bool GrisumGame::init()
{
    if (!NBaseGame::init())
        return false;
    // What saves killed before their rename left was swept as the engine
    // started (NBaseGame::RemoveAbandonedSaves): the save and the map
    // autosaves live in the per-user folder too.
    CreateAssets();
    return true;
}

bool GrisumGame::postinit()
{
    const bool started = NBaseGame::postinit();
    // The title screen fades the picture in.
    fadeOut = 0.0f;
    return started;
}

void GrisumGame::deinit()
{
    DeleteAssets();
    NBaseGame::deinit();
}

void GrisumGame::update_game()
{
    NBaseGame::update_game();
    if (player != nullptr)
        player->ApplyPendingRoomChange();
}

void GrisumGame::addStreamSources()
{
    NBaseGame::addStreamSources();
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    for (const char* subfolder : {MapsFolderName, SavesFolderName})
    {
        NString folder;
        if (GetLocalAppDataPath(folder, GetLocalAppDataPathName(), subfolder, true))
            streams->AddSourceFolder(folder.c_str());
    }
    for (const char* pack : {"Grisum.npk", "GrisumHeavy.npk", "GrisumVersion.npk"})
        streams->AddSourcePack(pack);
}

void GrisumGame::registerConfigVars()
{
    NBaseGame::registerConfigVars();
    NConfigFile& prefs = PrefsFile;
    const NHashedString none = gNullStr;
    const NHashedString video("Video");
    const NHashedString input("Input");
    prefs.RegisterConfigVariable(video, NHashedString("OverscanPercent"), &OverscanPercent, 0.92f);
    prefs.RegisterConfigVariable(none, NHashedString("ShowBorder"), &ShowBorder, true, &ConfigCallback_ShowBorder);
    prefs.RegisterConfigVariable(none, NHashedString("BorderBrightness"), &BorderBrightness, 0.6f);
    prefs.RegisterConfigVariable(none, NHashedString("EditorContent"), &EditorContent,
                                 NHashedString("DefaultContent.ini"));
    prefs.RegisterConfigVariable(input, NHashedString("AltDownJump"), &AltDownJump, false);
    prefs.RegisterConfigVariable(video, NHashedString("CRTSim"), &CRTSim, true, &ConfigCallback_CRTSim);
    prefs.RegisterConfigVariable(video, NHashedString("EGAMode"), &EGAMode, false, &ConfigCallback_EGAMode);
    prefs.RegisterConfigVariable(none, NHashedString("ShowSaveIcon"), &ShowSaveIcon, true);
    prefs.RegisterConfigVariable(none, NHashedString("SpecularLight"), &SpecularLight, 1.0f);
    // The options page's ranges hold for hand-edited values too. The
    // overscan is left open: its drawing copes with any value on its own.
    prefs.SetVariableRange(none, NHashedString("BorderBrightness"), GrisumGameOptionsMenu::BorderBrightnessMin,
                           GrisumGameOptionsMenu::BorderBrightnessMax);
    prefs.SetVariableRange(none, NHashedString("SpecularLight"), GrisumGameOptionsMenu::LightMin,
                           GrisumGameOptionsMenu::LightMax);
}

void GrisumGame::AddLocStringFiles()
{
    NBaseGame::AddLocStringFiles();
    NLocMgr* const strings = NLocMgr::GetInstance();
    for (const char* file : {"Controls.txt", "Editor.txt", "GrisumMenus.txt", "GrisumGame.txt"})
        strings->AddStringFile(file, false);
}

void GrisumGame::SetUpAchievements()
{
    NSteamworks* const service = NSteamworks::GetInstance();
    for (const char* achievement :
         {"ACH_DIED", "ACH_ALL_LOOT", "ACH_ALL_ROOMS", "ACH_GHOST_RED", "ACH_GHOST_BLUE", "ACH_BOOTS", "ACH_GLOVES",
          "ACH_LOSE", "ACH_WIN", "ACH_WIN_YOLO", "ACH_WIN_CAT", "ACH_WIN_100", "ACH_WIN_SPEED", "ACH_CATS"})
        service->AddAchievement(NHashedString(achievement));
    service->AddStatistic(NHashedString("stat_deaths"), SteamStatistic_Int);
    service->AddStatistic(NHashedString("stat_jumps"), SteamStatistic_Int);
    service->AddStatistic(NHashedString("stat_playtime"), SteamStatistic_Float);
}

void GrisumGame::BuildSuppressedContentList(NUtilVector<NString>& list)
{
    NBaseGame::BuildSuppressedContentList(list);
    list.push(NString("sigil_end.dds"));
}

void GrisumGame::PreLoadEngineAssets()
{
    NBaseGame::PreLoadEngineAssets();
    DeleteFonts();
    RequireContent(FuturaFont::GlyphTable);
    RequireContent(FuturaFontMaterial::Names.elementTextureFile);
    menuFont = MakeFont<FuturaFont, FuturaFontMaterial>(GetMenuGroupName());
    menuFont->glyphSetVariants[NHashedString("xbox")] = NHashedString("xbox_menu");

    RequireContent(GameFont::GlyphTable);
    RequireContent(GameFontMaterial::Names.elementTextureFile);
    gameFont = MakeFont<GameFont, GameFontMaterial>(FontGroupName());

    RequireContent(TitleFont::GlyphTable);
    RequireContent(TitleFontMaterial::Names.elementTextureFile);
    titleFont = MakeFont<TitleFont, TitleFontMaterial>(GetMenuGroupName());
}

void GrisumGame::CreateAssets()
{
    // 1. The world's images.
    RequireContent("tiles.bmp");
    world.tiles.loadBMP("tiles.bmp");
    RequireContent("tiles_thumbs.bmp");
    world.thumbs.loadBMP("tiles_thumbs.bmp");

    // 2. The main camera's lens; its place follows at the end.
    if (camera != nullptr)
    {
        // Its own up: the player measures its moves against a world up of
        // (0, -1, 0), which would turn the monitor on its side.
        camera->useWorldUp = false;
        camera->setUp(NVec3(0.0f, 0.0f, 1.0f));
        camera->setNearClip(0.1f);
        camera->setFarClip(20.0f);
        camera->setFOV(45.0f);
        camera->setTargetAspectRatio(1.333333f);
    }

    // 3. The render graph's targets, quads and presentation objects; the
    // main camera takes its place among them.
    CreateRenderGraphObjects();

    // 4. The menu sound.
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    LoadEffectSound("menu.wav", MenuSoundName());
    NMenuMgr::GetInstance()->MenuSound = MenuSoundName();

    // 5. The key clicks the typed texts play.
    for (const TypedFont::Click* click : TypedFont::AllClicks)
        LoadKeyboardAudio(click->name, click->variants);
    soundsLoaded = true;

    // 6. The material and the quad every entity sprite is drawn with.
    GameSprite::ForgetMaterial(spriteMaterial);
    delete spriteMaterial;
    spriteMaterial = new SpriteMaterial();
    delete spriteTemplate;
    spriteTemplate = new GrisumSprite();

    // 7. The room camera: the 320 x 192 room with y growing downward.
    delete roomCamera;
    roomCamera = new NCamera(45.0f * 0.017453292f, 320.0f / 192.0f, 1.0f, 33.0f);
    roomCamera->toggleOrthographic(true, 192.0f);
    // The picture's own up, whatever the world's up is.
    roomCamera->useWorldUp = false;
    roomCamera->setPos(NVec3(160.0f, 96.0f, -17.0f));
    roomCamera->setUp(NVec3(0.0f, -1.0f, 0.0f));
    roomCamera->setForward(NVec3(0.0f, 0.0f, 1.0f));
    roomCamera->setNearClip(1.0f);
    roomCamera->setFarClip(33.0f);
    roomCamera->update();

    // 8. The player, drawn with the quad through the room camera, then the
    // entities that draw the room's tiles and hold its collision lines.
    for (const PlayerSprite::Sheet& sheet : PlayerSprite::Sheets)
        RequireContent(sheet.file);
    delete player;
    player = new Player();
    delete worldEntity;
    worldEntity = new WorldEntity();
    delete dynWorldEntity;
    dynWorldEntity = new DynWorldEntity();

    // 9. The PC-speaker stream the game's tunes are queued on.
    pcSpeaker = audio->LoadSound(nullptr, PCSpeakerName(), GetAudioGroupBGM(), true);
    if (pcSpeaker != nullptr)
        audio->PlaySound(PCSpeakerName(), true);
    ReportMissingContent();
}

void GrisumGame::DeleteAssets()
{
    DeleteRenderGraphObjects();
    DeleteFonts();
    // Every sprite goes before the quad and the material it is drawn with.
    delete player;
    player = nullptr;
    ClearDynamicEntities(false);
    delete spriteTemplate;
    spriteTemplate = nullptr;
    // A sprite still alive elsewhere lets go of the material, so that it
    // never reaches into it once it is gone.
    GameSprite::ForgetMaterial(spriteMaterial);
    delete spriteMaterial;
    spriteMaterial = nullptr;
    delete roomCamera;
    roomCamera = nullptr;
    DeleteWorldEntity(worldEntity);
    DeleteWorldEntity(dynWorldEntity);
    NAudioMgr* const audio = NAudioMgr::Instance;
    if (audio != nullptr && soundsLoaded)
    {
        for (const TypedFont::Click* click : TypedFont::AllClicks)
            UnloadKeyboardAudio(click->name, click->variants);
        audio->UnloadSound(MenuSoundName());
        if (pcSpeaker != nullptr)
            audio->UnloadSound(PCSpeakerName());
    }
    soundsLoaded = false;
    pcSpeaker = nullptr;
}

void GrisumGame::OnQuit()
{
    NBaseGame::OnQuit();
    // The audio manager has freed the stream and the sounds with it.
    pcSpeaker = nullptr;
    soundsLoaded = false;
}

void GrisumGame::DeleteRenderGraphObjects()
{
    // The passes outlive the targets: they must not keep pointers to them.
    DetachRenderPassTargets();
    delete colorBuffer;
    colorBuffer = nullptr;
    delete bloomBuffer;
    bloomBuffer = nullptr;
    DeleteDrawn(makeBloomQuad);
    DeleteDrawn(useBloomQuad);
    DeleteDrawn(postProcessQuad);
    DeleteTarget(compositeFrame1);
    DeleteTarget(compositeFrame2);
    DeleteTarget(cleanFrame);
    // Each entity goes before the meshes it shows, so that it never holds a
    // deleted one; the sky-box entity shows the monitor frame too.
    DeleteEntity(compositeEntity);
    DeleteMesh(compositeMesh);
    DeleteEntity(screenEntity);
    DeleteMesh(screenMesh);
    DeleteDrawn(noCRTQuad);
    DeleteEntity(monitorEntity);
    DeleteEntity(skyBoxEntity);
    DeleteMesh(monitorMesh);
    DeleteMesh(skyBoxMesh);
}

void GrisumGame::DeleteFonts()
{
    DeleteDrawn(menuFont);
    DeleteDrawn(gameFont);
    DeleteDrawn(titleFont);
}

void GrisumGame::LoadKeyboardAudio(const char* name, int count)
{
    for (int i = 1; i <= count; ++i)
    {
        const char* const file = Text("%s_%d.wav", name, i);
        LoadEffectSound(file, NHashedString(file));
    }
}

void GrisumGame::LoadEffectSound(const char* file, NHashedString name)
{
    const NAudioInterface* const sound =
        NAudioMgr::GetInstance()->LoadSound(file, name, GetAudioGroupSFX(), false);
    const NSoundAsset* const asset = sound != nullptr ? sound->GetAsset() : nullptr;
    if (asset == nullptr || !asset->CameFromFile())
        missingContent.push(NString(file));
}

void GrisumGame::UnloadKeyboardAudio(const char* name, int count)
{
    NAudioMgr* const audio = NAudioMgr::Instance;
    if (audio == nullptr)
        return;
    for (int i = 1; i <= count; ++i)
        audio->UnloadSound(NHashedString(Text("%s_%d.wav", name, i)));
}

void GrisumGame::RequireContent(const char* file)
{
    if (!NStreamMgr::GetInstance()->FileExistsS(file))
        missingContent.push(NString(file));
}

void GrisumGame::ReportMissingContent()
{
    if (missingContent.count == 0)
        return;
    NString text("The game's content is incomplete; it goes on without these files:\n");
    for (const NString& file : missingContent)
    {
        text += "\n";
        text += file;
    }
    NMessageBox::Show(text.c_str(), GetProjectName(), MessageBox_Warning);
}

void GrisumGame::OnTitleScreenOpened(NGameMenu* menu)
{
    // A line that survives a crash: the run got as far as its title screen.
    NLogger::GetInstance()->SafeWrite("Title screen open");
    NBaseGame::OnTitleScreenOpened(menu);
    ToggleGameAssetVisibility(false);
    ClearDynamicEntities(false);
    NSubroutineMgr::GetInstance()->FinishAllSubroutines();
    if (pcSpeaker != nullptr)
    {
        if (auto* const speaker = dynamic_cast<NStreamingAudio_PCS*>(pcSpeaker->GetStreamingSound()))
            speaker->ClearTunes();
    }
    if (camera != nullptr)
    {
        camera->setPos(NVec3(-2.35f, 0.0f, 0.0f));
        camera->setForward(NVec3(1.0f, 0.0f, 0.0f));
        camera->update();
    }
}

// ---- Preference callbacks -----------------------------------------------------------------

void GrisumGame::ConfigCallback_ShowBorder()
{
    GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance);
    // Before the presentation objects exist there is nothing to show or hide.
    if (game == nullptr || game->monitorEntity == nullptr || game->monitorMesh == nullptr)
        return;
    game->monitorMesh->visible = game->ShowBorder;
}

void GrisumGame::ConfigCallback_EGAMode() {}
