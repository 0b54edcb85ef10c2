#include "game/CampaignMenu.h"

CampaignMenu::CampaignMenu() = default;
CampaignMenu::~CampaignMenu() = default;
void CampaignMenu::Handle(const EMenuMessage& code, void* data) { NGameMenu::Handle(code, data); }
