/*
 * Runs the music thread and manages the three lists that carry streams into and out of it.
 * MnT_Init takes the manager's recursive lock before it creates the thread, so the thread's first
 * pass blocks until MnT_PostInit releases that lock. Because a recursive mutex must be unlocked by
 * the thread that owns it, both calls must run on the same thread. Each pass takes in added
 * streams, updates every stream and disposes of the removed ones under the manager lock, then
 * sleeps on a condition variable that a shutdown request can cut short. Shutdown waits a bounded
 * time for the acknowledgement, then joins or detaches the thread.
 */
#include "audio/NStreamingAudioMgr.h"

#include "audio/NAudioMgr.h"
#include "audio/NStreamingAudio.h"
#include "core/NLogger.h"
#include "core/NThreadTagger.h"
#include "core/NTimer.h"

#include <SDL2/SDL_thread.h>

#include <chrono>
#include <condition_variable>

NUtilVector<NStreamingAudio*> NStreamingAudioMgr::StreamingSounds;
NUtilVector<NStreamingAudio*> NStreamingAudioMgr::StreamingSounds_Added;
NUtilVector<NStreamingAudio*> NStreamingAudioMgr::StreamingSounds_Removed;
std::atomic<bool> NStreamingAudioMgr::bWantsToDelete{false};
std::atomic<bool> NStreamingAudioMgr::bSafeToDelete{false};

namespace
{
using MgrLock = std::lock_guard<std::recursive_mutex>;

// Set by MnT_Init and cleared at the end of MnT_Shutdown. While it is null, GetSettings falls back
// to the singleton.
std::atomic<NAudioMgr*> gSettings{nullptr};

// Wakes the thread from its sleep and the main thread from its shutdown wait.
std::mutex& SignalMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& Signal()
{
    static std::condition_variable signal;
    return signal;
}

// Taking and dropping the signal mutex before notifying means any waiter that checked its
// predicate under that mutex is already asleep in wait_for. The notification therefore cannot land
// between a waiter's check and its sleep.
void Notify()
{
    { const std::lock_guard<std::mutex> lock(SignalMutex()); }
    Signal().notify_all();
}
} // namespace

std::recursive_mutex& NStreamingAudioMgr::GetStreamingMgrMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

const NAudioMgr& NStreamingAudioMgr::GetSettings()
{
    NAudioMgr* const settings = gSettings.load();
    return settings != nullptr ? *settings : *NAudioMgr::GetInstance();
}

NStreamingAudioMgr::~NStreamingAudioMgr()
{
    MnT_Shutdown();
}

// A second call while a thread exists does nothing and reports success. The flags are reset before
// the thread exists. Taking the lock before creating the thread makes the thread's first MsT_Pass
// block until MnT_PostInit.
bool NStreamingAudioMgr::MnT_Init(NAudioMgr* settings)
{
    if (thread != nullptr)
        return true;
    gSettings.store(settings);
    bWantsToDelete.store(false);
    bSafeToDelete.store(false);
    GetStreamingMgrMutex().lock();
    gateHeld = true;
    thread = NThreadTagger::GetInstance()->CreateTaggedThread(&MusicThread, settings, "Music Thread");
    // When the thread cannot be created, the lock taken above is released at once so that it is
    // not left held.
    if (thread == nullptr) {
        gateHeld = false;
        GetStreamingMgrMutex().unlock();
        NLogger::GetInstance()->Write("Audio: the music thread could not be started; streams stay silent.");
        return false;
    }
    return true;
}

void NStreamingAudioMgr::MnT_PostInit()
{
    // gateHeld makes repeated calls harmless: only the first call after MnT_Init unlocks, which
    // balances its single lock.
    if (!gateHeld)
        return;
    gateHeld = false;
    GetStreamingMgrMutex().unlock();
}

void NStreamingAudioMgr::MnT_AddSound(NStreamingAudio* sound)
{
    const MgrLock lock(GetStreamingMgrMutex());
    StreamingSounds_Added.push(sound);
}

void NStreamingAudioMgr::MnT_RemoveSound(NStreamingAudio* sound)
{
    const MgrLock lock(GetStreamingMgrMutex());
    StreamingSounds_Removed.push(sound);
}

void NStreamingAudioMgr::MnT_Deinit()
{
    {
        const MgrLock lock(GetStreamingMgrMutex());
        // The flag is set under the manager lock so that it is ordered with the read at the end of
        // MsT_Pass. Notify then ends the thread's sleep early.
        bWantsToDelete.store(true);
    }
    Notify();
}

bool NStreamingAudioMgr::MnT_SafeToDelete()
{
    const MgrLock lock(GetStreamingMgrMutex());
    return bSafeToDelete.load();
}

bool NStreamingAudioMgr::IsThreadRunning() const
{
    return thread != nullptr;
}

bool NStreamingAudioMgr::MnT_Shutdown()
{
    if (thread != nullptr) {
        MnT_Deinit();
        // A thread still waiting at its start gate must be let through to see
        // the request.
        MnT_PostInit();
        // With a predicate, wait_for returns whether bSafeToDelete became true. That flag is
        // checked under the signal mutex against the Notify at the thread's end. False means the
        // timeout ran out first.
        std::unique_lock<std::mutex> lock(SignalMutex());
        const bool acknowledged = Signal().wait_for(lock, std::chrono::milliseconds(ShutdownTimeoutMilliseconds),
                                                    [] { return bSafeToDelete.load(); });
        lock.unlock();
        if (acknowledged) {
            SDL_WaitThread(thread, nullptr);
        } else {
            NLogger::GetInstance()->Write("Audio: the music thread did not end in time; it is left running.");
            SDL_DetachThread(thread);
        }
        thread = nullptr;
        // Returning here leaves StreamingSounds_Removed untouched, because the detached thread may
        // still be running passes over the lists.
        if (!acknowledged)
            return false;
    }
    MnT_PostInit();
    gSettings.store(nullptr);
    // Streams handed back after the thread's last pass would otherwise never
    // be stopped, closed or freed.
    const MgrLock lock(GetStreamingMgrMutex());
    // Streams removed after the thread's last pass are stopped and deleted here, on the calling
    // thread.
    for (NStreamingAudio* sound : StreamingSounds_Removed) {
        StreamingSounds.removeElement(sound);
        DisposeStream(sound);
    }
    StreamingSounds_Removed.free();
    return true;
}

// Removing the stream from all three lists first keeps a later pass or shutdown from disposing of
// the same pointer a second time.
void NStreamingAudioMgr::MnT_DisposeNow(NStreamingAudio* sound)
{
    const MgrLock lock(GetStreamingMgrMutex());
    StreamingSounds.removeElement(sound);
    StreamingSounds_Added.removeElement(sound);
    StreamingSounds_Removed.removeElement(sound);
    DisposeStream(sound);
}

// A null stream is ignored. MsT_Stop and then MsT_DeinitStream run before the delete, on whichever
// thread calls this.
void NStreamingAudioMgr::DisposeStream(NStreamingAudio* sound)
{
    if (sound == nullptr)
        return;
    sound->MsT_Stop();
    sound->MsT_DeinitStream();
    delete sound;
}

// Each stage takes the lock in its own scope, so the main thread can add or remove streams between
// stages. A stream that is in both the added and the removed list is initialised, updated once and
// disposed of within a single pass.
bool NStreamingAudioMgr::MsT_Pass()
{
    {
        const MgrLock lock(GetStreamingMgrMutex());
        for (NStreamingAudio* sound : StreamingSounds_Added) {
            sound->MsT_InitStream();
            StreamingSounds.push(sound);
        }
        StreamingSounds_Added.clear();
    }
    {
        const MgrLock lock(GetStreamingMgrMutex());
        for (NStreamingAudio* sound : StreamingSounds)
            sound->MsT_UpdateStream();
    }
    {
        const MgrLock lock(GetStreamingMgrMutex());
        for (NStreamingAudio* sound : StreamingSounds_Removed) {
            StreamingSounds.removeElement(sound);
            DisposeStream(sound);
        }
        StreamingSounds_Removed.clear();
    }
    const MgrLock lock(GetStreamingMgrMutex());
    return bWantsToDelete.load();
}

// Example: a stream length of 1.0 s, an update share of 0.25 and a delta of 0.05 s give (0.25 −
// 0.05) × 1000 − 15.6 = 184.4, so the thread sleeps 184 ms.
int NStreamingAudioMgr::SleepMilliseconds(float streamLength, float updateShare, double delta)
{
    const double pause = (double(streamLength) * double(updateShare) - delta) * 1000.0 - PassMarginMilliseconds;
    return pause > 0.0 ? int(pause) : 0;
}

int NStreamingAudioMgr::MusicThread(void* settings)
{
    // A settings pointer passed at creation wins; a null pointer falls back to GetSettings.
    const NAudioMgr& audio = settings != nullptr ? *static_cast<NAudioMgr*>(settings) : GetSettings();
    NTimer timer;
    timer.init();
    for (;;) {
        const bool quit = MsT_Pass();
        timer.update();
        const int pause =
            SleepMilliseconds(audio.GetStreamLength(), audio.GetStreamUpdatePercent(), timer.getDelta());
        // There is no sleep when the pass overran its period or shutdown was already asked. The
        // wait also ends early once bWantsToDelete is set.
        if (pause > 0 && !quit) {
            std::unique_lock<std::mutex> lock(SignalMutex());
            Signal().wait_for(lock, std::chrono::milliseconds(pause), [] { return bWantsToDelete.load(); });
        }
        timer.update();
        // The thread always finishes the pass in which it saw the request before it leaves.
        if (quit)
            break;
    }
    {
        const MgrLock lock(GetStreamingMgrMutex());
        // The acknowledgement is stored under the manager lock. Notify then wakes MnT_Shutdown's
        // wait.
        bSafeToDelete.store(true);
    }
    Notify();
    return 0;
}
