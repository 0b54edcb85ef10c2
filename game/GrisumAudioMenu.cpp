/*
 * Builds the audio page. The constructor adds Back and a master-volume spinner whose step starts
 * from the game's current volume. Handle routes left and right to TrySpin_MasterVolume, and sends
 * accept on the first button, or cancel, to TryConfirmChanges. The confirmation ends in one of the
 * two static callbacks; both close this page, but only the accept path writes the volume.
 */
#include "game/GrisumAudioMenu.h"

#include "app/NBaseGame.h"
#include "audio/NAudioMgr.h"
#include "core/NText.h"
#include "game/GrisumGame.h"
#include "menus/NDefaultAudioMenu.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NStockMenuParts.h"

namespace
{
// The Back label and the confirmation question are the engine's; the
// spinner's label is the game's own.
constexpr const char* Section = "AudioMenu";

const NHashedString& SpinnerName()
{
    static const NHashedString name("Spinner_MasterVolume");
    return name;
}

// Each step is 5 %, so step 13 shows as 65%. The label comes from the game's own string file, and
// the doubled % prints a single sign.
NString SpinnerText(int32_t step)
{
    const NString label = NStockMenuParts::MenuText(Section, "MasterVolume", "GrisumMenus");
    return NString(Text("< %s: %d%% >", label.c_str(), step * 5));
}
} // namespace

NGameMenu* GrisumGame::GetAudioMenu() { return new GrisumAudioMenu(); }

GrisumAudioMenu::GrisumAudioMenu()
{
    using namespace NStockMenuParts;
    Add(*this, new NMenuButton(), MenuText(Section, "Back"), 512.0f, 576.0f);
    SuppressCancelClose = true;
    bChangesMade = false;
    // Without a game the spinner starts at step 0.
    if (const NBaseGame* const game = NBaseGame::GetInstance())
        MasterVolumeStep = NDefaultAudioMenu::StepOfVolume(game->MasterVolume);
    AddSpinner(*this, SpinnerText(MasterVolumeStep), 512.0f, 320.0f, SpinnerName());
}

void GrisumAudioMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    const NHashedString selected = NStockMenuParts::SelectedName(*this);
    switch (code)
    {
    case MenuMsg_Right:
        if (selected == SpinnerName())
            TrySpin_MasterVolume(1);
        break;
    case MenuMsg_Left:
        if (selected == SpinnerName())
            TrySpin_MasterVolume(-1);
        break;
    case MenuMsg_Accept:
        // Selection 0 is Back, the first button added; accepting on the spinner does nothing.
        if (Selection == 0)
            TryConfirmChanges();
        break;
    case MenuMsg_Cancel: TryConfirmChanges(); break;
    default: break;
    }
}

void GrisumAudioMenu::TrySpin_MasterVolume(int direction)
{
    // A refused step still counts: the player tried to change something.
    bChangesMade = true;
    NMenuButton* const button = NStockMenuParts::Selected(*this);
    if (button == nullptr || button->Name != SpinnerName())
        return;
    // Keeps the step within 0..FullStep: from 0 a left step is refused, from FullStep a right one,
    // and a direction of 0 is always refused.
    if ((direction < 0 && MasterVolumeStep < 1) || direction == 0 ||
        (direction > 0 && MasterVolumeStep > NDefaultAudioMenu::FullStep - 1))
        return;
    MasterVolumeStep += direction;
    // Only the shown text changes here; the game's volume is written when the changes are
    // accepted.
    button->SetText(SpinnerText(MasterVolumeStep));
}

void GrisumAudioMenu::TryConfirmChanges()
{
    NDefaultConfirmationMenu::TryConfirmChanges(this, bChangesMade, Section, &OnAcceptedChanges, &OnRejectedChanges);
}

void GrisumAudioMenu::OnAcceptedChanges(NGameMenu* menu)
{
    const auto* const audio = dynamic_cast<GrisumAudioMenu*>(menu);
    NBaseGame* const game = NBaseGame::GetInstance();
    if (audio != nullptr && game != nullptr)
    {
        // Straight into the preference: its change callback, which would
        // re-apply the group volumes too, does not run.
        game->MasterVolume = NDefaultAudioMenu::VolumeOfStep(audio->MasterVolumeStep);
        NAudioMgr::GetInstance()->SetMasterVolume(game->MasterVolume);
    }
    // Queued behind the confirmation's own close, this closes the audio menu.
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}

void GrisumAudioMenu::OnRejectedChanges(NGameMenu*) { NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back); }
