#pragma once
// GrisumGame: the game's application object. It keeps the engine defaults
// but for its splash; the game's own rules, world and entities extend it.

#include "app/NBaseGame.h"

class GrisumGame : public NBaseGame
{
public:
    GrisumGame();
    ~GrisumGame() override;

    // The flat logo splash.
    NSubroutine* GetSplashCinematic() override;
};
