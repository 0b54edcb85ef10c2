// The game's Support menu: a placeholder that answers the engine's menu.
#include "game/GrisumGame.h"

NGameMenu* GrisumGame::GetSupportMenu() { return NBaseGame::GetSupportMenu(); }
