#pragma once
// NDefaultOptionsMenu: the engine's stock list of option pages: game, video,
// audio, controls, about and support, each opened from the application's
// factory (one that answers no menu opens nothing), and Back.

#include "menus/NGameMenu.h"

class NDefaultOptionsMenu : public NGameMenu
{
public:
    static constexpr int32_t BackIndex = 6;

    NDefaultOptionsMenu();

    void Handle(const EMenuMessage& code, void* data) override;
};
