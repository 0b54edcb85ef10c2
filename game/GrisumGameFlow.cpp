// The campaign flow: placeholders that keep the engine's behaviour until the
// flow is written.
#include "game/GrisumGame.h"

bool GrisumGame::OnNewGameStart() { return NBaseGame::OnNewGameStart(); }

void GrisumGame::OnSelectedCampaign(const NString& path, bool continueGame)
{
    campaignPath = path;
    continueCampaign = continueGame;
}

void GrisumGame::OnSelectedDifficulty(bool hard) { hardMode = hard; }

void GrisumGame::HandlePause() { NBaseGame::HandlePause(); }

void GrisumGame::ToggleEditMode() { NBaseGame::ToggleEditMode(); }
