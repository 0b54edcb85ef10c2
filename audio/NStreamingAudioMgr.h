#pragma once
// NStreamingAudioMgr: the "Music Thread" and the three lists through which
// streams enter and leave it. The thread is created held back by the
// manager's lock and released by MnT_PostInit; each pass takes in new
// streams, updates every stream, and stops and deletes the removed ones.
// Operations named MnT_ are the main thread's.

#include "core/NUtilVector.h"

#include <atomic>
#include <mutex>

class NAudioMgr;
class NStreamingAudio;
struct SDL_Thread;

class NStreamingAudioMgr
{
public:
    // Longest the main thread waits for the thread to acknowledge shutdown.
    static constexpr int ShutdownTimeoutMilliseconds = 2000;
    // Milliseconds of margin the pass period leaves.
    static constexpr double PassMarginMilliseconds = 15.6;

    // The streams the thread serves, and those handed over and not yet taken
    // in or out; guarded by the manager's lock.
    static NUtilVector<NStreamingAudio*> StreamingSounds;
    static NUtilVector<NStreamingAudio*> StreamingSounds_Added;
    static NUtilVector<NStreamingAudio*> StreamingSounds_Removed;
    // Shutdown request and acknowledgement.
    static std::atomic<bool> bWantsToDelete;
    static std::atomic<bool> bSafeToDelete;

    // The manager's lock (recursive), first in the audio lock order.
    static std::recursive_mutex& GetStreamingMgrMutex();
    // The settings the thread and the streams read: the audio manager that
    // started the thread, else the audio manager singleton.
    static const NAudioMgr& GetSettings();

    NStreamingAudioMgr() = default;
    // Ends the thread if it still runs.
    ~NStreamingAudioMgr();
    NStreamingAudioMgr(const NStreamingAudioMgr&) = delete;
    NStreamingAudioMgr& operator=(const NStreamingAudioMgr&) = delete;

    // Takes the manager's lock and starts the thread, which waits for it.
    // False when the thread could not be started.
    bool MnT_Init(NAudioMgr* settings = nullptr);
    // Releases the lock: the thread starts working.
    void MnT_PostInit();
    static void MnT_AddSound(NStreamingAudio* sound);
    static void MnT_RemoveSound(NStreamingAudio* sound);
    // Asks the thread to end after its current pass.
    void MnT_Deinit();
    static bool MnT_SafeToDelete();
    // Asks the thread to end and waits, with a bounded time-out, for it to
    // acknowledge; releases the start gate first when MnT_PostInit never ran.
    // Then stops and deletes the streams handed back too late for the thread.
    // True when no thread is left running.
    bool MnT_Shutdown();
    // Whether a started thread has not yet acknowledged shutdown.
    bool IsThreadRunning() const;

    static int MusicThread(void* settings);
    // One pass: take in, update, take out; answers whether shutdown was asked.
    static bool MsT_Pass();
    // Milliseconds to sleep after a pass that took delta seconds; 0 or less: none.
    static int SleepMilliseconds(float streamLength, float updateShare, double delta);

    // With no thread to hand it to: takes the stream off every list and
    // disposes of it on the calling thread.
    static void MnT_DisposeNow(NStreamingAudio* sound);
    // Stops, deinitialises and deletes a stream.
    static void DisposeStream(NStreamingAudio* sound);

private:
    SDL_Thread* thread = nullptr;
    bool gateHeld = false;
};
