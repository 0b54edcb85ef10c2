#pragma once
// NDefaultGameOptionsMenu: the engine's stock game-options page, empty but
// for Back; leaving it follows the confirm-changes flow of every option
// menu (nothing here makes a change).

#include "menus/NGameMenu.h"

class NDefaultGameOptionsMenu : public NGameMenu
{
public:
    NDefaultGameOptionsMenu();

    void Handle(const EMenuMessage& code, void* data) override;
    void TryConfirmChanges();

    static void OnAcceptedChanges(NGameMenu* menu);
    static void OnRejectedChanges(NGameMenu* menu);

    bool bChangesMade = false;
};
