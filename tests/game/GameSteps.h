#pragma once
// Steps shared by the tests that play the real game a row at a time through
// its event pump: what the menus show, presses made in them, the player's
// jumps, the screenshots saved, and the state each row starts from.

#include "GameKeys.h"

#include "core/NFileIO.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuMgr.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace GameSteps
{
// A press as a player makes it in the menus: down for a frame, up for a
// frame, and the menus settled before the next.
inline void Press(GameHarness& harness, SDL_Scancode key, const char* text = nullptr)
{
    GameKeys::Tap(harness, key, text);
    harness.SettleMenus();
}

// The top menu as that class, or null.
template <class Menu> Menu* OnTop()
{
    NMenuMgr* const menus = NMenuMgr::Existing();
    return menus != nullptr && !menus->Empty() ? dynamic_cast<Menu*>(menus->TopMenu()) : nullptr;
}

inline bool NoMenuOpen()
{
    const NMenuMgr* const menus = NMenuMgr::Existing();
    return menus == nullptr || menus->Empty();
}

// Down pressed until the top menu's selection is the button at index (a
// dozen presses at most); whether it got there.
inline bool DownTo(GameHarness& harness, int32_t index)
{
    for (int presses = 0; presses <= 12; ++presses)
    {
        const NGameMenu* const top = OnTop<NGameMenu>();
        if (top == nullptr)
            return false;
        if (top->Selection == index)
            return true;
        Press(harness, SDL_SCANCODE_DOWN);
    }
    return false;
}

// The player's jumps so far, as the run's statistic counts them.
inline float Jumps(const GameHarness& harness)
{
    float total = 0.0f;
    for (const RecordingAchievements::Increment& increment : harness.Achievements.Increased)
        total += increment.name == "stat_jumps" ? increment.amount : 0.0f;
    return total;
}

// The state every row starts from: in play, the console closed, no menu
// open, the window as it started.
inline void Afresh(GameHarness& harness, bool fullscreen)
{
    GrisumGame& game = harness.Game();
    if (game.console.IsOpen())
        GameKeys::Tap(harness, SDL_SCANCODE_GRAVE, "`");
    harness.CloseEverything();
    if (game.Fullscreen != fullscreen)
    {
        game.Fullscreen = fullscreen;
        game.ApplyAllVideoOptions();
    }
    // The player back on the floor.
    harness.Step(60);
}

// Frames as the loop runs them, each drawn: a staged screenshot is saved.
inline void DrawnFrames(GameHarness& harness, int count)
{
    for (int i = 0; i < count; ++i)
    {
        harness.Step(1);
        harness.DrawFrame();
    }
}

// The pictures in the per-user screenshot folder; -1 when its path cannot
// be formed.
inline int Screenshots(GameHarness& harness)
{
    NString folder;
    if (!GetLocalAppDataPath(folder, harness.Game().GetLocalAppDataPathName(), harness.Game().GetScreenshotFolderName(),
                             false))
        return -1;
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it(folder.c_str(), error), end; !error && it != end; it.increment(error))
        ++count;
    return count;
}
} // namespace GameSteps
