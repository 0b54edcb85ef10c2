#pragma once
// NAudioMgr: the audio singleton. It opens the output device with the mixer
// as its callback, runs the music thread, keeps the loaded sounds by name
// (reference counted) and the named volume groups, and holds the stream and
// volume settings the application copies from its preferences. All its
// operations run on the main thread; without a device everything loads and
// plays silently.

#include "audio/NAudioInterface.h"
#include "audio/TAZUAudioBuffer.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"

#include <SDL2/SDL_audio.h>

#include <atomic>
#include <cstdint>

class NPCSTune;
class NSoundAsset;
class NSoundGroup;
class NStreamingAudioMgr;
class TAZUAudioMixer;
struct SDL_Window;

// Hears of every sound the manager is asked to play and every tune queued on
// a PC-speaker stream, on the main thread, before the sound acts. Tests
// install one to see what the game plays; the device may be silent.
class NAudioObserver
{
public:
    virtual ~NAudioObserver() = default;
    // played: a sound of that name was loaded and started.
    virtual void OnPlaySound(NHashedString name, bool loop, bool played) = 0;
    virtual void OnPlayTune(const NPCSTune& tune) = 0;
    virtual void OnClearTunes() = 0;
};

class NAudioMgr
{
public:
    static NAudioMgr* Instance;
    // The observer of plays and tunes; null (the default) for none. Not owned.
    static NAudioObserver* Observer;
    // The manager, made on first use.
    static NAudioMgr* GetInstance();
    // Deletes the manager; a later GetInstance makes a fresh one.
    static void DestroyInstance();

    NAudioMgr() = default;
    // Destroys the groups, ends the music thread if it runs and closes the
    // device. Sounds still registered are not deleted here (UnloadAllSounds).
    ~NAudioMgr();
    NAudioMgr(const NAudioMgr&) = delete;
    NAudioMgr& operator=(const NAudioMgr&) = delete;

    // ---- Lifecycle ----------------------------------------------------------
    // Creates the mixer, opens the default output device (44100 Hz, signed
    // 16-bit, stereo, 1024 frames, the mixer's callback) and starts it, and
    // starts the music thread held back until postinit. A device that cannot
    // be opened leaves the manager silent, and one line naming the device and
    // SDL's reason goes to standard error and the debug log
    // (NLogger::ReportProblem) and is kept for the console, which starts
    // later (GetDeviceProblem). The window is not used and no warning is
    // added.
    void init(SDL_Window* window, NUtilVector<NHashedString>& errors);
    // Stands in for init when SDL's audio subsystem did not start (reason is
    // SDL's): the manager stays silent, and one line naming the driver that
    // SDL_AUDIODRIVER asks for, if any, and the reason is said and kept as
    // for a device that cannot be opened.
    void ReportNoDriver(const char* reason);
    // Lets the music thread run.
    void postinit();
    // Ends the music thread (waiting a bounded time) and frees the streaming
    // manager and the mixer. Harmless when repeated or when init never ran.
    void ShutDownStreamingSounds();
    // Destroys the groups, shuts the streams down and closes the device.
    void deinit();
    void TestCaps(unsigned int& caps);
    SDL_AudioDeviceID GetDevice() const { return device; }
    // Why the manager has no device: init could not open it, or no driver
    // started (ReportNoDriver); empty when the device opened or neither ran.
    const NString& GetDeviceProblem() const { return deviceProblem; }

    // ---- Sounds -------------------------------------------------------------
    // The sound of that name, loading it on first use: a ".wav" path (the
    // suffix compares case-sensitively) makes a wave sound, in memory or
    // streamed; a ".ogg" path a silent stream; no path with the name
    // "PCSpeaker" or "MultiSynth" the synthesiser streams. A name already
    // loaded gains a reference and the other arguments are ignored. With a
    // group name the sound joins that group, created on demand at volume 1.
    // Null, registering nothing, when no kind of sound applies.
    NAudioInterface* LoadSound(const char* path, NHashedString name, NHashedString group, bool stream);
    NAudioInterface* GetSound(NHashedString name) const;
    // Starts the named sound: the instance (null when refused), or the stream
    // itself. Null for an unknown name.
    NAudioInterface* PlaySound(NHashedString name, bool loop);
    void PauseSound(NHashedString name);
    void StopSound(NHashedString name);
    // Drops one reference; the last one unregisters and disposes of the sound.
    void UnloadSound(NHashedString name);
    // Drops one reference of every sound, disposing of those left with none,
    // and empties the registry.
    void UnloadAllSounds();
    // Disposes of a sound without touching the registry or its count: a
    // stream leaves its group here and is handed to the music thread, which
    // stops and deletes it; other sounds are deleted at once.
    void DeleteSound(NAudioInterface* sound);
    void StopAllSounds();
    // Once per frame: in-memory sounds delete their finished instances.
    void Update();
    // Stores the master volume and pushes it to every sound at once.
    void SetMasterVolume(float volume);
    float GetMasterVolume() const { return masterVolume.load(std::memory_order_relaxed); }

    // Plays the named sound once at the given volume; answers whether it
    // played. Shaped to be installed as the lower layers' sound hooks (the
    // walk component's footsteps), which cannot name the audio layer.
    static bool PlayOnceAtVolume(NHashedString name, float volume);

    // ---- Groups -------------------------------------------------------------
    // The group of that name, made (volume 1, no members) when there is none.
    NSoundGroup* CreateSoundGroup(NHashedString name);
    NSoundGroup* GetSoundGroup(NHashedString name) const;
    void AddSoundToGroup(NAudioInterface* sound, NHashedString group);
    void RemoveSoundFromGroup(NAudioInterface* sound, NHashedString group);
    // Deletes the group after detaching its members.
    void DestroySoundGroup(NHashedString name);
    void DestroyAllSoundGroups();

    // ---- Buffers ------------------------------------------------------------
    static TAZUAudioBuffer* CreateBufferFromDesc(const TAZUAudioBufferDesc& desc);
    static TAZUAudioBuffer* CreateDuplicate(TAZUAudioBuffer* source);

    // ---- Settings the application copies from its preferences ---------------
    // The music thread and the synthesisers read them without a lock.

    // Seconds of sound a stream's ring holds; kept within MinStreamLength ..
    // MaxStreamLength (a value out of range is clamped, NaN gives the
    // default), so a ring is never empty nor huge. Read when a stream loads.
    void SetStreamLength(float seconds);
    float GetStreamLength() const { return streamLength.load(std::memory_order_relaxed); }
    // Share of a ring consumed before it is refilled; with the stream length it
    // sets the music thread's period. Kept within MinStreamUpdatePercent ..
    // MaxStreamUpdatePercent, so the thread always sleeps between passes.
    void SetStreamUpdatePercent(float share);
    float GetStreamUpdatePercent() const { return streamUpdatePercent.load(std::memory_order_relaxed); }
    void SetStreamWriteDelay(float seconds) { streamWriteDelay.store(seconds, std::memory_order_relaxed); }
    float GetStreamWriteDelay() const { return streamWriteDelay.load(std::memory_order_relaxed); }
    void SetMuteWhenUnfocused(bool mute) { muteWhenUnfocused.store(mute, std::memory_order_relaxed); }
    bool GetMuteWhenUnfocused() const { return muteWhenUnfocused.load(std::memory_order_relaxed); }
    void SetMultiSynthExclusiveChannels(bool exclusive)
    {
        multiSynthExclusiveChannels.store(exclusive, std::memory_order_relaxed);
    }
    bool GetMultiSynthExclusiveChannels() const { return multiSynthExclusiveChannels.load(std::memory_order_relaxed); }
    void SetMusicVolume(float volume) { musicVolume.store(volume, std::memory_order_relaxed); }
    float GetMusicVolume() const { return musicVolume.load(std::memory_order_relaxed); }
    void SetSoundVolume(float volume) { soundVolume.store(volume, std::memory_order_relaxed); }
    float GetSoundVolume() const { return soundVolume.load(std::memory_order_relaxed); }

    static constexpr float DefaultStreamLength = 0.5f;
    static constexpr float MinStreamLength = 0.25f;
    static constexpr float MaxStreamLength = 4.0f;
    static constexpr float DefaultStreamUpdatePercent = 0.25f;
    static constexpr float MinStreamUpdatePercent = 0.1f;
    static constexpr float MaxStreamUpdatePercent = 0.75f;

    // The kinds of sound LoadSound can build, chosen from the path and name.
    enum class AssetKind { None, Wave, Ogg, PCSpeaker, MultiSynth };
    static AssetKind ChooseAssetKind(const char* path, NHashedString name);

    const NUtilMap<NAudioInterface*, NHashedString>& GetSounds() const { return sounds; }
    NStreamingAudioMgr* GetStreamingMgr() const { return streamingMgr; }

private:
    // A new unbuilt asset of the kind, or null for no kind.
    static NSoundAsset* CreateAsset(AssetKind kind);

    SDL_AudioDeviceID device = 0;
    NString deviceProblem;
    std::atomic<float> masterVolume{1.0f};
    std::atomic<float> streamLength{DefaultStreamLength};
    std::atomic<float> streamUpdatePercent{DefaultStreamUpdatePercent};
    std::atomic<float> streamWriteDelay{0.05f};
    std::atomic<bool> muteWhenUnfocused{false};
    std::atomic<bool> multiSynthExclusiveChannels{false};
    std::atomic<float> musicVolume{1.0f};
    std::atomic<float> soundVolume{1.0f};
    NUtilMap<NSoundGroup*, NHashedString> soundGroups;
    NUtilMap<NAudioInterface*, NHashedString> sounds;
    NStreamingAudioMgr* streamingMgr = nullptr;
    TAZUAudioMixer* mixer = nullptr;
};
