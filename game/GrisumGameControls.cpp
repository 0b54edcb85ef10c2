// GrisumGame: the game's controls beside the engine's.

#include "game/GrisumGame.h"

#include "game/GameplayControls.h"

void GrisumGame::CreateControls()
{
    NBaseGame::CreateControls();
    GameplayControls::Create();
}

void GrisumGame::SetUpDefaultControlBindings()
{
    NBaseGame::SetUpDefaultControlBindings();
    GameplayControls::BindDefaults();
}
