#include "game/GrisumGame.h"

GrisumGame::~GrisumGame() = default;
