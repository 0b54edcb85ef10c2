// The game's TitleScreen menu: a placeholder that answers the engine's menu.
#include "game/GrisumGame.h"

NGameMenu* GrisumGame::GetTitleScreenMenu(bool flag) { return NBaseGame::GetTitleScreenMenu(flag); }
