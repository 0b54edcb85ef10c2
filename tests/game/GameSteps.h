#pragma once
// Steps shared by the tests that play the real game a row at a time through
// its event pump: what the menus show, presses made in them, the player's
// jumps, the screenshots saved, and the state each row starts from.

#include "DemoGameStart.h"
#include "GameKeys.h"

#include "app/NSubroutineMgr.h"
#include "collision/NSpatialComponent.h"
#include "core/NFileIO.h"
#include "game/GameplayControls.h"
#include "game/Player.h"
#include "input/NControlConfig.h"
#include "input/NDefinedInput.h"
#include "menus/NGameMenu.h"
#include "menus/NMenuMgr.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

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

// Where the player stands, up and down, in world units (0 without one).
inline float PlayerHeight(GameHarness& harness)
{
    const Player* const player = harness.Game().player;
    return player != nullptr ? player->spatial->current.position.y : 0.0f;
}

// Steps the frames; the player's furthest height over where it stood as
// they began (its furthest vertical distance from there: the floor keeps it
// from going down), in world units.
inline float StepsMeasuringRise(GameHarness& harness, int frames)
{
    const float start = PlayerHeight(harness);
    float furthest = 0.0f;
    for (int i = 0; i < frames; ++i)
    {
        harness.Step(1);
        furthest = std::max(furthest, std::fabs(PlayerHeight(harness) - start));
    }
    return furthest;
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

// The inputs bound to a gameplay control.
inline std::vector<NDefinedInput> GameplayInputs(NHashedString control)
{
    const NInputControl* const bound = NControlConfig::GetInstance()->GetControl(GameplayControls::Group(), control);
    return bound != nullptr ? std::vector<NDefinedInput>(bound->begin(), bound->end()) : std::vector<NDefinedInput>();
}

// What play answers, the gameplay control's inputs put back afterwards as
// they were before it.
inline std::string KeepingGameplayInputs(NHashedString control, const std::function<std::string()>& play)
{
    const std::vector<NDefinedInput> inputs = GameplayInputs(control);
    const std::string outcome = play();
    NControlConfig* const config = NControlConfig::GetInstance();
    config->RemoveAllInputsFromControlInGroup(GameplayControls::Group(), control);
    for (const NDefinedInput& input : inputs)
        config->AddInputForControl(GameplayControls::Group(), control, input);
    return outcome;
}

// The game of a test, in a per-user folder of that name: a new game of the
// demo campaign, its intro finished, then body(harness, fullscreen, report)
// with the window's full-screen setting as it started, which is put back
// after it; the lines it reported.
inline std::vector<std::string>
InPlay(const char* name, const std::function<void(GameHarness&, bool, std::vector<std::string>&)>& body)
{
    TempUserFolder user{name};
    EXPECT_TRUE(user.IsValid());
    return RunGame(user.DataHome(), HarnessOptions(), [&](GameHarness& harness, std::vector<std::string>& report) {
        harness.CloseEverything();
        StartNewGame(harness);
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        const bool fullscreen = harness.Game().Fullscreen;
        body(harness, fullscreen, report);
        Afresh(harness, fullscreen);
    });
}

// One row of a table a game plays in turn: its name, what it plays
// (answering what its presses did) and what they must do.
struct Row
{
    const char* what;
    std::string (*play)(GameHarness&);
    const char* expected;
};

// The rows played in turn in one game (InPlay), each from the state Afresh
// leaves; each row's answer is expected to be its own.
template <size_t Count> void PlayRowsInOneGame(const char* name, const Row (&rows)[Count])
{
    const std::vector<std::string> lines =
        InPlay(name, [&](GameHarness& harness, bool fullscreen, std::vector<std::string>& report) {
            for (size_t row = 0; row < Count; ++row)
            {
                Afresh(harness, fullscreen);
                report.push_back("outcome" + std::to_string(row) + "=" + rows[row].play(harness));
            }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "status"), "0");
    for (size_t row = 0; row < Count; ++row)
        EXPECT_EQ(Reported(lines, "outcome" + std::to_string(row)), rows[row].expected) << rows[row].what;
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
