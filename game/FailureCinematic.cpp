/*
 * Composes the failure text once, at construction, from three localized lines; Init plays the
 * tune, makes a fresh typed-text font and reports the loss, each Update advances the typing and
 * redraws it through the layout, and Deinit clears the loss's stats, resets the run and saves.
 */
#include "game/FailureCinematic.h"

#include "app/NSteamworks.h"
#include "content/NLocMgr.h"
#include "game/EndingCinematic.h"
#include "game/GrisumGame.h"
#include "game/Player.h"

namespace
{
NString FailureString(const char* key)
{
    // Each line is looked up in the "GrisumGame" table's "FailureCinematic" section by its key.
    return NLocMgr::GetInstance()->GetString(NHashedString("GrisumGame"), NHashedString("FailureCinematic"),
                                             NHashedString(key));
}
} // namespace

FailureCinematic::FailureCinematic()
{
    duration = -1.0f;
    bBlocksInput = true;
    skipDelay = 1.0f;
    confirmTime = -1.0f;
    bGameTime = true;

    // The lines are joined as they stand: none of them is a format.
    text += " ";
    text += FailureString("Line1").c_str();
    text += "\n\n ";
    text += FailureString("Line2").c_str();
    text += "\n\n ";
    text += FailureString("Line3").c_str();
    text += "\n\n ";
    typed.Init(text.c_str(), 0.25f);
}

FailureCinematic::~FailureCinematic()
{
    DeleteCinematicFont(font);
    typed.Deinit();
}

void FailureCinematic::Init()
{
    NTimedSubroutine::Init();
    GrisumGame::PlayTune("T40 8A3 A# B 16C4 8A3.", 13);
    // Deleting first means a repeated Init leaves no earlier font behind.
    DeleteCinematicFont(font);
    font = MakeTypedTextFont();
    layout.Reset();
    NSteamworks::GetInstance()->SetAchievement(NHashedString("ACH_LOSE"));
}

bool FailureCinematic::Update(float time, float delta)
{
    const bool going = NTimedSubroutine::Update(time, delta);
    const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance);
    // Typing is paced by the game's frame delta, not the step's delta; with no GrisumGame it stays
    // still.
    typed.Update(game != nullptr ? game->frameDelta : 0.0f);
    layout.Draw(font, typed);
    return going;
}

void FailureCinematic::Deinit()
{
    DeleteCinematicFont(font);
    GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance);
    if (game != nullptr && game->player != nullptr)
        game->player->ClearStatsForLostGame();
    ResetRunToStartRoom();
    if (game != nullptr && game->player != nullptr)
        game->player->SaveGame();
    NTimedSubroutine::Deinit();
}
