#include "game/GrisumGame.h"

#include "app/NZRBIntroSplash.h"

GrisumGame::~GrisumGame() = default;

NSubroutine* GrisumGame::GetSplashCinematic() { return new NZRBIntroSplash(); }
