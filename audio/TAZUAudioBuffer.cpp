/*
 * Implements the PCM buffer the software mixer reads. Creation allocates zero-filled bytes and
 * appends the buffer to the mixer's ActiveBuffers, and Release removes it before deleting, so the
 * callback only ever walks live buffers. Every getter and setter of cursors, flags, volume and pan
 * takes the mixer's recursive lock, the same lock the callback holds while mixing. Filling goes
 * through Lock, which treats the block as a ring and hands out one or two regions, then Unlock,
 * which only clears the locked flag.
 */
#include "audio/TAZUAudioBuffer.h"

#include "audio/TAZUAudioMixer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
using MixerLock = std::lock_guard<std::recursive_mutex>;
}

// The trailing () value-initialises the array, so a new buffer plays silence; a zero size leaves
// data null.
TAZUAudioBuffer::TAZUAudioBuffer(unsigned int bytes) : size(bytes), data(bytes > 0 ? new uint8_t[bytes]() : nullptr)
{
}

TAZUAudioBuffer::~TAZUAudioBuffer()
{
    delete[] data;
}

void TAZUAudioBuffer::SetFormat(const int32_t* format)
{
    if (format == nullptr)
        return;
    // The array must hold at least three values, in the order channels, bits per sample, sample
    // rate.
    channels = format[0];
    bitsPerSample = format[1];
    sampleRate = format[2];
}

TAZUAudioBuffer* TAZUAudioBuffer::CreateFromDesc(const TAZUAudioBufferDesc& desc)
{
    TAZUAudioBuffer* const buffer = new TAZUAudioBuffer(desc.size);
    buffer->SetFormat(desc.format);
    // The lock is needed only for the push; until then the callback cannot reach the new buffer.
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    TAZUAudioMixer::ActiveBuffers.push(buffer);
    return buffer;
}

TAZUAudioBuffer* TAZUAudioBuffer::CreateDuplicate(TAZUAudioBuffer* source)
{
    if (source == nullptr)
        return nullptr;
    TAZUAudioBuffer* const buffer = new TAZUAudioBuffer(source->size);
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    if (source->size > 0)
        std::memcpy(buffer->data, source->data, source->size);
    buffer->channels = source->channels;
    buffer->bitsPerSample = source->bitsPerSample;
    buffer->sampleRate = source->sampleRate;
    TAZUAudioMixer::ActiveBuffers.push(buffer);
    return buffer;
}

void TAZUAudioBuffer::Release(TAZUAudioBuffer* buffer)
{
    {
        const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
        TAZUAudioMixer::ActiveBuffers.removeElement(buffer);
    }
    // Off the list, the callback can no longer reach it.
    delete buffer;
}

void TAZUAudioBuffer::GetCurrentPosition(unsigned int* play, unsigned int* write) const
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    if (play != nullptr)
        *play = playCursor;
    if (write != nullptr)
        *write = writeCursor;
}

void TAZUAudioBuffer::SetCurrentPosition(unsigned int position)
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    // Both cursors move together, so the next Advance starts playing from this position.
    playCursor = position;
    writeCursor = position;
}

bool TAZUAudioBuffer::Lock(unsigned int offset, unsigned int bytes, void** first, unsigned int* firstBytes,
                           void** second, unsigned int* secondBytes, unsigned int flags)
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    // The flag is the only guard against overlapping locks; Unlock clears it without checking the
    // regions it is given.
    if (locked)
        return false;
    locked = true;
    if (flags & LockEntireBuffer)
        bytes = size;
    // This is applied after LockEntireBuffer, so the two flags combine into the whole buffer
    // starting at the write cursor.
    if (flags & LockFromWriteCursor)
        offset = writeCursor;
    // Regions never leave the block: an offset past the end wraps as in a
    // ring, and no request covers more than the whole buffer.
    if (size == 0) {
        offset = 0;
        bytes = 0;
    } else {
        offset %= size;
        bytes = std::min(bytes, size);
    }
    void* firstRegion = data + offset;
    unsigned int firstLength = bytes;
    void* secondRegion = nullptr;
    unsigned int secondLength = 0;
    // With size 100, offset 90 and 30 bytes, the first region is 10 bytes from 90 and the second
    // is 20 bytes from 0. Adding in 64 bits keeps the sum from wrapping.
    if (uint64_t(offset) + bytes > size) {
        firstLength = size - offset;
        secondRegion = data;
        secondLength = bytes - firstLength;
    }
    // With no storage, both regions come back null and both lengths zero.
    if (size == 0)
        firstRegion = nullptr;
    if (first != nullptr)
        *first = firstRegion;
    if (firstBytes != nullptr)
        *firstBytes = firstLength;
    if (second != nullptr)
        *second = secondRegion;
    if (secondBytes != nullptr)
        *secondBytes = secondLength;
    return true;
}

void TAZUAudioBuffer::Unlock(void*, unsigned int, void*, unsigned int)
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    locked = false;
}

void TAZUAudioBuffer::GetStatus(unsigned int* status) const
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    if (status != nullptr)
        *status = playing ? 1u : 0u;
}

void TAZUAudioBuffer::Play(bool looping)
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    loop = looping;
    playing = true;
}

void TAZUAudioBuffer::Stop()
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    playing = false;
}

void TAZUAudioBuffer::SetVolume(float value)
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    // Negatives fail the test, and so does NaN, since every comparison with NaN is false.
    volume = !(value > 0.0f) ? 0.0f : std::min(value, 1.0f);
}

void TAZUAudioBuffer::SetPan(float value)
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    pan = !(value > -1.0f) ? -1.0f : std::min(value, 1.0f);
}

bool TAZUAudioBuffer::IsPlaying() const
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    return playing;
}

bool TAZUAudioBuffer::IsLocked() const
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    return locked;
}

bool TAZUAudioBuffer::IsLooping() const
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    return loop;
}

float TAZUAudioBuffer::GetVolume() const
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    return volume;
}

float TAZUAudioBuffer::GetPan() const
{
    const MixerLock lock(TAZUAudioMixer::GetMixerMutex());
    return pan;
}

uint32_t TAZUAudioBuffer::CursorFrameBytes() const
{
    // With 2 channels and 16 bits this gives 4. Any channel count other than 1 counts as two, and
    // any depth other than 8 counts as two bytes.
    return (channels == 1 ? 1u : 2u) * (bitsPerSample == 8 ? 1u : 2u);
}

uint32_t TAZUAudioBuffer::WholeFrameBytes() const
{
    // A 1001-byte stereo 16-bit buffer yields 1000. The divisor is never zero.
    return size - size % CursorFrameBytes();
}
