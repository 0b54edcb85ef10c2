// Player: the run's statistics, cleared for a new, lost or won game, and the
// one save file that checkpoints and the endings write and Continue reads.

#include "game/Player.h"

#include "app/NConsoleOutput.h"
#include "app/NSteamworks.h"
#include "core/NAtomicFile.h"
#include "core/NFileIO.h"
#include "core/NTimer.h"
#include "game/Effect.h"
#include "game/GrisumGame.h"
#include "game/SaveGuard.h"
#include "game/SaveRecord.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
GrisumGame* Game()
{
    return dynamic_cast<GrisumGame*>(NCore::Instance);
}

void ShowLives(const Player& player)
{
    if (GrisumGame* const game = Game())
    {
        game->livesTextTimer = 4.0f;
        game->livesShown = 9 - player.deaths;
    }
}

} // namespace

void Player::ClearStatsForNewGame()
{
    deaths = 0;
    blueOn = false;
    redOn = false;
    hasDoubleJump = false;
    hasWallJump = false;
    playTime = 0.0f;
    losses = 0;
    wins = 0;
    SetUpJumpComp();
    visitedRooms.clear();
    treasureIds.clear();
    ShowLives(*this);
    wordRank = 0;
    symbolRank = 0;
    sigilRank = 0;
}

void Player::ClearStatsForLostGame()
{
    blueOn = false;
    redOn = false;
    hasDoubleJump = false;
    hasWallJump = false;
    sigilRank = 0;
    losses += 1;
    SetUpJumpComp();
}

void Player::ClearStatsForWonGame()
{
    sigilRank = 0;
    wins += 1;
}

void Player::FillSaveRecord(SaveRecord& record) const
{
    std::tm local{};
    if (gTimer != nullptr && gTimer->getLocalTime(local))
        record.time = SaveTime::FromLocalTime(local);
    const GrisumGame* const game = Game();
    record.campaignPath = game != nullptr ? game->world.campaignFile : NString();
    record.playTime = playTime;
    record.deaths = deaths;
    record.checkpointRoom[0] = checkpointRoom[0];
    record.checkpointRoom[1] = checkpointRoom[1];
    for (int i = 0; i < 3; ++i)
        record.checkpointPos[i] = checkpointPos[i];
    record.blueOn = blueOn;
    record.redOn = redOn;
    record.hasDoubleJump = hasDoubleJump;
    record.hasWallJump = hasWallJump;
    record.losses = losses;
    record.wins = wins;
    record.wordRank = wordRank;
    record.symbolRank = symbolRank;
    record.sigilRank = sigilRank;
    record.lessHardMode = game != nullptr && game->lessHardMode;
    record.treasureIds = treasureIds;
    record.visitedRooms = visitedRooms;
}

void Player::ApplySaveRecord(const SaveRecord& record)
{
    playTime = record.playTime;
    deaths = record.deaths;
    checkpointRoom[0] = record.checkpointRoom[0];
    checkpointRoom[1] = record.checkpointRoom[1];
    for (int i = 0; i < 3; ++i)
        checkpointPos[i] = record.checkpointPos[i];
    blueOn = record.blueOn;
    redOn = record.redOn;
    hasDoubleJump = record.hasDoubleJump;
    hasWallJump = record.hasWallJump;
    losses = record.losses;
    wins = record.wins;
    wordRank = record.wordRank;
    symbolRank = record.symbolRank;
    sigilRank = record.sigilRank;
    if (GrisumGame* const game = Game())
        game->lessHardMode = record.lessHardMode;
    treasureIds = record.treasureIds;
    visitedRooms = record.visitedRooms;
    ShowLives(*this);
    SetUpJumpComp();
}

void Player::SaveGame()
{
    GrisumGame* const game = Game();
    if (game != nullptr && game->hardMode)
        return;
    NSteamworks::GetInstance()->StoreStats();

    NString path;
    if (!SaveRecord::Path(path))
    {
        ReportSaveFailure(NString("The game was not saved: the per-user folder \"Saves/\" for \"") +
                          SaveRecord::FileName + "\" has no path or cannot be made.");
        return;
    }
    // A save the game refuses is kept beside it before this one replaces
    // it; one that can neither be used nor kept is not replaced while that
    // lasts, which every save looks at again.
    bool hadSave = false;
    {
        SaveRecord current;
        std::string old;
        NString why;
        const SaveRecord::LoadResult found = current.LoadGuarded(path.c_str(), old, why, nullptr);
        hadSave = found == SaveRecord::LoadResult::Loaded || found == SaveRecord::LoadResult::Refused;
    }
    if (!SaveGuard::MayReplace(path.c_str()))
        return;
    SaveRecord record;
    FillSaveRecord(record);
    const std::string bytes = record.Encode();
    // A failed write leaves the file as it was.
    NAtomicFile file(path.c_str());
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit())
    {
        ReportSaveFailure(NString("The game was not saved: ") + file.GetError() +
                          (hadSave ? "; the last save is kept as it was." : "; there was no earlier save to keep."));
        return;
    }
    saveFailure = NString();

    if (game != nullptr && game->ShowSaveIcon)
        Effect::Spawn(Effect::SaveIcon, NVec3(304.0f, 16.0f, 0.0f));
}

void Player::ReportSaveFailure(const NString& line)
{
    if (saveFailure == line)
        return;
    saveFailure = line;
    NConsoleOutput::Report(line.c_str());
}

void Player::LoadGame()
{
    GrisumGame* const game = Game();
    if (game != nullptr)
        game->hardMode = false;
    NString path;
    if (!SaveRecord::Path(path))
        return;

    // Fields an older version lacks keep the run's values.
    SaveRecord record;
    FillSaveRecord(record);
    std::string bytes;
    NString error;
    static const char* const consequence = "the run starts afresh";
    const SaveRecord::LoadResult result = record.LoadGuarded(path.c_str(), bytes, error, consequence);
    if (result == SaveRecord::LoadResult::Missing)
        return;
    visitedRooms.clear();
    treasureIds.clear();
    if (result != SaveRecord::LoadResult::Loaded)
    {
        ClearStatsForNewGame();
        return;
    }
    ApplySaveRecord(record);
}
