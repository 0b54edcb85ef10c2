#pragma once
// NBaseGame: the engine's application object. A game derives from it and
// overrides the hooks it needs; the program entry creates that object, runs
// it (start-up, the frame loop, shutdown) and deletes it.

#include "app/NConsoleCommandData.h"
#include "app/NDisplayModes.h"
#include "app/NGameConsole.h"
#include "app/NKeyText.h"
#include "app/NKeptPicture.h"
#include "app/NTypedEvent.h"
#include "content/NConfigFile.h"
#include "content/NINIFile.h"
#include "core/NCore.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NTimer.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"
#include "input/NTakenPresses.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class NEntity;
class NWindow;
class TAZUTextInput;
struct SDL_TextEditingEvent;
struct SDL_TextInputEvent;
union SDL_Event;
struct SDL_Window;
// Objects of later layers and later work, named by the hooks that make or
// return them; until each exists its hooks answer null.
class NCamera;
class NDefaultFont;
class NFont;
class NGlyphSet;
class NResSensCamera;
class NResSensQuad;
class NResSensTarget;
class NGameMenu;
class NMaterialInterface;
class NRenderableInterface;
class NSubroutine;
class NDepthBackdrop;
class NDepthBackdropMaterial;
class NDepthBackdropQuad;
class NPreHUDPassMaterial;
class NFinalPassMaterial;
class NMenuUnderlayMaterial;
class NResolutionSensitive;

class NBaseGame : public NCore
{
public:
    // The application object as an NBaseGame: null before the entry has
    // stored one, after shutdown, and when the object is not an NBaseGame.
    // It never creates one: only the entry (or a test) does.
    static NBaseGame* GetInstance();

    // The preferences registry of the program, loaded in preinit and saved in
    // deinit.
    static NConfigFile PrefsFile;

    NBaseGame();
    ~NBaseGame() override;

    // Stores the arguments, runs preinit, init and postinit, the frame loop
    // while isRunning answers true, then deinit. 0 after a normal run; 1 when
    // start-up failed (the reason was shown in a message box), in which case
    // the loop is skipped and deinit still shuts everything down.
    int run(void* platformHandle, void* secondHandle, const char* commandLine, int showFlag);

    // Starts the input devices; InputDeinit deletes the input handler (the
    // binding menu calls it, then InputInit again).
    void InputInit();
    void InputDeinit();
    // Runs the process tear-down as deinit does; nothing calls it.
    void deinitSubSystems();

    // ---- Overrides of NCore (the folder names keep NCore's values) ---------
    const char* GetLocalAppDataPathName() const override;
    const char* GetPublisherName() const override;
    bool IsCommandLineTool() const override;
    void TouchLibs() override;
    void DebuggerHook() override;
    // Stops and unloads every sound.
    void OnQuit() override;
    // The subroutine manager's answer.
    bool IsBlockingInput() const override;
    // Re-applies the cursor rules for the new device.
    void OnPrimaryDeviceChanged(EHighLevelDevice oldDevice, EHighLevelDevice newDevice) override;
    const char* GetControlBindingsFileName() const override;
    // The screen geometry, rotation, brightness and fade members below.
    int GetGameWidth() const override { return gameWidth; }
    int GetGameHeight() const override { return gameHeight; }
    int GetBackBufferWidth() const override { return backBufferWidth; }
    int GetBackBufferHeight() const override { return backBufferHeight; }
    float GetGameAspect() const override { return gameAspect; }
    int GetScreenRotation() const override { return Tate; }
    float GetBrightnessFactor() const override { return brightnessFactor; }
    float GetFadeOut() const override { return fadeOut; }
    float GetMenuPixelWidth() const override { return menuPixelWidth; }
    float GetMenuPixelHeight() const override { return menuPixelHeight; }
    float GetMenuBorderX() const override { return menuBorderX; }
    float GetMenuBorderY() const override { return menuBorderY; }
    // The menu manager's drawing state, through the installed menu service;
    // NCore's "no menu open" answers while none is installed.
    NColor8 GetMenuColor() override;
    float GetMenuSlideOffset() override;
    float GetMenuBackdropOpacity() override;
    void OverrideMenuTitleYOffset(float& offset) override;
    void OverrideMenuXOffset(float& offset) override;
    void OverrideMenuYOffset(float& offset) override;
    // The resolution-sensitive registry, resolutionSensitives.
    void RegisterResolutionSensitive(NResolutionSensitive* object) override;
    void UnregisterResolutionSensitive(NResolutionSensitive* object) override;
    // Tells every registered object the game resolution, in registration order.
    void NotifyResolutionSensitives();

    // ---- The frame loop ----------------------------------------------------
    // One pass of the loop after isRunning answered true: upkeep, then, when
    // shouldUpdate agrees, this frame's game steps, the engine step and the
    // drawn frame; what is left of the frame's typing last.
    void RunFrame();
    // Pumps the window system's events and answers whether to go on: false
    // once the game quits, and at once when the window is closed (SIGINT and
    // SIGTERM close it too). Size changes re-apply the video options; text
    // editing goes to the top text receiver at once, key presses and typed
    // texts are kept in typing order for the next frame.
    virtual bool isRunning();
    virtual bool shouldUpdate();
    // The engine step, once per frame: the frame clock and the engine
    // delta, then input (the poll, each new press to its taker, the typing
    // handed on in the order the pump read it, the console closed), the game
    // delta and this frame's game steps, the engine-tick controls, the audio
    // update and the engine tick group.
    virtual void upkeep();
    // Once per drawn frame: the rate rings, the rest of the frame's typing
    // (the console opened), the pause control, the menus' input, the Alt
    // shortcuts, the screenshot control, and the open console's drawing.
    virtual void update_engine();
    // One game step: the game-tick controls, tick group 2 computed then
    // committed, the game-time subroutines, the deferred logic actions, then
    // the deletion sweep of the dynamic entities.
    virtual void update_game();
    // The render tick group on the game delta.
    virtual void update_render();
    virtual void prerender();
    virtual void postrender();
    // Draws and presents the frame (a cleared one until the render graph
    // exists); with a lost device the renderer is reset and nothing drawn.
    virtual void render();
    // Hands on what is left of the frame's typing (pumped after upkeep
    // handed it on) and ends the frame's typing.
    virtual void DispatchCachedSDLEvents();
    // The frame's typing, right after the poll: a held key's due repeat,
    // then what the pump read, in order (HandOnTyping), up to a press that
    // opens the console, which update_engine hands on with the rest.
    void HandOnFrameTyping();
    // Hands the first count presses and texts of the frame's typing to the
    // top receiver, in typing order, and drops them, opening or closing the
    // console in its place among them; the top is taken again for each, so
    // a receiver that closes while handling one gets none of the rest. The
    // typing holds only what typing took as the pump read it (PumpInput); a
    // key press that finds no receiver left (a console line closed the
    // console) goes to the controls instead (HandTypedPressToControls). The
    // receiver decides by its own rules whether a press starts the input
    // handler's repeat slot.
    void HandOnTyping(uint32_t count);
    // A key press typing took whose receiver went away before it was handed
    // on: the controls have it, as if nothing had typed it.
    void HandTypedPressToControls(SDL_Scancode key);
    // The editors' key repeat: the handler's repeat key, taken by typing and
    // held since the last frame, acts again once its countdown is over (the
    // receiver set CompleteInputState::RepeatFirstDelay at the press), then
    // every CompleteInputState::RepeatNextDelay, at most once a frame. The
    // receivers decide which keys act on a repeat (SDL_KeyboardEvent::repeat
    // set).
    void HandOnDueRepeat();
    // No key repeats until typing takes a press again (the receivers changed).
    void StopTypingRepeat();

    // ---- Timing --------------------------------------------------------------
    // Adds this frame's rate to the 16-frame ring (nothing for a zero frame time).
    void TickFrameTimes();
    // Adds this frame's step count to the 32-frame ring.
    void TickStepNums();
    // The ring sums over the full ring lengths, even before they are full.
    float GetAverageFPS() const;
    float GetAverageGameSteps() const;
    // The frame-rate line: the caption "FPS" of the "General" strings and the
    // average rate, cut to the line's 40 characters. Valid until the next call.
    const char* FormatFPSLine();
    // Every render state any pass has set, each with its values under it, in
    // name order (Alt+R prints this to the standard output).
    static void PrintRenderStates(FILE* out);
    // ---- Window and video options ------------------------------------------------
    // The cursor is shown and free while the game is paused or wants it,
    // and only while keyboard and mouse are the primary device; otherwise it
    // is hidden with relative mouse motion. On a change (or with force) the
    // input devices hear of it and the grab rules run again.
    virtual void TryCooperativeLevelChange(bool force);
    // Stores the options (FXAA clamped to 0..4) and the size as the current
    // mode's size (a windowed size equal to the desktop turns fullscreen on),
    // recomputes the game resolution, restyles the window, resets the
    // renderer, sets the swap interval and re-applies the cursor grab. Every
    // change of video options ends here.
    virtual void SetAllVideoOptions(int width, int height, bool vsync, bool fullscreen, bool fullscreenWindowed,
                                    bool stretch, int fxaa, int tate);
    // Resets the renderer at the back-buffer size once it is initialised; when
    // an exclusive fullscreen reset does not keep fullscreen, the game falls
    // back to windowed and records "Fullscreen" off.
    virtual void ResetRenderer();
    // SetAllVideoOptions with the preferences and the current mode's size.
    virtual void ApplyAllVideoOptions();
    // Sizes the window: the back buffer, or the desktop when stretched over it.
    virtual void ResizeWindow();
    void ToggleFullscreen();
    void SwitchToWindowed();
    void SetResolution(int width, int height);
    // Recomputes the back buffer, the game resolution and the menu mapping,
    // tells the resolution-sensitive objects and calls OnSetScreenRes.
    void SetCurrentScreenRes();
    // Windowed, fullscreen by mode change or fullscreen on the desktop, by the
    // preferences; nothing without a window.
    void SetCurrentWindowStyle(bool force);
    // With "Fullscreen" on, "FullscreenWindowed"; otherwise whether the game
    // is as large as the desktop.
    bool EffectivelyFullscreenWindowed() const;
    // Grabs the mouse once the window is shown: always with "LockCursor" on,
    // otherwise while the cursor is hidden and (force or) the window has focus.
    void LockCursor(bool force);
    void UnlockCursor();
    bool AppWndHasFocus() const;
    virtual void CenterWindow();
    // The mouse position in game pixels (normalised: -1 to 1, y upward).
    NVec2 GetGameMousePos(bool normalised);

    // ---- Text-input receivers ------------------------------------------------
    // Puts the receiver on top; one already present stays where it is and its
    // index is the answer, otherwise the new number of receivers.
    int AddTAZUTextInterface(TAZUTextInput* receiver);
    // Takes out the receiver's first occurrence; an absent one is ignored.
    void RemoveTAZUTextInterface(TAZUTextInput* receiver);
    // Hand the event to the top receiver, if any.
    void EditTextInterface(const SDL_TextEditingEvent& event);
    void InputTextInterface(const SDL_TextInputEvent& event);

    // ---- Console -------------------------------------------------------------
    // The longest command text the tokenizer takes; longer text is refused.
    static constexpr int MaxCommandLength = 64;
    // Splits text at blanks, tabs, line feeds, vertical tabs, form feeds and
    // carriage returns; a token between two double quotes or two apostrophes
    // keeps its blanks and loses the quotes, an unclosed quote takes the rest
    // of the text. Tokens point into one process-wide buffer and stay valid
    // until the next call (tokenize "" when done). True when a token ended at
    // a separator or a quote. Text longer than MaxCommandLength gives no
    // tokens and false.
    static bool parseCommand(const char* text, NUtilVector<char*>& tokens);
    // Stores the entry under name (words match whatever their letter case),
    // replacing handler, usage and flag of an existing one.
    void RegisterConsoleCommand(NHashedString name, ConsoleCommandHandler handler, const NString& usage,
                                bool devOnly);
    // The engine's 57 words, in their fixed order.
    virtual void RegisterConsoleCommands();
    // Echoes "> text" to the console and runs the line.
    void consoleCommand(const char* text);
    // Runs the registered handler of token 0, or logs that the word is unknown.
    virtual void runConsoleCommand(NUtilVector<char*>& tokens);
    // Tokenizes the start-up command line and hands it to runCommandLine.
    void commandLine(const char* text, bool postInit);
    // Start-up switches: "TestLoc" turns the localisation test markers on,
    // "FontGen" is accepted and ignored; the second pass does nothing.
    virtual void runCommandLine(NUtilVector<char*>& tokens, bool postInit);
    // Fills matches with the entries that fit the first word of text (a prefix
    // while the word is typed, the whole word once a separator follows it),
    // developer-only ones only with "DevMode" on, in registry order. Answers
    // the word's length, 0 when text has no token.
    int GetAutocompleteMatches(const char* text, NUtilVector<ConsoleCommandMatch>& matches);
    // The console words, by interned word (so in id order, not text order).
    NUtilMap<ConsoleCommandData, NHashedString> consoleCommands;

    // The resolution of "setres": a width, the separator x, X or the byte
    // 0xD7 (or blanks after the width), then a height. False for anything
    // else; the numbers are not range-checked.
    static bool ParseSetResCommand(const char* text, int& width, int& height);
    // Copies every default-language string file into the per-user
    // "Localization/English/" folder as a starting point for a translation.
    void DumpStringTable();
    // Hands a checked address or path to the desktop opener after leaving
    // exclusive fullscreen, so that the opened window can be seen.
    bool OpenWithDesktop(const NString& path);
    // The console at start-up: banner, history from the per-user "Config/"
    // folder, and the console as the output sink.
    void StartConsole();
    // Repeats on the console, where the player looks, why one of the
    // player's files was kept unread (the log has it already).
    void ShowKeptFile(const NUserFile& file);
    // Opens the console for "StartInConsole" (not in "DemoMode" unless allowed).
    void OpenConsoleAtStart();
    // Saves the history and stops sending console messages to the console.
    void SaveConsoleHistory();
    void StopConsoleOutput();
    // Whether a press of that input opens or closes the console, by the
    // controls it is bound to: the console's key ("OpenConsole" of
    // "Utility"), or the pause key ("Pause" of "General") while the console
    // is open, unless "DemoMode" keeps it shut. Any other pause key's press
    // pauses, through its control.
    bool TogglesConsole(const NDefinedInput& press, bool consoleOpen);

    // The engine's console handlers; each acts on the application object.
    static void CC_Quit(NUtilVector<char*>& tokens, void* context);
    static void CC_Crash(NUtilVector<char*>& tokens, void* context);
    static void CC_ResetRenderer(NUtilVector<char*>& tokens, void* context);
    static void CC_ApplyVideoOptions(NUtilVector<char*>& tokens, void* context);
    static void CC_CLS(NUtilVector<char*>& tokens, void* context);
    static void CC_SetConfig(NUtilVector<char*>& tokens, void* context);
    static void CC_ShowConfig(NUtilVector<char*>& tokens, void* context);
    static void CC_SetRes(NUtilVector<char*>& tokens, void* context);
    static void CC_Screenshot(NUtilVector<char*>& tokens, void* context);
    static void CC_Hitch(NUtilVector<char*>& tokens, void* context);
    static void CC_DumpStrings(NUtilVector<char*>& tokens, void* context);
    static void CC_DumpContent(NUtilVector<char*>& tokens, void* context);
    static void CC_DumpRender(NUtilVector<char*>& tokens, void* context);
    static void CC_Edit(NUtilVector<char*>& tokens, void* context);
    static void CC_Slomo(NUtilVector<char*>& tokens, void* context);
    static void CC_DebugName(NUtilVector<char*>& tokens, void* context);
    static void CC_ShowName(NUtilVector<char*>& tokens, void* context);
    static void CC_Clipboard(NUtilVector<char*>& tokens, void* context);
    static void CC_UITest(NUtilVector<char*>& tokens, void* context);
    static void CC_Thread(NUtilVector<char*>& tokens, void* context);
    static void CC_AllThreads(NUtilVector<char*>& tokens, void* context);
    static void CC_ListConfig(NUtilVector<char*>& tokens, void* context);
    static void CC_ListConfigSections(NUtilVector<char*>& tokens, void* context);
    static void CC_ListConfigDeltas(NUtilVector<char*>& tokens, void* context);
    static void CC_SetLanguage(NUtilVector<char*>& tokens, void* context);
    static void CC_StringCount(NUtilVector<char*>& tokens, void* context);
    static void CC_FontGen(NUtilVector<char*>& tokens, void* context);
    static void CC_ToggleFullscreenWindowed(NUtilVector<char*>& tokens, void* context);
    static void CC_OutputVideoStats(NUtilVector<char*>& tokens, void* context);
    static void CC_ListVideoTestCases(NUtilVector<char*>& tokens, void* context);
    static void CC_OpenGameFolder(NUtilVector<char*>& tokens, void* context);
    static void CC_OpenConfigFile(NUtilVector<char*>& tokens, void* context);
    static void CC_UnlockAchievement(NUtilVector<char*>& tokens, void* context);
    static void CC_ResetAchievements(NUtilVector<char*>& tokens, void* context);
    static void CC_DisplayAchievements(NUtilVector<char*>& tokens, void* context);
    static void CC_PlatformTests(NUtilVector<char*>& tokens, void* context);
    static void CC_OutputRenderTargets(NUtilVector<char*>& tokens, void* context);

    // ---- Version texts, content dump, computer name, opener, screenshots -----
    // "%s (%s) %s (%s)": project name and version, engine name and version,
    // cut to fit size bytes (always terminated when size > 0).
    void GetProjectVersionIdentifier(char* out, size_t size);
    // An empty text.
    void GetDate(char* out, size_t size);
    // The identifier and the date joined by one blank, cut to fit.
    void GetProjectVersionAndDate(char* out, size_t size);
    // Writes every pack's content to the dump folder, less the suppressed names.
    void DumpAllContent();
    // "0x%08x" of the ELF hash of the debug PC name when set, else the host name.
    NString GetHashedComputerName() const;
    // Leaves fullscreen, then hands an "http://" or "https://" address to the
    // desktop opener; any other address is refused with a console line.
    // False when nothing was opened.
    bool OpenURL(const NString& address);
    void OpenDonationWindow();
    int GetCPUSpeed();
    // The first free "screen_NNNN.bmp" in the per-user "Screenshots/" folder,
    // created empty and exclusively (a name another writer takes first is
    // passed over), so the picture can then replace it. False when the folder
    // cannot be made (whose own line has told why) or every number is taken;
    // folderUnmade, when given, is set in the first case only.
    bool ReserveScreenshotPath(NString& path, bool* folderUnmade = nullptr);
    // Reserves a name and writes the image there as BMP; a failed write
    // removes the reserved file. False when nothing was saved.
    bool WriteScreenshot(const class NImage& image);
    // Writes the drawn frame as the next free numbered BMP screenshot (the
    // frame is read back from the back buffer before it is presented).
    // False when nothing was saved.
    bool SaveScreenshot_Legacy();
    bool SaveScreenshot();
    // The frame just drawn as a three-channel image, top row first; false
    // without a drawing device.
    bool CaptureFrame(class NImage& image);
    // Nothing in the system calls it; it answers nothing.
    void Crash(bool hard);
    // The sizes the video options offer, filled in preinit.
    NUtilVector<ScreenResolution> displaySizes;

    // ---- Start-up and shutdown ----------------------------------------------
    // Each phase answers false when start-up cannot go on; the reason has
    // been shown in a message box by then. A game calls the base first.
    virtual bool preinit();
    virtual bool init();
    virtual bool postinit();
    // The content sources after the working folder: "Mods/" in the per-user
    // folder, then "Engine.npk".
    virtual void addStreamSources();
    // The engine's preferences, with their defaults and callbacks.
    virtual void registerConfigVars();
    virtual void setupWindowClass(void*& windowClass);
    // Creates the window (false and a message box when it cannot be made).
    virtual bool setupWindow();
    virtual void deinit();

    virtual void SetPreHUDDefaultRenderTarget();
    virtual void CreateRenderPasses();
    virtual void SetFinalDefaultRenderTarget();
    virtual void CreateHUDRenderPasses();
    virtual void SetActualDefaultRenderTarget();
    virtual void CreateFinalRenderPass();
    virtual void CreateRenderGroups();
    virtual void AssignGroupsToPasses();
    virtual void CreateSoundGroups();
    virtual void CreateControls();
    virtual void LoadControlBindings();
    void SetUpDefaultControlBindings() override;
    virtual void AddLocStringFiles();
    virtual void DoStartupThrottling(float& delta);
    virtual void OnStartupThrottlingDisabled();
    virtual void SetUpAchievements();

    // ---- Engine names of passes, groups and sound groups ---------------------
    virtual NHashedString GetPreHUDRTSetterName();
    virtual NHashedString GetDefaultPassName();
    virtual NHashedString GetFinalRTSetterName();
    virtual NHashedString GetPreHUDPassName();
    virtual NHashedString GetHUDPassName();
    virtual NHashedString GetMenuPassName();
    virtual NHashedString GetConsolePassName();
    virtual NHashedString GetActualRTSetterName();
    virtual NHashedString GetFinalPassName();
    virtual NHashedString GetDefaultGroupName();
    virtual NHashedString GetDefaultBackdropGroupName();
    virtual NHashedString GetDefaultAlphaGroupName();
    virtual NHashedString GetPreHUDGroupName();
    virtual NHashedString GetHUDGroupName();
    virtual NHashedString GetHUDGlyphGroupName();
    virtual NHashedString GetMenuGroupName();
    virtual NHashedString GetMenuGlyphGroupName();
    virtual NHashedString GetMenuBackdropGroupName();
    virtual NHashedString GetMenuUnderlayGroupName();
    virtual NHashedString GetConsoleBackdropGroupName();
    virtual NHashedString GetConsoleGroupName();
    virtual NHashedString GetConsoleGlyphGroupName();
    virtual NHashedString GetFinalGroupName();
    virtual NHashedString GetAudioGroupSFX();
    virtual NHashedString GetAudioGroupBGM();

    // ---- File names and product texts ----------------------------------------
    virtual const char* GetPreferencesFileName();
    virtual const char* GetConsoleMemoryFileName();
    virtual const char* GetSplashScreenFileName();
    virtual const char* GetSetupHeaderFileName();
    virtual const char* GetVersionFileName();
    virtual const char* GetScreenshotPrefix();
    virtual const char* GetProjectName();
    virtual const char* GetProjectVersion();
    virtual const char* GetProjectSite();
    virtual const char* GetEngineName();
    // "1.08.NNNN" with the version file's "EngineVersion"; valid until the
    // next frame.
    virtual const char* GetEngineVersion();
    virtual const char* GetCopyright();
    virtual const char* GetAuthorName();
    virtual const char* GetAuthorSite();
    virtual const char* GetScriptHost();

    // ---- Window, game state, camera and defaults --------------------------------
    virtual void CreateSubfolders();
    virtual void ActivateWindow(bool skipCursor);
    virtual void DeactivateWindow();
    virtual void CloseWindow();
    virtual void PauseGame(bool pause);
    // Ends the game, sets the quit flag, runs OnQuit and hides the window;
    // the loop ends at its next test.
    virtual void QuitGame();
    virtual void ResetGame(bool flag);
    virtual void InitGame(bool flag);
    virtual void EndGame(bool flag);
    // Starts a new game; false when it cannot start (the title menu then
    // stays).
    virtual bool OnNewGameStart();
    virtual void OnTitleScreenOpened(NGameMenu* menu);
    // True while edit mode is on, the console is open or a menu is open or
    // about to open. The pause count only drives OnPauseGame.
    bool GamePaused() override;
    virtual NCamera* GetCamera();
    virtual NCamera* GetDefaultCameraForComponents();
    virtual NCamera* GetCameraForPass(NHashedString pass);
    virtual void HandlePause();
    virtual void OnPauseGame(bool paused);
    virtual bool GameWantsDepthBackdrop();
    // The entity from DepthBackdropFactory; null while none is installed.
    virtual NDepthBackdrop* GetNewDepthBackdropEntity();
    // The depth backdrop entity is a gameplay-layer class above this one; that
    // layer installs its maker here (NDepthBackdrop::InstallFactory).
    static NDepthBackdrop* (*DepthBackdropFactory)();
    // The depth backdrop as the entity it is; the same layer installs it.
    static NEntity* (*DepthBackdropEntity)(NDepthBackdrop* backdrop);
    // The gameplay layer's share of start-up, shutdown and a new game: its
    // hooks into the layers below, installed at the end of preinit and removed
    // in deinit before the singletons go, and its run-wide counts, reset by
    // InitGame. That layer sets these (NGameplayHooks::Register); unset, each
    // is skipped.
    static void (*GameplayStartup)();
    static void (*GameplayShutdown)();
    static void (*GameplayNewGame)();
    NDepthBackdropMaterial* GetNewDepthBackdropMaterial() override;
    virtual NDepthBackdropQuad* GetNewDepthBackdropRenderable();
    virtual void StageScreenshot();
    virtual void UnstageScreenshot();
    virtual void BuildSuppressedContentList(NUtilVector<NString>& list);
    virtual int GetNumFrameTimes();
    virtual int GetNumStepNums();
    // The controller glyph sets.
    virtual void PreLoadEngineAssets();
    // The fonts, the console backdrop, the camera, the pre-HUD and final
    // targets and quads, the setter passes' targets and the depth backdrop.
    void LoadEngineAssets();
    // Frees what the two above made, materials before their objects.
    void UnloadEngineAssets();
    // Gives the depth backdrop's renderable the material (deleting its old
    // one); without a depth backdrop the material is deleted, never leaked.
    void AssignDepthBackdropMaterial(NMaterialInterface* material);
    // The renderable an entity's renderable component holds under the name,
    // or null; the layer of the renderable component installs it.
    static NRenderableInterface* (*EntityRenderableHook)(NEntity* entity, NHashedString name);
    virtual NFont* GetDefaultFont();
    virtual NFont* GetDefaultMenuFont();
    virtual NFont* GetDefaultConsoleFont();
    virtual NFont* GetDefaultInGameFont();
    virtual bool AllowEditMode();
    virtual void ToggleEditMode();
    virtual float GetDefaultCameraFOV();
    virtual float GetDefaultFixedAspectRatio();
    virtual float GetDefaultPixelRatio();
    virtual float GetDefaultFixedEngineFPS();
    virtual float GetDefaultFixedGameFPS();
    virtual float GetDefaultMinGameFPS();
    virtual void SetViewports();
    // Before each frame: the engine's two full-screen copies are skipped
    // while they would copy their picture unchanged. With no smoothing and
    // no fade the world is drawn straight into the final picture (the
    // pre-HUD pass then only clears depth under the HUD); with brightness 1,
    // no rotation, the whole window as the viewport and no screenshot staged
    // the final picture is drawn straight into the window.
    void RouteCopyPasses();
    // Before each frame, after RouteCopyPasses: while a menu is open over
    // the stopped world, the picture under the HUD (under the menus, with
    // their backdrop, while the HUD draws nothing) is kept and the passes
    // drawing it are skipped (see NKeptPicture); renderTo is where the HUD
    // pass draws (null: the window).
    void RouteKeptPicture(const NRenderTarget* renderTo);
    // False while something under an open menu still moves by itself (the
    // game's own animations drawn before the HUD): the picture is then
    // drawn every frame. The world itself is stopped under every menu.
    virtual bool StillUnderMenu();
    // Says that a setting the picture is drawn from was stored without
    // passing through the preferences file (an options page storing its
    // values itself): a picture kept under the menus is drawn anew.
    void NotePictureSettingChange() { ++pictureSettingChanges; }
    // Says that what the world shows changed while it may stand still under
    // a menu (entities shown, hidden or cleared, the run reset, the title
    // hiding the game, another room built): a picture kept under the menus
    // is drawn anew. Whatever changes the world's drawing says so here.
    void NoteWorldPictureChange() { ++worldPictureChanges; }
    virtual void OnSetScreenRes();
    virtual void OnSetFOV();
    virtual void* GetAppIcon();
    virtual bool GameWantsVisibleMouse();

    // ---- Menu factories (the caller owns the result) -----------------------------
    virtual NGameMenu* GetTitleScreenMenu(bool flag);
    virtual NGameMenu* GetPauseMenu();
    virtual NGameMenu* GetTopLevelControlsMenu();
    virtual NGameMenu* GetControlGroupsMenu();
    virtual NGameMenu* GetJoysticksMenu();
    virtual NGameMenu* GetMouseControlsMenu();
    virtual NGameMenu* GetOptionsMenu();
    virtual NGameMenu* GetAboutMenu();
    virtual NGameMenu* GetSupportMenu();
    virtual NGameMenu* GetVideoMenu();
    virtual NGameMenu* GetBrightnessMenu();
    virtual NGameMenu* GetAudioMenu();
    virtual NGameMenu* GetGameOptionsMenu();
    virtual NGameMenu* GetConfirmationMenu(bool flag);
    virtual NGameMenu* GetControlBindingsMenu(NHashedString group, NHashedString control);
    virtual NGameMenu* GetTextEntryMenu(bool flag);

    virtual bool AllowConsoleInDemoMode();
    // Whether the console may open: not in "DemoMode" unless the game allows it.
    bool ConsoleAllowed();
    virtual NPreHUDPassMaterial* GetNewPreHUDPassMaterial();
    virtual NFinalPassMaterial* GetNewFinalPassMaterial();
    virtual NMenuUnderlayMaterial* GetMeshUnderlayMaterial();
    virtual NSubroutine* GetSplashCinematic();

    // ---- Entity lists ------------------------------------------------------------
    // With viaDeleteComponent, each selected entity with a delete component is
    // marked (TryDelete(false)) for the next sweep; otherwise each selected
    // entity is saved, destroyed at once and its slot removed, without telling
    // its followers.
    virtual void ClearDynamicEntities(bool viaDeleteComponent);
    // Selects the entities that answer IsA for at least one of the names.
    virtual void ClearDynamicEntitiesOfType(NUtilVector<NHashedString> classNames, bool viaDeleteComponent);
    // Selects the entities that answer IsA for none of the names.
    virtual void ClearDynamicEntitiesNotOfType(NUtilVector<NHashedString> classNames, bool viaDeleteComponent);
    virtual void ToggleDynamicEntityVisibility(bool visible);
    // Every persistent entity, in key order; with false the map is emptied.
    virtual void ClearPersistentEntities(bool viaDeleteComponent);
    virtual void TogglePersistentEntityVisibility(bool visible);

    // ---- Title screen and calibration --------------------------------------------
    virtual bool DrawTextualTitle();
    virtual bool DrawTexturalTitle();
    virtual NHashedString GetDefaultTitleScreenGroupName();
    // The picture files, scales and offsets keep NCore's defaults.

    // ---- Renderer events, debugging, sprites, gameplay ---------------------------
    virtual void OnPreResetRenderer();
    virtual void OnPostResetRenderer();
    virtual void OnLostDevice();
    virtual bool GameWantsDebugCameraMovement();
    virtual void DoDebugCameraMovement();
    virtual bool GameWantsMenuUnderlays();
    virtual NRenderableInterface* GetSpriteRenderableTemplate();
    virtual NMaterialInterface* GetSpriteRenderableMaterial();
    virtual NHashedString GetSpriteRenderableGroupName();
    NHashedString GetDialogLocFilename() override;
    void GamePostBuildEntity(NEntity* entity, void* data) override;
    void GameDoCheckpoint(NHandle checkpoint, NHandle activator) override;
    NHandle GetPlayerHandle() override;
    virtual NString GetAdditionalDataForReset();
    void PlayDialogAudio(DialogAudioCue cue) override;
    virtual float GetDefaultMasterVolume();
    virtual float GetDefaultBGMVolume();
    virtual float GetDefaultSFXVolume();

    // ---- Preference callbacks (each reads the application through GetInstance) ----
    static void ConfigCallback_Language();
    static void ConfigCallback_FPS();
    static void ConfigCallback_FOV();
    static void ConfigCallback_ScreenshotFormat();
    static void ConfigCallback_Video();
    static void ConfigCallback_Brightness();
    static void ConfigCallback_Tate();
    static void ConfigCallback_FixedAspectRatio();
    static void ConfigCallback_PixelRatio();
    static void ConfigCallback_Audio();
    static void ConfigCallback_MouseScalar();
    static void ConfigCallback_LockCursor();

    // Registered with the renderer: they call the three virtual hooks.
    static void StaticOnPreResetRenderer();
    static void StaticOnPostResetRenderer();
    static void StaticOnLostDevice();

    // Whether the fixed-rate warnings were shown in this process (tests
    // clear them).
    static bool FixedEngineFPSWarned;
    static bool FixedGameFPSWarned;

    // The shutdown wait: polls, sleeping a few milliseconds each time, while
    // a worker thread is registered. With "DeadlockCheckTime" above 0 it
    // gives up after that many seconds with one warning box (false);
    // otherwise it waits as long as it takes. True when every worker ended.
    bool WaitForWorkerThreads();

    // ---- Members ----------------------------------------------------------------
    int pauseCount = 0;
    bool startupThrottlingDone = false;
    bool screenshotStaged = false;
    bool editMode = false;
    // Set while the binding prompt exists: it takes every press.
    bool bindingCapture = false;

    // Rings of recent frame times and step counts, allocated in init.
    float* frameTimes = nullptr;
    int frameTimeIndex = 0;
    float frameTimeSum = 0.0f;
    int frameRingLength = 1;
    float* stepNums = nullptr;
    int stepRingLength = 1;
    int stepNumIndex = 0;
    float stepNumSum = 0.0f;

    // The arguments of run.
    void* platformHandle = nullptr;
    void* secondPlatformHandle = nullptr;
    NString commandLineText;
    int showFlag = 0;

    // Timing beside NCore's frame and step members.
    float absoluteTime = 0.0f;
    float engineTime = 0.0f;
    float engineDelta = 0.0f;
    float gameTime = 0.0f;
    float gameDelta = 0.0f;
    // Game time not yet taken by fixed steps. Double, so that a frame's
    // steps never take more time than the frame gave.
    double stepAccumulator = 0.0;
    // In fixed mode the share of a step left over; 1 in variable mode.
    float interpolation = 0.0f;
    int stepCount = 0;
    // The game time of the drawn frame.
    float renderTime = 0.0f;
    // From "FixedEngineFPS", "FixedGameFPS" and "MinGameFPS"; 0 when off.
    float fixedEngineDelta = 0.0f;
    float fixedGameDelta = 0.0f;
    float maxGameDelta = 0.0f;
    float slowMotion = 1.0f;
    int frameCount = 0;

    // Receivers of typed text; the last is the top. Not owned.
    NUtilVector<TAZUTextInput*> textReceivers;
    // The key presses and texts of the pump that typing took, in the order
    // they were typed, until they are handed on; the storage is kept from
    // frame to frame.
    NUtilVector<NTypedEvent> typed;
    // Which press each pumped text belongs to.
    NKeyText keyText;

    // Preferences, in registration order.
    bool ShowInitialSetup = true;
    NHashedString Language;
    bool QuickStart = false;
    bool StartInConsole = false;
    bool ShowInitWarnings = true;
    float FixedEngineFPS = 0.0f;
    float FixedGameFPS = 0.0f;
    float MinGameFPS = 10.0f;
    float FOV = 75.0f;
    bool ShowFPS = false;
    int ScreenshotNumber = 0;
    NHashedString ScreenshotFormat;
    float DeadlockCheckTime = 10.0f;
    int WidthWindowed = 0;
    int HeightWindowed = 0;
    int WidthFullscreen = 0;
    int HeightFullscreen = 0;
    bool Fullscreen = true;
    bool FullscreenWindowed = true;
    bool FullscreenWindowedStretch = true;
    int FXAA = 0;
    bool VSync = true;
    bool DelayPresentation = false;
    float Brightness = 0.0f;
    int Tate = 0;
    float FixedAspectRatio = 0.0f;
    float PixelSize = 1.0f;
    NVec4 BackgroundColor;
    float MasterVolume = 0.7f;
    float MusicVolume = 0.3f;
    float SoundVolume = 0.7f;
    float StreamLength = 0.5f;
    float StreamUpdatePercent = 0.25f;
    float StreamWriteDelay = 0.05f;
    bool MuteWhenUnfocused = false;
    bool MultiSynthExclusiveChannels = false;
    float MouseScalar = 0.0f;
    bool LockCursorPref = false;
    NHashedString Controller;
    bool UsePreferredController = true;

    // Screen geometry.
    int desktopWidth = -1;
    int desktopHeight = -1;
    int gameWidth = 0;
    int gameHeight = 0;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    float gameAspect = 0.0f;
    // The menus' mapping (see NMenuMapping).
    float menuPixelWidth = 0.0f;
    float menuPixelHeight = 0.0f;
    float menuBorderX = 0.0f;
    float menuBorderY = 0.0f;
    float menuScaleX = 0.0f;
    float menuScaleY = 0.0f;
    float menuOffsetX = 0.0f;
    float menuOffsetY = 0.0f;
    float brightnessFactor = 1.0f;
    bool bMaximized = false;
    bool bWindowShown = false;
    bool bCursorVisible = false;

    NWindow* window = nullptr;
    // The engine assets, owned; null outside LoadEngineAssets ... UnloadEngineAssets.
    static constexpr int EngineGlyphSetCount = 6;
    NResSensCamera* camera = nullptr;
    NResSensTarget* preHUDTarget = nullptr;
    NResSensQuad* preHUDQuad = nullptr;
    NResSensTarget* finalTarget = nullptr;
    NResSensQuad* finalQuad = nullptr;
    // Set by RouteCopyPasses while the final picture goes straight to the window.
    bool finalCopySkipped = false;
    // Set by RouteCopyPasses while it makes the world pass clear every frame.
    bool worldPassClearForced = false;
    NKeptPicture keptPicture;
    // Counted by NotePictureSettingChange.
    uint32_t pictureSettingChanges = 0;
    // Counted by NoteWorldPictureChange.
    uint32_t worldPictureChanges = 0;
    NDefaultFont* defaultFont = nullptr;
    NDefaultFont* menuFont = nullptr;
    NDefaultFont* consoleFont = nullptr;
    // "xbox" HUD, menu and console, then "gen" HUD, menu and console.
    NGlyphSet* glyphSets[EngineGlyphSetCount] = {};
    NTimer timer;
    NINIFile versionFile;
    NString hostName;
    NString debugPCName;
    // The in-game console; the console output sink from init to deinit.
    NGameConsole console;
    float fadeOut = 1.0f;
    // Objects resized when the game resolution changes, in registration
    // order; not owned.
    NUtilVector<NResolutionSensitive*> resolutionSensitives;

protected:
    // Destroys the marked dynamic entities, in list order.
    void SweepDeletedEntities();
    // Takes the entity off whatever it stands on and takes its riders off it
    // before it goes.
    void UnbaseForDeletion(NEntity* entity);

    // Shows a start-up failure in an error box titled with the project name.
    void ReportStartupFailure(const char* text);

    // Reads display 0's mode into the desktop size; 640 x 480 when it cannot be read.
    void ReadDesktopSize();
    // The first of 1024 x 768, 800 x 600, 640 x 480 smaller than the desktop, else 320 x 240.
    void ChooseDefaultWindowedSize(int& width, int& height) const;

    // The frame-rate and step-count rings, empty, at their hooks' lengths.
    void AllocateRings();

    // The frame clock and the engine delta.
    void AdvanceTime();
    // The game delta and this frame's fixed steps: one step of length 0
    // while the game is paused.
    void PlanGameSteps();
    // The Alt shortcuts whose presses went down this frame (TakeNewPresses
    // gave them the presses).
    void HandleAltShortcuts();
    // The receivers as the presses decided so far leave them: the console
    // opened or closed, a text field's typing ended.
    struct NTypingStack
    {
        bool consoleOpen = false;
        uint32_t receivers = 0;
    };
    NTypingStack TypingStackNow() const { return {console.IsOpen(), textReceivers.count}; }
    // Who has a press, and the receivers after it: an Alt shortcut's key
    // (F4, E, Enter, keypad Enter or R) pressed while an Alt key was held,
    // as modifiers (the press's own event's) say, wherever the player is;
    // then every press to the binding prompt while it is open; then every
    // key to typing while it has the keyboard, but for the presses that
    // open or close the console (TogglesConsole), which are the console's.
    // A press that ends the top receiver's typing leaves the presses after
    // it to whoever is below.
    NPressTaker DecidePress(const NDefinedInput& press, uint16_t modifiers, NTypingStack& stack);
    // The receivers as the presses pumped so far leave them, while the
    // frame's typing has not all been handed on; pumpStackKnown is false
    // once it has, and the next press starts from the receivers as they are.
    NTypingStack pumpStack;
    bool pumpStackKnown = false;
    // Reads one pumped event's input: each press is decided here, once, in
    // the order the events came, with its own modifiers and the receivers
    // as the presses pumped before it leave them (DecidePress); the input
    // handler keeps the decision with the press until its poll shows it,
    // and typing keeps what it took, with the texts that belong to its
    // presses (NKeyText).
    void PumpInput(const SDL_Event& event);
    // Who has the press of a key held now, for its repeats: the decision of
    // its press no poll has shown yet, else the poll's record.
    NPressTaker HeldKeyTaker(SDL_Scancode key) const;
    // Gives each press that went down since the last poll to whoever has it
    // alone (NTakenPresses), before any control reads it: the taker decided
    // as its event was read, or, for a press no event told of, the one
    // DecidePress names now from the keyboard state. Takers that act on
    // controls take their presses as they act
    // (NControlConfig::TakeControlPress).
    void TakeNewPresses();
    // Hands one pumped event on; false when the window was closed.
    bool HandleEvent(const SDL_Event& event);

private:
    enum class Selection { All, OfType, NotOfType };
    void ClearDynamicSelection(Selection selection, const NUtilVector<NHashedString>& classNames,
                               bool viaDeleteComponent);

    // Removes what saves killed between writing and renaming left in the
    // per-user folder and the folders files are saved in there
    // (NAtomicFile::RemoveStaleTemporariesBelow).
    void RemoveAbandonedSaves() const;
    // The per-user "Config/" folder followed by fileName; false when it cannot be formed.
    bool BuildConfigPath(const char* fileName, NString& path) const;
    // Loads the startup or the other string files and applies "Language".
    void ApplyLanguage(bool startup);
    // The SDL window behind the game window, or null without one.
    SDL_Window* GetSDLWindow() const;
    void ReadHostName();
    bool initSubSystems();

    // The render device: start-up, one cleared frame, shutdown.
    bool InitRenderDevice();
    void DrawClearedFrame();

    // Installs the services of this layer and the ones below it in the hooks
    // lower layers declare (footstep sounds, logic dispatch, control names in
    // dialog text), and takes out those shutdown does not end.
    void InstallEngineHooks();
    void RemoveEngineHooks();

    void FreeRings();
};
