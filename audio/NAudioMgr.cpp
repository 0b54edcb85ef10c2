/*
 * Runs the audio singleton, in this order: init builds the mixer, then opens the SDL output device
 * whose callback is the mixer, then makes the streaming manager; a device or driver failure is
 * kept as one line in deviceProblem and reported. Sounds sit in a name map with reference counts.
 * LoadSound picks an asset kind from the path suffix or the name, builds and registers the sound,
 * and can put it in a group. The unload calls drop counts and pass sounds left with none to
 * DeleteSound, which sends streams to the streaming manager and deletes the rest. Groups live in a
 * second name map, and settings are relaxed atomics.
 */
#include "audio/NAudioMgr.h"

#include "audio/NSoundAsset.h"
#include "audio/NSoundGroup.h"
#include "audio/NMultiSynth.h"
#include "audio/NOggVorbisFile.h"
#include "audio/NPCSpeaker.h"
#include "audio/NStreamingAudio.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/NWaveFile.h"
#include "audio/TAZUAudioMixer.h"
#include "core/NLogger.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

NAudioMgr* NAudioMgr::Instance = nullptr;
NAudioObserver* NAudioMgr::Observer = nullptr;

namespace
{
// The NaN test comes first because std::clamp lets NaN through unchanged, as every comparison with
// it is false. With low 0.25, high 4 and fallback 0.5: 10 gives 4, 0.1 gives 0.25, NaN gives 0.5.
float ClampSetting(float value, float low, float high, float fallback)
{
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

// The suffix compares case-sensitively, so "a.WAV" does not match ".wav". A path shorter than the
// suffix returns false before the pointer arithmetic runs.
bool EndsWith(const char* path, const char* suffix)
{
    const size_t length = std::strlen(path);
    const size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(path + length - suffixLength, suffix) == 0;
}

// A null or empty reason becomes the placeholder text, so the parentheses in each problem line
// always hold words.
const char* ReasonOrNone(const char* reason)
{
    return reason != nullptr && reason[0] != 0 ? reason : "no reason given";
}

// The line said when the default device of the driver could not be opened.
NString DeviceProblemLine(const char* driver, const char* reason)
{
    return NString("No sound: the default device of the audio driver \"") + (driver != nullptr ? driver : "none") +
           "\" could not be opened (" + ReasonOrNone(reason) + "); the game goes on without sound.";
}

// The line said when SDL's audio subsystem started no driver: the one asked
// for by name, or any of those SDL knows.
NString NoDriverLine(const char* asked, const char* reason)
{
    const NString what = asked != nullptr && asked[0] != 0
                             ? NString("the audio driver \"") + asked + "\" could not be started ("
                             : NString("no audio driver could be started (");
    return NString("No sound: ") + what + ReasonOrNone(reason) + "); the game goes on without sound.";
}

template <class V>
using Walk = NUtilMapIter<V, NHashedString>;
} // namespace

NAudioMgr* NAudioMgr::GetInstance()
{
    if (Instance == nullptr)
        Instance = new NAudioMgr();
    return Instance;
}

// With no instance, delete on null does nothing and Instance stays null, so repeated calls are
// harmless.
void NAudioMgr::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

// Runs the same steps as deinit. Each step leaves its member null or 0, so a destructor after
// deinit finds nothing left to free.
NAudioMgr::~NAudioMgr()
{
    DestroyAllSoundGroups();
    ShutDownStreamingSounds();
    if (device != 0)
        SDL_CloseAudioDevice(device);
    device = 0;
}

void NAudioMgr::init(SDL_Window*, NUtilVector<NHashedString>&)
{
    // The mixer and its lock exist before the device can call in.
    if (mixer == nullptr) {
        mixer = new TAZUAudioMixer();
        mixer->Init();
    }
    // Guarded by device == 0, so a second init never opens a second device.
    if (device == 0) {
        SDL_AudioSpec wanted;
        SDL_zero(wanted);
        wanted.freq = TAZUAudioMixer::OutputRate;
        wanted.format = AUDIO_S16LSB;
        wanted.channels = TAZUAudioMixer::OutputChannels;
        // allowed_changes is 0, so SDL converts to exactly this spec. The mixer callback therefore
        // always sees these constants, and obtained is not consulted.
        wanted.samples = TAZUAudioMixer::CallbackFrames;
        wanted.callback = &TAZUAudioMixer::MixerFunc;
        wanted.userdata = nullptr;
        SDL_AudioSpec obtained;
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device != 0) {
            // Clears a line left by an earlier failed attempt, such as a ReportNoDriver call, once
            // a device finally opens.
            deviceProblem = NString();
            // SDL opens devices paused, and the mixer callback is not called until this unpause.
            SDL_PauseAudioDevice(device, 0);
        } else {
            // A driver can start on a machine with no sound card and only its
            // device then fails; a silent game must say why.
            deviceProblem = DeviceProblemLine(SDL_GetCurrentAudioDriver(), SDL_GetError());
            NLogger::ReportProblem(deviceProblem.c_str());
        }
    }
    if (streamingMgr == nullptr) {
        streamingMgr = new NStreamingAudioMgr();
        // Made last and given this manager. A repeated init keeps the existing one.
        streamingMgr->MnT_Init(this);
    }
}

void NAudioMgr::ReportNoDriver(const char* reason)
{
    // SDL_GetHint gives null when SDL_AUDIODRIVER is unset, which selects the "no audio driver"
    // form of the line.
    deviceProblem = NoDriverLine(SDL_GetHint(SDL_HINT_AUDIODRIVER), reason);
    NLogger::ReportProblem(deviceProblem.c_str());
}

void NAudioMgr::postinit()
{
    if (streamingMgr != nullptr)
        streamingMgr->MnT_PostInit();
}

// The streaming manager is shut down and freed before the mixer is deinitialised. Each pointer is
// nulled, so a second call skips both.
void NAudioMgr::ShutDownStreamingSounds()
{
    if (streamingMgr != nullptr) {
        streamingMgr->MnT_Shutdown();
        delete streamingMgr;
        streamingMgr = nullptr;
    }
    if (mixer != nullptr) {
        mixer->Deinit();
        delete mixer;
        mixer = nullptr;
    }
}

void NAudioMgr::deinit()
{
    DestroyAllSoundGroups();
    ShutDownStreamingSounds();
    if (device != 0)
        SDL_CloseAudioDevice(device);
    device = 0;
}

void NAudioMgr::TestCaps(unsigned int&)
{
}

// A non-null path decides by suffix alone. For example, path "x.mp3" with name "PCSpeaker" gives
// None; the synths are chosen only when the path is null.
NAudioMgr::AssetKind NAudioMgr::ChooseAssetKind(const char* path, NHashedString name)
{
    if (path != nullptr) {
        if (EndsWith(path, ".wav"))
            return AssetKind::Wave;
        if (EndsWith(path, ".ogg"))
            return AssetKind::Ogg;
        return AssetKind::None;
    }
    if (name == NHashedString("PCSpeaker"))
        return AssetKind::PCSpeaker;
    if (name == NHashedString("MultiSynth"))
        return AssetKind::MultiSynth;
    return AssetKind::None;
}

NSoundAsset* NAudioMgr::CreateAsset(AssetKind kind)
{
    switch (kind) {
    case AssetKind::Wave: return new NWaveFile();
    case AssetKind::Ogg: return new NOggVorbisFile();
    case AssetKind::PCSpeaker: return new NPCSpeaker();
    case AssetKind::MultiSynth: return new NMultiSynth();
    default: return nullptr;
    }
}

NAudioInterface* NAudioMgr::LoadSound(const char* path, NHashedString name, NHashedString group, bool stream)
{
    // Each LoadSound call, first or repeated, adds one reference, which one UnloadSound balances.
    if (NAudioInterface* const loaded = GetSound(name)) {
        loaded->IncRefCt();
        return loaded;
    }
    NSoundAsset* const asset = CreateAsset(ChooseAssetKind(path, name));
    if (asset == nullptr)
        return nullptr;
    NAudioInterface* const sound = asset->Build(path, stream);
    // The asset is freed here only when Build yields nothing.
    if (sound == nullptr) {
        delete asset;
        return nullptr;
    }
    // The sound takes this asset only when Build has not already attached one.
    if (sound->GetAsset() == nullptr)
        sound->SetAsset(asset);
    sound->SetVolume(1.0f);
    sound->SetPan(0.0f);
    sounds.insert(sound, name);
    // CreateSoundGroup returns the existing group of that name, so repeated loads never replace a
    // group.
    if (group != gNullStr)
        CreateSoundGroup(group)->AddSound(sound);
    sound->IncRefCt();
    return sound;
}

NAudioInterface* NAudioMgr::GetSound(NHashedString name) const
{
    const auto* const node = sounds.find(name);
    return node != nullptr ? node->value : nullptr;
}

NAudioInterface* NAudioMgr::PlaySound(NHashedString name, bool loop)
{
    NAudioInterface* const sound = GetSound(name);
    // The observer hears before Play runs, and also for unknown names. Its third argument says
    // only whether the name is registered.
    if (Observer != nullptr)
        Observer->OnPlaySound(name, loop, sound != nullptr);
    return sound != nullptr ? sound->Play(loop) : nullptr;
}

void NAudioMgr::PauseSound(NHashedString name)
{
    if (NAudioInterface* const sound = GetSound(name))
        sound->Pause();
}

void NAudioMgr::StopSound(NHashedString name)
{
    if (NAudioInterface* const sound = GetSound(name))
        sound->Stop();
}

void NAudioMgr::UnloadSound(NHashedString name)
{
    NAudioInterface* const sound = GetSound(name);
    // An unknown name does nothing. A count still above zero keeps the sound registered.
    if (sound == nullptr || sound->DecRefCt() > 0)
        return;
    // The name leaves the registry before disposal, so no lookup can return the freed pointer.
    sounds.remove(name);
    DeleteSound(sound);
}

// A sound whose count stays above zero leaves the registry but is not disposed of; whoever holds
// it keeps the pointer.
void NAudioMgr::UnloadAllSounds()
{
    for (Walk<NAudioInterface*> it(sounds); it.onEntry(); it.next()) {
        NAudioInterface* const sound = it.current->value;
        if (sound != nullptr && sound->DecRefCt() <= 0)
            DeleteSound(sound);
    }
    sounds.clear();
}

void NAudioMgr::DeleteSound(NAudioInterface* sound)
{
    if (sound == nullptr)
        return;
    NStreamingAudio* const stream = sound->GetStreamingSound();
    // Only streams need the detour below. Other sounds are deleted on this thread.
    if (stream == nullptr) {
        delete sound;
        return;
    }
    // The group lists belong to this thread: the stream leaves its group here,
    // before another thread deletes it.
    if (NSoundGroup* const group = stream->GetGroup())
        group->RemoveSound(stream);
    // While the music thread runs, the stream is queued for it. Otherwise, as after shutdown, it
    // is disposed of at once on this thread.
    if (streamingMgr != nullptr && streamingMgr->IsThreadRunning())
        NStreamingAudioMgr::MnT_RemoveSound(stream);
    else
        NStreamingAudioMgr::MnT_DisposeNow(stream);
}

void NAudioMgr::StopAllSounds()
{
    for (Walk<NAudioInterface*> it(sounds); it.onEntry(); it.next())
        it.current->value->Stop();
}

void NAudioMgr::Update()
{
    for (Walk<NAudioInterface*> it(sounds); it.onEntry(); it.next())
        it.current->value->Update();
}

void NAudioMgr::SetMasterVolume(float volume)
{
    // Stored before the walk, so each TouchVolume already reads the new value.
    masterVolume.store(volume, std::memory_order_relaxed);
    for (Walk<NAudioInterface*> it(sounds); it.onEntry(); it.next())
        it.current->value->TouchVolume();
}

bool NAudioMgr::PlayOnceAtVolume(NHashedString name, float volume)
{
    // Goes through GetInstance, so it creates the manager if none exists. It returns false for an
    // unknown name or when Play returns null, and the volume is set only after Play has started
    // the sound.
    NAudioInterface* const sound = GetInstance()->PlaySound(name, false);
    if (sound == nullptr)
        return false;
    sound->SetVolume(volume);
    return true;
}

NSoundGroup* NAudioMgr::CreateSoundGroup(NHashedString name)
{
    // Replacing a group would orphan its members, which later touch it.
    if (NSoundGroup* const existing = GetSoundGroup(name))
        return existing;
    NSoundGroup* const group = new NSoundGroup(name);
    soundGroups.insert(group, name);
    return group;
}

NSoundGroup* NAudioMgr::GetSoundGroup(NHashedString name) const
{
    const auto* const node = soundGroups.find(name);
    return node != nullptr ? node->value : nullptr;
}

void NAudioMgr::AddSoundToGroup(NAudioInterface* sound, NHashedString name)
{
    if (NSoundGroup* const group = GetSoundGroup(name))
        group->AddSound(sound);
}

void NAudioMgr::RemoveSoundFromGroup(NAudioInterface* sound, NHashedString name)
{
    if (NSoundGroup* const group = GetSoundGroup(name))
        group->RemoveSound(sound);
}

void NAudioMgr::DestroySoundGroup(NHashedString name)
{
    NSoundGroup* const group = GetSoundGroup(name);
    if (group == nullptr)
        return;
    soundGroups.remove(name);
    delete group;
}

// Deletes each group, then clears the map so no stale pointer stays behind for GetSoundGroup.
void NAudioMgr::DestroyAllSoundGroups()
{
    for (Walk<NSoundGroup*> it(soundGroups); it.onEntry(); it.next())
        delete it.current->value;
    soundGroups.clear();
}

TAZUAudioBuffer* NAudioMgr::CreateBufferFromDesc(const TAZUAudioBufferDesc& desc)
{
    return TAZUAudioBuffer::CreateFromDesc(desc);
}

TAZUAudioBuffer* NAudioMgr::CreateDuplicate(TAZUAudioBuffer* source)
{
    return TAZUAudioBuffer::CreateDuplicate(source);
}

void NAudioMgr::SetStreamLength(float seconds)
{
    // Kept within 0.25 to 4 seconds. For example, 0.1 gives 0.25 and NaN gives the default 0.5.
    streamLength.store(ClampSetting(seconds, MinStreamLength, MaxStreamLength, DefaultStreamLength),
                       std::memory_order_relaxed);
}

void NAudioMgr::SetStreamUpdatePercent(float share)
{
    // For example, 0.05 gives 0.1, 1.0 gives 0.75, and NaN gives 0.25.
    streamUpdatePercent.store(
        ClampSetting(share, MinStreamUpdatePercent, MaxStreamUpdatePercent, DefaultStreamUpdatePercent),
        std::memory_order_relaxed);
}
