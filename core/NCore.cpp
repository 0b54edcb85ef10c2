/*
 * Gives the engine's lower layers one application object. GetInstance makes a plain NCore on first
 * use unless a quit is pending. Current falls back to a function-local object, so callers during
 * shutdown still get the engine defaults. Instance and WantsToQuit are the shared state that
 * decides which object answers. The destructor hands every entity still held to the DestroyEntity
 * hook before freeing both collections. The remaining members are the defaults an application's
 * derived class overrides: fixed folder and file names, empty hooks, and rendering answers for a
 * program without a window.
 */
#include "core/NCore.h"

#include "core/NColor.h"

NCore* NCore::Instance = nullptr;
bool NCore::WantsToQuit = false;
void (*NCore::DestroyEntity)(NEntity* entity) = nullptr;

NCore* NCore::GetInstance()
{
    // Once WantsToQuit is set, a null Instance stays null. While it is false, a call after the
    // object was destroyed makes a new plain NCore.
    if (Instance == nullptr && !WantsToQuit)
        Instance = new NCore();
    return Instance;
}

NCore& NCore::Current()
{
    if (NCore* const core = GetInstance())
        return *core;
    // Built on the first fallback and never stored in Instance, so GetInstance never returns it
    // and its destruction at program exit leaves Instance alone.
    static NCore defaults;
    return defaults;
}

NCore::~NCore()
{
    // Entities can only have been added once the entity layer has made one,
    // so the hook is there whenever there is something to destroy.
    if (DestroyEntity != nullptr)
    {
        for (uint32_t i = 0; i < dynamicEntities.count; ++i)
        {
            NEntity* const entity = dynamicEntities[i];
            // The slot is cleared before the hook runs, so the collection never holds a pointer to
            // an entity while it is being destroyed; users already skip null slots.
            dynamicEntities[i] = nullptr;
            if (entity != nullptr)
                DestroyEntity(entity);
        }
        for (NUtilMapIter<NEntity*, NHashedString> it(persistentEntities); it.onEntry(); it.next())
        {
            NEntity* const entity = it.current->value;
            it.current->value = nullptr;
            if (entity != nullptr)
                DestroyEntity(entity);
        }
    }
    dynamicEntities.free();
    persistentEntities.clear();
    // A second NCore, such as Current's fallback, does not clear the pointer to another object.
    if (Instance == this)
        Instance = nullptr;
}

const char* NCore::GetConfigFolderName() const { return "Config/"; }
const char* NCore::GetLocalizationFolderName() const { return "Localization/"; }
const char* NCore::GetContentDumpFolderName() const { return "Content Dump/"; }
const char* NCore::GetLogsFolderName() const { return "Logs/"; }
const char* NCore::GetCacheFolderName() const { return "Cache/"; }
const char* NCore::GetModsFolderName() const { return "Mods/"; }
const char* NCore::GetScreenshotFolderName() const { return "Screenshots/"; }

void NCore::GetUserFolders(NUtilVector<NUserFolder>& out) const
{
    // Each loss text ends the sentence that reports an unmade folder. savedLevels 0 means files go
    // only into the folder itself; the localization and mods folders are only read.
    out.push({GetConfigFolderName(), "the preferences, control bindings and console history are not kept", 0});
    out.push({GetLocalizationFolderName(), "no translated text is read", NUserFolder::NothingSaved});
    out.push({GetStringDumpFolderName(), "the string tables are not dumped", 0});
    out.push({GetContentDumpFolderName(), "the content is not dumped", ContentDumpLevels});
    out.push({GetLogsFolderName(), "the log's lines are lost", 0});
    out.push({GetCacheFolderName(), "the effects are built again at every start", 0});
    out.push({GetModsFolderName(), "no mod is read", NUserFolder::NothingSaved});
    out.push({GetScreenshotFolderName(), "no screenshot is saved", 0});
}

// Built from the virtual localization name, so an override moves it too: the default gives
// "Localization/English/".
NString NCore::GetStringDumpFolderName() const { return NString(GetLocalizationFolderName()) + "English/"; }

const char* NCore::GetLocalAppDataPathName() const { return "DRUX Core"; }

// The same in the engine default and every application object.
const char* NCore::GetPublisherName() const { return "Grisum Team"; }
const char* NCore::GetLocalAppDataSubfolderName() const { return "My Games"; }

bool NCore::SupportsRift() const { return false; }
bool NCore::IsCommandLineTool() const { return true; }
void NCore::TouchLibs() {}
void NCore::DebuggerHook() {}
void NCore::OnQuit() {}

NHandle NCore::GetPlayerHandle() { return NHandle(); }
NHashedString NCore::GetDialogLocFilename() { return gNullStr; }
void NCore::PlayDialogAudio(DialogAudioCue) {}
void NCore::GameDoCheckpoint(NHandle, NHandle) {}
void NCore::GamePostBuildEntity(NEntity*, void*) {}

bool NCore::IsBlockingInput() const { return false; }
bool NCore::GamePaused() { return false; }
void NCore::OnPrimaryDeviceChanged(EHighLevelDevice, EHighLevelDevice) {}
void NCore::SetUpDefaultControlBindings() {}
const char* NCore::GetControlBindingsFileName() const { return "ControlBindings.bnd"; }

int NCore::GetGameWidth() const { return 0; }
int NCore::GetGameHeight() const { return 0; }
int NCore::GetBackBufferWidth() const { return 0; }
int NCore::GetBackBufferHeight() const { return 0; }
// 0 rather than width / height, which would divide 0 by 0 without a window.
float NCore::GetGameAspect() const { return 0.0f; }
int NCore::GetScreenRotation() const { return 0; }
// As a power on the final colours, 1 leaves each value unchanged: 0.5 to the power 1 stays 0.5.
float NCore::GetBrightnessFactor() const { return 1.0f; }
float NCore::GetFadeOut() const { return 1.0f; }
void NCore::RegisterResolutionSensitive(NResolutionSensitive*) {}
void NCore::UnregisterResolutionSensitive(NResolutionSensitive*) {}
NDepthBackdropMaterial* NCore::GetNewDepthBackdropMaterial() { return nullptr; }
const char* NCore::GetDefaultTitleScreenTextureFilename() { return "default_title.dds"; }
float NCore::GetDefaultTitleScreenScale() { return 0.5f; }
float NCore::GetDefaultTitleScreenOffset() { return 0.35f; }
const char* NCore::GetDefaultCalibrationTextureFilename() { return "default_calibration.dds"; }
float NCore::GetDefaultCalibrationScale() { return 0.45f; }
float NCore::GetDefaultCalibrationOffset() { return 0.3f; }
// Alpha 255 means the menus are drawn with no fade.
NColor8 NCore::GetMenuColor() { return NColor8(255, 255, 255, 255); }
float NCore::GetMenuSlideOffset() { return 0.0f; }
float NCore::GetMenuBackdropOpacity() { return 0.0f; }
void NCore::OverrideMenuTitleYOffset(float&) {}
void NCore::OverrideMenuXOffset(float&) {}
void NCore::OverrideMenuYOffset(float&) {}
float NCore::GetMenuPixelWidth() const { return 0.0f; }
float NCore::GetMenuPixelHeight() const { return 0.0f; }
float NCore::GetMenuBorderX() const { return 0.0f; }
float NCore::GetMenuBorderY() const { return 0.0f; }
