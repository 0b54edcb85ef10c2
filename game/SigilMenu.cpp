#include "game/SigilMenu.h"

SigilMenu::SigilMenu(const NString&, bool end) : endFlag(end) {}
SigilMenu::~SigilMenu() = default;
void SigilMenu::Handle(const EMenuMessage& code, void* data) { NGameMenu::Handle(code, data); }
