/*
 * Runs the game application from start to exit. `run` calls `preinit`, `init` and `postinit` in
 * that order and stops at the first that fails; if all succeed it loops `isRunning` and
 * `RunFrame`, and `deinit` runs either way. `preinit` registers the preferences in the static
 * `PrefsFile` and reads them, `init` builds the window, subsystems and render passes, and `deinit`
 * saves the preferences and bindings before tearing down. Each frame advances the clocks, plans
 * and runs fixed game steps, runs the engine and render ticks, and draws. Entities live in
 * `dynamicEntities` (a vector) and `persistentEntities` (a map); they are destroyed at once or
 * marked so that the sweep at the end of each game step destroys them.
 */
#include "app/NBaseGame.h"

#include "app/NConsoleOutput.h"
#include "app/NHTTPMgr.h"
#include "app/NMenuService.h"
#include "app/NShutdown.h"
#include "app/NSteamworks.h"
#include "app/NStartup.h"
#include "app/NSubroutineMgr.h"
#include "app/NWindowSub.h"
#include "app/NZRBIntroSplashShiny.h"
#include "app/TAZUTextInput.h"
#include "audio/NAudioMgr.h"
#include "audio/NSoundGroup.h"
#include "collision/NBasingComponent.h"
#include "collision/NGameOctree.h"
#include "collision/NWalkComponent.h"
#include "content/NLocMgr.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"
#include "input/NInputHandler.h"
#include "content/NStreamMgr.h"
#include "core/NAtomicFile.h"
#include "core/NFileIO.h"
#include "core/NHandle.h"
#include "core/NLogger.h"
#include "core/NMessageBox.h"
#include "core/NText.h"
#include "core/NThreadTagger.h"
#include "core/NTickable.h"
#include "entity/NDefinedComponent.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicCore.h"
#include "render/NCamera.h"
#include "render/NDefaultFont.h"
#include "render/NDepthBackdropMaterial.h"
#include "render/NDepthBackdropQuad.h"
#include "render/NFinalPassMaterial.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NMenuUnderlayMaterial.h"
#include "render/NGLObjectTechniquePass.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NRenderer.h"
#include "render/NResolutionSensitive.h"
#include "render/NShaderMgr.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <unistd.h>

// One registry is shared by every application object, and each registration in it holds the
// address of a member of the object that registered it.
NConfigFile NBaseGame::PrefsFile;

namespace
{
// How long the shutdown wait sleeps between two looks at the worker threads.
constexpr Uint32 ThreadPollMilliseconds = 5;

// Answers true at the first class name the entity matches; an empty list matches nothing, so an
// empty `NotOfType` selection takes every entity.
bool IsAnyOf(NEntity* entity, const NUtilVector<NHashedString>& classNames)
{
    for (const NHashedString& name : classNames)
    {
        if (entity->IsA(name))
            return true;
    }
    return false;
}

// The entity is saved through the factory while it still exists, and only then deleted.
void SaveAndDestroy(NEntity* entity)
{
    NEntityFactory::SaveEntity(entity);
    delete entity;
}

// Only flags the entity for the sweep that follows each game step; an entity with no
// `NDeleteComponent` is left untouched.
void MarkForSweep(NEntity* entity)
{
    if (NDeleteComponent* deletion = entity->GetComponent<NDeleteComponent>())
        deletion->TryDelete(false);
}

// The interned text of a name, or "" for the null and the empty name.
const char* NameOrEmpty(NHashedString name)
{
    // The null name is tested before `getString` is asked, and a null text pointer also becomes
    // `""`, so callers can always index the result.
    if (name == gNullStr)
        return "";
    const char* const text = name.getString();
    return text != nullptr ? text : "";
}

// Every start-up and shutdown message in this file goes to the shared logger through here.
void LogLine(const char* text)
{
    NLogger::GetInstance()->Write(text);
}
} // namespace

// ---- The application object ----------------------------------------------------

NBaseGame* NBaseGame::GetInstance()
{
    // `dynamic_cast` gives null both when there is no instance and when the instance is not an
    // `NBaseGame`, which is why every static callback below checks for null.
    return dynamic_cast<NBaseGame*>(Instance);
}

// `WantsToQuit` starts false because `run`, `isRunning` and `render` all read it before anything
// else sets it.
NBaseGame::NBaseGame()
{
    WantsToQuit = false;
    NLogicCore::Register();
    // A new application object starts a new registry: the one left by an
    // earlier object points into that object's members.
    PrefsFile.Sets.clear();
}

// The destructor repeats parts of `deinit`; `FreeRings` nulls its pointers and `window` is nulled
// after deletion, so doing this a second time deletes nothing twice.
NBaseGame::~NBaseGame()
{
    StopConsoleOutput();
    // The registry points into this object's members.
    PrefsFile.Sets.clear();
    FreeRings();
    UnloadEngineAssets();
    delete window;
    window = nullptr;
}

// The handles, command line and show flag are stored first because the start-up stages read them,
// for example `commandLineText` in both `preinit` and `postinit`.
int NBaseGame::run(void* handle, void* secondHandle, const char* commandLineArg, int show)
{
    platformHandle = handle;
    secondPlatformHandle = secondHandle;
    commandLineText = commandLineArg != nullptr ? commandLineArg : "";
    showFlag = show;

    // `&&` short-circuits, so a failed `preinit` skips `init` and `postinit`; `QuitGame` then
    // runs, and `deinit` tears down whatever did start.
    const bool started = preinit() && init() && postinit();
    if (started)
    {
        while (isRunning())
            RunFrame();
    }
    else
    {
        QuitGame();
    }
    deinit();
    // 0 means the game started and ran; 1 means a start-up stage failed.
    return started ? 0 : 1;
}

// Each frame runs upkeep (clocks, input, engine ticks) first and cached SDL events last; the game
// steps and drawing between them run only while `shouldUpdate` answers true.
void NBaseGame::RunFrame()
{
    upkeep();
    if (shouldUpdate())
    {
        // `stepCount` was set by `PlanGameSteps` during upkeep: zero, one or several fixed steps,
        // each of which moves `stepTime` on by `stepDelta`.
        for (int step = 0; step < stepCount; ++step)
        {
            stepTime += stepDelta;
            update_game();
        }
        // With fixed steps the picture is drawn part-way into the next step. For example,
        // `stepTime` 2.0, `interpolation` 0.4 and a 1/60 s step give `renderTime` of about 2.0067;
        // with variable steps it equals `stepTime`.
        renderTime = fixedGameDelta > 0.0f ? stepTime + interpolation * fixedGameDelta : stepTime;
        update_engine();
        update_render();
        prerender();
        render();
        postrender();
    }
    // This runs even on frames that skip the update, so cached events are never held across
    // frames.
    DispatchCachedSDLEvents();
}

void NBaseGame::deinitSubSystems()
{
    // Constructing and at once destroying a scoped `NShutdown` is the whole call; any tear-down it
    // performs lives in its constructor and destructor.
    NShutdown shutdown;
}

void NBaseGame::InputInit()
{
    // Input can start before a window exists and then gets a null SDL window; the
    // preferred-controller preferences have already been loaded by `preinit` at this point.
    SDL_Window* const sdlWindow = window != nullptr ? window->GetSDLWindow() : nullptr;
    NInputHandler::InputInit(sdlWindow, platformHandle, UsePreferredController, NameText(Controller));
}

void NBaseGame::InputDeinit()
{
    NInputHandler::InputDeinit();
}

// Start-up failures are both logged and shown in a box, because the game quits right after one and
// the player would otherwise see nothing.
void NBaseGame::ReportStartupFailure(const char* text)
{
    LogLine(text);
    NMessageBox::Show(text, GetProjectName(), MessageBox_Error);
}

// ---- Start-up ----------------------------------------------------------------------

bool NBaseGame::preinit()
{
    {
        // The scope ends the `NStartup` object at once; its results are then read from the static
        // flags it leaves behind.
        NStartup startup;
    }
    // Without SDL's video, timer and events nothing below can run, so `preinit` fails here and
    // `run` goes straight to `QuitGame` and `deinit`.
    if (!NStartup::SDLStarted)
    {
        ReportStartupFailure(Text("SDL could not start (video, timer and events): %s", NStartup::Failure.c_str()));
        return false;
    }
    if (!NStartup::HasDisplay())
    {
        // SDL falls back to drivers that draw nowhere; the game has nothing to show its window on.
        ReportStartupFailure(Text("There is no display to open the game window on (SDL's video driver is \"%s\").",
                                  SDL_GetCurrentVideoDriver()));
        return false;
    }
    // The timer starts before anything else that is timed.
    timer.init();
    CreateSubfolders();
    RemoveAbandonedSaves();
    ReadDesktopSize();
    // Stream sources are added before any content is read, including the string files that
    // `AddLocStringFiles` adds below.
    addStreamSources();
    // Registration needs the desktop size read just above for its defaults, and it has to come
    // before `LoadConfigFile`, so that the loaded values land in registered members.
    registerConfigVars();
    // The version file is read from the content streams added above, not from the per-user folder.
    versionFile.LoadINIFile(GetVersionFileName(), false, false, false);

    NString prefsPath;
    // Without a per-user folder the preferences keep the defaults given at registration, and
    // `deinit` skips saving them.
    if (BuildConfigPath(GetPreferencesFileName(), prefsPath))
        PrefsFile.LoadConfigFile(prefsPath.c_str());
    else
        LogLine("The preferences file has no per-user folder: the defaults are used and not saved.");

    // The string files are added before a language is chosen, and the language preference has
    // already been loaded, so `ApplyLanguage` sees the player's choice.
    AddLocStringFiles();
    ApplyLanguage(true);
    RegisterConsoleCommands();
    // The command line is run twice, here with `false` and again at the end of `postinit` with
    // `true`.
    commandLine(commandLineText.c_str(), false);
    GetSortedDisplaySettings(displaySizes);
    NString::SeedStandardSymbols();
    InstallEngineHooks();
    // The gameplay start-up hook is optional; it runs after the engine hooks are installed and
    // before the language is applied a second time, with `false`.
    if (GameplayStartup != nullptr)
        GameplayStartup();
    // The gameplay start-up above also registers the engine's creation and
    // action callbacks: their tables name classes of the layers above this one.
    ApplyLanguage(false);
    return true;
}

// Reads the size of display 0; a failed query or a zero side falls back to 640 x 480.
void NBaseGame::ReadDesktopSize()
{
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
    {
        desktopWidth = mode.w;
        desktopHeight = mode.h;
        return;
    }
    // Every size below is derived from the desktop's, so a display that
    // cannot be asked gets the smallest usual one.
    LogLine(Text("The desktop size could not be read (%s): 640 x 480 is assumed.", SDL_GetError()));
    desktopWidth = 640;
    desktopHeight = 480;
}

// Picks the largest of three sizes that is strictly smaller than the desktop on both sides. For
// example, a 1024 x 768 desktop gets 800 x 600, and the 640 x 480 fallback desktop gets 320 x 240.
void NBaseGame::ChooseDefaultWindowedSize(int& width, int& height) const
{
    static const int sizes[][2] = {{1024, 768}, {800, 600}, {640, 480}};
    for (const auto& size : sizes)
    {
        // The comparison is strict: a size equal to the desktop would fill it completely and is
        // passed over.
        if (size[0] < desktopWidth && size[1] < desktopHeight)
        {
            width = size[0];
            height = size[1];
            return;
        }
    }
    width = 320;
    height = 240;
}

void NBaseGame::RemoveAbandonedSaves() const
{
    // A save killed between writing and renaming leaves its temporary file
    // where it would have renamed it, which nothing else would ever remove.
    // Files are saved only in the per-user folder and the folders made there
    // that GetUserFolders lists, wherever links the player made lead them (to
    // a synced folder, perhaps, which may hold much else): only those are
    // read. This is the one sweep of a run: the readers of the player's files
    // and the program cache start after it.
    NString root;
    // With no per-user root nothing is swept, since saves are written only below it.
    if (!GetLocalAppDataPath(root, GetLocalAppDataPathName(), nullptr, false))
        return;
    NUtilVector<NUserFolder> made;
    GetUserFolders(made);
    std::vector<NAtomicFile::SweptFolder> saved;
    for (const NUserFolder& folder : made)
    {
        // Only folders that list saved levels are handed on; the other folders are never read.
        if (folder.savedLevels != NUserFolder::NothingSaved)
            saved.push_back({folder.name, folder.savedLevels});
    }
    NAtomicFile::RemoveStaleTemporariesBelow(root.c_str(), saved);
}

// The config folder is asked for with `true`, the same flag used for the mods and cache folders;
// on failure `path` is left as it was and `false` is returned.
bool NBaseGame::BuildConfigPath(const char* fileName, NString& path) const
{
    NString folder;
    if (!GetLocalAppDataPath(folder, GetLocalAppDataPathName(), GetConfigFolderName(), true))
        return false;
    path = folder;
    path += fileName;
    return true;
}

// The per-user mods folder is added only when its path can be built; the engine pack is always
// added.
void NBaseGame::addStreamSources()
{
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    NString mods;
    if (GetLocalAppDataPath(mods, GetLocalAppDataPathName(), GetModsFolderName(), true))
        streams->AddSourceFolder(mods.c_str());
    streams->AddSourcePack("Engine.npk");
}

// Each registration names a section (none, Video, Audio or Input), a key, the member that holds
// the value and its default, and optionally a callback that applies the value.
void NBaseGame::registerConfigVars()
{
    NConfigFile& prefs = PrefsFile;
    const NHashedString none = gNullStr;
    const NHashedString video("Video");
    const NHashedString audio("Audio");
    const NHashedString input("Input");
    int defaultWidth = 0;
    int defaultHeight = 0;
    // The windowed defaults come from the desktop size, so `ReadDesktopSize` must run before this.
    ChooseDefaultWindowedSize(defaultWidth, defaultHeight);

    prefs.RegisterConfigVariable(none, NHashedString("ShowInitialSetup"), &ShowInitialSetup, true);
    prefs.RegisterConfigVariable(none, NHashedString("Language"), &Language, NHashedString(""),
                                 &ConfigCallback_Language);
    // The language names a folder, whose name is spelled as the player typed it.
    prefs.KeepTextCase(none, NHashedString("Language"));
    prefs.RegisterConfigVariable(none, NHashedString("QuickStart"), &QuickStart, false);
    prefs.RegisterConfigVariable(none, NHashedString("StartInConsole"), &StartInConsole, false);
    prefs.RegisterConfigVariable(none, NHashedString("ShowInitWarnings"), &ShowInitWarnings, true);
    // The three rate preferences share one callback, which turns them into `fixedEngineDelta`,
    // `fixedGameDelta` and `maxGameDelta`.
    prefs.RegisterConfigVariable(none, NHashedString("FixedEngineFPS"), &FixedEngineFPS,
                                 GetDefaultFixedEngineFPS(), &ConfigCallback_FPS);
    prefs.RegisterConfigVariable(none, NHashedString("FixedGameFPS"), &FixedGameFPS, GetDefaultFixedGameFPS(),
                                 &ConfigCallback_FPS);
    prefs.RegisterConfigVariable(none, NHashedString("MinGameFPS"), &MinGameFPS, GetDefaultMinGameFPS(),
                                 &ConfigCallback_FPS);
    prefs.RegisterConfigVariable(none, NHashedString("FOV"), &FOV, GetDefaultCameraFOV(), &ConfigCallback_FOV);
    prefs.RegisterConfigVariable(none, NHashedString("ShowFPS"), &ShowFPS, false);
    prefs.RegisterConfigVariable(none, NHashedString("DemoMode"), &demoMode, false);
    prefs.RegisterConfigVariable(none, NHashedString("DemoModeHLD"), &demoModeHLD, 2);
    prefs.RegisterConfigVariable(none, NHashedString("ScreenshotNumber"), &ScreenshotNumber, 0);
    prefs.RegisterConfigVariable(none, NHashedString("ScreenshotFormat"), &ScreenshotFormat,
                                 NHashedString("png"), &ConfigCallback_ScreenshotFormat);
    prefs.RegisterConfigVariable(none, NHashedString("DeadlockCheckTime"), &DeadlockCheckTime, 10.0f);
    prefs.RegisterConfigVariable(none, NHashedString("DevMode"), &devMode, false);

    prefs.RegisterConfigVariable(video, NHashedString("WidthWindowed"), &WidthWindowed, defaultWidth);
    prefs.RegisterConfigVariable(video, NHashedString("HeightWindowed"), &HeightWindowed, defaultHeight);
    // Fullscreen defaults to the desktop's own size.
    prefs.RegisterConfigVariable(video, NHashedString("WidthFullscreen"), &WidthFullscreen, desktopWidth);
    prefs.RegisterConfigVariable(video, NHashedString("HeightFullscreen"), &HeightFullscreen, desktopHeight);
    prefs.RegisterConfigVariable(video, NHashedString("Fullscreen"), &Fullscreen, true, &ConfigCallback_Video);
    prefs.RegisterConfigVariable(video, NHashedString("FullscreenWindowed"), &FullscreenWindowed, true,
                                 &ConfigCallback_Video);
    prefs.RegisterConfigVariable(video, NHashedString("FullscreenWindowedStretch"), &FullscreenWindowedStretch,
                                 true, &ConfigCallback_Video);
    prefs.RegisterConfigVariable(video, NHashedString("FXAA"), &FXAA, 0, &ConfigCallback_Video);
    prefs.RegisterConfigVariable(video, NHashedString("VSync"), &VSync, true, &ConfigCallback_Video);
    prefs.RegisterConfigVariable(video, NHashedString("DelayPresentation"), &DelayPresentation, false);
    prefs.RegisterConfigVariable(video, NHashedString("Brightness"), &Brightness, 0.0f,
                                 &ConfigCallback_Brightness);
    prefs.RegisterConfigVariable(video, NHashedString("Tate"), &Tate, 0, &ConfigCallback_Tate);
    prefs.RegisterConfigVariable(video, NHashedString("FixedAspectRatio"), &FixedAspectRatio,
                                 GetDefaultFixedAspectRatio(), &ConfigCallback_FixedAspectRatio);
    prefs.RegisterConfigVariable(video, NHashedString("PixelSize"), &PixelSize, GetDefaultPixelRatio(),
                                 &ConfigCallback_PixelRatio);
    prefs.RegisterConfigVariable(video, NHashedString("BackgroundColor"), &BackgroundColor,
                                 NVec4(0.0f, 0.0f, 0.0f, 1.0f));

    prefs.RegisterConfigVariable(audio, NHashedString("MasterVolume"), &MasterVolume, GetDefaultMasterVolume(),
                                 &ConfigCallback_Audio);
    prefs.RegisterConfigVariable(audio, NHashedString("MusicVolume"), &MusicVolume, GetDefaultBGMVolume(),
                                 &ConfigCallback_Audio);
    prefs.RegisterConfigVariable(audio, NHashedString("SoundVolume"), &SoundVolume, GetDefaultSFXVolume(),
                                 &ConfigCallback_Audio);
    prefs.RegisterConfigVariable(audio, NHashedString("StreamLength"), &StreamLength, 0.5f);
    prefs.RegisterConfigVariable(audio, NHashedString("StreamUpdatePercent"), &StreamUpdatePercent, 0.25f);
    prefs.RegisterConfigVariable(audio, NHashedString("StreamWriteDelay"), &StreamWriteDelay, 0.05f,
                                 &ConfigCallback_Audio);
    prefs.RegisterConfigVariable(audio, NHashedString("MuteWhenUnfocused"), &MuteWhenUnfocused, false);
    prefs.RegisterConfigVariable(audio, NHashedString("MultiSynthExclusiveChannels"), &MultiSynthExclusiveChannels,
                                 false, &ConfigCallback_Audio);

    prefs.RegisterConfigVariable(input, NHashedString("MouseScalar"), &MouseScalar, 0.0f,
                                 &ConfigCallback_MouseScalar);
    prefs.RegisterConfigVariable(input, NHashedString("LockCursor"), &LockCursorPref, false,
                                 &ConfigCallback_LockCursor);
    prefs.RegisterConfigVariable(input, NHashedString("Controller"), &Controller, NHashedString(""));
    prefs.RegisterConfigVariable(input, NHashedString("UsePreferredController"), &UsePreferredController, true);

    // Values a hand-edited file may push beyond what the game can use: a
    // window side the system refuses ends the start-up, a volume beyond full
    // distorts. A value out of range is stored as the nearest bound.
    for (const char* name : {"MasterVolume", "MusicVolume", "SoundVolume"})
        prefs.SetVariableRange(audio, NHashedString(name), 0.0, 1.0);
    // A default can itself lie below `MinDisplaySide`, for example the 320 x 240 fallback. The
    // lower bound is then lowered to that default, so the default never falls outside its own
    // range.
    const struct
    {
        const char* name;
        int defaultSide;
    } sides[] = {{"WidthWindowed", defaultWidth},
                 {"HeightWindowed", defaultHeight},
                 {"WidthFullscreen", desktopWidth},
                 {"HeightFullscreen", desktopHeight}};
    for (const auto& side : sides)
        prefs.SetVariableRange(video, NHashedString(side.name), std::min(MinDisplaySide, side.defaultSide),
                               MaxDisplaySide);
}

// Each file is added with `false`, before `ApplyLanguage` selects a translation for them.
void NBaseGame::AddLocStringFiles()
{
    NLocMgr* const strings = NLocMgr::GetInstance();
    for (const char* file : {"Startup.txt", "General.txt", "Input.txt", "EngineControls.txt", "Menus.txt"})
        strings->AddStringFile(file, false);
}

// Sets the default string path first, so that an empty language preference leaves the untranslated
// strings in use.
void NBaseGame::ApplyLanguage(bool startup)
{
    NLocMgr* const strings = NLocMgr::GetInstance();
    strings->SetDefaultPath("", startup);
    const char* const language = NameOrEmpty(Language);
    if (language[0] == 0)
        return;
    // A refused language is logged, and the default strings set just above stay in use.
    if (!strings->SelectLanguage(language, startup))
        LogLine(Text("The language \"%s\" is not a plain folder name: no translation is loaded.", language));
}

bool NBaseGame::init()
{
    // The three deltas derived from the rate preferences keep what their
    // callback set while the preferences loaded.
    absoluteTime = engineTime = engineDelta = gameTime = gameDelta = 0.0f;
    // Every clock, delta, step counter and ring index starts at zero, so the first frame is timed
    // from this point; `slowMotion` 1 means game time runs at the engine's rate.
    frameDelta = stepTime = stepDelta = interpolation = renderTime = 0.0f;
    stepAccumulator = 0.0;
    stepCount = 0;
    slowMotion = 1.0f;
    frameCount = 0;
    screenshotStaged = false;
    SetCurrentScreenRes();
    ReadHostName();
    // The window class starts out null and is filled in only by an override of `setupWindowClass`;
    // the base version leaves it untouched.
    void* windowClass = nullptr;
    setupWindowClass(windowClass);
    // A window that cannot be made ends the start-up, and `run` then goes to `QuitGame` and
    // `deinit`.
    if (!setupWindow())
        return false;
    // Seeds the C library generator from the current time, so each run gets a different sequence
    // from `rand`.
    srand(static_cast<unsigned>(time(nullptr)));
    // The rings must exist before the first frame, which writes to them from `update_engine`.
    AllocateRings();
    editMode = false;
    // Input, achievements, the render device and audio start here; only a failure of the render
    // device stops the start-up.
    if (!initSubSystems())
        return false;
    StartConsole();
    // Each default render target is set before the passes created right after it, so those passes
    // draw into it: the world passes, then the HUD passes, then the final pass.
    SetPreHUDDefaultRenderTarget();
    CreateRenderPasses();
    SetFinalDefaultRenderTarget();
    CreateHUDRenderPasses();
    SetActualDefaultRenderTarget();
    CreateFinalRenderPass();
    CreateRenderGroups();
    AssignGroupsToPasses();
    // The sound groups are created once audio exists, and the preference volumes are applied to
    // them at the same time.
    CreateSoundGroups();
    // Controls are created before the saved bindings are loaded onto them.
    CreateControls();
    LoadControlBindings();
    PreLoadEngineAssets();
    LoadEngineAssets();
    return true;
}

// Null pointers and duplicates are ignored, so each object appears at most once and is notified
// once per change.
void NBaseGame::RegisterResolutionSensitive(NResolutionSensitive* object)
{
    if (object != nullptr)
        resolutionSensitives.pushUniqueElement(object);
}

// Removing an object that was never registered does nothing here beyond what `removeElement` does
// with an absent element.
void NBaseGame::UnregisterResolutionSensitive(NResolutionSensitive* object)
{
    resolutionSensitives.removeElement(object);
}

// Each registered object is handed the current game size, `gameWidth` by `gameHeight`.
void NBaseGame::NotifyResolutionSensitives()
{
    for (uint32_t i = 0; i < resolutionSensitives.count; ++i)
        resolutionSensitives[i]->ResolutionChanged(gameWidth, gameHeight);
}

// A failed lookup leaves the name empty rather than holding whatever the buffer happened to
// contain.
void NBaseGame::ReadHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name) != 0)
        name[0] = 0;
    // A name that fills the buffer comes back without its terminator.
    name[sizeof name - 1] = 0;
    hostName = name;
}

// Frees any earlier rings first, so calling this again does not leak them.
void NBaseGame::AllocateRings()
{
    FreeRings();
    // A ring length of zero or less from an override becomes 1, which keeps the modulo in the tick
    // methods and the averages' divisions away from zero.
    const int frames = GetNumFrameTimes() > 0 ? GetNumFrameTimes() : 1;
    const int steps = GetNumStepNums() > 0 ? GetNumStepNums() : 1;
    // The `()` zero-fills both rings, so every slot holds 0 until a frame writes it and the
    // running sums start correct.
    frameTimes = new float[frames]();
    frameRingLength = frames;
    stepNums = new float[steps]();
    stepRingLength = steps;
    frameTimeIndex = stepNumIndex = 0;
    frameTimeSum = stepNumSum = 0.0f;
}

// Each pointer is nulled after deletion, so a second call, as from the destructor after `deinit`,
// deletes nothing twice.
void NBaseGame::FreeRings()
{
    delete[] frameTimes;
    frameTimes = nullptr;
    delete[] stepNums;
    stepNums = nullptr;
}

// Input is started before the render device, and audio after it, because audio is given the
// device's SDL window.
bool NBaseGame::initSubSystems()
{
    InputInit();
    SetUpAchievements();
    NSteamworks::GetInstance()->Init();
    // Only a failed render device fails this method; every other subsystem either has no result to
    // check or degrades without stopping.
    if (!InitRenderDevice())
        return false;
    // A black frame is shown as soon as the device exists, before any asset is loaded.
    DrawClearedFrame();

    NAudioMgr* const audioMgr = NAudioMgr::GetInstance();
    // Without an audio driver the game still runs, silent; the manager is told why, and `true` is
    // returned.
    if (!NStartup::AudioStarted)
    {
        audioMgr->ReportNoDriver(NStartup::AudioFailure.c_str());
        return true;
    }
    NUtilVector<NHashedString> audioWarnings;
    // The manager is set up first, then given every audio preference, and `postinit` comes after
    // all of them.
    audioMgr->init(window->GetSDLWindow(), audioWarnings);
    audioMgr->SetMasterVolume(MasterVolume);
    audioMgr->SetStreamLength(StreamLength);
    audioMgr->SetStreamUpdatePercent(StreamUpdatePercent);
    audioMgr->SetStreamWriteDelay(StreamWriteDelay);
    audioMgr->SetMuteWhenUnfocused(MuteWhenUnfocused);
    audioMgr->SetMultiSynthExclusiveChannels(MultiSynthExclusiveChannels);
    audioMgr->SetMusicVolume(MusicVolume);
    audioMgr->SetSoundVolume(SoundVolume);
    audioMgr->postinit();
    return true;
}

// ---- The render device: every call the application makes of it ------------------

bool NBaseGame::InitRenderDevice()
{
    // The renderer instance is null once it has been shut down, and a second start in the same
    // process is then refused.
    NRenderer* const renderer = NRenderer::GetInstance();
    if (renderer == nullptr)
    {
        ReportStartupFailure("The render device has already been shut down in this process.");
        return false;
    }
    NString cache;
    // The cache file lives in the per-user cache folder; the same renderer saves it again at the
    // end of `postinit`.
    if (GetLocalAppDataPath(cache, GetLocalAppDataPathName(), GetCacheFolderName(), true))
        cache += "Programs.bin";
    renderer->UseProgramCache(cache);
    NUtilVector<NHashedString> warnings;
    bool fullscreenKept = false;
    // The device reports its own failures in a box.
    if (!renderer->init(window->GetSDLWindow(), backBufferWidth, backBufferHeight, VSync, fullscreenKept, warnings))
        return false;
    // `pushUniqueElement` keeps each static callback in its list only once, however often the
    // device is started.
    renderer->preResetCallbacks.pushUniqueElement(&StaticOnPreResetRenderer);
    renderer->postResetCallbacks.pushUniqueElement(&StaticOnPostResetRenderer);
    renderer->lostDeviceCallbacks.pushUniqueElement(&StaticOnLostDevice);
    return true;
}

// Begins, clears to opaque black, ends and presents one frame; without a renderer it does nothing.
void NBaseGame::DrawClearedFrame()
{
    NRenderer* const renderer = NRenderer::GetInstance();
    if (renderer == nullptr)
        return;
    renderer->Begin();
    renderer->clearColor(NColor8(0, 0, 0, 255));
    renderer->End();
    renderer->Present();
}

// ---- Services of this layer that the layers below call through hooks ----------

void NBaseGame::InstallEngineHooks()
{
    // The engine and game layers reach this layer's services only through these pointers, set here
    // after the gameplay layers have started.
    NWalkComponent::FootstepSound = &NAudioMgr::PlayOnceAtVolume;
    // The control configuration lets dialog texts name bound inputs while it exists.
    NControlConfig::GetInstance();
    // Definition events run through the logic interpreter; set here so the
    // game never depends on a static initialiser having run.
    NDefinedComponent::Logic.Action = &NLogicCore::Action;
    NDefinedComponent::Logic.DeferAction = &NLogicCore::DeferAction;
    NDefinedComponent::Logic.QueryAmbiguous = &NLogicCore::QueryAmbiguous;
    // A player's file that changed while the game ran is told of as it is
    // saved, on the console too while there is one.
    NUserFile::SaveReporter = &NConsoleOutput::Report;
}

void NBaseGame::RemoveEngineHooks()
{
    // A hook is cleared only while it still holds the function set here; if another layer replaced
    // it, its replacement is left in place.
    if (NWalkComponent::FootstepSound == &NAudioMgr::PlayOnceAtVolume)
        NWalkComponent::FootstepSound = nullptr;
    if (NUserFile::SaveReporter == &NConsoleOutput::Report)
        NUserFile::SaveReporter = nullptr;
}

// ---- After start-up -------------------------------------------------------------

bool NBaseGame::postinit()
{
    // Exclusive fullscreen resets the renderer once before the window is shown, and again after
    // the video options are applied below.
    if (Fullscreen && !FullscreenWindowed)
        ResetRenderer();
    // The window counts as shown from here on; `QuitGame` hides it again and clears this flag.
    bWindowShown = true;
    int width = 0;
    int height = 0;
    if (window != nullptr)
    {
        SDL_ShowWindow(window->GetSDLWindow());
        SDL_GetWindowSize(window->GetSDLWindow(), &width, &height);
    }
    // The video options are taken from the window's real size after showing it; with no window
    // both sides stay 0.
    SetAllVideoOptions(width, height, VSync, Fullscreen, FullscreenWindowed, FullscreenWindowedStretch, FXAA, Tate);
    ResetRenderer();
    // Passing `true` here; pause changes and device changes later call the same method with
    // `false`.
    TryCooperativeLevelChange(true);
    LockCursor(false);
    // Starts a new game state, which runs `EndGame` and then the gameplay new-game hook if one is
    // set.
    InitGame(false);
    NInputHandler* const input = NInputHandler::GetInstance();
    // Two polls with zero elapsed time and no high-level device, before the default primary device
    // is chosen.
    input->poll(0.0f, HighLevelDevice_None);
    input->poll(0.0f, HighLevelDevice_None);
    NControlConfig::GetInstance()->SetDefaultPrimaryDevice();
    // The global timer is started again here, so the time spent loading is not taken as the first
    // frame's delta.
    gTimer->init();
    if (NSubroutine* const splash = GetSplashCinematic())
    {
        // A splash the manager refuses stays ours.
        if (!NSubroutineMgr::GetInstance()->RunSubroutine(splash, NHashedString(), -1))
            delete splash;
    }
    OpenConsoleAtStart();
    // The second run of the command line, now with `true`, once the window, the game and the
    // splash exist.
    commandLine(commandLineText.c_str(), true);
    // Everything the start-up loads is built: the next start loads it.
    if (NRenderer* const renderer = NRenderer::Instance)
        renderer->SaveProgramCache();
    return true;
}

// ---- Shutdown ---------------------------------------------------------------------

void NBaseGame::deinit()
{
    // The run is over, however it ended: what the tear-down finishes (a
    // splash still running opens the title menu when it ends) starts nothing
    // new.
    WantsToQuit = true;
    // `WantsToQuit` is set first, so that `render` and the pause callback do nothing while the
    // rest of the tear-down runs.
    NShaderMgr::GetInstance()->ClearAllParams();
    NSteamworks::GetInstance()->StoreStats();
    // Entities go before the engine assets and the rings; they are destroyed directly, without the
    // delete components.
    ClearDynamicEntities(false);
    ClearPersistentEntities(false);
    UnloadEngineAssets();
    FreeRings();
    timer.update();
    // Cleared before the save, so the next run starts with the initial setup turned off.
    ShowInitialSetup = false;

    NString prefsPath;
    // The preferences are saved only when the per-user path can be built; a failed write is logged
    // and the shutdown goes on.
    if (BuildConfigPath(GetPreferencesFileName(), prefsPath) && !PrefsFile.SaveConfigFile(prefsPath.c_str()))
        LogLine(Text("The preferences could not be saved to \"%s\".", prefsPath.c_str()));
    if (!NEngineControls::SaveControlBindings())
        LogLine("The control bindings could not be saved.");
    SaveConsoleHistory();

    // `Instance` is read directly rather than through `GetInstance`, so a manager that never
    // existed is not created just to be stopped.
    if (NAudioMgr::Instance != nullptr)
        NAudioMgr::Instance->ShutDownStreamingSounds();
    NLogger::GetInstance()->ShutDown();
    // The HTTP manager is given 2.0 as its shutdown argument before the wait for worker threads
    // begins.
    NHTTPMgr::Shutdown(2.0);
    // The result is not checked: after a timed-out wait the shutdown still goes on.
    WaitForWorkerThreads();
    if (GameplayShutdown != nullptr)
        GameplayShutdown();
    // The gameplay shutdown hook runs before this layer removes its hooks and before `NShutdown`
    // runs.
    RemoveEngineHooks();
    {
        NShutdown shutdown;
    }
    // The window is deleted last, after every subsystem that used it has shut down.
    delete window;
    window = nullptr;
}

// Polls every 5 ms until no worker thread of the HTTP manager or of the thread tagger is active; a
// `DeadlockCheckTime` of 0 or less waits without limit.
bool NBaseGame::WaitForWorkerThreads()
{
    NTimer waited;
    waited.init();
    while (NHTTPMgr::ThreadsAreActive() || NThreadTagger::ThreadsAreActive())
    {
        waited.update();
        // With the default of 10 s the wait gives up after about 2000 polls, shows the thread
        // details in a warning box and returns false.
        if (DeadlockCheckTime > 0.0f && waited.getAbsoluteTime() > DeadlockCheckTime)
        {
            const std::unique_ptr<char[]> details(NThreadTagger::AllocThreadDetails());
            NString text("Possible deadlock waiting for threads to shut down.");
            text += Text("\n\nHTTP manager: Waiting for %d threads.\n\n", NHTTPMgr::GetThreadCount());
            text += details.get();
            NMessageBox::Show(text.c_str(), GetProjectName(), MessageBox_Warning);
            // `details` is a `unique_ptr`, so the buffer from `AllocThreadDetails` is freed on
            // this return.
            return false;
        }
        SDL_Delay(ThreadPollMilliseconds);
    }
    return true;
}

// ---- The frame loop -------------------------------------------------------------

bool NBaseGame::isRunning()
{
    // Every pending event is drained even after one of them asks to stop, so every queued event
    // still reaches `PumpInput`.
    bool running = !WantsToQuit;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        if (!HandleEvent(event))
            running = false;
    }
    return running;
}

bool NBaseGame::HandleEvent(const SDL_Event& event)
{
    // Input sees every event before the application looks at its type.
    PumpInput(event);
    switch (event.type)
    {
    case SDL_QUIT:
        // SDL turns SIGINT and SIGTERM into this event.
        QuitGame();
        return false;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_RESIZED:
        {
            // The maximised flag follows maximise and restore events; a plain resize leaves it as
            // it was.
            if (event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                bMaximized = true;
            else if (event.window.event == SDL_WINDOWEVENT_RESTORED)
                bMaximized = false;
            int width = 0;
            int height = 0;
            if (window != nullptr && window->GetSDLWindow() != nullptr)
                SDL_GetWindowSize(window->GetSDLWindow(), &width, &height);
            // Any size change rebuilds the video options from the window's current size and resets
            // the renderer, keeping the other video preferences as they are.
            SetAllVideoOptions(width, height, VSync, Fullscreen, FullscreenWindowed, FullscreenWindowedStretch, FXAA,
                               Tate);
            ResetRenderer();
            return true;
        }
        case SDL_WINDOWEVENT_CLOSE:
            QuitGame();
            return false;
        default:
            return true;
        }
    case SDL_TEXTEDITING:
        EditTextInterface(event.edit);
        return true;
    default:
        return true;
    }
}

// The base class always updates; the frame loop then runs every frame.
bool NBaseGame::shouldUpdate() { return true; }

// Sets `frameDelta` from the timer, then `engineDelta` to the fixed engine delta when one is set,
// or to the real delta otherwise; throttling may then zero it.
void NBaseGame::AdvanceTime()
{
    gTimer->update();
    absoluteTime = gTimer->getAbsoluteTime();
    frameDelta = static_cast<float>(gTimer->getDelta());
    engineDelta = fixedEngineDelta > 0.0f ? fixedEngineDelta : frameDelta;
    // Until throttling ends, `engineDelta` is 0, so neither the engine clock nor the game clock
    // advances.
    DoStartupThrottling(engineDelta);
    engineTime += engineDelta;
}

// Decides how many game steps this frame runs and how long each one is, from `engineDelta`, the
// pause state and the fixed game rate.
void NBaseGame::PlanGameSteps()
{
    if (GamePaused())
    {
        // One step of length 0, so tickables still run but nothing moves.
        gameDelta = 0.0f;
        stepDelta = 0.0f;
        stepCount = 1;
        return;
    }
    float game = engineDelta;
    // `maxGameDelta` comes from `MinGameFPS`. With its default of 10 the cap is 0.1 s, so a 0.5 s
    // hitch moves the game only 0.1 s.
    if (maxGameDelta > 0.0f && game > maxGameDelta)
        game = maxGameDelta;
    // Game time advances even with fixed steps; only the steps are quantised.
    gameDelta = game * slowMotion * gameTimeScale;
    gameTime += gameDelta;
    if (fixedGameDelta > 0.0f)
    {
        stepDelta = fixedGameDelta;
        stepAccumulator += gameDelta;
        stepCount = 0;
        // For example, 1/60 s steps and 0.04 s of accumulated game time give 2 steps, leaving
        // about 0.00667 s in the accumulator for the next frame.
        while (stepAccumulator >= stepDelta)
        {
            stepAccumulator -= stepDelta;
            ++stepCount;
        }
        // The remainder over one step, 0.4 in that example, is how far the picture is drawn into
        // the next step.
        interpolation = static_cast<float>(stepAccumulator / stepDelta);
    }
    else
    {
        // Without a fixed rate there is one step covering all of `gameDelta`, and the accumulator
        // is emptied.
        stepDelta = gameDelta;
        stepAccumulator = 0.0;
        interpolation = 1.0f;
        stepCount = 1;
    }
}

// Runs once per frame before the game steps: clocks, input, then the engine tick group, strings,
// audio, engine subroutines, menus and achievements.
void NBaseGame::upkeep()
{
    AdvanceTime();
    NControlConfig* const controls = NControlConfig::GetInstance();
    // While the menus close to play the world waits for the close, and so
    // do the presses made for it.
    NMenuService* const menus = NMenuService::Installed;
    // The menus' closing state is read once and used both for the poll and for the update below.
    const bool closingToPlay = menus != nullptr && menus->ClosingToPlay();
    NInputHandler::GetInstance()->poll(engineDelta, controls->GetPrimaryDevice(), closingToPlay);
    TakeNewPresses();
    // The typing goes where the keyboard is, and the console closes, before
    // anything reads a control or the world plans its steps: a press after
    // the key that closes the console is the game's or the menus' in this
    // very frame, in steps that move. The console opens after the steps.
    HandOnFrameTyping();
    PlanGameSteps();
    controls->Tick(engineDelta, engineTime, TickGroup_Engine);
    NStringMgr::GetInstance()->update();
    NAudioMgr::GetInstance()->Update();
    NTickableManager* const ticks = NTickableManager::GetInstance();
    // Every tick group in this file runs presort, then calc, then commit, in that order.
    ticks->Tick_Presort(TickGroup_Engine);
    ticks->Tick_CalcUpdate(engineDelta, TickGroup_Engine);
    ticks->Tick_CommitUpdate(engineDelta, TickGroup_Engine);
    NSubroutineMgr::GetInstance()->Update_Engine(engineTime, engineDelta);
    if (menus != nullptr)
        menus->Update(engineTime);
    NSteamworks::GetInstance()->Tick();
}

// Holds `delta` at 0 until the frame rate settles. With a 16-slot ring at 60 fps, the average
// passes 10 after 3 frames (180 / 16 = 11.25), or throttling ends anyway once 5 s have passed.
void NBaseGame::DoStartupThrottling(float& delta)
{
    if (startupThrottlingDone)
        return;
    // `GetAverageFPS` divides by the full ring length, so early frames read low until the ring
    // fills.
    const bool reached = (frameDelta < 0.1f && GetAverageFPS() > 10.0f) || absoluteTime > 5.0f;
    if (!reached)
    {
        delta = 0.0f;
        return;
    }
    // Throttling ends once per run; the hook then runs.
    startupThrottlingDone = true;
    OnStartupThrottlingDisabled();
}

// One fixed game step: the game tick group, game subroutines and deferred actions, then the sweep
// of deleted entities.
void NBaseGame::update_game()
{
    // Movers look up only the primitives near their path; everything is
    // filed afresh first, since anything may have moved between steps.
    const NGameOctree::IndexedStep indexed;
    // `IndexedStep` is declared first and lives until the method returns, so the spatial index
    // covers every tick of the step.
    NControlConfig::GetInstance()->Tick(stepDelta, stepTime, TickGroup_GameFixed);
    NTickableManager* const ticks = NTickableManager::GetInstance();
    ticks->Tick_Presort(TickGroup_GameFixed);
    ticks->Tick_CalcUpdate(stepDelta, TickGroup_GameFixed);
    ticks->Tick_CommitUpdate(stepDelta, TickGroup_GameFixed);
    NSubroutineMgr::GetInstance()->Update_Game(stepTime, stepDelta);
    // Actions deferred during this step run now, so that deletions they ask
    // for are swept in the same step; without this the queue only grows.
    NLogicCore::RunDeferredActions();
    // The sweep runs after the deferred actions, so any deletion those actions request is carried
    // out in the same step.
    SweepDeletedEntities();
    // The debug camera moves per step, scaled by `stepDelta`.
    if (GameWantsDebugCameraMovement())
        DoDebugCameraMovement();
}

void NBaseGame::update_engine()
{
    // Counts frames and feeds both averaging rings once per frame, after the game steps have run.
    ++frameCount;
    TickFrameTimes();
    TickStepNums();

    NControlConfig* const controls = NControlConfig::GetInstance();
    const NHashedString general = NEngineControls::General();
    const NHashedString utility = NEngineControls::Utility();
    static const NHashedString pauseName("Pause");
    static const NHashedString screenshotName("Screenshot");
    // The rest of the frame's typing, from a press that opens the console
    // on (HandOnFrameTyping handed on what came before it), before the menus
    // read their controls: a text field that Return ends has had its
    // letters. The presses that open or close the console are the console's,
    // and no control reads them: Escape closing it cancels no menu under it.
    HandOnTyping(typed.count);
    bool menusTakeInput = false;
    // The menus read input only while the game is paused and the console is closed.
    if (GamePaused())
        menusTakeInput = !console.IsOpen();
    else if (controls->IsDownEdge(general, pauseName, 0.5f))
    {
        controls->TakeControlPress(general, pauseName, NPressTaker::Pause);
        HandlePause();
    }
    if (NMenuService* const menus = NMenuService::Installed)
    {
        if (menusTakeInput)
            menus->DoInput();
        else
            menus->IgnoreInput();
    }

    // The shortcuts may quit; the rest of the engine frame (screenshot, frame-rate line, console)
    // is then skipped.
    HandleAltShortcuts();
    if (WantsToQuit)
        return;
    // The press stages a screenshot, and `render` saves it from the finished frame.
    if (controls->IsDownEdge(utility, screenshotName, 0.5f))
        StageScreenshot();
    // The frame-rate line is drawn in white with a shadow at (8, 8), and only when a default font
    // exists.
    if (ShowFPS)
    {
        const char* const line = FormatFPSLine();
        if (NFont* const font = GetDefaultFont())
        {
            const NColor8 white(255, 255, 255, 255);
            font->DrawShadowedText(line, static_cast<int>(strlen(line)), 8.0f, 8.0f, 1.0f, 1.0f, white, white, false,
                                   0.0f, 0.0f, 1.0f, 1.0f);
        }
    }
    if (console.IsOpen())
        console.Draw();
}

// Writes each render state name, then its values indented with a tab, using CRLF line endings, and
// flushes the stream.
void NBaseGame::PrintRenderStates(FILE* out)
{
    using StateValues = NUtilMap<bool, NHashedString>;
    for (NUtilMapIter<StateValues, NHashedString> state(NGLObjectTechniquePass::DEBUG_RSM); state.onEntry();
         state.next())
    {
        fprintf(out, "%s\r\n", NameText(state.current->key));
        for (NUtilMapIter<bool, NHashedString> value(state.current->value); value.onEntry(); value.next())
            fprintf(out, "\t%s\r\n", NameText(value.current->key));
    }
    fflush(out);
}

// Returns a pointer into a static buffer that the next call overwrites.
const char* NBaseGame::FormatFPSLine()
{
    // The caption comes from the string table, whose entries (and whose marker
    // for a missing one) may be longer than the buffer: both are cut to fit.
    static char caption[32] = {};
    static char line[40] = {};
    // The caption is looked up once and cached; an empty result leaves the buffer empty, so the
    // lookup is tried again on the next call.
    if (caption[0] == 0)
    {
        const NString text = NLocMgr::GetInstance()->GetString(NHashedString("General"), gNullStr, NHashedString("FPS"));
        snprintf(caption, sizeof caption, "%s", text.c_str());
    }
    // The average is truncated to a whole number, for example 59.8 becomes 59.
    snprintf(line, sizeof line, "%s: %d\n", caption, static_cast<int>(GetAverageFPS()));
    return line;
}

// The render tick group runs with `gameDelta`, so it stops while the game is paused.
void NBaseGame::update_render()
{
    NTickableManager* const ticks = NTickableManager::GetInstance();
    ticks->Tick_Presort(TickGroup_Render);
    ticks->Tick_CalcUpdate(gameDelta, TickGroup_Render);
    ticks->Tick_CommitUpdate(gameDelta, TickGroup_Render);
}

void NBaseGame::prerender() {}
void NBaseGame::postrender() {}

// Draws nothing once quitting has begun, or while there is no renderer or context.
void NBaseGame::render()
{
    if (WantsToQuit)
        return;
    NRenderer* const renderer = NRenderer::Instance;
    if (renderer == nullptr || !renderer->HasContext())
        return;
    // A lost device skips this frame's drawing: the renderer is reset and the frame after it
    // draws.
    if (renderer->lostDevice)
    {
        ResetRenderer();
        return;
    }
    // With delayed presentation, the previous frame is presented at the start of this one, just
    // before the new frame is begun.
    if (DelayPresentation)
        renderer->Present();
    renderer->Begin();
    RouteCopyPasses();
    // Black behind whatever the passes draw; with no passes (before the engine
    // frame creates them) the frame stays black. A frame from the kept
    // picture lays it over every pixel first.
    if (!keptPicture.CoversWindow())
        renderer->clearColor(NColor8(0, 0, 0, 255));
    // Every group is rendered; `gNullStr` names no particular one.
    renderer->RenderAll(gNullStr);
    renderer->End();
    // Read while the finished frame is still in the back buffer: after the
    // swap its content is undefined.
    if (screenshotStaged)
        SaveScreenshot_Legacy();
    if (!DelayPresentation)
        renderer->Present();
    if (screenshotStaged)
        UnstageScreenshot();
}

// ---- Timing ---------------------------------------------------------------------

void NBaseGame::TickFrameTimes()
{
    // A zero delta, as before the timer moves, would divide by zero, so such frames are left out
    // of the average.
    if (frameDelta == 0.0f || frameTimes == nullptr)
        return;
    const int length = frameRingLength;
    // The running sum drops the slot's old value and adds the new one, so the average costs the
    // same whatever the ring length. For example, a 0.02 s frame stores 50.
    frameTimeSum -= frameTimes[frameTimeIndex];
    frameTimes[frameTimeIndex] = 1.0f / frameDelta;
    frameTimeSum += frameTimes[frameTimeIndex];
    // The index wraps around the ring, so the oldest entry is always the next one replaced.
    frameTimeIndex = (frameTimeIndex + 1) % length;
}

void NBaseGame::TickStepNums()
{
    if (stepNums == nullptr)
        return;
    const int length = stepRingLength;
    stepNumSum -= stepNums[stepNumIndex];
    // Paused frames store 1, and frames with no due fixed step store 0.
    stepNums[stepNumIndex] = static_cast<float>(stepCount);
    stepNumSum += stepNums[stepNumIndex];
    stepNumIndex = (stepNumIndex + 1) % length;
}

// Slots not yet written count as 0, so for the first ring length of frames this reads below the
// true rate.
float NBaseGame::GetAverageFPS() const
{
    return frameTimeSum / static_cast<float>(frameRingLength);
}

float NBaseGame::GetAverageGameSteps() const
{
    return stepNumSum / static_cast<float>(stepRingLength);
}

// ---- Pause, quit and edit mode ------------------------------------------------------

void NBaseGame::PauseGame(bool pause)
{
    // Pauses nest. Two pauses and one unpause leave the count at 1, and `OnPauseGame` runs only on
    // the change from 0 to 1 and from 1 to 0.
    if (pause)
    {
        if (pauseCount == 0)
            OnPauseGame(true);
        ++pauseCount;
        return;
    }
    // An unpause with nothing paused is ignored, so the count never goes negative.
    if (pauseCount <= 0)
        return;
    if (--pauseCount == 0)
        OnPauseGame(false);
}

void NBaseGame::OnPauseGame(bool)
{
    // Skipped while quitting, because the shutdown releases these resources itself.
    if (!WantsToQuit)
        TryCooperativeLevelChange(false);
}

// Whether the game steps move is worked out from edit mode, the console and the menus, not from
// `pauseCount`.
bool NBaseGame::GamePaused()
{
    NMenuService* const menus = NMenuService::Installed;
    return editMode || console.IsOpen() || (menus != nullptr && !menus->Empty());
}

void NBaseGame::HandlePause()
{
    // Without a manager to own it a menu would be lost: none is made then.
    if (NMenuService* const menus = NMenuService::Installed)
        menus->OpenMenu(GetPauseMenu());
}

NColor8 NBaseGame::GetMenuColor()
{
    NMenuService* const menus = NMenuService::Installed;
    // Without an installed menu service, the menu look falls back to the core's defaults.
    return menus != nullptr ? menus->MenuColor() : NCore::GetMenuColor();
}

float NBaseGame::GetMenuSlideOffset()
{
    NMenuService* const menus = NMenuService::Installed;
    return menus != nullptr ? menus->SlideOffset() : NCore::GetMenuSlideOffset();
}

float NBaseGame::GetMenuBackdropOpacity()
{
    NMenuService* const menus = NMenuService::Installed;
    return menus != nullptr ? menus->BackdropOpacity() : NCore::GetMenuBackdropOpacity();
}

// With no menu service, the offset is left exactly as passed in.
void NBaseGame::OverrideMenuTitleYOffset(float& offset)
{
    if (NMenuService* const menus = NMenuService::Installed)
        menus->OverrideTitleYOffset(offset);
}

void NBaseGame::OverrideMenuXOffset(float& offset)
{
    if (NMenuService* const menus = NMenuService::Installed)
        menus->OverrideXOffset(offset);
}

void NBaseGame::OverrideMenuYOffset(float& offset)
{
    if (NMenuService* const menus = NMenuService::Installed)
        menus->OverrideYOffset(offset);
}

void NBaseGame::QuitGame()
{
    // The dynamic entities are cleared first, while every subsystem still runs.
    EndGame(true);
    // Set before `OnQuit`, so anything the quit triggers sees that the run is ending.
    WantsToQuit = true;
    OnQuit();
    // The window is hidden at once, while the rest of the shutdown happens later in `deinit`.
    if (window != nullptr && window->GetSDLWindow() != nullptr)
        SDL_HideWindow(window->GetSDLWindow());
    bWindowShown = false;
    // Leaving edit mode undoes the pause that entering it took.
    if (editMode)
        ToggleEditMode();
    // Every subroutine is finished, the splash included.
    NSubroutineMgr::GetInstance()->FinishAllSubroutines();
}

void NBaseGame::ToggleEditMode()
{
    // Does nothing at all when edit mode is not allowed.
    if (!AllowEditMode())
        return;
    // The menus and the console are closed first, so the pause below belongs to edit mode alone.
    if (NMenuService* const menus = NMenuService::Installed)
        menus->CloseAll();
    if (console.IsOpen())
        console.Toggle();
    editMode = !editMode;
    // Enters or leaves one level of pause together with edit mode, which balances the count.
    PauseGame(editMode);
    if (editMode)
    {
        // Entering edit mode switches to windowed and applies the video options at once; leaving
        // it only resizes the window.
        if (Fullscreen)
        {
            Fullscreen = false;
            ApplyAllVideoOptions();
        }
        NConsoleOutput::Log("Edit mode enabled");
    }
    else
    {
        NConsoleOutput::Log("Edit mode disabled");
        ResizeWindow();
    }
}

// ---- Preference callbacks -----------------------------------------------------------

void NBaseGame::ConfigCallback_ScreenshotFormat()
{
    // Runs from the preferences, so there may be no game object yet; nothing happens then.
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    // The format is reduced to lowercase letters and digits, so ".JPEG" becomes "jpeg" and is
    // stored as "jpg".
    const NString format = NString(NameOrEmpty(game->ScreenshotFormat)).GetStrippedNonalphanumeric().GetLower();
    // Only the five known formats are rewritten; any other value stays as typed.
    if (format == "jpeg")
        game->ScreenshotFormat = NHashedString("jpg");
    else if (format == "bmp" || format == "jpg" || format == "png" || format == "dds")
        game->ScreenshotFormat = NHashedString(format.c_str());
}

// These flags are static, so each warning box is shown once per process, however often the
// preference changes.
bool NBaseGame::FixedEngineFPSWarned = false;
bool NBaseGame::FixedGameFPSWarned = false;

void NBaseGame::ConfigCallback_FPS()
{
    NBaseGame* const game = GetInstance();
    if (game == nullptr)
        return;
    // All three deltas are reset and rebuilt from the preferences, and a rate of 0 or less leaves
    // its delta at 0, meaning off.
    game->fixedEngineDelta = game->fixedGameDelta = game->maxGameDelta = 0.0f;
    if (game->FixedEngineFPS > 0.0f)
    {
        if (!FixedEngineFPSWarned)
        {
            FixedEngineFPSWarned = true;
            NMessageBox::Show("Setting a fixed engine FPS may affect usability. This is intended only for fixed "
                              "frame rate video capture.",
                              "Warning", MessageBox_Warning);
        }
        // For example, 60 fps gives a fixed step of about 0.01667 s.
        game->fixedEngineDelta = 1.0f / game->FixedEngineFPS;
    }
    if (game->FixedGameFPS > 0.0f)
    {
        if (!FixedGameFPSWarned)
        {
            FixedGameFPSWarned = true;
            NMessageBox::Show("Setting a fixed game FPS may affect usability. This is experimental technology and "
                              "is not guaranteed to function properly in all situations.",
                              "Warning", MessageBox_Warning);
        }
        game->fixedGameDelta = 1.0f / game->FixedGameFPS;
    }
    // With the default `MinGameFPS` of 10, one frame moves the game at most 0.1 s.
    if (game->MinGameFPS > 0.0f)
        game->maxGameDelta = 1.0f / game->MinGameFPS;
}

void NBaseGame::ConfigCallback_Audio()
{
    NBaseGame* const game = GetInstance();
    // Registration runs this before the manager exists; CreateSoundGroups
    // runs it again once it does.
    NAudioMgr* const audioMgr = NAudioMgr::Instance;
    if (game == nullptr || audioMgr == nullptr)
        return;
    // The volumes are set both on the sound groups and on the manager; a group not yet created is
    // skipped.
    audioMgr->SetMasterVolume(game->MasterVolume);
    if (NSoundGroup* const sfx = audioMgr->GetSoundGroup(game->GetAudioGroupSFX()))
        sfx->SetVolume(game->SoundVolume);
    if (NSoundGroup* const bgm = audioMgr->GetSoundGroup(game->GetAudioGroupBGM()))
        bgm->SetVolume(game->MusicVolume);
    audioMgr->SetMultiSynthExclusiveChannels(game->MultiSynthExclusiveChannels);
    audioMgr->SetStreamWriteDelay(game->StreamWriteDelay);
    audioMgr->SetMusicVolume(game->MusicVolume);
    audioMgr->SetSoundVolume(game->SoundVolume);
}

// Plain function pointers for the renderer's callback lists; each forwards to the current game
// object, and does nothing when there is none.
void NBaseGame::StaticOnPreResetRenderer()
{
    if (NBaseGame* const game = GetInstance())
        game->OnPreResetRenderer();
}

void NBaseGame::StaticOnPostResetRenderer()
{
    if (NBaseGame* const game = GetInstance())
        game->OnPostResetRenderer();
}

void NBaseGame::StaticOnLostDevice()
{
    if (NBaseGame* const game = GetInstance())
        game->OnLostDevice();
}

// ---- Hooks with their base answers ------------------------------------------------

const char* NBaseGame::GetLocalAppDataPathName() const { return "DRUX Base Game"; }
const char* NBaseGame::GetPublisherName() const { return NCore::GetPublisherName(); }
bool NBaseGame::IsCommandLineTool() const { return false; }
void NBaseGame::TouchLibs() {}
void NBaseGame::DebuggerHook() {}
void NBaseGame::OnQuit()
{
    // Only a manager that exists has sounds; none is made for this.
    if (NAudioMgr::Instance == nullptr)
        return;
    NAudioMgr::Instance->StopAllSounds();
    NAudioMgr::Instance->UnloadAllSounds();
}

// Input is blocked exactly when the subroutine manager says so.
bool NBaseGame::IsBlockingInput() const { return NSubroutineMgr::GetInstance()->IsBlockingInput(); }

// A change of primary device reruns the cooperative-level change, with `false` as on a pause
// change.
void NBaseGame::OnPrimaryDeviceChanged(EHighLevelDevice, EHighLevelDevice) { TryCooperativeLevelChange(false); }

void NBaseGame::setupWindowClass(void*&) {}

void NBaseGame::CreateSoundGroups()
{
    NAudioMgr* const audioMgr = NAudioMgr::GetInstance();
    audioMgr->CreateSoundGroup(GetAudioGroupSFX());
    audioMgr->CreateSoundGroup(GetAudioGroupBGM());
    // Now that the groups exist, the audio callback gives them their preference volumes.
    ConfigCallback_Audio();
}

void NBaseGame::CreateControls() { NEngineControls::CreateControls(); }
void NBaseGame::LoadControlBindings()
{
    NEngineControls::LoadControlBindings();
    // The bindings file is passed to `ShowKeptFile` once it has been loaded.
    ShowKeptFile(NControlConfig::GetInstance()->GetUserFile());
}
void NBaseGame::SetUpDefaultControlBindings() { NEngineControls::SetUpDefaultControlBindings(); }
void NBaseGame::OnStartupThrottlingDisabled() {}
void NBaseGame::SetUpAchievements() {}

NHashedString NBaseGame::GetPreHUDRTSetterName() { return NHashedString("__DRUX_PreHUD_RT_Setter"); }
NHashedString NBaseGame::GetDefaultPassName() { return NHashedString("__DRUX_Default_Pass"); }
NHashedString NBaseGame::GetFinalRTSetterName() { return NHashedString("__DRUX_Final_RT_Setter"); }
NHashedString NBaseGame::GetPreHUDPassName() { return NHashedString("__DRUX_PreHUD_Pass"); }
NHashedString NBaseGame::GetHUDPassName() { return NHashedString("__DRUX_HUD_Pass"); }
NHashedString NBaseGame::GetMenuPassName() { return NHashedString("__DRUX_Menu_Pass"); }
NHashedString NBaseGame::GetConsolePassName() { return NHashedString("__DRUX_Console_Pass"); }
NHashedString NBaseGame::GetActualRTSetterName() { return NHashedString("__DRUX_Actual_RT_Setter"); }
NHashedString NBaseGame::GetFinalPassName() { return NHashedString("__DRUX_Final_Pass"); }
NHashedString NBaseGame::GetDefaultGroupName() { return NHashedString("__DRUX_Default_Group"); }
NHashedString NBaseGame::GetDefaultBackdropGroupName() { return NHashedString("__DRUX_Default_Backdrop_Group"); }
NHashedString NBaseGame::GetDefaultAlphaGroupName() { return NHashedString("__DRUX_Default_Alpha_Group"); }
NHashedString NBaseGame::GetPreHUDGroupName() { return NHashedString("__DRUX_PreHUD_Group"); }
NHashedString NBaseGame::GetHUDGroupName() { return NHashedString("__DRUX_HUD_Group"); }
NHashedString NBaseGame::GetHUDGlyphGroupName() { return NHashedString("__DRUX_HUD_Glyph_Group"); }
NHashedString NBaseGame::GetMenuGroupName() { return NHashedString("__DRUX_Menu_Group"); }
NHashedString NBaseGame::GetMenuGlyphGroupName() { return NHashedString("__DRUX_Menu_Glyph_Group"); }
NHashedString NBaseGame::GetMenuBackdropGroupName() { return NHashedString("__DRUX_Menu_Backdrop_Group"); }
NHashedString NBaseGame::GetMenuUnderlayGroupName() { return NHashedString("__DRUX_Menu_Underlay_Group"); }
NHashedString NBaseGame::GetConsoleBackdropGroupName() { return NHashedString("__DRUX_Console_Backdrop_Group"); }
NHashedString NBaseGame::GetConsoleGroupName() { return NHashedString("__DRUX_Console_Group"); }
NHashedString NBaseGame::GetConsoleGlyphGroupName() { return NHashedString("__DRUX_Console_Glyph_Group"); }
NHashedString NBaseGame::GetFinalGroupName() { return NHashedString("__DRUX_Final_Group"); }
NHashedString NBaseGame::GetAudioGroupSFX() { return NHashedString("__DRUX_AudioGroup_SFX"); }
NHashedString NBaseGame::GetAudioGroupBGM() { return NHashedString("__DRUX_AudioGroup_BGM"); }

const char* NBaseGame::GetPreferencesFileName() { return "Config.ini"; }
const char* NBaseGame::GetConsoleMemoryFileName() { return "ConsoleMemory.txt"; }
const char* NBaseGame::GetControlBindingsFileName() const { return "ControlBindings.bnd"; }
const char* NBaseGame::GetSplashScreenFileName() { return "splash.bmp"; }
const char* NBaseGame::GetSetupHeaderFileName() { return "header.bmp"; }
const char* NBaseGame::GetVersionFileName() { return "Version.ini"; }
const char* NBaseGame::GetScreenshotPrefix() { return "screen_"; }
const char* NBaseGame::GetProjectName() { return "DRUX Base Game"; }
const char* NBaseGame::GetProjectVersion() { return "1.00.0000"; }
const char* NBaseGame::GetProjectSite() { return "https://grisum.example/"; }
const char* NBaseGame::GetEngineName() { return "TAZU Game Engine"; }

const char* NBaseGame::GetCopyright() { return "Copyright (c) the Grisum Team. All rights reserved."; }
const char* NBaseGame::GetAuthorName() { return "The Grisum Team"; }
const char* NBaseGame::GetAuthorSite() { return "https://grisum.example/"; }
const char* NBaseGame::GetScriptHost() { return "grisum.example"; }

void NBaseGame::CreateSubfolders() {}
void NBaseGame::CloseWindow() {}
// A reset and a new game take the same path.
void NBaseGame::ResetGame(bool flag) { InitGame(flag); }
void NBaseGame::InitGame(bool flag)
{
    // The current game is ended first, which clears the dynamic entities, and only then does the
    // gameplay hook build the new one.
    EndGame(flag);
    if (GameplayNewGame != nullptr)
        GameplayNewGame();
}
// Dynamic entities are destroyed at once here, not through their delete components.
void NBaseGame::EndGame(bool) { ClearDynamicEntities(false); }
// The dynamic entities are made visible again, since opening the title screen hid them.
bool NBaseGame::OnNewGameStart()
{
    ToggleDynamicEntityVisibility(true);
    return true;
}

// Opening the title screen clears the game, finishes every subroutine and hides any dynamic entity
// that remains.
void NBaseGame::OnTitleScreenOpened(NGameMenu*)
{
    ClearDynamicEntities(false);
    NSubroutineMgr::GetInstance()->FinishAllSubroutines();
    ToggleDynamicEntityVisibility(false);
}
NCamera* NBaseGame::GetDefaultCameraForComponents() { return GetCamera(); }
NCamera* NBaseGame::GetCameraForPass(NHashedString) { return GetCamera(); }
bool NBaseGame::GameWantsDepthBackdrop() { return true; }

// The factories answer null until the classes they make exist.
NDepthBackdrop* (*NBaseGame::DepthBackdropFactory)() = nullptr;
// Both factory pointers start out null; until one is set, `GetNewDepthBackdropEntity` returns
// null.
NEntity* (*NBaseGame::DepthBackdropEntity)(NDepthBackdrop*) = nullptr;
NDepthBackdrop* NBaseGame::GetNewDepthBackdropEntity()
{
    return DepthBackdropFactory != nullptr ? DepthBackdropFactory() : nullptr;
}
NDepthBackdropMaterial* NBaseGame::GetNewDepthBackdropMaterial() { return new NDepthBackdropMaterial(); }
NDepthBackdropQuad* NBaseGame::GetNewDepthBackdropRenderable() { return new NDepthBackdropQuad(); }

// Staging only sets a flag, and `render` saves the screenshot and clears the flag within the same
// frame.
void NBaseGame::StageScreenshot() { screenshotStaged = true; }
void NBaseGame::UnstageScreenshot() { screenshotStaged = false; }
void NBaseGame::BuildSuppressedContentList(NUtilVector<NString>&) {}
// Sixteen frames at 60 fps cover about a quarter second of averaging.
int NBaseGame::GetNumFrameTimes() { return 16; }
int NBaseGame::GetNumStepNums() { return 32; }
// The fonts are made with the engine assets.
NFont* NBaseGame::GetDefaultFont() { return defaultFont; }
NFont* NBaseGame::GetDefaultMenuFont() { return menuFont; }
NFont* NBaseGame::GetDefaultConsoleFont() { return consoleFont; }
NFont* NBaseGame::GetDefaultInGameFont() { return GetDefaultFont(); }
bool NBaseGame::AllowEditMode() { return true; }
float NBaseGame::GetDefaultCameraFOV() { return 75.0f; }
float NBaseGame::GetDefaultFixedAspectRatio() { return 0.0f; }
float NBaseGame::GetDefaultPixelRatio() { return 1.0f; }
float NBaseGame::GetDefaultFixedEngineFPS() { return 0.0f; }
float NBaseGame::GetDefaultFixedGameFPS() { return 0.0f; }
float NBaseGame::GetDefaultMinGameFPS() { return 10.0f; }
void NBaseGame::OnSetFOV() {}
void* NBaseGame::GetAppIcon() { return nullptr; }
// The mouse is shown only in edit mode.
bool NBaseGame::GameWantsVisibleMouse() { return editMode; }

namespace
{
// The menus layer's stock menu of that kind; none before it is installed.
NGameMenu* StockMenu(NMenuService::StockMenu kind, bool flag = false)
{
    // Every stock menu getter comes through here, so each returns null while no menu service is
    // installed.
    NMenuService* const menus = NMenuService::Installed;
    return menus != nullptr ? menus->MakeStockMenu(kind, flag) : nullptr;
}
} // namespace

NGameMenu* NBaseGame::GetTitleScreenMenu(bool flag) { return StockMenu(NMenuService::StockMenu::Title, flag); }
NGameMenu* NBaseGame::GetPauseMenu() { return StockMenu(NMenuService::StockMenu::Pause); }
NGameMenu* NBaseGame::GetTopLevelControlsMenu() { return StockMenu(NMenuService::StockMenu::ControlsTop); }
NGameMenu* NBaseGame::GetControlGroupsMenu() { return StockMenu(NMenuService::StockMenu::ControlGroups); }
NGameMenu* NBaseGame::GetJoysticksMenu() { return StockMenu(NMenuService::StockMenu::Joysticks); }
NGameMenu* NBaseGame::GetMouseControlsMenu() { return StockMenu(NMenuService::StockMenu::Mouse); }
NGameMenu* NBaseGame::GetOptionsMenu() { return StockMenu(NMenuService::StockMenu::Options); }
NGameMenu* NBaseGame::GetAboutMenu() { return StockMenu(NMenuService::StockMenu::About); }
// The base class offers no support menu.
NGameMenu* NBaseGame::GetSupportMenu() { return nullptr; }
NGameMenu* NBaseGame::GetVideoMenu() { return StockMenu(NMenuService::StockMenu::Video); }
NGameMenu* NBaseGame::GetBrightnessMenu() { return StockMenu(NMenuService::StockMenu::Brightness); }
NGameMenu* NBaseGame::GetAudioMenu() { return StockMenu(NMenuService::StockMenu::Audio); }
NGameMenu* NBaseGame::GetGameOptionsMenu() { return StockMenu(NMenuService::StockMenu::GameOptions); }
NGameMenu* NBaseGame::GetConfirmationMenu(bool flag)
{
    return StockMenu(NMenuService::StockMenu::Confirmation, flag);
}
NGameMenu* NBaseGame::GetControlBindingsMenu(NHashedString group, NHashedString control)
{
    NMenuService* const menus = NMenuService::Installed;
    return menus != nullptr ? menus->MakeBindingMenu(group, control) : nullptr;
}
NGameMenu* NBaseGame::GetTextEntryMenu(bool flag) { return StockMenu(NMenuService::StockMenu::TextEntry, flag); }

bool NBaseGame::AllowConsoleInDemoMode() { return false; }

// Demo mode disables the console unless the override allows it.
bool NBaseGame::ConsoleAllowed() { return !demoMode || AllowConsoleInDemoMode(); }
// The pre-HUD material is built with the current `FXAA` preference.
NPreHUDPassMaterial* NBaseGame::GetNewPreHUDPassMaterial() { return new NPreHUDPassMaterial(FXAA); }
NFinalPassMaterial* NBaseGame::GetNewFinalPassMaterial() { return new NFinalPassMaterial(); }
NMenuUnderlayMaterial* NBaseGame::GetMeshUnderlayMaterial()
{
    return NHUDMaterialFactory::BuildHUDMaterial<NMenuUnderlayMaterial>();
}
// Returns a new splash each call; `postinit` deletes it if the manager refuses it.
NSubroutine* NBaseGame::GetSplashCinematic() { return new NZRBIntroSplashShiny(); }

void NBaseGame::ToggleDynamicEntityVisibility(bool visible)
{
    // The world picture is noted as changed before any visibility flips; empty slots are skipped.
    NoteWorldPictureChange();
    for (uint32_t i = 0; i < dynamicEntities.count; ++i)
    {
        if (NEntity* const entity = dynamicEntities[i])
            entity->SetRenderableVisibility(visible);
    }
}

void NBaseGame::TogglePersistentEntityVisibility(bool visible)
{
    NoteWorldPictureChange();
    for (NUtilMapIter<NEntity*, NHashedString> it(persistentEntities); it.onEntry(); it.next())
    {
        if (it.current->value != nullptr)
            it.current->value->SetRenderableVisibility(visible);
    }
}

bool NBaseGame::DrawTextualTitle() { return false; }
bool NBaseGame::DrawTexturalTitle() { return true; }
NHashedString NBaseGame::GetDefaultTitleScreenGroupName()
{
    return NHashedString("__DRUX_Default_Title_Screen_Group");
}

void NBaseGame::OnPreResetRenderer() {}
void NBaseGame::OnPostResetRenderer() {}
void NBaseGame::OnLostDevice() {}
bool NBaseGame::GameWantsDebugCameraMovement() { return false; }
void NBaseGame::DoDebugCameraMovement()
{
    // No camera moves without a window or while the game is paused.
    NCamera* const camera = window && !GamePaused() ? GetCamera() : nullptr;
    if (!camera)
        return;
    // Held keys fly the camera at a rate per second of game step.
    struct Steer
    {
        SDL_Scancode key;
        void (NCamera::*call)(float);
        float perSecond;
    };
    // Each entry pairs a held key with a camera call and a rate. For example, W during a 1/60 s
    // step moves the camera forward by 3 / 60 = 0.05.
    static constexpr Steer steering[] = {
        {SDL_SCANCODE_W, &NCamera::moveForward, 3.0f},   {SDL_SCANCODE_S, &NCamera::moveForward, -3.0f},
        {SDL_SCANCODE_A, &NCamera::moveLeft, 3.0f},      {SDL_SCANCODE_D, &NCamera::moveLeft, -3.0f},
        {SDL_SCANCODE_Q, &NCamera::adjustRoll, -1.5f},   {SDL_SCANCODE_E, &NCamera::adjustRoll, 1.5f},
        {SDL_SCANCODE_SPACE, &NCamera::moveUp, 3.0f},    {SDL_SCANCODE_LCTRL, &NCamera::moveUp, -3.0f},
    };
    const CompleteInputState& input = NInputHandler::GetInstance()->current;
    for (const Steer& steer : steering) {
        if (input.keyStates[steer.key] != 0)
            (camera->*steer.call)(steer.perSecond * stepDelta);
    }
    // The mouse moved once this frame; each step takes its share of it.
    if (engineDelta == 0.0f)
        return;
    // With two 1/60 s steps in a 1/30 s frame, each step takes half of the frame's mouse motion.
    const float share = stepDelta / engineDelta;
    // Each unit of mouse motion turns the camera by 0.001, negated so that moving right or down
    // turns it the other way.
    camera->adjustYaw(float(input.mouseMotionX) * -0.001f * share);
    camera->adjustPitch(float(input.mouseMotionY) * -0.001f * share);
}
bool NBaseGame::GameWantsMenuUnderlays() { return true; }
NRenderableInterface* NBaseGame::GetSpriteRenderableTemplate() { return nullptr; }
NMaterialInterface* NBaseGame::GetSpriteRenderableMaterial() { return nullptr; }
NHashedString NBaseGame::GetSpriteRenderableGroupName() { return GetDefaultGroupName(); }
NHashedString NBaseGame::GetDialogLocFilename() { return gNullStr; }
void NBaseGame::GamePostBuildEntity(NEntity*, void*) {}
void NBaseGame::GameDoCheckpoint(NHandle, NHandle) {}
NHandle NBaseGame::GetPlayerHandle() { return NHandle(); }
NString NBaseGame::GetAdditionalDataForReset() { return NString(); }
void NBaseGame::PlayDialogAudio(DialogAudioCue) {}
float NBaseGame::GetDefaultMasterVolume() { return 0.7f; }
float NBaseGame::GetDefaultBGMVolume() { return 0.3f; }
float NBaseGame::GetDefaultSFXVolume() { return 0.7f; }

// ---- Entity lists ---------------------------------------------------------------------

void NBaseGame::UnbaseForDeletion(NEntity* entity)
{
    // An entity with no `NBasingComponent` needs no unbasing.
    NBasingComponent* basing = entity->GetComponent<NBasingComponent>();
    if (basing == nullptr)
        return;
    // The "OnUnbased" events run logic that may end the component.
    const NHandle basingHandle = basing->GetHandle();
    // The children are unbased first, then the component itself once it has been found again by
    // its handle.
    basing->TryUnbaseChildren(true);
    basing = Cast<NBasingComponent>(basingHandle.Get());
    if (basing != nullptr)
        basing->TryUnbase(true);
}

void NBaseGame::SweepDeletedEntities()
{
    // The index is signed, so stepping back from 0 to -1 works before the `++` brings it back to
    // 0.
    for (int64_t i = 0; i < int64_t{dynamicEntities.count}; ++i)
    {
        NEntity* entity = dynamicEntities[static_cast<uint32_t>(i)];
        if (entity == nullptr)
            continue;
        // Only entities whose delete component has been marked as deleted are destroyed; the rest
        // are passed over.
        NDeleteComponent* const deletion = entity->GetComponent<NDeleteComponent>();
        if (deletion == nullptr || !deletion->deleted)
            continue;

        // Unbasing and the followers' callbacks may run logic that destroys
        // entities or changes this list, so the entity is found again by its
        // handle, and then in the list, after each of them.
        const NHandle entityHandle = entity->GetHandle();
        const NHandle deletionHandle = deletion->GetHandle();
        UnbaseForDeletion(entity);
        if (NDeleteComponent* stillThere = Cast<NDeleteComponent>(deletionHandle.Get()))
            stillThere->NotifyFollowers();
        entity = Cast<NEntity>(entityHandle.Get());
        if (entity == nullptr)
        {
            // Whoever destroyed it took its slot too: what now stands at this
            // index has not been looked at yet.
            --i;
            continue;
        }
        // The entity is looked for at its old index first and searched for only when that slot no
        // longer holds it.
        int64_t slot = i;
        if (slot >= int64_t{dynamicEntities.count} || dynamicEntities[static_cast<uint32_t>(slot)] != entity)
            slot = dynamicEntities.find(entity);
        if (slot < 0)
            continue; // taken out of the list by that logic: no longer the list's to destroy
        // The entity is saved and deleted before its slot is erased from the list.
        NEntityFactory::SaveEntity(entity);
        delete entity;
        dynamicEntities.erase(static_cast<uint32_t>(slot), 1);
        // When the erased slot was at or before the current index, the index steps back, so the
        // entity that moved into the current place is still examined.
        if (slot <= i)
            --i;
    }
}

void NBaseGame::ClearDynamicSelection(Selection selection, const NUtilVector<NHashedString>& classNames,
                                      bool viaDeleteComponent)
{
    NoteWorldPictureChange();
    for (int64_t i = 0; i < int64_t{dynamicEntities.count}; ++i)
    {
        NEntity* const entity = dynamicEntities[static_cast<uint32_t>(i)];
        if (entity == nullptr)
            continue;
        // `All` ignores the class names, `OfType` takes matches and `NotOfType` takes everything
        // else.
        const bool selected = selection == Selection::All ||
                              (selection == Selection::OfType && IsAnyOf(entity, classNames)) ||
                              (selection == Selection::NotOfType && !IsAnyOf(entity, classNames));
        if (!selected)
            continue;
        // Marked entities stay in the list until the next game step's sweep destroys them.
        if (viaDeleteComponent)
        {
            MarkForSweep(entity);
            continue;
        }
        // The slot goes before the entity does, so nothing its destruction
        // runs can meet a pointer to it in the list.
        dynamicEntities.erase(static_cast<uint32_t>(i), 1);
        // After the erase, the next entity sits at this same index, so the index steps back once.
        --i;
        SaveAndDestroy(entity);
    }
}

void NBaseGame::ClearDynamicEntities(bool viaDeleteComponent)
{
    NoteWorldPictureChange();
    if (viaDeleteComponent)
    {
        // The marked entities are destroyed by the next game step's sweep, not here.
        ClearDynamicSelection(Selection::All, NUtilVector<NHashedString>(), true);
        return;
    }
    // Every slot is emptied before its entity goes, and the list afterwards.
    for (uint32_t i = 0; i < dynamicEntities.count; ++i)
    {
        // The count is read again on every pass, so entities added to the list while others are
        // destroyed are also cleared.
        NEntity* const entity = dynamicEntities[i];
        dynamicEntities[i] = nullptr;
        if (entity != nullptr)
            SaveAndDestroy(entity);
    }
    // The emptied slots are dropped only after every entity has gone.
    dynamicEntities.clear();
}

// The list is taken by value, so the selection works on its own copy of the class names.
void NBaseGame::ClearDynamicEntitiesOfType(NUtilVector<NHashedString> classNames, bool viaDeleteComponent)
{
    ClearDynamicSelection(Selection::OfType, classNames, viaDeleteComponent);
}

void NBaseGame::ClearDynamicEntitiesNotOfType(NUtilVector<NHashedString> classNames, bool viaDeleteComponent)
{
    ClearDynamicSelection(Selection::NotOfType, classNames, viaDeleteComponent);
}

// With the delete components, entities are only marked and their map entries stay; otherwise each
// one is saved and destroyed at once.
void NBaseGame::ClearPersistentEntities(bool viaDeleteComponent)
{
    NoteWorldPictureChange();
    if (viaDeleteComponent)
    {
        for (NUtilMapIter<NEntity*, NHashedString> it(persistentEntities); it.onEntry(); it.next())
        {
            if (it.current->value != nullptr)
                MarkForSweep(it.current->value);
        }
        return;
    }
    // Taken aside first, like the dynamic slots, so no entry points at an
    // entity that is being destroyed.
    NUtilVector<NEntity*> taken;
    // Empty entries are skipped while the entities are collected.
    for (NUtilMapIter<NEntity*, NHashedString> it(persistentEntities); it.onEntry(); it.next())
    {
        if (it.current->value != nullptr)
            taken.push(it.current->value);
    }
    // The map is emptied before any entity is destroyed, so the destruction never finds one of its
    // entries.
    persistentEntities.clear();
    for (NEntity* entity : taken)
        SaveAndDestroy(entity);
}
