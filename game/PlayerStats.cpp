// Player: the run's statistics, cleared for a new, lost or won game, and the
// one save file that checkpoints and the endings write and Continue reads.

#include "game/Player.h"

#include "app/NConsoleOutput.h"
#include "app/NSteamworks.h"
#include "core/NTimer.h"
#include "game/Effect.h"
#include "game/GrisumGame.h"
#include "game/SaveGuard.h"
#include "game/SaveRecord.h"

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
        // The folder's own line, told once for each cause, says where its
        // link leads and that the run is not saved; a failure of the save
        // itself after this one is a new cause, told again.
        saveFailure = NString();
        return;
    }
    SaveRecord record;
    FillSaveRecord(record);
    NString error;
    bool hadSave = false;
    switch (SaveGuard::Save(path.c_str(), record.Encode(), error, hadSave))
    {
    case SaveGuard::SaveResult::Held: return;
    case SaveGuard::SaveResult::Failed:
        ReportSaveFailure(NString("The game was not saved: ") + error +
                          (hadSave ? "; the last save is kept as it was." : "; there was no earlier save to keep."));
        return;
    case SaveGuard::SaveResult::Saved: break;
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

bool Player::LoadGame()
{
    GrisumGame* const game = Game();
    if (game != nullptr)
        game->hardMode = false;
    // A folder of saves that cannot be made is told once, in a line that
    // says Continue goes back to the title as every other reason it starts
    // no run does.
    NString path;
    if (!SaveRecord::Path(path, SaveGuard::ContinueGoesBack))
        return false;

    // Fields an older version lacks keep the run's values.
    SaveRecord record;
    FillSaveRecord(record);
    const NString campaign = game != nullptr ? game->campaignPath : NString();
    const SaveGuard::LoadResult result = SaveGuard::Load(path.c_str(), campaign, record);
    if (result == SaveGuard::LoadResult::Missing)
        return false;
    visitedRooms.clear();
    treasureIds.clear();
    if (result != SaveGuard::LoadResult::Loaded)
    {
        ClearStatsForNewGame();
        return false;
    }
    ApplySaveRecord(record);
    return true;
}
