#include "game/GrisumGame.h"

#include "app/NZRBIntroSplash.h"
#include "components/NDepthBackdrop.h"

GrisumGame::GrisumGame()
{
    // The engine's makers of gameplay-layer objects the application asks for.
    NDepthBackdrop::InstallFactory();
}

GrisumGame::~GrisumGame() = default;

NSubroutine* GrisumGame::GetSplashCinematic() { return new NZRBIntroSplash(); }
