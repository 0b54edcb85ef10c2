// The game's About menu: a placeholder that answers the engine's menu.
#include "game/GrisumGame.h"

NGameMenu* GrisumGame::GetAboutMenu() { return NBaseGame::GetAboutMenu(); }
