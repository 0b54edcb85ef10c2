#pragma once
// NStreamingAudio: a sound played from a ring buffer that the music thread
// refills behind the mixer's play cursor. The main thread never touches the
// ring; it queues commands that the music thread carries out before each
// refill. Operations named MsT_ run on the music thread.

#include "audio/NAudioInterface.h"
#include "core/NUtilVector.h"

#include <cstdint>
#include <mutex>
#include <optional>

class TAZUAudioBuffer;

// One queued command: 1 play (argument: loop flag), 2 pause, 3 stop, 4 volume
// (a float), 5 pan (a float), 6 message. Other types do nothing.
struct MusicMsgWrapper
{
    enum : int32_t { None = 0, PlayMsg = 1, PauseMsg = 2, StopMsg = 3, VolumeMsg = 4, PanMsg = 5, PassMsgMsg = 6 };

    int32_t type = None;
    uint32_t argument = 0; // a float's bits for volume and pan

    static MusicMsgWrapper WithFloat(int32_t type, float value);
    float AsFloat() const;
};

class NStreamingAudio : public NAudioInterface
{
public:
    NStreamingAudio();
    ~NStreamingAudio() override;

    // The class-wide stream lock (recursive): every queue, the tune lists and
    // the stream-side buffer calls. Taken after the streaming manager's lock
    // and before the mixer lock, never the other way round.
    static std::recursive_mutex& GetStreamingAssetMutex();

    // ---- Main thread: queue commands ------------------------------------------
    // Queues play, then the volume and pan; returns itself.
    NAudioInterface* Play(bool loop) override;
    void Pause() override;
    // Queues a rewind: the stream restarts from the start of its data and goes
    // on playing (the always-on synthesiser streams rely on this).
    void Stop() override;
    void SetVolume(float volume) override;
    // Queues master x group x sound volume.
    void TouchVolume() override;
    void SetPan(float pan) override;
    void TouchPan() override;
    void PassMsg(unsigned int message) override;
    NStreamingAudio* GetStreamingSound() override;
    void OptGetMutex() override;
    void OptReleaseMutex() override;

    // ---- Music thread ---------------------------------------------------------
    virtual void MsT_InitStream();
    virtual void MsT_DeinitStream();
    // Carries out and empties the queue, in order.
    virtual void MsT_UpdateStream();
    // True when the mixer buffer is not playing.
    virtual bool Stopped();
    virtual bool CanPlay();
    // Stop at end = not loop; the buffer plays, looping unless once.
    virtual void MsT_Play(bool loop, bool once);
    virtual void MsT_Pause();
    // Rewinds: both cursors to 0 and the ring filled afresh from the start.
    virtual void MsT_Stop();
    virtual void MsT_SetVolume(float volume);
    virtual void MsT_SetPan(float pan);
    virtual void MsT_PassMsg(unsigned int message);
    virtual void MsT_InitialBufferFill(void* region, unsigned int bytes);

    float GetVolume() const { return volume; }
    float GetPan() const { return pan; }
    bool GetStopAtEnd() const { return stopAtEnd; }
    bool GetEndReached() const { return endReached; }
    uint32_t GetLastFillPosition() const { return lastFillPosition; }
    // Commands waiting for the music thread.
    uint32_t GetQueuedCount();

protected:
    TAZUAudioBuffer* GetRing() const;
    void Queue(const MusicMsgWrapper& message);
    // Refills what the mixer consumed since the last fill, region by region
    // through MsT_FillRegion, once that is more than the update share of the
    // ring. A region that reports the end of the data sets end reached; from
    // then on a stream that stops at its end is refilled with silence, and
    // once the mixer plays the lap of the ring that holds the data's last
    // byte, the ring plays on to its end and stops. A ring of size 0 holds
    // nothing: such a stream that stops at its end is over at once.
    void MsT_RefillConsumed();
    // Fills one region from the stream's source. When the data ended (only on
    // a stream that stops at its end), answers how many of the region's first
    // bytes are data, 0 when it had ended before the region; the rest are
    // zeros. Zeros and no end here.
    virtual std::optional<uint32_t> MsT_FillRegion(void* region, unsigned int bytes);
    // Notes that the data ends endOffset bytes into the stream (counted from
    // the ring's start when it was last filled from the data start).
    void MsT_NoteEnd(uint64_t endOffset);
    // Once the mixer plays the lap that holds the data's last byte (playOffset
    // counts bytes into the stream as endOffset does), the ring plays on
    // without looping to its end and stops.
    void MsT_PlayOutToEnd(uint64_t playOffset);

    // Where a synthesiser generates next, for a ring of size bytes (even):
    // the play and write cursors, and an even amount from the write cursor on
    // of at most twice what the mixer consumed since the last fill, never
    // past the play cursor. False while the ring is not playing or the amount
    // is not more than the update share of the ring.
    struct GenerationWindow
    {
        uint32_t play = 0;
        uint32_t write = 0;
        uint32_t amount = 0;
    };
    bool MsT_GetGenerationWindow(uint32_t size, GenerationWindow& window);
    // Copies the synthesiser's own ring at the same positions into the
    // stream's ring, from start for amount bytes; the last fill position
    // becomes the play cursor read afterwards.
    void MsT_CopyGenerated(const uint8_t* generated, uint32_t size, uint32_t start, uint32_t amount);

    // For the synthesisers' tune lists: drops the finished tunes, keeping the
    // order of the others.
    template <class Tune>
    static void RemoveFinishedTunes(NUtilVector<Tune>& tunes)
    {
        for (uint32_t i = 0; i < tunes.count;) {
            if (tunes[i].finished)
                tunes.erase(i, 1);
            else
                ++i;
        }
    }
    // Orders tunes by ascending priority (compared, as a difference may overflow).
    template <class Tune>
    static int ComparePriorities(const Tune* first, const Tune* second, void*)
    {
        return first->priority < second->priority ? -1 : first->priority > second->priority ? 1 : 0;
    }

    uint32_t lastFillPosition = 0;
    bool stopAtEnd = false;
    bool endReached = false;
    // Bytes into the stream at the last fill position: what the mixer had
    // consumed there since the ring was last filled from the data start.
    uint64_t fillOffset = 0;
    // Bytes into the stream where the data ends, while end reached is set.
    uint64_t endOffset = 0;

private:
    float volume = 1.0f;
    float pan = 0.0f;
    NUtilVector<MusicMsgWrapper> messages;
};
