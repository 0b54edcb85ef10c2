/*
 * Lists the input handler's enumerated joysticks as buttons after Back, followed by None, and
 * rebuilds the list each time the menu opens, after renewing the devices. Button order gives the
 * selection numbers that Handle relies on: Back is 0, device i is i + 1 and None is deviceCount +
 * 1. Choose therefore receives the device index, or deviceCount for None, opens that device,
 * copies its name to the game's Controller and closes the menu.
 */
#include "menus/NDefaultJoysticksMenu.h"

#include "app/NBaseGame.h"
#include "app/NWindow.h"
#include "input/NInputHandler.h"
#include "menus/NControlsMenuParts.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

using NStockMenuParts::Place;

namespace
{
constexpr const char* Section = "JoysticksMenu";

NString WithMark(NString text, bool selected)
{
    // Marks the device open now by appending a space and the localized Selected text.
    if (selected)
    {
        text += " ";
        text += NStockMenuParts::MenuText(Section, "Selected");
    }
    return text;
}
} // namespace

NDefaultJoysticksMenu::NDefaultJoysticksMenu() { SetUpButtons(); }

void NDefaultJoysticksMenu::SetUpButtons()
{
    using NStockMenuParts::MenuText;
    // Cleared first so that the rebuild on each Opened does not add a second set of buttons and
    // panels.
    ClearButtons();
    ClearUnderlays();
    const NInputHandler* const input = NInputHandler::GetInstance();
    const JoystickEnumResult& devices = input->joystickList;
    const int32_t selected = input->selectedDevice;
    deviceCount = static_cast<int32_t>(devices.count);

    Place(*this, new NMenuButton(), MenuText(Section, "Back"), Pin_BottomLeft, 48.0f, 720.0f, 1.0f);
    // Rows step 28 units down from 144: three devices sit at 144, 172 and 200, and None follows at
    // 228.
    for (int32_t i = 0; i < deviceCount; ++i)
        Place(*this, new NMenuButton(), WithMark(NString(devices[static_cast<uint32_t>(i)].name), i == selected),
              Pin_TopLeft, 48.0f, 144.0f + static_cast<float>(i) * 28.0f, 0.5f);
    // A selectedDevice outside the listed range, negative included, gives the mark to None.
    const bool none = selected < 0 || selected >= deviceCount;
    Place(*this, new NMenuButton(), WithMark(MenuText(Section, "None"), none), Pin_TopLeft, 48.0f,
          144.0f + static_cast<float>(deviceCount) * 28.0f, 0.5f);
    Place(*this, new NMenuLabel(), MenuText(Section, "Devices"), Pin_TopLeft, 48.0f, 48.0f, 1.0f);
    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
}

void NDefaultJoysticksMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    if (code == MenuMsg_Opened)
    {
        // Renewed here, outside the input dispatch that asked for this menu.
        NControlsMenuParts::RefreshInputDevices();
        SetUpButtons();
        SetButtonBackgroundVisibility(true);
        // Focus returns to Back on every open, since the rebuilt list may have a different length.
        Selection = BackIndex;
        return;
    }
    if (code != MenuMsg_Accept)
        return;
    if (Selection == BackIndex)
        NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
    else if (Selection >= 1 && Selection <= deviceCount + 1)
        Choose(Selection - 1);
}

void NDefaultJoysticksMenu::Choose(int32_t entry)
{
    NBaseGame* const game = NBaseGame::GetInstance();
    NInputHandler* const input = NInputHandler::GetInstance();
    SDL_Window* const window = game != nullptr && game->window != nullptr ? game->window->GetSDLWindow() : nullptr;
    // The None entry lies past the list, which closes the open device.
    input->CreateAvailableEnumedJoystick(window, entry);
    if (game != nullptr)
    {
        game->Controller = input->GetSelectedJoystickName();
        // A negative selectedDevice after the call, as after choosing None, turns
        // UsePreferredController off.
        if (input->selectedDevice < 0)
            game->UsePreferredController = false;
    }
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}
