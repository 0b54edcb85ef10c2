#pragma once
// NAudioMgr: the audio manager singleton. It starts the loaded sound filed
// under a name and hands out the playing instance. No sound loading exists
// yet, so every name is unknown and nothing plays.

#include "audio/NAudioInterface.h"
#include "core/NHashedString.h"

#include <atomic>

class NAudioMgr
{
public:
    static NAudioMgr* Instance;
    // The manager, made on first use.
    static NAudioMgr* GetInstance();
    // Deletes the manager; a later GetInstance makes a fresh one.
    static void DestroyInstance();

    NAudioMgr() = default;
    ~NAudioMgr() = default;
    NAudioMgr(const NAudioMgr&) = delete;
    NAudioMgr& operator=(const NAudioMgr&) = delete;

    // Starts the loaded sound filed under name, looping when asked, and
    // returns the playing instance (owned by the manager). Null, and nothing
    // plays, when no sound of that name is loaded.
    NAudioInterface* PlaySound(NHashedString name, bool loop);

    // Plays the named sound once at the given volume; answers whether it
    // played. Shaped to be installed as the lower layers' sound hooks (the
    // walk component's footsteps), which cannot name the audio layer.
    static bool PlayOnceAtVolume(NHashedString name, float volume);

    // ---- Settings the application copies from its preferences ---------------
    // The music thread and the synthesisers read them without a lock.

    // Seconds of sound a stream's ring holds; kept within MinStreamLength ..
    // MaxStreamLength (a value out of range or not a number is clamped, NaN
    // gives the default), so a ring is never empty nor huge.
    void SetStreamLength(float seconds);
    float GetStreamLength() const { return streamLength.load(std::memory_order_relaxed); }
    // Share of a ring consumed before it is refilled; with the stream length it
    // sets the music thread's period. Kept within MinStreamUpdatePercent ..
    // MaxStreamUpdatePercent, so the thread always sleeps between passes.
    void SetStreamUpdatePercent(float share);
    float GetStreamUpdatePercent() const { return streamUpdatePercent.load(std::memory_order_relaxed); }

    static constexpr float DefaultStreamLength = 0.5f;
    static constexpr float MinStreamLength = 0.25f;
    static constexpr float MaxStreamLength = 4.0f;
    static constexpr float DefaultStreamUpdatePercent = 0.25f;
    static constexpr float MinStreamUpdatePercent = 0.1f;
    static constexpr float MaxStreamUpdatePercent = 0.75f;

private:
    std::atomic<float> streamLength{DefaultStreamLength};
    std::atomic<float> streamUpdatePercent{DefaultStreamUpdatePercent};
};
