#pragma once
// GrisumAudioMenu: the game's audio page, a reduced form of the engine's:
// one master-volume spinner in steps of 5 % and Back. Spinning changes only
// the number shown; leaving with changes asks for confirmation, and
// accepting writes the master volume into the preferences and hands it to
// the audio manager. The effects and music volumes are not touched.

#include "menus/NGameMenu.h"

#include <cstdint>

class GrisumAudioMenu : public NGameMenu
{
public:
    GrisumAudioMenu();

    void Handle(const EMenuMessage& code, void* data) override;

    // Moves the spinner by direction (-1 or +1) when it is selected.
    void TrySpin_MasterVolume(int direction);
    // Closes the menu, through a confirmation when something changed.
    void TryConfirmChanges();

    // Given the audio menu by the confirmation.
    static void OnAcceptedChanges(NGameMenu* menu);
    static void OnRejectedChanges(NGameMenu* menu);

    // Set by every spin, refused ones included; never cleared.
    bool bChangesMade = false;
    // 0 silent .. 20 full.
    int32_t MasterVolumeStep = 0;
};
