#pragma once
// NDefaultPauseMenu: the engine's stock pause menu: Resume, Options (not in
// demo mode) and Title. Cancel resumes. Title asks first; a confirmed return
// resets the game, closes every menu and opens the game's title menu, which
// then shows without the backdrop fading in.

#include "menus/NGameMenu.h"

class NDefaultPauseMenu : public NGameMenu
{
public:
    NDefaultPauseMenu();

    void Handle(const EMenuMessage& code, void* data) override;
    bool CanFadeBackgroundIn() override { return !ContinuousBackdrop; }
    bool CanFadeBackgroundOut() override { return true; }

    // The confirmation's Yes to Title.
    static void OnConfirmedReset(NGameMenu* menu);
};
