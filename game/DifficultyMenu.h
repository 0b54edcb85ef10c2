#pragma once
// DifficultyMenu: the three ways to play a new campaign, Normal, Hard and
// LessHard (nine lives), each a button with the selected one's description
// drawn below. Choosing one records LessHard in the game's lessHardMode and
// starts the campaign, telling the game whether Hard was chosen; Back
// returns to the menu beneath (the campaign menu when there is one).
//
// Buttons by index: 0 Back, 1 the heading, 2 Normal, 3 Hard, 4 LessHard.

#include "core/NString.h"
#include "menus/NGameMenu.h"

class DifficultyMenu : public NGameMenu
{
public:
    static constexpr int NormalButton = 2;
    static constexpr int HardButton = 3;
    static constexpr int LessHardButton = 4;

    DifficultyMenu();
    ~DifficultyMenu() override;

    void Handle(const EMenuMessage& code, void* data) override;

    // The descriptions of Normal, Hard and LessHard.
    NString descriptions[3];

private:
    void SetUpButtons(bool first);
    // i: 0 Normal, 1 Hard, 2 LessHard.
    void AddDifficulty(int i);
};
