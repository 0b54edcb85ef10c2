/*
 * Edits copies of the game's mouse speed and cursor-lock preference, taken when the menu is built,
 * and writes them back only when the confirmation is accepted. Left and right go to TrySpin_Mouse,
 * which changes the copy behind the selected spinner and rewrites its text. Back (button 0) and
 * Cancel both go to TryConfirmChanges, whose callbacks apply or drop the copies and then close the
 * menu.
 */
#include "menus/NDefaultMouseMenu.h"

#include "app/NBaseGame.h"
#include "core/NText.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuUnderlay.h"
#include "menus/NStockMenuParts.h"

#include <algorithm>

namespace
{
constexpr const char* Section = "MouseMenu";

const NHashedString& SpeedName()
{
    static const NHashedString name("Spinner_MouseSpeed");
    return name;
}
const NHashedString& LockName()
{
    static const NHashedString name("Spinner_LockCursor");
    return name;
}

// Same shape as SpeedText, with the localized On or Off after the name.
NString LockText(bool locked)
{
    using NStockMenuParts::MenuText;
    return NString(Text("< %s: %s >", MenuText(Section, "LockCursor").c_str(),
                        MenuText(Section, locked ? "On" : "Off").c_str()));
}
} // namespace

NDefaultMouseMenu::NDefaultMouseMenu()
{
    using namespace NStockMenuParts;
    Add(*this, new NMenuButton(), MenuText(Section, "Back"), 512.0f, 576.0f);
    SuppressCancelClose = true;
    bChangesMade = false;
    const NBaseGame* const game = NBaseGame::GetInstance();
    // Without a game the speed starts at 0 and the cursor lock off.
    MouseScalarSetting = game != nullptr ? game->MouseScalar : 0.0f;
    AddSpinner(*this, SpeedText(MouseScalarSetting), 512.0f, 292.0f, SpeedName());
    bLockCursorSetting = game != nullptr && game->LockCursorPref;
    NMenuUnderlay* const panel = AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
    // A panel 960 units wide or narrower is set to 960; a wider one keeps its width.
    if (panel->width <= 960.0f)
        panel->SetDimensions(960.0f, panel->height);
}

NString NDefaultMouseMenu::SpeedText(float speed)
{
    // %+4.2f always shows the sign and two decimals: 1.25 reads +1.25 and -0.5 reads -0.50.
    return NString(Text("< %s: %+4.2f >", NStockMenuParts::MenuText(Section, "MouseSpeed").c_str(),
                        static_cast<double>(speed)));
}

void NDefaultMouseMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Left: TrySpin_Mouse(-Step); break;
    case MenuMsg_Right: TrySpin_Mouse(Step); break;
    case MenuMsg_Accept:
        if (Selection == 0)
            TryConfirmChanges();
        break;
    case MenuMsg_Cancel: TryConfirmChanges(); break;
    default: break;
    }
}

void NDefaultMouseMenu::TrySpin_Mouse(float delta)
{
    // A refused step still counts: the player tried to change something.
    bChangesMade = true;
    NMenuButton* const button = NStockMenuParts::Selected(*this);
    if (button == nullptr)
        return;
    if (button->Name == SpeedName())
    {
        // The 0.005 margin treats a value within float error of an end as at that end. At 5.0
        // another +0.25 is refused, and a value such as 7 read from preferences may only step
        // down.
        if (delta == 0.0f || (delta < 0.0f && MouseScalarSetting <= -4.995f) ||
            (delta > 0.0f && MouseScalarSetting >= 4.995f))
            return;
        // Clamping pulls an out-of-range value back in one step: 4.9 + 0.25 gives 5.0, and 7 -
        // 0.25 also gives 5.0.
        MouseScalarSetting = std::clamp(MouseScalarSetting + delta, -Limit, Limit);
        button->SetText(SpeedText(MouseScalarSetting));
    }
    else if (button->Name == LockName())
    {
        bLockCursorSetting = !bLockCursorSetting;
        button->SetText(LockText(bLockCursorSetting));
    }
}

void NDefaultMouseMenu::TryConfirmChanges()
{
    NDefaultConfirmationMenu::TryConfirmChanges(this, bChangesMade, Section, &OnAcceptedChanges, &OnRejectedChanges);
}

void NDefaultMouseMenu::OnAcceptedChanges(NGameMenu* menu)
{
    const NDefaultMouseMenu* const mouse = dynamic_cast<NDefaultMouseMenu*>(menu);
    NBaseGame* const game = NBaseGame::GetInstance();
    if (mouse != nullptr && game != nullptr)
    {
        game->MouseScalar = mouse->MouseScalarSetting;
        game->LockCursorPref = mouse->bLockCursorSetting;
        NBaseGame::ConfigCallback_MouseScalar();
        NBaseGame::ConfigCallback_LockCursor();
    }
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}

void NDefaultMouseMenu::OnRejectedChanges(NGameMenu*) { NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back); }
