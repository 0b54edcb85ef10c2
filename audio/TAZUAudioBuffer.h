#pragma once
// TAZUAudioBuffer: a block of PCM bytes the software mixer plays, with a play
// and a write cursor, volume, pan, loop and playing flags. Filled by locking
// one or two regions, writing and unlocking; streams use it as a ring.

#include <cstdint>

// What a buffer is created from: its size and the owner's format fields
// (channels, bits per sample, sample rate, in that order).
struct TAZUAudioBufferDesc
{
    uint32_t size = 0;
    const int32_t* format = nullptr;
};

class TAZUAudioBuffer
{
public:
    // Lock flags: the whole buffer, and a start at the write cursor.
    static constexpr unsigned int LockEntireBuffer = 1;
    static constexpr unsigned int LockFromWriteCursor = 2;

    TAZUAudioBuffer() = default;
    // A zero-filled buffer of size bytes. Neither constructor lists the buffer
    // with the mixer.
    explicit TAZUAudioBuffer(unsigned int size);
    ~TAZUAudioBuffer();
    TAZUAudioBuffer(const TAZUAudioBuffer&) = delete;
    TAZUAudioBuffer& operator=(const TAZUAudioBuffer&) = delete;

    // A new zero-filled buffer of the described size and format, listed with the mixer.
    static TAZUAudioBuffer* CreateFromDesc(const TAZUAudioBufferDesc& desc);
    // A new listed buffer with the source's size, format and bytes; cursors,
    // volume, pan and flags start afresh. Null for a null source.
    static TAZUAudioBuffer* CreateDuplicate(TAZUAudioBuffer* source);
    // Takes the buffer off the mixer's list and deletes it (null only searches).
    static void Release(TAZUAudioBuffer* buffer);

    void GetCurrentPosition(unsigned int* play, unsigned int* write) const;
    void SetCurrentPosition(unsigned int position);

    // Hands out up to two regions covering bytes from offset on, wrapping past
    // the end. Offset and length are kept inside the buffer. False, with the
    // outputs untouched, while the buffer is already locked.
    bool Lock(unsigned int offset, unsigned int bytes, void** first, unsigned int* firstBytes, void** second,
              unsigned int* secondBytes, unsigned int flags);
    void Unlock(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes);

    // 1 while playing, else 0.
    void GetStatus(unsigned int* status) const;
    // Neither moves the cursors.
    void Play(bool loop);
    void Stop();
    // Stored clamped to 0..1 (NaN gives 0).
    void SetVolume(float volume);
    // Stored clamped to -1..1 (NaN gives -1).
    void SetPan(float pan);

    bool IsPlaying() const;
    bool IsLocked() const;
    bool IsLooping() const;
    float GetVolume() const;
    float GetPan() const;
    uint32_t GetSize() const { return size; }
    // The sample bytes (not to be written outside Lock and Unlock).
    uint8_t* GetData() { return data; }
    int32_t GetChannels() const { return channels; }
    int32_t GetBitsPerSample() const { return bitsPerSample; }
    int32_t GetSampleRate() const { return sampleRate; }

private:
    friend class TAZUAudioMixer;

    // Bytes of one frame as the cursors count them: one channel for mono and
    // two otherwise, one byte per sample at 8 bits and two otherwise.
    uint32_t CursorFrameBytes() const;
    // The size less any partial frame at the end: what the mixer may read.
    uint32_t WholeFrameBytes() const;
    void SetFormat(const int32_t* format);

    uint32_t size = 0;
    uint8_t* data = nullptr;
    bool locked = false;
    float volume = 1.0f;
    float pan = 0.0f;
    uint32_t playCursor = 0;
    uint32_t writeCursor = 0;
    bool playing = false;
    bool loop = false;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t sampleRate = 0;
};
