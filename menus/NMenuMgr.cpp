/*
 * Runs the menu stack as a single lazily created manager. Open, close and close-all requests are
 * queued rather than acted on at once. Update runs the queue each frame, either immediately or
 * after the top menu has faded out, then fades the new top menu in. Opacity and the slide offset
 * are derived from that fade. While Update runs, AcceptingRequests is false, so requests made by
 * menus during it are dropped. Input is read into an InputFrame and turned into messages for the
 * top menu's current input handler. MenuService and InstallHooks expose the manager to the
 * application.
 */
#include "menus/NMenuMgr.h"

#include "app/NBaseGame.h"
#include "app/NDefaultSplashCinematic.h"
#include "app/NMenuService.h"
#include "app/NShutdown.h"
#include "audio/NAudioMgr.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"
#include "input/NInputHandler.h"
#include "menus/NDefaultAboutMenu.h"
#include "menus/NDefaultAudioMenu.h"
#include "menus/NDefaultBindingMenu.h"
#include "menus/NDefaultBrightnessMenu.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NDefaultControlGroupsMenu.h"
#include "menus/NDefaultControlsTopMenu.h"
#include "menus/NDefaultGameOptionsMenu.h"
#include "menus/NDefaultJoysticksMenu.h"
#include "menus/NDefaultMouseMenu.h"
#include "menus/NDefaultOptionsMenu.h"
#include "menus/NDefaultPauseMenu.h"
#include "menus/NDefaultTextEntryMenu.h"
#include "menus/NDefaultTitleScreenMenu.h"
#include "menus/NDefaultVideoMenu.h"
#include "menus/NGameMenu.h"
#include "render/NConsoleBackdropMaterial.h"
#include "render/NMenuBackdrop.h"
#include "render/NRenderer.h"

#include <SDL2/SDL_scancode.h>

#include <cmath>

NMenuMgr* NMenuMgr::Instance = nullptr;

namespace
{
// The manager as the application sees it.
class MenuService final : public NMenuService
{
public:
    void Update(float engineTime) override { NMenuMgr::GetInstance()->Update(engineTime); }
    void DoInput() override { NMenuMgr::GetInstance()->DoInput(); }
    void IgnoreInput() override { NMenuMgr::GetInstance()->IgnoreInput(); }
    bool Empty() override
    {
        const NMenuMgr* const mgr = NMenuMgr::Existing();
        return mgr == nullptr || mgr->Empty();
    }
    bool ClosingToPlay() override
    {
        const NMenuMgr* const mgr = NMenuMgr::Existing();
        return mgr != nullptr && mgr->ClosingToPlay();
    }
    void OpenMenu(NGameMenu* menu) override { NMenuMgr::GetInstance()->OpenMenu(menu, MenuNav_Forward); }
    void CloseAll() override
    {
        if (NMenuMgr* const mgr = NMenuMgr::Existing())
            mgr->CloseAll(MenuNav_Back);
    }
    NColor8 MenuColor() override
    {
        const NMenuMgr* const mgr = NMenuMgr::Existing();
        return mgr != nullptr ? mgr->MenuColor : NColor8(255, 255, 255, 255);
    }
    float SlideOffset() override
    {
        const NMenuMgr* const mgr = NMenuMgr::Existing();
        return mgr != nullptr ? mgr->SlideOffset : 0.0f;
    }
    float BackdropOpacity() override
    {
        const NMenuMgr* const mgr = NMenuMgr::Existing();
        return mgr != nullptr ? mgr->GetOpacityForBackdrop() : 0.0f;
    }
    void OverrideXOffset(float& offset) override
    {
        if (const NMenuMgr* const mgr = NMenuMgr::Existing())
            mgr->OverrideXOffset(offset);
    }
    void OverrideYOffset(float& offset) override
    {
        if (const NMenuMgr* const mgr = NMenuMgr::Existing())
            mgr->OverrideYOffset(offset);
    }
    void OverrideTitleYOffset(float& offset) override
    {
        if (const NMenuMgr* const mgr = NMenuMgr::Existing())
            mgr->OverrideTitleYOffset(offset);
    }
    // The caller receives ownership of the new menu. The flag is passed only to the title,
    // confirmation and text-entry menus.
    NGameMenu* MakeStockMenu(StockMenu kind, bool flag) override
    {
        switch (kind)
        {
        case StockMenu::Title: return new NDefaultTitleScreenMenu(flag);
        case StockMenu::Pause: return new NDefaultPauseMenu();
        case StockMenu::Options: return new NDefaultOptionsMenu();
        case StockMenu::About: return new NDefaultAboutMenu();
        case StockMenu::GameOptions: return new NDefaultGameOptionsMenu();
        case StockMenu::Confirmation: return new NDefaultConfirmationMenu(flag);
        case StockMenu::TextEntry: return new NDefaultTextEntryMenu(flag);
        case StockMenu::Video: return new NDefaultVideoMenu();
        case StockMenu::Brightness: return new NDefaultBrightnessMenu();
        case StockMenu::Audio: return new NDefaultAudioMenu();
        case StockMenu::ControlsTop: return new NDefaultControlsTopMenu();
        case StockMenu::ControlGroups: return new NDefaultControlGroupsMenu();
        case StockMenu::Mouse: return new NDefaultMouseMenu();
        case StockMenu::Joysticks: return new NDefaultJoysticksMenu();
        }
        return nullptr;
    }
    NGameMenu* MakeBindingMenu(NHashedString group, NHashedString control) override
    {
        return new NDefaultBindingMenu(group, control);
    }
    void SetTextEntryHeader(NGameMenu* menu, const char* text) override
    {
        // Does nothing when the menu is not a text-entry menu.
        if (auto* const entry = dynamic_cast<NDefaultTextEntryMenu*>(menu))
            entry->SetHeaderText(NString(text));
    }
};

MenuService TheService;

void OpenTitleMenu(NGameMenu* menu)
{
    // The title shows at once after the splash: its first fade-in is skipped.
    ++menu->FadeDelay;
    NMenuMgr::GetInstance()->OpenMenu(menu, MenuNav_Forward);
}

const NHashedString& MenusGroup()
{
    static const NHashedString name("Menus");
    return name;
}
} // namespace

NMenuMgr* NMenuMgr::GetInstance()
{
    if (Instance == nullptr)
        Instance = new NMenuMgr();
    return Instance;
}

NMenuMgr* NMenuMgr::Existing() { return Instance; }

void NMenuMgr::DestroyInstance()
{
    // The manager stays the instance while its menus close: what they ask
    // as they go reaches it (it takes no more requests then) instead of
    // making a new manager that would outlive it. A second call meanwhile
    // finds it going and leaves it to the first.
    NMenuMgr* const mgr = Instance;
    if (mgr == nullptr || mgr->Going)
        return;
    mgr->Going = true;
    delete mgr;
    // The instance pointer is cleared only after the destructor has finished.
    Instance = nullptr;
}

// Must run before the application uses the menu service, the shutdown hook or the splash's title
// opening.
void NMenuMgr::InstallHooks()
{
    NMenuService::Installed = &TheService;
    NShutdown::DestroyMenuMgr = &NMenuMgr::DestroyInstance;
    NDefaultSplashCinematic::OpenTitleMenu = &OpenTitleMenu;
}

NMenuMgr::NMenuMgr()
{
    // Runs with an empty stack, so the offset is computed from the starting fade fields. The
    // backdrop stays hidden until the first menu opens.
    UpdateOffset();
    Backdrop = new NMenuBackdrop();
    Backdrop->material = new NConsoleBackdropMaterial(true);
    Backdrop->visible = false;
    if (NBaseGame* const game = NBaseGame::GetInstance())
        NRenderer::GetInstance()->AddRenderableToRenderGroup(Backdrop, game->GetMenuBackdropGroupName());
}

NMenuMgr::~NMenuMgr()
{
    // The closing menus may ask for more; nothing is taken any more.
    AcceptingRequests = false;
    // Pushed directly rather than through Queue, which would refuse it now. Requests already
    // queued run first. Any menus they open are then popped and deleted by this close-all.
    MessageQueue.push(APIMessage{APIMsg_CloseAll, nullptr});
    RunMessages();
    if (Backdrop != nullptr)
    {
        NBaseGame* const game = NBaseGame::GetInstance();
        if (game != nullptr && NRenderer::Instance != nullptr)
            NRenderer::Instance->RemoveRenderableFromRenderGroup(Backdrop, game->GetMenuBackdropGroupName());
        delete Backdrop->material;
        delete Backdrop;
    }
    MessageQueue.free();
    MenuStack.free();
}

// ---- Requests ---------------------------------------------------------------------

bool NMenuMgr::IsOwnedOrQueued(const NGameMenu* menu) const
{
    // A linear search of both the stack and the queued opens.
    for (const NGameMenu* open : MenuStack)
        if (open == menu)
            return true;
    for (const APIMessage& message : MessageQueue)
        if (message.type == APIMsg_Open && message.menu == menu)
            return true;
    return false;
}

void NMenuMgr::Queue(int32_t type, NGameMenu* menu, MenuNavigation nav)
{
    if (!AcceptingRequests)
        return;
    // Each request overwrites Navigation, so a batch slides in the direction of the last request
    // queued.
    Navigation = nav;
    MessageQueue.push(APIMessage{type, menu});
}

void NMenuMgr::OpenMenu(NGameMenu* menu, MenuNavigation nav)
{
    // No menu, no request: queued, it would fade the top menu out for a
    // change that never comes and leave it faded out for good.
    if (menu == nullptr)
        return;
    // The same menu taken twice would later be deleted twice.
    if (IsOwnedOrQueued(menu))
        return;
    if (!AcceptingRequests)
    {
        // The caller handed the menu over: refused, it would be lost.
        delete menu;
        return;
    }
    Queue(APIMsg_Open, menu, nav);
}

void NMenuMgr::CloseMenu(MenuNavigation nav) { Queue(APIMsg_Close, nullptr, nav); }
void NMenuMgr::CloseAll(MenuNavigation nav) { Queue(APIMsg_CloseAll, nullptr, nav); }

// ---- The frame ----------------------------------------------------------------------

void NMenuMgr::Update(float engineTime)
{
    Now = engineTime;
    AcceptingRequests = false;
    bool settled = false;
    // Nothing new begins while a fade-out is running.
    if (FadeState != MenuState_FadingOut)
    {
        if (MessageQueue.count > 0)
        {
            NGameMenu* const top = TopMenu();
            if (top == nullptr || top->FadeOutTime <= 0.0f)
                // A menu that never fades out lets its requests run at once.
                RunMessages();
            else if (top->FadeDelay < 1)
            {
                FadeState = MenuState_FadingOut;
                FadeStartTime = Now;
                UpdateColor();
            }
            else
                --top->FadeDelay;
        }
        // The state is still idle when no fade started, including when RunMessages ran and the new
        // top menu skipped its fade-in.
        if (FadeState == MenuState_Idle)
        {
            UpdateColor();
            settled = true;
        }
    }
    if (!settled)
    {
        if (NGameMenu* const top = TopMenu())
        {
            UpdateColor();
            float duration = 0.0f;
            if (FadeState == MenuState_FadingIn)
                duration = top->FadeInTime;
            else if (FadeState == MenuState_FadingOut)
                duration = top->FadeOutTime;
            // For example, with FadeOutTime 0.25 begun at 10.0, the queue runs on the first frame
            // after 10.25.
            if (engineTime - FadeStartTime > duration)
            {
                if (FadeState == MenuState_FadingOut)
                {
                    // The leaving menu hears FadeOutDone before RunMessages closes or covers it.
                    MessageInputHandler(MenuMsg_FadeOutDone, nullptr);
                    RunMessages();
                }
                else if (FadeState == MenuState_FadingIn)
                {
                    MessageInputHandler(MenuMsg_FadeInDone, nullptr);
                    ResetFade();
                }
            }
        }
    }
    // Requests made while drawing below are accepted and run on a later frame.
    AcceptingRequests = true;
    // The backdrop is resized to the game height each frame it shows.
    if (Backdrop != nullptr && Backdrop->visible)
        if (const NCore* const core = NCore::GetInstance())
            Backdrop->SetHeight(static_cast<float>(core->GetGameHeight()));
    UpdateColor();
    MessageInputHandler(MenuMsg_Update, nullptr);
}

void NMenuMgr::ResetFade()
{
    // Sets full opacity, a white colour and the slide offset that follows from them.
    FadeState = MenuState_Idle;
    FadeStartTime = 0.0f;
    Opacity = 1.0f;
    MenuColor = NColor8(255, 255, 255, 255);
    UpdateOffset();
}

void NMenuMgr::Ready() { ResetFade(); }

void NMenuMgr::StartFadeIn(NGameMenu* menu)
{
    // A menu with no fade-in time leaves the fade state as it is.
    if (menu->FadeInTime <= 0.0f)
        return;
    // Each delay unit skips one fade-in completely.
    if (menu->FadeDelay > 0)
    {
        --menu->FadeDelay;
        return;
    }
    FadeState = MenuState_FadingIn;
    FadeStartTime = Now;
    UpdateColor();
}

void NMenuMgr::PopTop()
{
    // Callers check that the stack is not empty first. MenuMsg_Closing is sent while the menu is
    // still on top, so it reaches that menu before it is deleted.
    NGameMenu* const top = MenuStack[MenuStack.count - 1];
    MessageInputHandler(MenuMsg_Closing, nullptr);
    MenuDisplaced = true;
    MenuStack.erase(MenuStack.count - 1, 1);
    delete top;
}

void NMenuMgr::NotifyCovered(const NGameMenu* pushedThisRun, const NGameMenu* revealedThisRun)
{
    // The covered menu hears the ends of the fades it never finished.
    if (pushedThisRun != nullptr)
    {
        MessageInputHandler(MenuMsg_FadeInDone, nullptr);
        MessageInputHandler(MenuMsg_FadeOutDone, nullptr);
    }
    else if (revealedThisRun != nullptr)
        MessageInputHandler(MenuMsg_FadeOutDone, nullptr);
    MessageInputHandler(MenuMsg_Covered, nullptr);
}

void NMenuMgr::RunMessages()
{
    // Track the menu that became top during this run, so a menu covered later in the run gets the
    // right notifications.
    NGameMenu* pushed = nullptr;
    NGameMenu* revealed = nullptr;
    for (uint32_t i = 0; i < MessageQueue.count; ++i)
    {
        const APIMessage message = MessageQueue[i];
        if (message.type == APIMsg_Open)
        {
            NGameMenu* const menu = message.menu;
            if (menu == nullptr)
                continue;
            const bool covered = TopMenu() != nullptr;
            if (covered)
                NotifyCovered(pushed, revealed);
            revealed = nullptr;
            // MenuDisplaced tells GetOpacityForBackdrop that the new menu covers another one, so
            // the backdrop does not fade in again.
            MenuDisplaced = covered;
            MenuStack.push(menu);
            MessageInputHandler(MenuMsg_Opened, nullptr);
            StartFadeIn(menu);
            // The first menu on the stack shows the backdrop and pauses the game; the last one
            // closed undoes both.
            if (MenuStack.count == 1)
            {
                ShowBackdrop(true);
                PauseGame(true);
            }
            pushed = menu;
        }
        else if (message.type == APIMsg_Close)
        {
            MenuDisplaced = false;
            if (TopMenu() != nullptr)
                PopTop();
            revealed = TopMenu();
            if (revealed != nullptr)
                MessageInputHandler(MenuMsg_Revealed, nullptr);
            // The fade is reset before the revealed menu starts its own fade-in, so a menu with no
            // fade-in time shows at full opacity.
            ResetFade();
            if (revealed != nullptr)
                StartFadeIn(revealed);
            if (MenuStack.count == 0)
            {
                ShowBackdrop(false);
                PauseGame(false);
            }
        }
        else if (message.type == APIMsg_CloseAll)
        {
            while (TopMenu() != nullptr)
                PopTop();
            ResetFade();
            ShowBackdrop(false);
            PauseGame(false);
        }
    }
    // Every message is processed in order, and then all are dropped together.
    MessageQueue.clear();
}

void NMenuMgr::ShowBackdrop(bool visible)
{
    if (Backdrop != nullptr)
        Backdrop->visible = visible;
}

void NMenuMgr::PauseGame(bool pause)
{
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->PauseGame(pause);
}

// ---- Colour and slide ---------------------------------------------------------------

void NMenuMgr::UpdateColor()
{
    NGameMenu* const top = TopMenu();
    float o = 1.0f;
    if (top != nullptr)
    {
        // The ramps are linear. For example, 0.1 s into a 0.25 s fade-in gives 0.4, and 0.1 s into
        // a 0.25 s fade-out gives 0.6. The result is clamped to 0..1.
        if (FadeState == MenuState_FadingIn)
            o = top->FadeInTime > 0.0f ? (Now - FadeStartTime) / top->FadeInTime : 1.0f;
        else if (FadeState == MenuState_FadingOut)
            o = top->FadeOutTime > 0.0f ? 1.0f - (Now - FadeStartTime) / top->FadeOutTime : 0.0f;
        o = o < 0.0f ? 0.0f : (o > 1.0f ? 1.0f : o);
    }
    Opacity = o;
    float a = top != nullptr ? o : 1.0f;
    if (top != nullptr)
        top->OverrideMenuOpacity(a);
    MenuColor = NColor8(255, 255, 255, static_cast<uint8_t>(a * 255.0f));
    UpdateOffset();
}

void NMenuMgr::UpdateOffset()
{
    NGameMenu* const top = TopMenu();
    // A menu whose FilterScroll returns true keeps the slide at zero.
    if (top != nullptr && top->FilterScroll(Navigation, FadeState))
    {
        SlideOffset = 0.0f;
        return;
    }
    const float rest = 1.0f - Opacity;
    // The slide is (1 - opacity) to the fourth power. At opacity 0.5 it is 0.0625: positive when
    // fading in forward, negative when fading out forward, and the reverse when going back. It is
    // 0 at full opacity.
    const float k = rest * rest * rest * rest;
    const bool in = FadeState == MenuState_FadingIn;
    if (Navigation == MenuNav_Forward)
        SlideOffset = in ? k : -k;
    else if (Navigation == MenuNav_Back)
        SlideOffset = in ? -k : k;
    else
        SlideOffset = 0.0f;
}

float NMenuMgr::GetOpacity() const
{
    float o = Opacity;
    if (NGameMenu* const top = TopMenu())
        top->OverrideMenuOpacity(o);
    return o;
}

float NMenuMgr::GetOpacityForBackdrop() const
{
    // Menus already open and menus queued to open are counted together. Only when exactly one
    // exists does the backdrop fade; otherwise it is 1 with a menu open and 0 without one. A first
    // menu fading in at 0.4 with CanFadeBackgroundIn gives 0.4.
    float result = MenuStack.count > 0 ? 1.0f : 0.0f;
    uint32_t n = MenuStack.count;
    for (const APIMessage& message : MessageQueue)
        if (message.type == APIMsg_Open)
            ++n;
    NGameMenu* const top = TopMenu();
    if (n != 1 || top == nullptr)
        return result;
    if (FadeState == MenuState_FadingIn && top->CanFadeBackgroundIn() && !MenuDisplaced)
        result = Opacity;
    if (FadeState == MenuState_FadingOut && top->CanFadeBackgroundOut())
        result = Opacity;
    top->OverrideBackdropOpacity(result);
    return result;
}

void NMenuMgr::OverrideXOffset(float& offset) const
{
    if (NGameMenu* const top = TopMenu())
        top->OverrideXOffset(offset);
}

void NMenuMgr::OverrideYOffset(float& offset) const
{
    if (NGameMenu* const top = TopMenu())
        top->OverrideYOffset(offset);
}

void NMenuMgr::OverrideTitleYOffset(float& offset) const
{
    if (NGameMenu* const top = TopMenu())
        top->OverrideTitleYOffset(offset);
}

void NMenuMgr::FakeContinuity(bool backdrop, bool scroll)
{
    // Only menus still in the queue are changed; menus already open keep their flags.
    for (const APIMessage& message : MessageQueue)
        if (message.type == APIMsg_Open && message.menu != nullptr)
        {
            message.menu->ContinuousBackdrop = backdrop;
            message.menu->ContinuousScroll = scroll;
        }
}

bool NMenuMgr::FadeInTopMenu()
{
    NGameMenu* const top = TopMenu();
    // Returns true only when a fade actually started. A pending delay unit is consumed and the
    // fade is skipped.
    if (top == nullptr || top->FadeInTime <= 0.0f)
        return false;
    if (top->FadeDelay > 0)
    {
        --top->FadeDelay;
        return false;
    }
    FadeState = MenuState_FadingIn;
    FadeStartTime = Now;
    UpdateColor();
    return true;
}

bool NMenuMgr::FadeOutTopMenu()
{
    NGameMenu* const top = TopMenu();
    if (top == nullptr || top->FadeOutTime <= 0.0f)
        return false;
    if (top->FadeDelay > 0)
    {
        --top->FadeDelay;
        return false;
    }
    FadeState = MenuState_FadingOut;
    FadeStartTime = Now;
    UpdateColor();
    return true;
}

void NMenuMgr::DrawMenu()
{
    // Does what the end of Update does, without advancing any fade or running the queue.
    UpdateColor();
    MessageInputHandler(MenuMsg_Update, nullptr);
}

// ---- Stack ------------------------------------------------------------------------

NGameMenu* NMenuMgr::TopMenu() const { return MenuStack.count > 0 ? MenuStack[MenuStack.count - 1] : nullptr; }

bool NMenuMgr::Empty() const
{
    // Queued opens count as menus; queued closes are not subtracted.
    if (MenuStack.count > 0)
        return false;
    for (const APIMessage& message : MessageQueue)
        if (message.type == APIMsg_Open)
            return false;
    return true;
}

bool NMenuMgr::ClosingToPlay() const
{
    // Simulates the queue against the stack size. With 2 open and two closes queued, the count
    // reaches 0 and the result is true. With 1 open and a close followed by an open, it ends at 1
    // and the result is false.
    uint32_t left = MenuStack.count;
    for (const APIMessage& message : MessageQueue)
    {
        if (message.type == APIMsg_Open)
            ++left;
        else if (message.type == APIMsg_Close)
            left = left > 0 ? left - 1 : 0;
        else if (message.type == APIMsg_CloseAll)
            left = 0;
    }
    return MenuStack.count > 0 && left == 0;
}

void NMenuMgr::MessageInputHandler(const EMenuMessage& code, void* data)
{
    NGameMenu* const top = TopMenu();
    if (top == nullptr)
        return;
    // The top menu's current handler is the button being edited while one is, so input reaches
    // that button.
    if (NMenuInputHandler* const handler = top->GetCurrentInputHandler())
        handler->Handle(code, data);
}

// ---- Input ------------------------------------------------------------------------

NMenuMgr::InputFrame NMenuMgr::ReadInput()
{
    // Directions use repeating presses, so a held direction keeps stepping; accept, cancel and
    // click use down edges. Shift is read from either shift key on the keyboard. The mouse
    // position keeps its default when there is no game.
    static const NHashedString NavLeft("NavLeft"), NavRight("NavRight"), NavUp("NavUp"), NavDown("NavDown"),
        NavNext("NavNext"), Accept("Accept"), Cancel("Cancel"), Click("Click");
    NControlConfig* const controls = NControlConfig::GetInstance();
    const NHashedString group = MenusGroup();
    InputFrame frame;
    frame.left = controls->IsRepeating(group, NavLeft);
    frame.right = controls->IsRepeating(group, NavRight);
    frame.up = controls->IsRepeating(group, NavUp);
    frame.down = controls->IsRepeating(group, NavDown);
    frame.next = controls->IsRepeating(group, NavNext);
    frame.accept = controls->IsDownEdge(group, Accept, 0.5f);
    frame.cancel = controls->IsDownEdge(group, Cancel, 0.5f);
    frame.click = controls->IsDownEdge(group, Click, 0.5f);
    const CompleteInputState& keyboard = NInputHandler::GetInstance()->current;
    frame.shiftHeld = keyboard.keyStates[SDL_SCANCODE_LSHIFT] != 0 || keyboard.keyStates[SDL_SCANCODE_RSHIFT] != 0;
    frame.altHeld = controls->PressedWithAlt(group, Accept);
    frame.device = controls->GetPrimaryDevice();
    if (NBaseGame* const game = NBaseGame::GetInstance())
        frame.mouse = game->GetGameMousePos(false);
    return frame;
}

void NMenuMgr::DoInput()
{
    // Whatever is held now was pressed for the console, the game, the pause
    // key or a fade: held on into the menus it would repeat there, or act at
    // once, without the player pressing anything for them. Its press is
    // kept from the menus until let go; what was let go meanwhile counts
    // again from its next press.
    if (FadeState == MenuState_Idle && !FedLastFrame)
        NControlConfig::GetInstance()->TakeHeldPresses(MenusGroup(), NPressTaker::HeldIntoMenus);
    DoInputFrame(ReadInput());
}

// A frame is read only so the pointer position is tracked while the menus are not fed.
void NMenuMgr::IgnoreInput() { IgnoreInputFrame(ReadInput()); }

void NMenuMgr::IgnoreInputFrame(const InputFrame& frame)
{
    // The first frame fed again measures a pointer move from here, not from
    // where the pointer was when the menus were last fed.
    LastMousePos = frame.mouse;
    // With this false, the next DoInput made while idle takes the presses held until then.
    FedLastFrame = false;
}

void NMenuMgr::DoInputFrame(const InputFrame& frame)
{
    if (FadeState != MenuState_Idle)
    {
        // A fading menu takes no input: a control pressed or held now was
        // not pressed for the menu that shows next. The pointer keeps its
        // last fed place, so the menu finds it wherever it went meanwhile.
        FedLastFrame = false;
        return;
    }
    FedLastFrame = true;
    // Left and right held together cancel to 0, and then no horizontal message is sent.
    const float h = (frame.left ? -1.0f : 0.0f) + (frame.right ? 1.0f : 0.0f);
    const float v = (frame.up ? -1.0f : 0.0f) + (frame.down ? 1.0f : 0.0f);
    // An accept pressed while Alt was held, from any input, is part of a
    // chord and not the player's choice: the frame ignores it. Nothing takes
    // the press. Alt is read as the press went down: Alt pressed after it
    // in the same frame is no chord with it.
    bool accept = frame.accept && !frame.altHeld;
    // A Next press with either Shift key held is not sent as Next.
    const bool next = frame.next && !frame.shiftHeld;
    // A pending accept is delivered once, on the first frame fed while idle, even without a press.
    if (PendingAccept)
    {
        PendingAccept = false;
        accept = true;
    }
    // Every message of the frame is sent between InputBegin and InputEnd.
    MessageInputHandler(MenuMsg_InputBegin, nullptr);
    ProcessInput(h, v, accept, frame.cancel, next);
    // Mouse messages are sent only when the primary device is keyboard and mouse.
    if (frame.device == HighLevelDevice_KeyboardMouse)
        ProcessMouseInput(frame.mouse, frame.click);
    MessageInputHandler(MenuMsg_InputEnd, nullptr);
}

void NMenuMgr::ProcessInput(float horizontal, float vertical, bool accept, bool cancel, bool next)
{
    // The values are -1, 0 or 1, so the 0.5 test only separates pressed from not pressed. A single
    // frame can send a direction, Next, Accept and Cancel, in that order.
    if (std::fabs(horizontal) >= 0.5f)
        MessageInputHandler(horizontal > 0.0f ? MenuMsg_Right : MenuMsg_Left, nullptr);
    if (std::fabs(vertical) >= 0.5f)
        MessageInputHandler(vertical > 0.0f ? MenuMsg_Down : MenuMsg_Up, nullptr);
    if (next)
        MessageInputHandler(MenuMsg_Next, nullptr);
    if (accept)
        MessageInputHandler(MenuMsg_Accept, nullptr);
    if (cancel)
        MessageInputHandler(MenuMsg_Cancel, nullptr);
}

void NMenuMgr::ProcessMouseInput(NVec2 pos, bool clicked)
{
    const float dx = pos.x - LastMousePos.x;
    const float dy = pos.y - LastMousePos.y;
    // A message is sent on a click or on any move of more than 0.001 units. A move of 0.0005 gives
    // 2.5e-7, which is below 1e-6, so nothing is sent.
    if (clicked || dx * dx + dy * dy > 1e-6f)
    {
        MenuMouseData data{pos.x, pos.y, clicked};
        MessageInputHandler(MenuMsg_Mouse, &data);
    }
    // The position is stored even when no message went out, so slow drift never builds up into a
    // move.
    LastMousePos = pos;
}
