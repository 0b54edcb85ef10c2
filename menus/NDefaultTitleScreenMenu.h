#pragma once
// NDefaultTitleScreenMenu: the engine's stock title menu: New Game, Options
// and Exit (only New Game in demo mode) over the title picture, while the
// scene behind fades in from black over 1.5 s along a smootherstep curve.
// Cancel does not leave it. A confirmed Exit quits once the question has
// closed and the title is revealed.

#include "menus/NGameMenu.h"

class NMesh;

class NDefaultTitleScreenMenu : public NGameMenu
{
public:
    // Seconds the scene behind takes to fade in.
    static constexpr float TitleFadeTime = 1.5f;

    // The argument is not used.
    explicit NDefaultTitleScreenMenu(bool flag = false);
    ~NDefaultTitleScreenMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;
    bool CanFadeBackgroundIn() override { return !ContinuousBackdrop; }
    bool CanFadeBackgroundOut() override { return true; }
    // No slide when it opens forward, unless it was opened with continuity.
    bool FilterScroll(MenuNavigation navigation, MenuState state) override;

    // Builds the picture and the buttons.
    void SetUpMenu();
    // The fade level behind the title with that many seconds of its fade
    // left.
    static float FadeLevel(float remaining);
    // The confirmation's Yes to Exit.
    static void OnConfirmedQuit(NGameMenu* menu);

    NMesh* TitleQuad = nullptr;
    bool QuitConfirmed = false;
    float TitleFadeRemaining = 0.0f;

private:
    void ShowTitle(bool visible);
    void UpdateFade();
    void DrawTextualTitle();
};
