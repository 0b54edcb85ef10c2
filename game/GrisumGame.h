#pragma once
// GrisumGame: the game's application object. It fills the application base's
// hooks: where content comes from, the game's preferences, string files and
// achievements, and at start-up its fonts, sounds and cameras, which it
// deletes again in order at shutdown. Every other part of the game reaches
// it through GetInstance.
//
// Start-up as the base runs it, with what the game adds:
//   preinit  - sources: the base's, then "Maps/", "Saves/" and the three packs;
//              preferences: the base's, then the game's nine;
//              string files: the base's, then the game's four.
//   init     - the base's (achievements, renderer, audio, render graph,
//              controls, PreLoadEngineAssets with the game's three fonts,
//              the engine assets), then CreateAssets.
//   postinit - the base's, then the fade level 0 (the title screen fades in).
//   deinit   - DeleteAssets, then the base's.
// The render graph (its passes, groups, targets and the CRT frame chain)
// is in GrisumGameRenderGraph.cpp.

#include "app/NBaseGame.h"
#include "content/NXMLTools.h"
#include "game/GrisumHUD.h"
#include "game/GrisumWorld.h"
#include "game/RoomLines.h"

class FuturaFont;
class GrisumSprite;
class NMaterialInterface;
class Player;
class GameFont;
class TitleFont;
class NAudioInterface;
class NCamera;
class NMesh;
class NPlainEntity;
class NRenderTarget;
class NResSensQuad;
class NResSensTarget;
class DynWorldEntity;
class WorldEntity;

class GrisumGame : public NBaseGame
{
public:
    // The product title: the window's caption and the per-user folder's name
    // (one plain folder level).
    static constexpr const char* ProductTitle = "Grisum";

    // The application object as a GrisumGame, creating it on first use.
    static GrisumGame* GetInstance();

    GrisumGame();
    ~GrisumGame() override;

    // The game's own folders in the per-user folder: maps and saves, read as
    // content too, and the edit mode's map autosaves.
    static constexpr const char* MapsFolderName = "Maps/";
    static constexpr const char* SavesFolderName = "Saves/";
    static constexpr const char* MapsAutosavesFolderName = "MapsAutosaves/";

    // ---- Hooks of the application base ---------------------------------------
    const char* GetLocalAppDataPathName() const override;
    // The engine's folders, then the game's three.
    void GetUserFolders(NUtilVector<NUserFolder>& out) const override;
    void TouchLibs() override;
    void DebuggerHook() override;
    bool init() override;
    bool postinit() override;
    void deinit() override;
    void addStreamSources() override;
    void registerConfigVars() override;
    void setupWindowClass(void*& windowClass) override;
    void AddLocStringFiles() override;
    void SetUpAchievements() override;
    const char* GetSplashScreenFileName() override;
    const char* GetProjectName() override;
    // "1.01.NNNN" with the version file's "GameVersion".
    const char* GetProjectVersion() override;
    void CloseWindow() override;
    // The base's (every sound stopped and unloaded), then the game lets go
    // of the speaker stream and the sounds it loaded: the subroutines that
    // the quit finishes afterwards must find no speaker rather than a freed
    // one.
    void OnQuit() override;
    // Writes "Title screen open" to the safe log, then the base's clearing,
    // and hides the game's drawables.
    void OnTitleScreenOpened(NGameMenu* menu) override;
    // ---- Campaign flow (GrisumGameFlow.cpp) -------------------------------------
    // New game from the title: the difficulty menu for one campaign file,
    // the campaign menu for more.
    bool OnNewGameStart() override;
    // Remembers the campaign; a new game opens the difficulty menu, a
    // continued one starts at once. False only when a continued run does not
    // start (see OnSelectedDifficulty).
    bool OnSelectedCampaign(const NString& path, bool continueGame);
    // Starts the remembered campaign: a new game in the chosen difficulty
    // with the intro in the campaign's start room, or the saved run at its
    // checkpoint. A run is continued only from a save the player's LoadGame
    // loads; otherwise no run starts (the menus stay open, the world and the
    // player's place stay as they were) and the answer is false, so that no
    // run starts in a room or at a place that neither the campaign nor its
    // save chose.
    bool OnSelectedDifficulty(bool hard);
    // A room's sigil picture, else the pause menu.
    void HandlePause() override;
    void ToggleEditMode() override;
    // ---- The game's own menus ----------------------------------------------------
    NGameMenu* GetTitleScreenMenu(bool flag) override;
    NGameMenu* GetGameOptionsMenu() override;
    NGameMenu* GetAudioMenu() override;
    NGameMenu* GetAboutMenu() override;
    NGameMenu* GetSupportMenu() override;
    // The composite exchange, the heads-up display, then the base's engine step.
    void update_engine() override;
    // The eleven passes, then the base's.
    void CreateRenderPasses() override;
    // The eleven groups, then the base's.
    void CreateRenderGroups() override;
    // The groups of the game's passes, the two of the default pass, then the base's.
    void AssignGroupsToPasses() override;
    // Under an open menu the bloom passes give way to their paused
    // variants; otherwise the bloom passes run while CRTSim is on.
    void OnPauseGame(bool paused) override;
    // Not while the support menu's carousel turns or the lives line counts
    // down: both are drawn under the HUD.
    bool StillUnderMenu() override;
    bool GameWantsDepthBackdrop() override;
    void BuildSuppressedContentList(NUtilVector<NString>& list) override;
    void PreLoadEngineAssets() override;
    NFont* GetDefaultMenuFont() override;
    bool AllowEditMode() override;
    void* GetAppIcon() override;
    NSubroutine* GetSplashCinematic() override;
    const char* GetDefaultCalibrationTextureFilename() override;
    bool GameWantsMenuUnderlays() override;
    bool SupportsRift() const override;
    // The base's fixed step, then the room change a rule asked for while a
    // platform pushed the player.
    void update_game() override;
    // The engine's controls, then the "Gameplay" group and its defaults.
    void CreateControls() override;
    void SetUpDefaultControlBindings() override;
    // The game's console commands, tried in their order before the engine's.
    void runConsoleCommand(NUtilVector<char*>& tokens) override;

    // ---- The game's own hooks ---------------------------------------------------
    virtual void ActivateWindow();
    using NBaseGame::ActivateWindow;
    virtual const char* GetDevelopmentName();
    virtual NHashedString GetVersionName();
    virtual bool GameWantsUploadStats();
    virtual bool IsUTF8();

    // Builds the game's start-up objects, in order: the tile images, the
    // main camera, the render graph's targets, quads and presentation
    // objects, the menu sound, the key clicks, the sprite material and quad,
    // the room camera, the player, the two world entities and the PC-speaker
    // stream. A file no content source holds is noted on the way and all of
    // them are reported in one warning box at the end.
    void CreateAssets();
    // Deletes what CreateAssets and PreLoadEngineAssets made, in order;
    // objects never made are passed over. Harmless when repeated.
    void DeleteAssets();

    // Shows or hides the game's own drawables: the room's two tile meshes,
    // the player's sprite and the game font (each that exists), then the
    // dynamic entities.
    void ToggleGameAssetVisibility(bool visible);
    // Once a frame, before it is drawn: the "Quad Pass" writes the composite
    // frame the parity names, the composite and screen materials learn which
    // that is, and the parity turns over.
    void ExchangeCompositeFrames();
    // The use-bloom quad drawn only by the paused second bloom pass.
    void SyncBloomLayBack();
    // Once a frame, after the exchange: the text line of the room picture,
    // drawn with the game font into the "HUD Pass".
    void DrawHUD();
    // The passes and the group that follow the edit mode: the room picture,
    // its text line and the CRT chain run outside it, the editor's pass
    // inside it, and entering it stops the bloom passes.
    void ApplyEditModePasses();

    // Loads count key-click sounds "name_1.wav" .. "name_count.wav" under
    // their file names into the sound-effect group.
    void LoadKeyboardAudio(const char* name, int count);
    void UnloadKeyboardAudio(const char* name, int count);

    // The files CreateAssets looked for and found in no source, in order.
    const NUtilVector<NString>& GetMissingContent() const { return missingContent; }

    // Rebuilds everything of the current room (the world's curRoomX,
    // curRoomY; callers set it first), in order: the player off any
    // platform; the visit and its achievements; the dynamic entities
    // cleared; the respawn point; the collision lines, joined; both world
    // entities; the room's entities (a collected treasure is not placed);
    // the puzzle prompt; the player's ranks.
    void CompileRoom();
    // Hands a ready line list to both world entities.
    void HAX_PropEditorLevelToGame(const GrisumLineList& lines, const GrisumWorld& fromWorld, int roomX, int roomY);
    // True when a differs from b and a is not empty.
    static bool NeedsLineDef(GrisumTileType a, GrisumTileType b);

    static void ConfigCallback_ShowBorder();
    static void ConfigCallback_CRTSim();
    static void ConfigCallback_EGAMode();

    // ---- Fields (owned unless said otherwise) --------------------------------------
    // The game's menu font; it shadows the base's stock menu font, which the
    // stock menus no longer draw with.
    FuturaFont* menuFont = nullptr;
    GameFont* gameFont = nullptr;
    TitleFont* titleFont = nullptr;

    // Preferences.
    float OverscanPercent = 0.92f;
    bool ShowBorder = true;
    float BorderBrightness = 0.6f;
    NHashedString EditorContent;
    bool AltDownJump = false;
    bool CRTSim = true;
    bool EGAMode = false;
    bool ShowSaveIcon = true;
    float SpecularLight = 1.0f;

    // The render graph's targets, quads and presentation objects.
    NRenderTarget* cleanFrame = nullptr;
    NRenderTarget* compositeFrame1 = nullptr;
    NRenderTarget* compositeFrame2 = nullptr;
    bool compositeFlip = false;
    NResSensTarget* colorBuffer = nullptr;
    NResSensTarget* bloomBuffer = nullptr;
    NResSensQuad* makeBloomQuad = nullptr;
    NResSensQuad* useBloomQuad = nullptr;
    NResSensQuad* postProcessQuad = nullptr;
    NMesh* compositeMesh = nullptr;
    NPlainEntity* compositeEntity = nullptr;
    NMesh* screenMesh = nullptr;
    NPlainEntity* screenEntity = nullptr;
    NMesh* monitorMesh = nullptr;
    // Carries no renderable: it marks that the presentation objects exist.
    NPlainEntity* monitorEntity = nullptr;
    NMesh* skyBoxMesh = nullptr;
    NPlainEntity* skyBoxEntity = nullptr;
    NResSensQuad* noCRTQuad = nullptr;

    // The unit quad every entity sprite is drawn with, and the material they
    // share.
    GrisumSprite* spriteTemplate = nullptr;
    NMaterialInterface* spriteMaterial = nullptr;
    // The orthographic camera of the 320 x 200 room picture.
    NCamera* roomCamera = nullptr;

    NXMLFile tilesetsXML;
    NXMLFile entitiesXML;
    NXMLFile roomsXML;
    float respawnPoint[3] = {160.0f, 96.0f, 0.0f};
    // The "PCSpeaker" stream; the audio manager owns it.
    NAudioInterface* pcSpeaker = nullptr;
    // Queues the play string as a tune of that priority, not looping, on the
    // running game's PC speaker; nothing without a game or a speaker.
    static void PlayTune(const char* playString, int priority);
    GrisumWorld world;
    // The player entity, from CreateAssets to DeleteAssets.
    Player* player = nullptr;
    // The room's static tiles and collision lines, and its animated tiles.
    WorldEntity* worldEntity = nullptr;
    DynWorldEntity* dynWorldEntity = nullptr;
    bool hardMode = false;
    NString campaignPath;
    bool continueCampaign = false;
    bool lessHardMode = false;
    float livesTextTimer = -1.0f;
    int livesShown = 0;
    // The heads-up texts, kept from frame to frame.
    GrisumHUD hud;

private:
    // Notes the file when no content source holds it.
    void RequireContent(const char* file);
    // Loads the file as a sound effect under name, noting it as RequireContent
    // does when no source holds it: the load's own lookup tells, so the file
    // is opened once.
    void LoadEffectSound(const char* file, NHashedString name);
    void ReportMissingContent();
    void DeleteFonts();
    // The render part of CreateAssets and of DeleteAssets.
    void CreateRenderGraphObjects();
    void DeleteRenderGraphObjects();
    // The targets, clears, viewports and enabled flags of the game's passes.
    void ApplyRenderPassSettings();
    // Takes the targets out of the game's passes before they are deleted.
    void DetachRenderPassTargets();

    NUtilVector<NString> missingContent;
    // Whether CreateAssets loaded the sounds DeleteAssets gives back.
    bool soundsLoaded = false;
};
