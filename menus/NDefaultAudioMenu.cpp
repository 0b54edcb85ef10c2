/*
 * Builds the stock volume page: three spinners over integer steps, read from the game's volumes,
 * and Back. Left and Right move the selected spinner's step and mark the page as changed. Accept
 * on Back and Cancel both go through the confirmation menu, whose callbacks either write the steps
 * back as volumes or just close. Steps become volumes only on acceptance, so spinning alone
 * changes no sound.
 */
#include "menus/NDefaultAudioMenu.h"

#include "app/NBaseGame.h"
#include "audio/NAudioMgr.h"
#include "audio/NSoundGroup.h"
#include "core/NText.h"
#include "menus/NDefaultConfirmationMenu.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuMgr.h"
#include "menus/NMenuUnderlay.h"
#include "menus/NStockMenuParts.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr const char* Section = "AudioMenu";

// Function-local statics build each name once. The constructor names the spinners with them and
// Handle compares against them.
const NHashedString& MasterName()
{
    static const NHashedString name("Spinner_MasterVolume");
    return name;
}
const NHashedString& SFXName()
{
    static const NHashedString name("Spinner_SFX");
    return name;
}
const NHashedString& BGMName()
{
    static const NHashedString name("Spinner_BGM");
    return name;
}
}

NDefaultAudioMenu::NDefaultAudioMenu()
{
    using namespace NStockMenuParts;
    // Back is added first, so Handle treats Selection 0 as Back.
    Add(*this, new NMenuButton(), MenuText(Section, "Back"), 512.0f, 576.0f, 1.0f, gNullStr);
    // Cancel is then left to Handle, which sends it through TryConfirmChanges as well.
    SuppressCancelClose = true;
    bChangesMade = false;
    if (const NBaseGame* const game = NBaseGame::GetInstance())
    {
        MasterVolumeStep = StepOfVolume(game->MasterVolume);
        SFXVolumeStep = StepOfVolume(game->SoundVolume);
        BGMVolumeStep = StepOfVolume(game->MusicVolume);
    }
    AddSpinner(*this, SpinnerText("MasterVolume", MasterVolumeStep), 512.0f, 256.0f, MasterName());
    AddSpinner(*this, SpinnerText("VolumeSFX", SFXVolumeStep), 512.0f, 320.0f, SFXName());
    AddSpinner(*this, SpinnerText("VolumeBGM", BGMVolumeStep), 512.0f, 384.0f, BGMName());
    NMenuUnderlay* const panel = AddEncompassingUnderlay(NVec2(80.0f, 64.0f));
    // This sets a minimum panel width of 960; a wider panel keeps its own width.
    if (panel->width <= 960.0f)
        panel->SetDimensions(960.0f, panel->height);
}

int32_t NDefaultAudioMenu::StepOfVolume(float volume)
{
    // The file may hold any finite float: far out of range the step would
    // not fit an int, nor its percentage.
    constexpr double Bound = INT32_MAX / 5;
    // volume × 20 + 0.5 is formed in double before ClampedToInt; 0.5 gives 10.5 here. Bound is
    // INT32_MAX / 5 (429496729), so step × 5 in SpinnerText stays within int range.
    return NStockMenuParts::ClampedToInt(static_cast<double>(volume) * 20.0 + 0.5, -Bound, Bound);
}

// Each step is 5%: step 15 gives 0.75. Steps below 0 or past 20 clamp to 0 or 1.
float NDefaultAudioMenu::VolumeOfStep(int32_t step) { return std::clamp(static_cast<float>(step) * 0.05f, 0.0f, 1.0f); }

NString NDefaultAudioMenu::SpinnerText(const char* key, int32_t step)
{
    // The percentage shown is step × 5, so step 15 reads "75%".
    return NString(Text("< %s: %d%% >", NStockMenuParts::MenuText(Section, key).c_str(), step * 5));
}

void NDefaultAudioMenu::Handle(const EMenuMessage& code, void* data)
{
    NGameMenu::Handle(code, data);
    const NHashedString selected = NStockMenuParts::SelectedName(*this);
    switch (code)
    {
    case MenuMsg_Right:
    case MenuMsg_Left:
    {
        // Right moves the step up by one and Left moves it down by one.
        const int direction = code == MenuMsg_Right ? 1 : -1;
        if (selected == MasterName())
            TrySpin_MasterVolume(direction);
        else if (selected == SFXName())
            TrySpin_SFX(direction);
        else if (selected == BGMName())
            TrySpin_BGM(direction);
        break;
    }
    case MenuMsg_Accept:
        if (Selection == 0)
            TryConfirmChanges();
        break;
    case MenuMsg_Cancel: TryConfirmChanges(); break;
    default: break;
    }
}

void NDefaultAudioMenu::TrySpin_MasterVolume(int direction)
{
    TrySpin(MasterVolumeStep, MasterName(), "MasterVolume", direction);
}
void NDefaultAudioMenu::TrySpin_SFX(int direction) { TrySpin(SFXVolumeStep, SFXName(), "VolumeSFX", direction); }
void NDefaultAudioMenu::TrySpin_BGM(int direction) { TrySpin(BGMVolumeStep, BGMName(), "VolumeBGM", direction); }

void NDefaultAudioMenu::TrySpin(int32_t& step, NHashedString spinner, const char* key, int direction)
{
    // A refused step still counts: the player tried to change something.
    bChangesMade = true;
    NMenuButton* const button = NStockMenuParts::Selected(*this);
    // The spin is applied only if the selected button is the spinner this name belongs to.
    if (button == nullptr || button->Name != spinner)
        return;
    if (SpinStep(step, direction))
        button->SetText(SpinnerText(key, step));
}

bool NDefaultAudioMenu::SpinStep(int32_t& step, int direction)
{
    // Going down from below 1 or up from above FullStep - 1 is refused, as is a zero direction. A
    // step loaded out of range can still move back toward the range: -3 with Right becomes -2.
    if ((direction < 0 && step < 1) || direction == 0 || (direction > 0 && step > FullStep - 1))
        return false;
    step += direction;
    return true;
}

void NDefaultAudioMenu::TryConfirmChanges()
{
    // The confirmation menu receives the changed flag and both callbacks, and runs one of them to
    // close the page.
    NDefaultConfirmationMenu::TryConfirmChanges(this, bChangesMade, Section, &OnAcceptedChanges, &OnRejectedChanges);
}

void NDefaultAudioMenu::OnAcceptedChanges(NGameMenu* menu)
{
    // If the menu is not an audio menu or there is no game, nothing is applied, but the page still
    // closes.
    const NDefaultAudioMenu* const audio = dynamic_cast<NDefaultAudioMenu*>(menu);
    NBaseGame* const game = NBaseGame::GetInstance();
    if (audio != nullptr && game != nullptr)
    {
        // Straight into the preferences: their change callback does not run.
        game->MasterVolume = VolumeOfStep(audio->MasterVolumeStep);
        game->SoundVolume = VolumeOfStep(audio->SFXVolumeStep);
        game->MusicVolume = VolumeOfStep(audio->BGMVolumeStep);
        NAudioMgr* const audioMgr = NAudioMgr::GetInstance();
        audioMgr->SetMasterVolume(game->MasterVolume);
        // A sound group the audio manager does not find is skipped.
        if (NSoundGroup* const sfx = audioMgr->GetSoundGroup(game->GetAudioGroupSFX()))
            sfx->SetVolume(game->SoundVolume);
        if (NSoundGroup* const bgm = audioMgr->GetSoundGroup(game->GetAudioGroupBGM()))
            bgm->SetVolume(game->MusicVolume);
    }
    NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back);
}

// Rejecting closes the page and leaves the game's volumes as they were.
void NDefaultAudioMenu::OnRejectedChanges(NGameMenu*) { NMenuMgr::GetInstance()->CloseMenu(MenuNav_Back); }
