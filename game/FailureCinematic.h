#pragma once
// The failure: started when the player takes the losing orb, it plays the
// failure tune and reports the loss, blocks game input, and lasts until the
// player skips it (after 1 second) or every subroutine is finished. When it
// ends, the loss is counted (switches and abilities taken away), the run
// goes back to the start room's respawn point and the game is saved. Its
// text comes with the game's cinematics.

#include "app/NTimedSubroutine.h"

class FailureCinematic : public NTimedSubroutine
{
public:
    // The name the player's rules run it under.
    static constexpr const char* Name = "Failure Cinematic";

    // Untimed, blocking input, skippable after 1 second without a prompt,
    // on game time.
    FailureCinematic();
    // The base's start, the tune and "ACH_LOSE".
    void Init() override;
    // The loss counted, the run reset to the start room, saved.
    void Deinit() override;
};
