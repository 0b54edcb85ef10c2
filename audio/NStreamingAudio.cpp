/*
 * Implements a streamed voice split across two threads. The game side turns Play, Pause, Stop,
 * volume, pan and messages into queued commands, and the music thread drains them in
 * MsT_UpdateStream and drives the ring. Every instance shares one recursive mutex guarding the
 * queue and the asset's ring. On the music thread, MsT_RefillConsumed measures how far the play
 * cursor moved since the last fill, rewrites that stretch through MsT_FillRegion, and records the
 * absolute offset where the data ended, so a non-looping stream stops once that byte is heard.
 * Generated sources use MsT_GetGenerationWindow and MsT_CopyGenerated instead.
 */
#include "audio/NStreamingAudio.h"

#include "audio/NAudioMgr.h"
#include "audio/NSoundAsset.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/TAZUAudioBuffer.h"
#include "audio/TAZUAudioMixer.h"

#include <cstring>
#include <utility>

namespace
{
using StreamLock = std::lock_guard<std::recursive_mutex>;
}

// The float's bits are copied into the argument rather than converted, so AsFloat recovers the
// exact value. memcpy avoids the aliasing a pointer cast would need.
MusicMsgWrapper MusicMsgWrapper::WithFloat(int32_t type, float value)
{
    MusicMsgWrapper message;
    message.type = type;
    std::memcpy(&message.argument, &value, sizeof value);
    return message;
}

float MusicMsgWrapper::AsFloat() const
{
    float value;
    std::memcpy(&value, &argument, sizeof value);
    return value;
}

NStreamingAudio::NStreamingAudio()
{
    // Calling it here constructs the shared static mutex before any queue or music-thread call
    // needs it.
    GetStreamingAssetMutex();
    // The queue keeps its storage: commands queued every frame allocate nothing.
    messages.setFixed(true);
}

NStreamingAudio::~NStreamingAudio()
{
    messages.free();
}

std::recursive_mutex& NStreamingAudio::GetStreamingAssetMutex()
{
    // One mutex serves every streaming voice. It is recursive because locked MsT_ methods call
    // others that lock again, such as MsT_PlayOutToEnd calling MsT_Pause and MsT_Play.
    static std::recursive_mutex mutex;
    return mutex;
}

TAZUAudioBuffer* NStreamingAudio::GetRing() const
{
    return GetAsset() != nullptr ? GetAsset()->GetBuffer() : nullptr;
}

void NStreamingAudio::Queue(const MusicMsgWrapper& message)
{
    const StreamLock lock(GetStreamingAssetMutex());
    messages.push(message);
}

uint32_t NStreamingAudio::GetQueuedCount()
{
    const StreamLock lock(GetStreamingAssetMutex());
    return messages.count;
}

NAudioInterface* NStreamingAudio::Play(bool loop)
{
    MusicMsgWrapper message;
    message.type = MusicMsgWrapper::PlayMsg;
    message.argument = loop ? 1u : 0u;
    Queue(message);
    // Volume and pan are queued after the play command, so the same drain applies them right after
    // the ring starts.
    TouchVolume();
    TouchPan();
    return this;
}

void NStreamingAudio::Pause()
{
    MusicMsgWrapper message;
    message.type = MusicMsgWrapper::PauseMsg;
    Queue(message);
}

void NStreamingAudio::Stop()
{
    MusicMsgWrapper message;
    message.type = MusicMsgWrapper::StopMsg;
    Queue(message);
}

void NStreamingAudio::SetVolume(float value)
{
    volume = value;
    TouchVolume();
}

void NStreamingAudio::TouchVolume()
{
    // The product is computed here on the game thread, and the music thread only applies the
    // number it receives.
    Queue(MusicMsgWrapper::WithFloat(MusicMsgWrapper::VolumeMsg, GetVolumeMod() * volume));
}

void NStreamingAudio::SetPan(float value)
{
    pan = value;
    TouchPan();
}

void NStreamingAudio::TouchPan()
{
    Queue(MusicMsgWrapper::WithFloat(MusicMsgWrapper::PanMsg, pan));
}

void NStreamingAudio::PassMsg(unsigned int value)
{
    MusicMsgWrapper message;
    message.type = MusicMsgWrapper::PassMsgMsg;
    message.argument = value;
    Queue(message);
}

NStreamingAudio* NStreamingAudio::GetStreamingSound()
{
    return this;
}

// These must be paired on the same thread: the recursive mutex needs one unlock per lock by its
// owner.
void NStreamingAudio::OptGetMutex()
{
    GetStreamingAssetMutex().lock();
}

void NStreamingAudio::OptReleaseMutex()
{
    GetStreamingAssetMutex().unlock();
}

void NStreamingAudio::MsT_InitStream()
{
}

void NStreamingAudio::MsT_DeinitStream()
{
}

void NStreamingAudio::MsT_UpdateStream()
{
    const StreamLock lock(GetStreamingAssetMutex());
    // Commands run in queued order under the lock, so a game-thread Queue waits until the drain
    // ends. clear then empties the queue for the next frame.
    for (const MusicMsgWrapper& message : messages) {
        switch (message.type) {
        case MusicMsgWrapper::PlayMsg: MsT_Play(message.argument != 0, false); break;
        case MusicMsgWrapper::PauseMsg: MsT_Pause(); break;
        case MusicMsgWrapper::StopMsg: MsT_Stop(); break;
        case MusicMsgWrapper::VolumeMsg: MsT_SetVolume(message.AsFloat()); break;
        case MusicMsgWrapper::PanMsg: MsT_SetPan(message.AsFloat()); break;
        case MusicMsgWrapper::PassMsgMsg: MsT_PassMsg(message.argument); break;
        default: break;
        }
    }
    messages.clear();
}

bool NStreamingAudio::Stopped()
{
    const StreamLock lock(GetStreamingAssetMutex());
    TAZUAudioBuffer* const ring = GetRing();
    return ring == nullptr || !ring->IsPlaying();
}

bool NStreamingAudio::CanPlay()
{
    return true;
}

void NStreamingAudio::MsT_Play(bool loop, bool once)
{
    // Play(false) sets stopAtEnd, so a later refill that meets the data's end arranges the stop.
    // Play(true) clears any end already recorded.
    stopAtEnd = !loop;
    // A looping stream never runs out: an end met before no longer holds.
    if (loop)
        endReached = false;
    const StreamLock lock(GetStreamingAssetMutex());
    // Within this file, once is true only from MsT_PlayOutToEnd, which restarts the ring without
    // looping so the mixer halts at its end.
    if (TAZUAudioBuffer* const ring = GetRing())
        ring->Play(!once);
}

void NStreamingAudio::MsT_Pause()
{
    const StreamLock lock(GetStreamingAssetMutex());
    if (TAZUAudioBuffer* const ring = GetRing())
        ring->Stop();
}

void NStreamingAudio::MsT_Stop()
{
    // Resets the absolute offsets, so laps are counted again from the data's start.
    endReached = false;
    fillOffset = 0;
    {
        const StreamLock lock(GetStreamingAssetMutex());
        TAZUAudioBuffer* const ring = GetRing();
        if (ring != nullptr) {
            // The whole ring is rewritten while the mixer may be reading any
            // of it, so the mixer waits for the fill rather than playing a
            // half-written ring.
            const std::lock_guard<std::recursive_mutex> mixing(TAZUAudioMixer::GetMixerMutex());
            ring->SetCurrentPosition(0);
            void* first = nullptr;
            void* second = nullptr;
            unsigned int firstBytes = 0;
            unsigned int secondBytes = 0;
            if (ring->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, TAZUAudioBuffer::LockEntireBuffer)) {
                // MsT_InitialBufferFill receives only the first locked region, to rewrite from the
                // data's beginning.
                MsT_InitialBufferFill(first, firstBytes);
                ring->Unlock(first, firstBytes, second, secondBytes);
            }
        }
    }
    // Set after the fill with the play cursor at 0, so the next refill measures consumption from
    // the ring's start.
    lastFillPosition = 0;
}

void NStreamingAudio::MsT_SetVolume(float value)
{
    const StreamLock lock(GetStreamingAssetMutex());
    if (TAZUAudioBuffer* const ring = GetRing())
        ring->SetVolume(value);
}

void NStreamingAudio::MsT_SetPan(float value)
{
    const StreamLock lock(GetStreamingAssetMutex());
    if (TAZUAudioBuffer* const ring = GetRing())
        ring->SetPan(value);
}

void NStreamingAudio::MsT_PassMsg(unsigned int)
{
}

void NStreamingAudio::MsT_InitialBufferFill(void*, unsigned int)
{
}

// The base writes silence and never reports an end, so a plain stream loops silence. A value means
// the data ended that many bytes into the region.
std::optional<uint32_t> NStreamingAudio::MsT_FillRegion(void* region, unsigned int bytes)
{
    if (region != nullptr)
        std::memset(region, 0, bytes);
    return std::nullopt;
}

void NStreamingAudio::MsT_NoteEnd(uint64_t offset)
{
    endReached = true;
    endOffset = offset;
}

void NStreamingAudio::MsT_PlayOutToEnd(uint64_t playOffset)
{
    const StreamLock lock(GetStreamingAssetMutex());
    TAZUAudioBuffer* const ring = GetRing();
    // Acts only when the data has ended, the voice is not meant to loop, and the ring is still
    // looping.
    if (!endReached || !stopAtEnd || ring == nullptr || !ring->IsLooping())
        return;
    // The ring is refilled behind the play cursor, so a region that ends the
    // data may be heard only after the next wrap: stopping at the coming end
    // of the ring would cut it off. Until the mixer is in the lap that holds
    // the last byte, the ring goes on looping (over silence after the data).
    const uint64_t size = ring->GetSize();
    // Example: size 1000 and end 2500 give (2500 - 1) / 1000 = 2, so looping continues while
    // playOffset is below 2000. An endOffset of 0 skips the division test, which would underflow,
    // and stops at once.
    if (endOffset > 0 && playOffset / size < (endOffset - 1) / size)
        return;
    // One hold of the mixer lock, so no callback falls between the two and
    // skips a chunk of the ring.
    const std::lock_guard<std::recursive_mutex> mixing(TAZUAudioMixer::GetMixerMutex());
    MsT_Pause();
    MsT_Play(false, true);
}

void NStreamingAudio::MsT_RefillConsumed()
{
    const StreamLock lock(GetStreamingAssetMutex());
    TAZUAudioBuffer* const ring = GetRing();
    if (ring == nullptr)
        return;
    const uint32_t size = ring->GetSize();
    if (size == 0) {
        // Nothing to hear and nothing the mixer would stop at.
        if (stopAtEnd && ring->IsPlaying()) {
            MsT_NoteEnd(0);
            MsT_Pause();
        }
        return;
    }
    unsigned int play = 0;
    ring->GetCurrentPosition(&play, nullptr);
    uint32_t consumed = 0;
    // Consumption wraps: size 1000, last fill 900, play 100 gives 1000 - 900 + 100 = 200. Equal
    // positions count as nothing consumed.
    if (play > lastFillPosition)
        consumed = play - lastFillPosition;
    else if (play < lastFillPosition)
        consumed = size - lastFillPosition + play;
    // The end is checked before the threshold, so it can take effect even when too little was
    // consumed to refill.
    MsT_PlayOutToEnd(fillOffset + consumed);
    const float share = NStreamingAudioMgr::GetSettings().GetStreamUpdatePercent();
    // Example: a share of 0.25 of a 1000-byte ring waits for more than 250 consumed bytes,
    // batching small refills.
    if (consumed <= uint32_t(float(size) * share))
        return;
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0;
    unsigned int secondBytes = 0;
    // Locks exactly the consumed stretch behind the play cursor. A stretch that wraps comes back
    // as two regions.
    if (!ring->Lock(lastFillPosition, consumed, &first, &firstBytes, &second, &secondBytes, 0))
        return;
    // What is written now is heard one lap after what it replaces.
    uint64_t regionOffset = fillOffset + size;
    // Walks both regions in ring order, keeping regionOffset running across the wrap.
    for (const auto& [region, bytes] : {std::pair{first, firstBytes}, std::pair{second, secondBytes}}) {
        if (region == nullptr || bytes == 0)
            continue;
        if (endReached && stopAtEnd) {
            // After the end only silence, never the data from its start.
            std::memset(region, 0, bytes);
        } else if (const std::optional<uint32_t> data = MsT_FillRegion(region, bytes)) {
            // The end is stored as an absolute stream offset, comparable with the play offsets
            // passed to MsT_PlayOutToEnd.
            MsT_NoteEnd(regionOffset + *data);
        }
        regionOffset += bytes;
    }
    ring->Unlock(first, firstBytes, second, secondBytes);
    // Both marks now name the play cursor read before the fill, so the next call measures from
    // there.
    lastFillPosition = play;
    fillOffset += consumed;
    // Checked again with the advanced offset, so an end recorded during this fill is weighed
    // without waiting for the next call.
    MsT_PlayOutToEnd(fillOffset);
}

bool NStreamingAudio::MsT_GetGenerationWindow(uint32_t size, GenerationWindow& window)
{
    TAZUAudioBuffer* const ring = GetRing();
    // Needs a playing ring and room for at least one 2-byte sample.
    if (ring == nullptr || !ring->IsPlaying() || size < 2)
        return false;
    unsigned int play = 0;
    unsigned int write = 0;
    ring->GetCurrentPosition(&play, &write);
    // Both cursors are rounded down to even bytes, keeping 16-bit samples whole.
    window.play = (play % size) & ~1u;
    window.write = (write % size) & ~1u;
    const uint32_t last = lastFillPosition % size;
    const uint32_t advance = window.play >= last ? window.play - last : size - last + window.play;
    const uint32_t lead = window.write >= window.play ? window.write - window.play : size - window.play + window.write;
    const uint64_t doubled = 2ull * advance;
    const uint64_t room = size - lead;
    // Example: size 1000, last fill 800, play 100, write 300 gives advance 300 and lead 200, so
    // amount = min(600, 800) = 600. It generates twice the consumption, but never more than the
    // ring minus the play-to-write stretch.
    window.amount = uint32_t(doubled < room ? doubled : room) & ~1u;
    const float share = NStreamingAudioMgr::GetSettings().GetStreamUpdatePercent();
    // Uses the same update-share threshold as MsT_RefillConsumed.
    return window.amount > uint32_t(float(size) * share);
}

void NStreamingAudio::MsT_CopyGenerated(const uint8_t* generated, uint32_t size, uint32_t start, uint32_t amount)
{
    TAZUAudioBuffer* const ring = GetRing();
    if (ring == nullptr || generated == nullptr || size == 0)
        return;
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0;
    unsigned int secondBytes = 0;
    if (!ring->Lock(start, amount, &first, &firstBytes, &second, &secondBytes, 0))
        return;
    // Reduced only after locking, to index generated, which holds one ring's worth laid out at
    // ring offsets.
    start %= size;
    if (first != nullptr)
        std::memcpy(first, generated + start, firstBytes < size - start ? firstBytes : size - start);
    if (second != nullptr)
        std::memcpy(second, generated, secondBytes < size ? secondBytes : size);
    unsigned int play = 0;
    ring->GetCurrentPosition(&play, nullptr);
    ring->Unlock(first, firstBytes, second, secondBytes);
    // The play cursor read before unlocking becomes the new fill mark, so the next window's
    // advance counts from it.
    lastFillPosition = play % size;
}
