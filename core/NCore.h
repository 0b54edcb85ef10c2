#pragma once

#include <cstdint>

#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"

// Entities belong to the entity layer above this one; the application object
// only holds pointers to them.
class NEntity;

// Rendering objects of the render layer above this one, named by the hooks
// that register or make them.
class NResolutionSensitive;
class NDepthBackdropMaterial;
class NColor8;

// The input device classes are the input layer's; the application is told of
// a change of the player's device in its terms.
enum EHighLevelDevice : int32_t;

// The dialog sound cues the dialog code asks the application to play.
enum DialogAudioCue : int32_t
{
    DialogAudio_Init = 0,         // a dialog was started by an action
    DialogAudio_Typewriter = 5,   // a typewriter step left characters hidden
    DialogAudio_PageShown = 6,    // the whole page is on screen
};

// A folder the application makes in the per-user folder.
struct NUserFolder
{
    // The value of savedLevels for a folder only read: the application
    // saves nothing in it.
    static constexpr int NothingSaved = -1;

    // Below the per-user folder, one or more levels, ending in '/'.
    NString name;
    // What the player loses while it cannot be made, as the line that says
    // so ends: "the log's lines are lost".
    const char* loss = "";
    // How many levels of the folders below it the application saves files
    // in too (0: only in the folder itself), or NothingSaved.
    int savedLevels = 0;
};

// The application object's base: the names, hooks and shared members the
// engine's lower layers ask of the one application object. The application
// framework derives its full application class from this; until such an
// object exists, GetInstance answers with a plain NCore so that the engine
// defaults apply.
class NCore
{
public:
    // The one application object; null before the program entry creates it and
    // after shutdown. The entry (or GetInstance) stores it here; nothing else does.
    static NCore* Instance;

    // Set once the user has asked to quit; from then on GetInstance no longer
    // creates a replacement object, so late calls during shutdown see null.
    static bool WantsToQuit;

    // How the application object destroys an entity it owns. The entity layer
    // installs it when it makes its first entity; this layer cannot name the
    // entity's destructor. Null while no entity was ever made.
    static void (*DestroyEntity)(NEntity* entity);

    // The application object, creating a plain NCore on first use when none
    // exists and no quit is pending. May return null during shutdown.
    static NCore* GetInstance();
    // The application object as GetInstance finds it or, while none may be
    // made (during shutdown), an object answering the engine defaults; never null.
    static NCore& Current();

    NCore() = default;
    // Destroys the entities still held by the two entity collections (without
    // saving them) and clears Instance when it points here.
    virtual ~NCore();

    NCore(const NCore&) = delete;
    NCore& operator=(const NCore&) = delete;

    // Per-user subfolder names, each ending in '/', used as the subfolder
    // argument when building per-user paths.
    virtual const char* GetConfigFolderName() const;
    virtual const char* GetLocalizationFolderName() const;
    virtual const char* GetContentDumpFolderName() const;
    virtual const char* GetLogsFolderName() const;
    // What the engine keeps only to start faster (the linked programs): safe to delete.
    virtual const char* GetCacheFolderName() const;
    virtual const char* GetModsFolderName() const;
    virtual const char* GetScreenshotFolderName() const;

    // Appends every folder the application makes in the per-user folder:
    // the engine's own (the ones above, and the folder the string tables are
    // dumped into) and, in an application's override, its own after them.
    // The start-up sweep reads the ones files are saved in, and a folder
    // that cannot be made is reported with what is lost.
    virtual void GetUserFolders(NUtilVector<NUserFolder>& out) const;
    // How many levels of folders below the content dump folder a dump makes
    // at most: a pack entry's name, folders and all, is put there as it
    // stands, and one of 247 bytes holds 123 folder levels at most.
    static constexpr int ContentDumpLevels = 123;
    // The folder below the per-user folder that the string tables are
    // dumped into: the localization folder's "English/".
    NString GetStringDumpFolderName() const;

    // The application name and the organisation under which the platform keeps
    // the per-user folder.
    virtual const char* GetLocalAppDataPathName() const;
    virtual const char* GetPublisherName() const;
    virtual const char* GetLocalAppDataSubfolderName() const;

    // Whether a head-mounted display is supported (never, here), and whether
    // this program is a command-line tool rather than the game.
    virtual bool SupportsRift() const;
    virtual bool IsCommandLineTool() const;
    // Empty hooks: a place to reference libraries, a debugger break point,
    // and what to do once the user has asked to quit.
    virtual void TouchLibs();
    virtual void DebuggerHook();
    virtual void OnQuit();

    // ---- Hooks the gameplay layers call; the engine defaults do nothing ------

    // The player's entity, which the logic word "Player" names; null by default.
    virtual NHandle GetPlayerHandle();
    // The interned key of the string file that dialog texts read; the null
    // name by default (no dialog string file).
    virtual NHashedString GetDialogLocFilename();
    virtual void PlayDialogAudio(DialogAudioCue cue);
    // A checkpoint component (its own handle) was reached by activator.
    virtual void GameDoCheckpoint(NHandle checkpoint, NHandle activator);
    // An entity was rebuilt in place from its definition (data is null then).
    virtual void GamePostBuildEntity(NEntity* entity, void* data);

    // ---- What the controls ask of the application ----------------------------

    // True while a running subroutine blocks the player's input; the
    // blockable control groups then answer nothing. False by default.
    virtual bool IsBlockingInput() const;
    // True while the game is paused (a menu, the console or edit mode is
    // open); entities' controllers then answer nothing. False by default.
    virtual bool GamePaused();
    // The player used another class of input device than before.
    virtual void OnPrimaryDeviceChanged(EHighLevelDevice oldDevice, EHighLevelDevice newDevice);
    // Binds the default inputs of every control; the control configuration
    // calls it before loading the saved bindings and when the player resets
    // the controls. Binds nothing by default.
    virtual void SetUpDefaultControlBindings();
    // The name of the saved control bindings in the per-user config folder.
    virtual const char* GetControlBindingsFileName() const;

    // ---- What rendering asks of the application -----------------------------
    // The plain defaults stand for an application without a window: no size,
    // no rotation, neutral brightness and fade, and a menu manager with no
    // menu open.

    // The game resolution (after a quarter-turn rotation swapped it), the
    // drawable's own size, and the game resolution's width / height.
    virtual int GetGameWidth() const;
    virtual int GetGameHeight() const;
    virtual int GetBackBufferWidth() const;
    virtual int GetBackBufferHeight() const;
    virtual float GetGameAspect() const;
    // The menus' 4:3 layout fitted inside the game resolution: the size of
    // one menu unit and the borders outside the 4:3 area (0 without a window).
    virtual float GetMenuPixelWidth() const;
    virtual float GetMenuPixelHeight() const;
    virtual float GetMenuBorderX() const;
    virtual float GetMenuBorderY() const;
    // The "Tate" screen rotation as stored: quarter turns, meant to be 0 to 3.
    virtual int GetScreenRotation() const;
    // The brightness setting as a power on the final colours, and the fade
    // of the pre-HUD picture (1 shows it fully).
    virtual float GetBrightnessFactor() const;
    virtual float GetFadeOut() const;

    // The registry of objects resized when the game resolution changes.
    // Registering is idempotent; unregistering takes out the first
    // occurrence. The plain default keeps no registry.
    virtual void RegisterResolutionSensitive(NResolutionSensitive* object);
    virtual void UnregisterResolutionSensitive(NResolutionSensitive* object);

    // A new material for the depth backdrop's quad (the caller owns it);
    // null by default.
    virtual NDepthBackdropMaterial* GetNewDepthBackdropMaterial();

    // The stock calibration and title pictures: texture files, scale and
    // vertical offset on the menus' 4:3 area.
    virtual const char* GetDefaultTitleScreenTextureFilename();
    virtual float GetDefaultTitleScreenScale();
    virtual float GetDefaultTitleScreenOffset();
    virtual const char* GetDefaultCalibrationTextureFilename();
    virtual float GetDefaultCalibrationScale();
    virtual float GetDefaultCalibrationOffset();

    // The menu manager's drawing state: its current colour (the alpha carries
    // the menus' fade), the slide offset of the top menu, the backdrop's
    // opacity, and the top menu's change of the title picture's vertical
    // offset. Without menus: white, 0, 0 and no change.
    virtual NColor8 GetMenuColor();
    virtual float GetMenuSlideOffset();
    virtual float GetMenuBackdropOpacity();
    virtual void OverrideMenuTitleYOffset(float& offset);
    // The top menu's changes of the menu drawing's horizontal and vertical
    // offsets (the horizontal one after the slide); none without menus.
    virtual void OverrideMenuXOffset(float& offset);
    virtual void OverrideMenuYOffset(float& offset);

    // ---- Preferences the lower layers read -----------------------------------
    // The application registers these members as its "DevMode", "DemoMode"
    // and "DemoModeHLD" preferences.

    // Developer mode: among other things every control group is rebindable.
    bool devMode = false;
    // Demo mode: control names are shown for the device demoModeHLD names
    // (an EHighLevelDevice number; 0 or less keeps the player's device).
    bool demoMode = false;
    int32_t demoModeHLD = 2;

    // ---- Shared state --------------------------------------------------------

    // The current frame's time step in seconds.
    float frameDelta = 0.0f;
    // Seconds of game time; the main loop adds the step length before each
    // fixed game step.
    float stepTime = 0.0f;
    // The length in seconds of one fixed game step, passed to the fixed-step ticks.
    float stepDelta = 0.0f;
    // Multiplies every game step's time together with the slow-motion factor;
    // the dialog consumer sets it to 0 while a page is shown.
    float gameTimeScale = 1.0f;

    // Entities kept for the whole run, by name. Owned; operator[] adds a null
    // entry for a missing name.
    NUtilMap<NEntity*, NHashedString> persistentEntities;
    // The room's entities in creation order. Owned; null slots are skipped by
    // every user.
    NUtilVector<NEntity*> dynamicEntities;
};
