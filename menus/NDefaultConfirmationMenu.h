#pragma once
// NDefaultConfirmationMenu: the engine's yes/no question, optionally with a
// third choice, Cancel. Whoever opens it sets the user menu (normally the
// asking menu, which stays below it on the stack) and the callbacks for Yes
// and No, which are given the user menu. The harmless choice is selected
// first: Cancel when offered, else No. The cancel key closes the question;
// without a Cancel choice it counts as No.
//
// The callbacks run at once while the question's own close is only queued,
// so a close a callback asks for runs in the same batch, after it.

#include "core/NString.h"
#include "menus/NGameMenu.h"

class NMenuLabel;

class NDefaultConfirmationMenu : public NGameMenu
{
public:
    using Callback = void (*)(NGameMenu* userMenu);

    explicit NDefaultConfirmationMenu(bool withCancel);

    void Handle(const EMenuMessage& code, void* data) override;
    // The question; the underlay is rebuilt around it and the choices.
    void SetConfirmationText(const NString& text);

    // The confirm-changes flow of an option menu that is being left: with no
    // changes made it closes; else it asks the game's confirmation (with the
    // Cancel choice) the "ConfirmChanges" text of its section, Yes running
    // onAccept and No onReject with the option menu. Cancel in the question
    // returns to the option menu with its changes still pending.
    static void TryConfirmChanges(NGameMenu* optionMenu, bool changesMade, const char* section, Callback onAccept,
                                  Callback onReject);
    // Asks the game's confirmation (Yes and No) the question for userMenu,
    // Yes running onAccept with it; nothing when the game has no question.
    static void Ask(NGameMenu* userMenu, const NString& text, Callback onAccept);

    Callback AcceptCallback = nullptr;
    Callback RejectCallback = nullptr;
    NMenuLabel* QuestionLabel = nullptr;
    NGameMenu* UserMenu = nullptr;
    bool HasCancelChoice = false;
};
