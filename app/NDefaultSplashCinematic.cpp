/*
 * Sets the splash up under the splash name, skippable at once with no skip delay or confirm time,
 * not blocking input, on game time, and with zero duration. When it finishes, Deinit hands control
 * on to the game.
 */
#include "app/NDefaultSplashCinematic.h"

#include "app/NBaseGame.h"

NDefaultSplashCinematic::OpenMenuFn NDefaultSplashCinematic::OpenTitleMenu = nullptr;

NHashedString NDefaultSplashCinematic::SplashName()
{
    // The name is built once, on the first call.
    static const NHashedString name("Intro Splash Cinematic");
    return name;
}

NDefaultSplashCinematic::NDefaultSplashCinematic()
{
    defaultName = SplashName();
    defaultPriority = 0;
    skipDelay = 0.0f;
    confirmTime = 0.0f;
    bBlocksInput = false;
    bGameTime = true;
    duration = 0.0f;
}

void NDefaultSplashCinematic::Deinit()
{
    // The base's Deinit runs first, before the game or the menu is touched.
    NTimedSubroutine::Deinit();
    NBaseGame* const game = NBaseGame::GetInstance();
    // Quitting finishes the subroutines too: no game and no menu then.
    if (game == nullptr || NCore::WantsToQuit)
        return;
    if (game->QuickStart)
    {
        game->OnNewGameStart();
        return;
    }
    NGameMenu* const menu = game->GetTitleScreenMenu(false);
    // When the application gives no title menu, or the menus layer has not set the hook, nothing
    // opens.
    if (menu != nullptr && OpenTitleMenu != nullptr)
        OpenTitleMenu(menu);
}
