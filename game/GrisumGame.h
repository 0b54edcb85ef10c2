#pragma once
// GrisumGame: the game's application object. It keeps every engine default
// so far; the game's own rules, world and entities extend it.

#include "app/NBaseGame.h"

class GrisumGame : public NBaseGame
{
public:
    GrisumGame();
    ~GrisumGame() override;
};
