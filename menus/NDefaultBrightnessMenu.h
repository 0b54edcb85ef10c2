#pragma once
// NDefaultBrightnessMenu: the engine's brightness page. One spinner in steps
// of 0.05 within -1 .. 1 over a calibration picture; unlike the other
// option pages every step is written into the "Brightness" preference and
// applied at once, so the screen shows it. Leaving with changes asks for
// confirmation: accepting keeps the value, rejecting puts back exactly the
// value read at opening. The picture shows only while this menu is on top.
//
// The stored value comes from a preferences file the player may edit: a
// value outside the range is shown as it is, never stepped further out,
// brought into range by the first step back, and accepted only within range.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "menus/NGameMenu.h"

class NMesh;

class NDefaultBrightnessMenu : public NGameMenu
{
public:
    static constexpr float Step = 0.05f;

    NDefaultBrightnessMenu();
    ~NDefaultBrightnessMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;

    // Moves the brightness by delta (-0.05 or +0.05) and applies it.
    void TrySpin_Brightness(float delta);
    // Closes the menu, through a confirmation when something changed.
    void TryConfirmChanges();

    // Given the brightness menu by the confirmation.
    static void OnAcceptedChanges(NGameMenu* menu);
    static void OnRejectedChanges(NGameMenu* menu);

    // "< name: +0.00 >" for the value.
    static NString SpinnerText(float brightness);

    NMesh* GetCalibrationQuad() const { return CalibrationQuad; }

    bool bChangesMade = false;
    float CurrentBrightness = 0.0f;
    float SavedBrightness = 0.0f;

private:
    // Writes the preference and runs its change callback.
    static void Apply(float brightness);
    void ShowPicture(bool visible);

    NMesh* CalibrationQuad = nullptr;
};
