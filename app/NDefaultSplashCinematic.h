#pragma once
// NDefaultSplashCinematic: the sequence the application runs once after
// start-up. When it ends, or a confirm press skips it, the title-screen menu
// opens, or under "QuickStart" a new game starts at once. This base shows
// nothing and lasts no time.

#include "app/NTimedSubroutine.h"

class NGameMenu;

class NDefaultSplashCinematic : public NTimedSubroutine
{
public:
    // Opens the title-screen menu at once, without its fade-in: raises the
    // menu's fade-in skip count by one and hands it to the menu manager with
    // layer 0. The menus layer installs it; while it is unset a title menu
    // the application gives is not opened.
    using OpenMenuFn = void (*)(NGameMenu* menu);
    static OpenMenuFn OpenTitleMenu;

    // "Intro Splash Cinematic", the name every splash runs under.
    static NHashedString SplashName();

    // Skippable at once with one press; lasts no time.
    NDefaultSplashCinematic();

    // Starts the game under "QuickStart", else opens the title menu; nothing
    // while the program is quitting.
    void Deinit() override;
};
