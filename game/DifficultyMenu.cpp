#include "game/DifficultyMenu.h"

DifficultyMenu::DifficultyMenu() = default;
DifficultyMenu::~DifficultyMenu() = default;
void DifficultyMenu::Handle(const EMenuMessage& code, void* data) { NGameMenu::Handle(code, data); }
