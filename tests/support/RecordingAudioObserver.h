#pragma once
// Records every sound the audio manager is asked to play and every tune
// queued on a PC-speaker stream, with its priority; installs itself for its
// lifetime and puts the previous observer back afterwards. Under SDL's dummy
// driver the sounds still play, silently.

#include "audio/NAudioMgr.h"

#include <string>
#include <vector>

class RecordingAudioObserver final : public NAudioObserver
{
public:
    struct Play
    {
        std::string name;
        bool loop;
        bool played; // the sound was loaded and started
    };
    struct Tune
    {
        int priority;
        int notes;
        bool loop;
        // Each note's pitch index (-1 for a rest), in play order.
        std::vector<int> pitches;
    };

    RecordingAudioObserver();
    ~RecordingAudioObserver() override;
    RecordingAudioObserver(const RecordingAudioObserver&) = delete;
    RecordingAudioObserver& operator=(const RecordingAudioObserver&) = delete;

    void OnPlaySound(NHashedString name, bool loop, bool played) override;
    void OnPlayTune(const NPCSTune& tune) override;
    void OnClearTunes() override;

    std::vector<Play> Plays;
    std::vector<Tune> Tunes;
    int Clears = 0;

private:
    NAudioObserver* Previous;
};
