/*
 * Builds the bindings screen from the control configuration and rebuilds it whole on open, on
 * reveal, on choosing a group and after Reset or Clear. Five fixed entries come first at the
 * indices the header names, then one button per visible group, then an optional note and one entry
 * per visible control of the group shown. The two maps turn a selected index back into a group or
 * a control index. Accepting a group changes the shown group, accepting a control opens the game's
 * binding prompt, and Reset and Clear go through a yes/no question whose callback changes the
 * configuration and rebuilds.
 */
#include "menus/NDefaultControlGroupsMenu.h"

#include "app/NBaseGame.h"
#include "input/NControlConfig.h"
#include "menus/NControlsMenuParts.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

using NStockMenuParts::Place;

namespace
{
constexpr const char* Section = "ControlGroupsMenu";

void Link(NMenuButton* button, int32_t up, int32_t down, int32_t left, int32_t right)
{
    button->LinkUp = up;
    button->LinkDown = down;
    button->LinkLeft = left;
    button->LinkRight = right;
}
} // namespace

NDefaultControlGroupsMenu::NDefaultControlGroupsMenu()
{
    SelectedGroupIndex = 0;
    SetUpButtons(true);
}

void NDefaultControlGroupsMenu::SetUpButtons(bool hidden)
{
    using NStockMenuParts::MenuText;
    ClearButtons();
    ClearUnderlays();
    GroupButtons.clear();
    ControlButtons.clear();
    const NControlConfig* const config = NControlConfig::GetInstance();

    const int32_t G = config->GetNumVisibleGroups();
    backOnly = G == 0;
    if (backOnly)
    {
        // Back alone is index 0, which is why Opened selects 0 in this case.
        Place(*this, new NMenuButton(), MenuText(Section, "Back"), Pin_BottomLeft, 48.0f, 720.0f, 1.0f);
        AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
        if (!hidden)
            SetButtonBackgroundVisibility(true);
        return;
    }

    // When the index names no group, shown is null: the header is empty, N is 0, nothing can be
    // bound and no control is listed.
    const NHashedString groupName = config->GetGroupName(SelectedGroupIndex);
    const NControlGroup* const shown = config->GetGroup(groupName);
    NString header;
    if (shown != nullptr)
    {
        const NString controls = MenuText(Section, "Controls");
        const NString name = NControlsMenuParts::GroupDisplayName(*shown);
        header = NControlsMenuParts::Substitute(MenuText(Section, "ControlsHeader"),
                                                {{"%1", &controls}, {"%2", &name}});
    }
    // The order of these five placements gives indices 0 to 4, matching GroupsLabelIndex through
    // ClearIndex.
    Place(*this, new NMenuLabel(), MenuText(Section, "Groups"), Pin_TopLeft, 48.0f, 48.0f, 1.0f);
    Place(*this, new NMenuLabel(), header, Pin_TopLeft, 256.0f, 48.0f, 1.0f);
    NMenuButton* const back = Place(*this, new NMenuButton(), MenuText(Section, "Back"), Pin_BottomLeft, 48.0f,
                                    720.0f, 1.0f);
    NMenuButton* const reset = Place(*this, new NMenuButton(), MenuText(Section, "Reset"), Pin_BottomLeft, 256.0f,
                                     720.0f, 1.0f);
    NMenuButton* const clear = Place(*this, new NMenuButton(), MenuText(Section, "Clear"), Pin_BottomLeft, 256.0f,
                                     656.0f, 1.0f);

    const int32_t F = FirstGroupIndex;
    const int32_t N = shown != nullptr ? config->GetNumVisibleControls(groupName) : 0;
    // With G = 3 the groups are buttons 5, 6 and 7: Up from Back wraps to 7, Down goes to 5, and
    // Left and Right go to Reset.
    Link(back, F + G - 1, F, ResetIndex, ResetIndex);
    Link(reset, ClearIndex, F, BackIndex, BackIndex);
    Link(clear, F + G - 1, ResetIndex, BackIndex, BackIndex);

    const bool canBind = shown != nullptr && config->IsGroupRebindable(groupName);

    int32_t k = 0;
    NControlGroup* group = nullptr;
    for (int i = 0; config->GetNextGroup(group, i); ++i)
    {
        if (group->hidden)
            continue;
        NMenuButton* const button =
            Place(*this, new NMenuButton(), NControlsMenuParts::GroupDisplayName(*group), Pin_TopLeft, 64.0f,
                  144.0f + static_cast<float>(k) * RowHeight, 0.5f);
        // Buttons.count - 1 is the index of the button just placed; i counts hidden groups too, so
        // the value indexes all groups.
        GroupButtons.insert(i, static_cast<int32_t>(Buttons.count) - 1);
        // When binding is allowed no note is placed, so the first control button is F + G;
        // otherwise sideways moves go nowhere.
        const int32_t side = canBind ? F + G : -1;
        // The first group's Up and the last group's Down go to Back; with G = 3, button 5 goes up
        // to Back and button 7 goes down to Back.
        Link(button, k == 0 ? BackIndex : F + k - 1, k == G - 1 ? BackIndex : F + k + 1, side, side);
        ++k;
    }

    int32_t row = 0;
    if (!canBind)
    {
        Place(*this, new NMenuLabel(), MenuText(Section, "CannotBind"), Pin_TopLeft, 272.0f, 144.0f, 0.5f);
        // The note fills row 0, and the controls start two rows lower.
        row = 2;
    }
    if (shown != nullptr)
    {
        const int32_t firstControl = static_cast<int32_t>(Buttons.count);
        int32_t m = 0;
        NNamedControl* control = nullptr;
        for (int j = 0; config->GetNextControl(groupName, control, j); ++j)
        {
            if (control->hidden)
                continue;
            // Labels cannot be selected and get no links.
            NMenuButton* const button = canBind ? new NMenuButton() : new NMenuLabel();
            Place(*this, button, NControlsMenuParts::BindingText(*shown, *control), Pin_TopLeft, 272.0f,
                  144.0f + static_cast<float>(row + m) * RowHeight, 0.5f);
            ControlButtons.insert(j, static_cast<int32_t>(Buttons.count) - 1);
            if (canBind)
                Link(button, m == 0 ? BackIndex : firstControl + m - 1, m == N - 1 ? BackIndex : firstControl + m + 1,
                     F, F);
            ++m;
        }
    }

    AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
    if (!hidden)
        SetButtonBackgroundVisibility(true);
}

void NDefaultControlGroupsMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Opened:
        // The devices are renewed here, outside the input dispatch that
        // asked for this menu; the list then shows what they hold.
        NControlsMenuParts::RefreshInputDevices();
        SetUpButtons(false);
        // Back is selected on opening; Revealed keeps Selection, which still names the same entry
        // because the fixed entries and groups are rebuilt in the same order.
        Selection = backOnly ? 0 : BackIndex;
        break;
    case MenuMsg_Revealed: SetUpButtons(false); break;
    case MenuMsg_Accept:
    {
        NMenuMgr* const mgr = NMenuMgr::GetInstance();
        if (backOnly)
        {
            mgr->CloseMenu(MenuNav_Back);
            break;
        }
        const NControlConfig* const config = NControlConfig::GetInstance();
        if (const auto* const g = GroupButtons.find(Selection))
        {
            SelectedGroupIndex = g->value;
            SetUpButtons(false);
        }
        else if (const auto* const c = ControlButtons.find(Selection))
        {
            // A control listed as a label cannot be rebound from here.
            if (!Buttons[Selection]->Selectable())
                break;
            NBaseGame* const game = NBaseGame::GetInstance();
            const NHashedString group = config->GetGroupName(SelectedGroupIndex);
            // c->value indexes the shown group's controls, hidden ones included, as GetNextControl
            // counted them.
            if (game != nullptr)
                mgr->OpenMenu(game->GetControlBindingsMenu(group, config->GetControlName(group, c->value)),
                              MenuNav_Forward);
        }
        else if (Selection == BackIndex)
            mgr->CloseMenu(MenuNav_Back);
        else if (Selection == ResetIndex)
            AskToConfirm("ConfirmResetControls", &OnConfirmedResetControls);
        else if (Selection == ClearIndex)
            AskToConfirm("ConfirmClearControls", &OnConfirmedClearControls);
        break;
    }
    default: break;
    }
}

void NDefaultControlGroupsMenu::AskToConfirm(const char* key, void (*onYes)(NGameMenu*))
{
    NDefaultConfirmationMenu::Ask(this, NStockMenuParts::MenuText(Section, key), onYes);
}

void NDefaultControlGroupsMenu::OnConfirmedResetControls(NGameMenu* menu)
{
    NControlConfig::GetInstance()->ResetToDefaults();
    if (auto* const groups = dynamic_cast<NDefaultControlGroupsMenu*>(menu))
        groups->SetUpButtons(true);
}

void NDefaultControlGroupsMenu::OnConfirmedClearControls(NGameMenu* menu)
{
    NControlConfig::GetInstance()->ClearAll();
    if (auto* const groups = dynamic_cast<NDefaultControlGroupsMenu*>(menu))
        groups->SetUpButtons(true);
}
