/*
 * Swaps itself in as the audio manager's observer for its lifetime and copies each call into
 * Plays, Tunes or the Clears count, for the test to read afterwards.
 */
#include "support/RecordingAudioObserver.h"

#include "audio/NPCSTune.h"

RecordingAudioObserver::RecordingAudioObserver() : Previous(NAudioMgr::Observer)
{
    NAudioMgr::Observer = this;
}

RecordingAudioObserver::~RecordingAudioObserver()
{
    NAudioMgr::Observer = Previous;
}

void RecordingAudioObserver::OnPlaySound(NHashedString name, bool loop, bool played)
{
    const char* const text = name.getString();
    // A name without text is stored as empty.
    Plays.push_back(Play{text != nullptr ? text : "", loop, played});
}

void RecordingAudioObserver::OnPlayTune(const NPCSTune& tune)
{
    std::vector<int> pitches;
    for (const NPCSDatum& note : tune.notes)
        pitches.push_back(note.pitch);
    Tunes.push_back(Tune{tune.priority, static_cast<int>(tune.notes.count), tune.loop, pitches});
}

void RecordingAudioObserver::OnClearTunes()
{
    ++Clears;
}
