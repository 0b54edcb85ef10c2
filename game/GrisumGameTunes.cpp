// GrisumGame: the game's tunes on the PC speaker.

#include "game/GrisumGame.h"

#include "audio/NAudioInterface.h"
#include "audio/NPCSParser.h"
#include "audio/NPCSTune.h"
#include "audio/NStreamingAudio_PCS.h"

// Plays a play string once on the PC speaker at the given priority: the string is parsed into a
// non-looping tune and passed to the running game's speaker stream. Nothing plays if the game, its
// speaker or that stream is missing.
void GrisumGame::PlayTune(const char* playString, int priority)
{
    const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance);
    if (game == nullptr || game->pcSpeaker == nullptr)
        return;
    NStreamingAudio_PCS* const speaker = dynamic_cast<NStreamingAudio_PCS*>(game->pcSpeaker->GetStreamingSound());
    if (speaker == nullptr)
        return;
    NPCSTune tune;
    NPCSParser::ParsePlayString(NString(playString), tune);
    tune.loop = false;
    tune.priority = priority;
    speaker->PlayTune(tune);
}
