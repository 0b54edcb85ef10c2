#pragma once
// The ending: started when the player takes the winning orb, it plays the
// ending tune and reports the win, blocks game input, and lasts until the
// player skips it (after 1 second) or every subroutine is finished. When it
// ends, the win is counted, the run goes back to the start room's respawn
// point and the game is saved. Its picture and text come with the game's
// cinematics.

#include "app/NTimedSubroutine.h"

class EndingCinematic : public NTimedSubroutine
{
public:
    // The name the player's rules run it under.
    static constexpr const char* Name = "Ending Cinematic";

    // Untimed, blocking input, skippable after 1 second without a prompt,
    // on game time.
    EndingCinematic();
    // The base's start, the tune and "ACH_WIN".
    void Init() override;
    // The win counted, the run reset to the start room, saved.
    void Deinit() override;
};

// The run back at the start: the world's start room made current and
// compiled, the checkpoint moved to its respawn point and the player placed
// there. Both endings finish this way.
void ResetRunToStartRoom();
