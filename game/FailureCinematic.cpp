#include "game/FailureCinematic.h"

#include "app/NSteamworks.h"
#include "game/EndingCinematic.h"
#include "game/GrisumGame.h"
#include "game/Player.h"

FailureCinematic::FailureCinematic()
{
    duration = -1.0f;
    bBlocksInput = true;
    skipDelay = 1.0f;
    confirmTime = -1.0f;
    bGameTime = true;
}

void FailureCinematic::Init()
{
    NTimedSubroutine::Init();
    GrisumGame::PlayTune("T40 8A3 A# B 16C4 8A3.", 13);
    NSteamworks::GetInstance()->SetAchievement(NHashedString("ACH_LOSE"));
}

void FailureCinematic::Deinit()
{
    GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance);
    if (game != nullptr && game->player != nullptr)
        game->player->ClearStatsForLostGame();
    ResetRunToStartRoom();
    if (game != nullptr && game->player != nullptr)
        game->player->SaveGame();
    NTimedSubroutine::Deinit();
}
