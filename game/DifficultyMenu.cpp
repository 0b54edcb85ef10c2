/*
 * Builds and runs the difficulty menu. SetUpButtons rebuilds Back, the heading and the three
 * choices; Handle accepts a choice, resets the selection when the menu opens, rebuilds on reveal
 * and draws the description of the highlighted choice each update.
 */
#include "game/DifficultyMenu.h"

#include "app/NBaseGame.h"
#include "game/ChoiceMenuParts.h"
#include "game/GrisumGame.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

namespace
{
constexpr const char* Section = "DifficultyMenu";

struct Difficulty
{
    const char* key;
    const char* descriptionKey;
};
// The order here must match the button indices: Back and the heading take 0 and 1, so these become
// 2, 3 and 4. NormalButton, HardButton and LessHardButton rely on that.
constexpr Difficulty Difficulties[3] = {
    {"Normal", "NormalDesc"},
    {"Hard", "HardDesc"},
    {"LessHard", "LessHardDesc"},
};
}

DifficultyMenu::DifficultyMenu() { SetUpButtons(true); }

DifficultyMenu::~DifficultyMenu() = default;

void DifficultyMenu::SetUpButtons(bool first)
{
    using ChoiceMenuParts::MenuText;
    using NStockMenuParts::Place;
    // Clearing first keeps a reveal from adding a second set of buttons.
    ClearButtons();
    Place(*this, new NMenuButton(), MenuText(Section, "Back"), Pin_BottomLeft, 48.0f, 720.0f, 0.6f);
    Place(*this, new NMenuLabel(), MenuText(Section, "Select"), Pin_Top, 512.0f, 32.0f, 1.2f);
    for (int i = 0; i < 3; ++i)
        AddDifficulty(i);
    // Only a rebuild on reveal shows the button backgrounds again; the first build leaves them as
    // they are.
    if (!first)
        SetButtonBackgroundVisibility(true);
}

void DifficultyMenu::AddDifficulty(int i)
{
    NBaseGame* const game = NBaseGame::GetInstance();
    NFont* const font = game != nullptr ? game->GetDefaultMenuFont() : nullptr;
    const NString text = ChoiceMenuParts::MenuText(Section, Difficulties[i].key);
    descriptions[i] = ChoiceMenuParts::MenuText(Section, Difficulties[i].descriptionKey);
    const float w = ChoiceMenuParts::MeasureWidth(font, text, ChoiceMenuParts::ChoiceScale);
    // The choice is left-pinned at 512 - w/2 so it sits centred on 512. A 300-wide title starts at
    // 362. Rows start at y 256 and move down one LineStep per choice.
    NStockMenuParts::Place(*this, new NMenuButton(), text, Pin_Left, 512.0f - w / 2.0f,
                           256.0f + static_cast<float>(i) * ChoiceMenuParts::LineStep,
                           ChoiceMenuParts::FittedScale(w));
}

void DifficultyMenu::Handle(const EMenuMessage& code, void* data)
{
    // The base menu handles the message first, so Selection already reflects this message's
    // navigation.
    NGameMenu::Handle(code, data);
    switch (code)
    {
    case MenuMsg_Accept:
        if (Selection == 0)
            NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
        else if (Selection >= NormalButton && Selection <= LessHardButton)
        {
            if (GrisumGame* const game = GrisumGame::GetInstance())
            {
                game->lessHardMode = Selection == LessHardButton;
                // LessHard is stored first, then the game is told only whether Hard was chosen.
                // Normal and LessHard both pass false.
                game->OnSelectedDifficulty(Selection == HardButton);
            }
        }
        break;
    // Each opening starts on Normal.
    case MenuMsg_Opened: Selection = NormalButton; break;
    case MenuMsg_Revealed: SetUpButtons(false); break;
    case MenuMsg_Update:
        if (Selection >= NormalButton && Selection <= LessHardButton)
            ChoiceMenuParts::DrawDescription(descriptions[Selection - NormalButton], 512.0f);
        break;
    default: break;
    }
}
