#pragma once
// NDefaultAudioMenu: the engine's audio page. Three volume spinners (master,
// effects, music) in steps of 5 % and Back. Spinning changes only the
// numbers shown; leaving with changes asks for confirmation, and accepting
// writes the volumes into the preferences and hands them to the audio
// manager and its two groups. Rejecting drops them; the confirmation's
// cancel returns here with the pending values.
//
// The stored volumes come from a preferences file the player may edit: a
// volume outside 0 .. 1 is shown as it is, never stepped further out, and
// clamped into the range when accepted.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "menus/NGameMenu.h"

class NDefaultAudioMenu : public NGameMenu
{
public:
    // Steps of 5 %: 0 is silent, 20 full.
    static constexpr int32_t FullStep = 20;

    NDefaultAudioMenu();
    ~NDefaultAudioMenu() override = default;

    void Handle(const EMenuMessage& code, void* data) override;

    void TrySpin_MasterVolume(int direction);
    void TrySpin_SFX(int direction);
    void TrySpin_BGM(int direction);
    // Closes the menu, through a confirmation when something changed.
    void TryConfirmChanges();

    // Given the audio menu by the confirmation.
    static void OnAcceptedChanges(NGameMenu* menu);
    static void OnRejectedChanges(NGameMenu* menu);

    // A stored volume as a step, rounded to the nearest (v x 20 + 0.5 cut
    // toward zero), bounded so that its percentage stays an int.
    static int32_t StepOfVolume(float volume);
    // A step as a volume, clamped to 0 .. 1.
    static float VolumeOfStep(int32_t step);
    // Moves the step one either way within 0 to FullStep; false when it
    // stays where it is.
    static bool SpinStep(int32_t& step, int direction);
    // "< name: N% >" for a spinner of that key.
    static NString SpinnerText(const char* key, int32_t step);

    bool bChangesMade = false;
    int32_t MasterVolumeStep = 0;
    int32_t SFXVolumeStep = 0;
    int32_t BGMVolumeStep = 0;

private:
    void TrySpin(int32_t& step, NHashedString spinner, const char* key, int direction);
};
