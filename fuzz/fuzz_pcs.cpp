// PC-speaker play strings, parsed into tunes and generated into a mix ring
// looping and once, so that every number the string holds reaches the notes
// and every note the generator reads.

#include "audio/NAudioMgr.h"
#include "audio/NPCSParser.h"
#include "audio/NPCSTune.h"
#include "audio/NStreamingAudio_PCS.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    NAudioMgr::GetInstance();
    // Play strings are C strings in the game: the text ends at a NUL.
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    NPCSTune tune;
    NPCSParser::ParsePlayString(NString(text.c_str()), tune);
    for (const NPCSDatum& note : tune.notes) {
        if (note.pitch < -1 || note.pitch > 107 || !(note.gate >= 0.0f && note.gate <= 1.0f) ||
            !(note.duration > 0.0f))
            abort(); // pitches and gates are clamped, and no duration is 0, negative or not a number
    }
    static NStreamingAudio_PCS speaker;
    if (speaker.GetMixRingBytes() == 0)
        speaker.AllocateMixRing(8820);
    for (const bool loop : {true, false}) {
        NPCSTune_Playing playing;
        playing.notes = tune.notes;
        playing.loop = loop;
        playing.finished = tune.notes.count == 0;
        for (int pass = 0; pass < 3 && !playing.finished; ++pass)
            speaker.FillPCSBuffer(playing, 8818, uint32_t(pass) * 2000, 6000);
    }
    return 0;
}
