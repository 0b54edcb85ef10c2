#pragma once
// NDefaultMouseMenu: the engine's mouse page. One spinner sets the mouse
// speed in steps of 0.25 within -5 .. 5; spinning changes only the number
// shown. Leaving with changes asks for confirmation: accepting writes the
// "MouseScalar" and "LockCursor" preferences and runs their callbacks,
// rejecting drops the changes. The cursor-lock setting has no button here
// and is written back as it was read.
//
// A stored speed outside the range (the preferences file may be edited) is
// shown as it is, never stepped further out, and the first step back brings
// it into range.

#include "core/NString.h"
#include "menus/NGameMenu.h"

class NDefaultMouseMenu : public NGameMenu
{
public:
    static constexpr float Step = 0.25f;
    static constexpr float Limit = 5.0f;

    NDefaultMouseMenu();
    ~NDefaultMouseMenu() override = default;

    void Handle(const EMenuMessage& code, void* data) override;
    void TrySpin_Mouse(float delta);
    // Closes the menu, through a confirmation when something changed.
    void TryConfirmChanges();

    // Given the mouse menu by the confirmation.
    static void OnAcceptedChanges(NGameMenu* menu);
    static void OnRejectedChanges(NGameMenu* menu);

    // "< name: +1.25 >" for the speed spinner.
    static NString SpeedText(float speed);

    bool bChangesMade = false;
    float MouseScalarSetting = 0.0f;
    bool bLockCursorSetting = false;
};
