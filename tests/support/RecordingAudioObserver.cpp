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
    Plays.push_back(Play{text != nullptr ? text : "", loop, played});
}

void RecordingAudioObserver::OnPlayTune(const NPCSTune& tune)
{
    Tunes.push_back(Tune{tune.priority, static_cast<int>(tune.notes.count), tune.loop});
}

void RecordingAudioObserver::OnClearTunes()
{
    ++Clears;
}
