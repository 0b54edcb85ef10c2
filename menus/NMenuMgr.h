#pragma once
// NMenuMgr: the one menu manager, a stack of open menus of which only the
// top one is shown and takes input. Requests to open a menu, close the top
// one or close them all are queued and applied together once per frame,
// after the top menu has faded out; each change fades the top menu and
// slides it by the request's navigation. While a menu is open a backdrop
// darkens the game and the game is paused.
//
// Per frame, the application calls Update (fades, queued requests, then
// MenuMsg_Update to the top menu) and either DoInput (the "Menus" controls
// turned into messages) or, in a frame whose input is not the menus',
// IgnoreInput. Requests are applied only inside Update: a request a
// handler makes is queued, or dropped while Update notifies the menus.
// The manager owns the menus it pushed and deletes them as they close.
//
// A control held in a frame the menus did not take (an ignored frame, or
// one in which the top menu fades) was pressed for something else: it
// neither repeats nor acts until it has been let go and pressed again,
// whether a key, a pad's button, stick or hat, or a mouse button. The first
// frame the menus take again gives such presses to NPressTaker::
// HeldIntoMenus in the one record of who holds each press. While the queued
// requests close every menu (ClosingToPlay), the presses made meanwhile are
// play's: the application keeps them waiting until play is back.

#include "core/NColor.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"
#include "input/EHighLevelDevice.h"
#include "menus/NMenuTypes.h"

class NGameMenu;
class NMenuBackdrop;

class NMenuMgr
{
public:
    enum APIMessageType : int32_t
    {
        APIMsg_Open = 1,
        APIMsg_Close = 2,
        APIMsg_CloseAll = 3,
    };
    struct APIMessage
    {
        int32_t type = 0;
        NGameMenu* menu = nullptr;
    };

    // One frame of menu controls as DoInput reads them.
    struct InputFrame
    {
        bool left = false, right = false, up = false, down = false; // repeating
        bool next = false;                                          // repeating
        bool accept = false, cancel = false, click = false;         // down edges
        bool shiftHeld = false;
        // Alt was held as the accept's press went down.
        bool altHeld = false;
        EHighLevelDevice device = static_cast<EHighLevelDevice>(1);
        NVec2 mouse;
    };

    static NMenuMgr* GetInstance();
    // The manager if it exists; never builds one.
    static NMenuMgr* Existing();
    // Deletes the manager and every menu on its stack; while they close, the
    // manager is still the one GetInstance answers.
    static void DestroyInstance();
    // Hands the manager to the application (its menu service, its shutdown
    // and the splash's title menu). The game calls it once at start.
    static void InstallHooks();

    NMenuMgr();
    ~NMenuMgr();
    NMenuMgr(const NMenuMgr&) = delete;
    NMenuMgr& operator=(const NMenuMgr&) = delete;

    // Queue a request. While requests are refused an open request's menu is
    // deleted, a menu already on the stack or queued is not taken twice, and
    // an open of no menu is no request.
    void OpenMenu(NGameMenu* menu, MenuNavigation nav);
    void CloseMenu(MenuNavigation nav);
    void CloseAll(MenuNavigation nav);

    void Update(float engineTime);
    void DoInput();
    // A frame whose input is not the menus': nothing reaches a menu, and a
    // pointer move from it is not taken for a new one later, nor a control
    // held in it for a press until it has been let go.
    void IgnoreInput();
    // The controls of this frame, and what DoInput and IgnoreInput do with them.
    static InputFrame ReadInput();
    void DoInputFrame(const InputFrame& frame);
    void IgnoreInputFrame(const InputFrame& frame);
    void ProcessInput(float horizontal, float vertical, bool accept, bool cancel, bool next);
    void ProcessMouseInput(NVec2 pos, bool clicked);

    void MessageInputHandler(const EMenuMessage& code, void* data);
    void MessageTopMenu(const EMenuMessage& code, void* data) { MessageInputHandler(code, data); }

    void UpdateColor();
    void UpdateOffset();

    NGameMenu* TopMenu() const;
    bool Empty() const;
    // A menu is open and the queued requests close every menu: play is
    // next, once the top menu has faded out.
    bool ClosingToPlay() const;
    bool AcceptingInput() const { return FadeState == MenuState_Idle; }
    float GetOpacity() const;
    float GetOpacityForBackdrop() const;
    void OverrideXOffset(float& offset) const;
    void OverrideYOffset(float& offset) const;
    void OverrideTitleYOffset(float& offset) const;
    void FakeContinuity(bool backdrop, bool scroll);
    bool FadeInTopMenu();
    bool FadeOutTopMenu();
    void Ready();
    void DrawMenu();
    void InitInputForNewMenu() {}

    NHashedString MenuSound;
    NUtilVector<APIMessage> MessageQueue;
    bool AcceptingRequests = true;
    MenuState FadeState = MenuState_Idle;
    MenuNavigation Navigation = MenuNav_Forward;
    NUtilVector<NGameMenu*> MenuStack;
    bool MenuDisplaced = false;
    float FadeStartTime = 0.0f;
    float Opacity = 1.0f;
    NColor8 MenuColor = NColor8(255, 255, 255, 255);
    float SlideOffset = 0.0f;
    NVec2 LastMousePos;
    NMenuBackdrop* Backdrop = nullptr;
    bool PendingAccept = false;

private:
    static NMenuMgr* Instance;
    // DestroyInstance is deleting the manager.
    bool Going = false;

    // Applies every queued request; only Update and the destructor call it.
    void RunMessages();
    void Queue(int32_t type, NGameMenu* menu, MenuNavigation nav);
    bool IsOwnedOrQueued(const NGameMenu* menu) const;
    void ShowBackdrop(bool visible);
    void PauseGame(bool pause);
    void ResetFade();
    // The engine time of the latest Update: fades started between two
    // updates start at it.
    float Now = 0.0f;
    // The menus took the last frame's input (DoInput, not fading): when
    // they did not, the presses held into this one are kept from them
    // (NPressTaker::HeldIntoMenus).
    bool FedLastFrame = false;
    void StartFadeIn(NGameMenu* menu);
    void PopTop();
    void NotifyCovered(const NGameMenu* pushedThisRun, const NGameMenu* revealedThisRun);
};
