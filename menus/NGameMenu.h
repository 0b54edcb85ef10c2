#pragma once
// NGameMenu: the base of every menu. A list of buttons and underlay panels in
// the 1024 x 768 menu space, one selected button and at most one being
// edited. Handle gives every menu its common behaviour: selection moves,
// editing on accept, closing on cancel, mouse selection and clicks, showing
// the button backgrounds while the menu is on top, and drawing the buttons in
// their state colours each frame. A concrete menu builds its buttons in its
// constructor and overrides Handle, calling this one first.

#include "core/NColor.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"
#include "menus/NMenuTypes.h"

class NMenuButton;
class NMenuUnderlay;

class NGameMenu : public NMenuInputHandler
{
public:
    NGameMenu() = default;
    ~NGameMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;
    virtual void MoveSelection(EMoveDirection direction);
    virtual bool CanFadeBackgroundIn() { return false; }
    virtual bool CanFadeBackgroundOut() { return false; }
    // True suppresses the slide.
    virtual bool FilterScroll(MenuNavigation, MenuState) { return false; }
    virtual void OverrideBackdropOpacity(float&) {}
    virtual void OverrideXOffset(float&) {}
    virtual void OverrideYOffset(float&) {}
    virtual void OverrideTitleYOffset(float&) {}
    virtual void OverrideMenuOpacity(float&) {}

    // The menu owns what it is given.
    void AddButton(NMenuButton* button);
    void ClearButtons();
    void AddUnderlay(NMenuUnderlay* underlay);
    void ClearUnderlays();
    // An underlay around every button, margin beyond them on each side.
    NMenuUnderlay* AddEncompassingUnderlay(NVec2 margin);

    // The button being edited, else the menu.
    NMenuInputHandler* GetCurrentInputHandler();
    NColor8 GetDrawColorForButton(const NMenuButton* button) const;
    void SetButtonBackgroundVisibility(bool visible);
    // Game mouse position to menu space, in place.
    static void TransformPoint(NVec2& point);

    NUtilVector<NMenuButton*> Buttons;
    NUtilVector<NMenuUnderlay*> Underlays;
    int32_t Selection = 0;
    int32_t EditingIndex = -1;
    float FadeInTime = 0.25f;
    float FadeOutTime = 0.25f;
    int32_t FadeDelay = 0;
    int32_t SilentAccepts = 0;
    bool SuppressCancelClose = false;
    bool ContinuousBackdrop = false;
    bool ContinuousScroll = false;

protected:
    static void PlayMenuSound();

private:
    bool ValidIndex(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(Buttons.count); }
    void HandleAccept();
    void HandleMouse(const MenuMouseData& mouse);
    void DrawButtons();
};
