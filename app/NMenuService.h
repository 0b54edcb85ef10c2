#pragma once
// What the application asks of the menu manager, which lives in a layer
// above this one. The menus layer installs its manager here when it starts
// (NMenuMgr::InstallHooks); until then the application behaves as if no
// menu were ever open, and the answers below are those of that state.

#include "core/NColor.h"
#include "core/NHashedString.h"

class NGameMenu;

class NMenuService
{
public:
    // The installed service, or null. Not owned.
    static NMenuService* Installed;

    virtual ~NMenuService() = default;

    // Once per frame from upkeep, and once per frame from update_engine:
    // DoInput in a frame whose input is the menus', IgnoreInput in any other
    // (the console has the keys, or the frame paused).
    virtual void Update(float engineTime) = 0;
    virtual void DoInput() = 0;
    virtual void IgnoreInput() = 0;
    // No menu open and none about to open.
    virtual bool Empty() = 0;
    // Menus are open and the queued requests close them all: play comes
    // back once the top menu has faded out.
    virtual bool ClosingToPlay() = 0;
    // Queue an open (forward) or a close of every menu (back).
    virtual void OpenMenu(NGameMenu* menu) = 0;
    virtual void CloseAll() = 0;
    // The drawing state the materials read.
    virtual NColor8 MenuColor() = 0;
    virtual float SlideOffset() = 0;
    virtual float BackdropOpacity() = 0;
    virtual void OverrideXOffset(float& offset) = 0;
    virtual void OverrideYOffset(float& offset) = 0;
    virtual void OverrideTitleYOffset(float& offset) = 0;

    // The engine's stock menus, which the application's factories return.
    enum class StockMenu
    {
        Title,
        Pause,
        Options,
        About,
        GameOptions,
        Confirmation,
        TextEntry,
        Video,
        Brightness,
        Audio,
        ControlsTop,
        ControlGroups,
        Mouse,
        Joysticks,
    };
    // A new menu of that kind, owned by the caller; flag is the factory's
    // argument.
    virtual NGameMenu* MakeStockMenu(StockMenu kind, bool flag) = 0;
    // A new binding prompt for the group's control, owned by the caller.
    virtual NGameMenu* MakeBindingMenu(NHashedString group, NHashedString control) = 0;
    // Gives a stock text entry menu its header line; any other menu is left
    // as it is.
    virtual void SetTextEntryHeader(NGameMenu* menu, const char* text) = 0;
};
