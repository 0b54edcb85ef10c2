// The game's GameOptions menu: a placeholder that answers the engine's menu.
#include "game/GrisumGame.h"

NGameMenu* GrisumGame::GetGameOptionsMenu() { return NBaseGame::GetGameOptionsMenu(); }
