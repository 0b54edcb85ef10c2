#pragma once
// NDefaultControlGroupsMenu: the engine's bindings screen. The listed
// control groups in a column on the left; on the right the controls of the
// chosen group, each with the inputs bound to it that the device in use
// shows. Accepting a control opens the binding prompt for it; Reset and
// Clear ask first. Groups the player may not rebind (outside developer
// mode) show their controls as plain labels under a note. The screen is
// rebuilt whenever it is revealed, keeping the selected position, so a new
// binding shows at once. A configuration without groups shows Back only.
//
// Buttons are found by their index in the button list: the maps key the
// index of each group and control button, never a button's address.

#include "core/NUtilMap.h"
#include "menus/NGameMenu.h"

class NDefaultControlGroupsMenu : public NGameMenu
{
public:
    // The fixed entries, before the group buttons.
    static constexpr int32_t GroupsLabelIndex = 0;
    static constexpr int32_t HeaderIndex = 1;
    static constexpr int32_t BackIndex = 2;
    static constexpr int32_t ResetIndex = 3;
    static constexpr int32_t ClearIndex = 4;
    static constexpr int32_t FirstGroupIndex = 5;
    // The height of a row of the two columns, in menu units.
    static constexpr float RowHeight = 28.0f * 1.2f;

    NDefaultControlGroupsMenu();
    ~NDefaultControlGroupsMenu() override = default;

    // Deletes and builds again every button and underlay. hidden is true
    // while the menu is not on view (built, or covered by a confirmation);
    // false shows the new buttons' backgrounds at once.
    void SetUpButtons(bool hidden);
    void Handle(const EMenuMessage& code, void* data) override;

    // Given the groups menu by the confirmation.
    static void OnConfirmedResetControls(NGameMenu* menu);
    static void OnConfirmedClearControls(NGameMenu* menu);

    // Index, in the configuration's list of all groups, of the group shown.
    int32_t SelectedGroupIndex = 0;
    // Button index -> group index, and button index -> control index in the
    // shown group.
    NUtilMap<int32_t, int32_t> GroupButtons;
    NUtilMap<int32_t, int32_t> ControlButtons;

private:
    // True when the configuration has no listed group: only Back is built.
    bool backOnly = false;

    void AskToConfirm(const char* key, void (*onYes)(NGameMenu*));
};
