#include "game/EndingCinematic.h"

#include "app/NSteamworks.h"
#include "collision/NSpatialComponent.h"
#include "game/GrisumGame.h"
#include "game/Player.h"

namespace
{
const char* const EndingTune = "T80 P90 16C5 C6 B5 G C C6 B5 G C C6 B5 G C C6 B5 G 32C6 C# 16D C# A5 D D6 C# A5 D D6 C# "
                               "A5 D D6 C# A5 32C#6 D 4E";
} // namespace

void ResetRunToStartRoom()
{
    GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance);
    if (game == nullptr)
        return;
    game->world.curRoomX = game->world.startRoomX;
    game->world.curRoomY = game->world.startRoomY;
    game->CompileRoom();
    Player* const player = game->player;
    if (player == nullptr)
        return;
    player->checkpointRoom[0] = game->world.curRoomX;
    player->checkpointRoom[1] = game->world.curRoomY;
    for (int i = 0; i < 3; ++i)
        player->checkpointPos[i] = game->respawnPoint[i];
    player->spatial->current.position = NVec3(player->checkpointPos[0], player->checkpointPos[1], player->checkpointPos[2]);
    player->spatial->Init();
}

EndingCinematic::EndingCinematic()
{
    duration = -1.0f;
    bBlocksInput = true;
    skipDelay = 1.0f;
    confirmTime = -1.0f;
    bGameTime = true;
}

void EndingCinematic::Init()
{
    NTimedSubroutine::Init();
    GrisumGame::PlayTune(EndingTune, 13);
    NSteamworks::GetInstance()->SetAchievement(NHashedString("ACH_WIN"));
}

void EndingCinematic::Deinit()
{
    GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance);
    if (game != nullptr && game->player != nullptr)
        game->player->ClearStatsForWonGame();
    ResetRunToStartRoom();
    if (game != nullptr && game->player != nullptr)
        game->player->SaveGame();
    NTimedSubroutine::Deinit();
}
