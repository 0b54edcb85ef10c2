#pragma once
// GrisumGameOptionsMenu: the game's own options page. Eight spinners change
// pending copies of the game's presentation and control preferences (EGA
// palette, CRT picture, overscan, monitor frame and its brightness, screen
// light, down-jump style, save icon); nothing takes effect until the page is
// left and the changes are accepted in a confirmation. Accepting stores all
// eight and runs the monitor-frame, CRT and EGA change callbacks; rejecting
// drops them; the confirmation's cancel returns here with them still pending.

#include "core/NString.h"
#include "menus/NGameMenu.h"

class GrisumGameOptionsMenu : public NGameMenu
{
public:
    // The ranges the numeric spinners stay in.
    static constexpr float OverscanMin = 0.8f, OverscanMax = 1.2f;
    static constexpr float BorderBrightnessMin = 0.0f, BorderBrightnessMax = 1.0f;
    static constexpr float LightMin = 0.0f, LightMax = 2.0f;

    GrisumGameOptionsMenu();

    void Handle(const EMenuMessage& code, void* data) override;

    // Each adds a signed step to one pending value, kept within its range.
    void TrySpin_OVERSCAN_PERCENT(float step);
    void TrySpin_BORDER_BRIGHTNESS(float step);
    void TrySpin_LIGHT_BRIGHTNESS(float step);
    // Each flips one pending switch.
    void TrySpin_SHOW_BORDER();
    void TrySpin_ALT_DOWN_JUMP();
    void TrySpin_CRT_SIM();
    void TrySpin_EGA_MODE();
    void TrySpin_SHOW_SAVE_ICON();
    // Leaves the page: at once without changes, else through the question.
    void TryConfirmChanges();

    static void OnAcceptedChanges(NGameMenu* menu);
    static void OnRejectedChanges(NGameMenu* menu);

    // Percentages as the rows show them: the signed overscan (+0 at 1.0) and
    // a brightness in low .. high, each within its spinner's range.
    static int OverscanPercentShown(float overscan);
    static int PercentShown(float value, float low, float high);

    bool bChangesMade = false;
    float OverscanPercent = 0.0f;
    bool ShowBorder = false;
    float BorderBrightness = 0.0f;
    bool AltDownJump = false;
    bool CRTSim = false;
    bool EGAMode = false;
    bool ShowSaveIcon = false;
    float SpecularLight = 0.0f;

private:
    // Marks the change; true when the selected button is the named spinner.
    bool BeginSpin(const char* spinner);
    // The row text of the spinner for the pending value.
    NString RowText(int index) const;
    void RefreshSelected();
};
