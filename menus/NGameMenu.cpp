/*
 * Implements the common behaviour every menu inherits. The menu owns the buttons and underlays it
 * is given and deletes them when cleared or destroyed. Handle turns manager messages into
 * selection moves, editing, closing, background visibility and per-frame drawing. Selection and
 * EditingIndex are indexes into Buttons, and every use checks them with ValidIndex first. A mouse
 * message is mapped into menu space and hit-tested. A click is then sent back through the manager
 * as an accept or a direction message, so it takes the same route as keyboard input.
 */
#include "menus/NGameMenu.h"

#include "app/NBaseGame.h"
#include "audio/NAudioMgr.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuUnderlay.h"
#include "render/NRenderableInst.h"

#include <limits>

NGameMenu::~NGameMenu()
{
    // Each button and underlay is deleted before the vectors' storage is released.
    ClearButtons();
    ClearUnderlays();
    Buttons.free();
    Underlays.free();
}

void NGameMenu::PlayMenuSound()
{
    NAudioMgr::GetInstance()->PlaySound(NMenuMgr::GetInstance()->MenuSound, false);
}

void NGameMenu::AddButton(NMenuButton* button)
{
    button->Owner = this;
    Buttons.push(button);
}

void NGameMenu::ClearButtons()
{
    for (NMenuButton*& button : Buttons)
    {
        delete button;
        button = nullptr;
    }
    Buttons.clear();
}

void NGameMenu::AddUnderlay(NMenuUnderlay* underlay) { Underlays.push(underlay); }

void NGameMenu::ClearUnderlays()
{
    for (NMenuUnderlay*& underlay : Underlays)
    {
        delete underlay;
        underlay = nullptr;
    }
    Underlays.clear();
}

// The bounds start far outside menu space so the first button's rectangle replaces them. For
// example, buttons spanning x 100..300 and y 200..260 with margin (20, 10) give an underlay
// centred at (200, 230) that is 240 x 80.
NMenuUnderlay* NGameMenu::AddEncompassingUnderlay(NVec2 margin)
{
    NVec2 min(10000.0f, 10000.0f);
    NVec2 max(-10000.0f, -10000.0f);
    for (NMenuButton* const button : Buttons)
        if (button != nullptr)
            button->AdjustBounds(min, max);
    NMenuUnderlay* const underlay = new NMenuUnderlay();
    underlay->SetLocation(Pin_Center, (min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f);
    underlay->SetDimensions(2.0f * margin.x + (max.x - min.x), 2.0f * margin.y + (max.y - min.y));
    Underlays.push(underlay);
    return underlay;
}

NMenuInputHandler* NGameMenu::GetCurrentInputHandler()
{
    // A button counts only while it reports itself editable; otherwise input falls back to the
    // menu even though EditingIndex is still set.
    if (ValidIndex(EditingIndex) && Buttons[EditingIndex] != nullptr && Buttons[EditingIndex]->Editable())
        return Buttons[EditingIndex];
    return this;
}

// The checks run in order. A button that is neither editable nor selectable is static. While
// another button is being edited, every other interactive button shows as unavailable. After that
// come the editable states, then the plain selectable states. DrawButtons multiplies the result by
// the manager's tint, and the button's background shader reads it too.
NColor8 NGameMenu::GetDrawColorForButton(const NMenuButton* button) const
{
    static const NColor8 COLOR_Static(192, 192, 192, 255);
    static const NColor8 COLOR_Unavailable(64, 64, 64, 255);
    static const NColor8 COLOR_Selectable_Unselected(128, 128, 128, 255);
    static const NColor8 COLOR_Selectable_Selected(255, 255, 255, 255);
    static const NColor8 COLOR_Editable_Unselected_NotEditing(255, 0, 0, 255);
    static const NColor8 COLOR_Editable_Selected_NotEditing(255, 0, 255, 255);
    static const NColor8 COLOR_Editable_Unselected_Editing(0, 255, 0, 255);
    static const NColor8 COLOR_Editable_Selected_Editing(0, 255, 255, 255);

    // Editable and Selectable are non-const virtuals, so the const pointer is cast to call them.
    NMenuButton* const b = const_cast<NMenuButton*>(button);
    const bool selected = ValidIndex(Selection) && Buttons[Selection] == button;
    const bool editingThis = EditingIndex >= 0 && ValidIndex(EditingIndex) && Buttons[EditingIndex] == button;
    const bool editingOther = EditingIndex >= 0 && !editingThis;
    const bool editable = b->Editable();
    if (!editable && !b->Selectable())
        return COLOR_Static;
    if (editingOther)
        return COLOR_Unavailable;
    if (editable)
    {
        if (editingThis)
            return selected ? COLOR_Editable_Selected_Editing : COLOR_Editable_Unselected_Editing;
        return selected ? COLOR_Editable_Selected_NotEditing : COLOR_Editable_Unselected_NotEditing;
    }
    return selected ? COLOR_Selectable_Selected : COLOR_Selectable_Unselected;
}

void NGameMenu::SetButtonBackgroundVisibility(bool visible)
{
    for (NMenuButton* const button : Buttons)
        if (button != nullptr && button->GetBackground() != nullptr)
            button->GetBackground()->visible = visible;
    // Button backgrounds are always toggled; underlays only when a game exists and asks for them.
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr || !game->GameWantsMenuUnderlays())
        return;
    for (NMenuUnderlay* const underlay : Underlays)
        if (underlay != nullptr && underlay->GetQuad() != nullptr)
            underlay->GetQuad()->visible = visible;
}

void NGameMenu::TransformPoint(NVec2& point)
{
    const NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr)
        return;
    // Without a game the point is left as given. With offset 0 and scale 0.5, a point at x 800
    // becomes 400.
    point.x = (point.x + game->menuOffsetX) * game->menuScaleX;
    point.y = (point.y + game->menuOffsetY) * game->menuScaleY;
}

void NGameMenu::MoveSelection(EMoveDirection direction)
{
    if (!ValidIndex(Selection) || Buttons[Selection] == nullptr)
        return;
    NMenuButton* const current = Buttons[Selection];
    int32_t link = -1;
    switch (direction)
    {
    case MoveDir_Up: link = current->LinkUp; break;
    case MoveDir_Down: link = current->LinkDown; break;
    case MoveDir_Left: link = current->LinkLeft; break;
    case MoveDir_Right: link = current->LinkRight; break;
    case MoveDir_Next: link = current->LinkNext; break;
    }
    // An explicit link always wins and plays the sound. Otherwise the nearest selectable button
    // more than 1 unit ahead in that direction is taken. When none lies ahead, the one farthest
    // behind is taken, which wraps around. For example, moving Down from y 300 with others at 200,
    // 400 and 500 gives d = -100, 100 and 200, so 400 wins. From y 500 with others at 200, 300 and
    // 400, nothing is ahead, so the move wraps to 200.
    int32_t candidate = -1;
    if (link >= 0)
    {
        PlayMenuSound();
        candidate = link;
    }
    else
    {
        float best = std::numeric_limits<float>::infinity();
        float farthest = 0.0f;
        int32_t wrap = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(Buttons.count); ++i)
        {
            NMenuButton* const other = Buttons[i];
            // Buttons within 1 unit on the moving axis, such as those on the same row when moving
            // Up or Down, are never chosen.
            if (i == Selection || other == nullptr || !other->Selectable())
                continue;
            float d = 0.0f;
            switch (direction)
            {
            case MoveDir_Up: d = current->y - other->y; break;
            case MoveDir_Down: d = other->y - current->y; break;
            case MoveDir_Left: d = current->x - other->x; break;
            case MoveDir_Right: d = other->x - current->x; break;
            // Next measures index distance, scaled so the adjacent index (d = 100) clears the
            // 1-unit threshold. Wrapping then picks the lowest index.
            case MoveDir_Next: d = static_cast<float>(i - Selection) * 100.0f; break;
            }
            if (d > 1.0f && d < best)
            {
                best = d;
                candidate = i;
            }
            else if (d < -1.0f && -d > farthest)
            {
                farthest = -d;
                wrap = i;
            }
        }
        if (candidate < 0)
            candidate = wrap;
        if (candidate < 0)
            return;
        PlayMenuSound();
    }
    if (ValidIndex(candidate))
        Selection = candidate;
}

void NGameMenu::HandleAccept()
{
    // Each SilentAccepts unit lets one accept pass without the sound.
    if (SilentAccepts < 1)
        PlayMenuSound();
    else
        --SilentAccepts;
    if (!ValidIndex(Selection) || Buttons[Selection] == nullptr || !Buttons[Selection]->Editable())
        return;
    // EditingIndex is set before the message is sent, so GetCurrentInputHandler already returns
    // the button and MenuMsg_BeginEditing reaches it.
    EditingIndex = Selection;
    Buttons[Selection]->SetEditing(true);
    NMenuMgr::GetInstance()->MessageInputHandler(MenuMsg_BeginEditing, nullptr);
}

void NGameMenu::HandleMouse(const MenuMouseData& mouse)
{
    NVec2 point(mouse.x, mouse.y);
    TransformPoint(point);
    NMenuButton* hit = nullptr;
    // The first selectable button containing the point, in index order, wins. Merely hovering over
    // it changes the selection.
    for (int32_t i = 0; i < static_cast<int32_t>(Buttons.count); ++i)
    {
        NMenuButton* const button = Buttons[i];
        if (button != nullptr && button->Selectable() && button->IsInRegion(point))
        {
            Selection = i;
            hit = button;
            break;
        }
    }
    if (hit == nullptr || !mouse.clicked)
        return;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    // Kind 1 splits the button into left and right halves; Kind 2 splits it into top and bottom
    // halves. With left 100 and width 200, a click at x 150 sends MenuMsg_Left.
    switch (hit->Kind)
    {
    case 0: mgr->MessageInputHandler(MenuMsg_Accept, nullptr); break;
    case 1:
        mgr->MessageInputHandler(point.x < hit->left + hit->width / 2.0f ? MenuMsg_Left : MenuMsg_Right, nullptr);
        break;
    case 2:
        mgr->MessageInputHandler(point.y < hit->top + hit->height / 2.0f ? MenuMsg_Up : MenuMsg_Down, nullptr);
        break;
    default: break;
    }
}

void NGameMenu::DrawButtons()
{
    const NColor8 tint = NMenuMgr::GetInstance()->MenuColor;
    const NColor8 white(255, 255, 255, 255);
    for (NMenuButton* const button : Buttons)
    {
        if (button == nullptr)
            continue;
        const NColor8 c = GetDrawColorForButton(button);
        // The state colour is scaled by the tint over 256. A full 255 under a tint of 128 gives
        // 127; under 255 it gives 254.
        const NColor8 drawn(static_cast<uint8_t>(c.r * tint.r / 256), static_cast<uint8_t>(c.g * tint.g / 256),
                            static_cast<uint8_t>(c.b * tint.b / 256), static_cast<uint8_t>(c.a * tint.a / 256));
        button->Draw(drawn, white, false);
    }
}

// Derived menus call this first and then add their own handling.
void NGameMenu::Handle(const EMenuMessage& code, void* data)
{
    switch (code)
    {
    case MenuMsg_Up: MoveSelection(MoveDir_Up); break;
    case MenuMsg_Down: MoveSelection(MoveDir_Down); break;
    case MenuMsg_Left: MoveSelection(MoveDir_Left); break;
    case MenuMsg_Right: MoveSelection(MoveDir_Right); break;
    case MenuMsg_Next: MoveSelection(MoveDir_Next); break;
    case MenuMsg_Accept: HandleAccept(); break;
    case MenuMsg_Cancel:
        // The close is only queued with the manager; the menu stays open until the manager runs
        // its queue.
        if (!SuppressCancelClose)
            NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
        break;
    case MenuMsg_Mouse:
        // A mouse message without its position carries nothing to act on.
        if (data != nullptr)
            HandleMouse(*static_cast<const MenuMouseData*>(data));
        break;
    case MenuMsg_Opened:
        // Each opening starts the selection at the first button.
        Selection = 0;
        SetButtonBackgroundVisibility(true);
        break;
    case MenuMsg_Revealed: SetButtonBackgroundVisibility(true); break;
    case MenuMsg_Closing:
    // A menu that is closing or covered hides its backgrounds; MenuMsg_Revealed shows them again.
    case MenuMsg_Covered: SetButtonBackgroundVisibility(false); break;
    case MenuMsg_Update: DrawButtons(); break;
    case MenuMsg_EndEditing:
        // The message is ignored unless a button is being edited, so the sound plays only when
        // editing actually ends.
        if (EditingIndex >= 0)
        {
            PlayMenuSound();
            if (ValidIndex(EditingIndex) && Buttons[EditingIndex] != nullptr)
                Buttons[EditingIndex]->SetEditing(false);
            EditingIndex = -1;
        }
        break;
    default: break;
    }
}
