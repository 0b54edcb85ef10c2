// The game's Audio menu: a placeholder that answers the engine's menu.
#include "game/GrisumGame.h"

NGameMenu* GrisumGame::GetAudioMenu() { return NBaseGame::GetAudioMenu(); }
