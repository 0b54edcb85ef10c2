#pragma once
// Setting the real game going for tests that drive it: a new game of the
// demo campaign on normal difficulty (its intro then runs), and a cinematic
// started in place as the player's rules start it.

#include "game/GameHarness.h"

#include "app/NSubroutineMgr.h"
#include "content/NStreamMgr.h"
#include "game/DifficultyMenu.h"
#include "menus/NDefaultTextEntryMenu.h"
#include "menus/NMenuMgr.h"

#include <filesystem>

// The demo campaign as the content sources name it; empty when missing.
inline NString DemoCampaign()
{
    NUtilVector<NString> found;
    NStreamMgr::GetInstance()->ListFiles(found, "*.gam", false);
    for (const NString& path : found)
    {
        if (std::filesystem::path(path.c_str()).filename() == "demo.gam")
            return path;
    }
    return NString();
}

// A new game of the demo campaign on normal difficulty: its intro runs.
inline void StartNewGame(GameHarness& harness)
{
    GrisumGame& game = harness.Game();
    game.campaignPath = DemoCampaign();
    game.continueCampaign = false;
    NMenuMgr::GetInstance()->OpenMenu(new DifficultyMenu(), MenuNav_Forward);
    harness.SettleMenus();
    game.OnSelectedDifficulty(false);
    harness.SettleMenus();
}

// Starts the cinematic under its own name; answers that name.
template <class Cinematic> NHashedString RunInPlace()
{
    Cinematic* const cinematic = new Cinematic();
    if (!NSubroutineMgr::GetInstance()->RunSubroutine(cinematic, NHashedString(Cinematic::Name), 0))
        delete cinematic;
    return NHashedString(Cinematic::Name);
}

// The engine's stock text field, opened and being edited: its line editor
// is the top text receiver.
inline NDefaultTextEntryMenu* OpenEditedTextField(GameHarness& harness)
{
    auto* const field = static_cast<NDefaultTextEntryMenu*>(harness.Game().GetTextEntryMenu(true));
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    menus->OpenMenu(field, MenuNav_Forward);
    harness.SettleMenus();
    field->Selection = static_cast<int>(field->Buttons.count) - 1;
    menus->ProcessInput(0.0f, 0.0f, true, false, false);
    harness.Step(2);
    return field;
}
