#pragma once
// NSoundAsset: the source side of a loaded sound. It knows where the sound's
// bytes live in the content sources, their PCM format, whether the sound is
// streamed, owns the sound's mixer buffer and carries its reference count.
// Subclasses fill in the build steps that Build runs in a fixed order.

#include "audio/TAZUAudioBuffer.h"
#include "core/NString.h"

#include <cstdint>

class NAudioInterface;

class NSoundAsset
{
public:
    NSoundAsset();
    // Releases the mixer buffer.
    virtual ~NSoundAsset();
    NSoundAsset(const NSoundAsset&) = delete;
    NSoundAsset& operator=(const NSoundAsset&) = delete;

    // Runs the build steps in order: InitFromFile, PostInit, the mixer buffer
    // from the description, InitBuffer, PreFillBuffer, PostInitBuffer, and
    // returns GetAudioInterface (which may be null).
    NAudioInterface* Build(const char* path, bool stream);

    // With a path: finds the file in the content sources and stores its size,
    // offset and container. Nothing without a path.
    virtual void InitFromFile(const char* path);
    // Stores the stream flag and sizes the buffer description.
    virtual void PostInit(bool stream);
    // Locks the whole buffer and hands out its regions.
    virtual void InitBuffer(void*& first, unsigned int& firstBytes, void*& second, unsigned int& secondBytes);
    virtual void PreFillBuffer(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes);
    // Unlocks the buffer and rewinds both cursors.
    virtual void PostInitBuffer(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes);
    // The playable object for this asset; null in the base.
    virtual NAudioInterface* GetAudioInterface();
    virtual uint32_t GetBufferSize() const;
    // The ring: the manager's stream length of sound, in whole frames.
    virtual uint32_t GetBufferSize_Stream() const;
    virtual uint32_t GetBufferSize_Memory() const;

    uint32_t BufferLen_Bytes() const { return bufferDesc.size; }
    int32_t BytesPerSecond() const;
    float BufferLen_Seconds() const;
    uint32_t BufferLen_Samples() const;
    // Bytes of one frame of the format; 0 for an empty format.
    uint32_t FrameBytes() const;

    int32_t GetChannels() const { return format[0]; }
    int32_t GetBitsPerSample() const { return format[1]; }
    int32_t GetSampleRate() const { return format[2]; }
    void SetFormat(int32_t channels, int32_t bitsPerSample, int32_t sampleRate);

    TAZUAudioBuffer* GetBuffer() const { return buffer; }
    const TAZUAudioBufferDesc& GetBufferDesc() const { return bufferDesc; }
    int32_t GetFileSize() const { return fileSize; }
    int32_t GetFileOffset() const { return fileOffset; }
    const char* GetContainerPath() const { return containerPath.c_str(); }
    // True when a content source held the file the asset was built from.
    bool CameFromFile() const { return !containerPath.IsEmpty(); }
    int32_t GetDataStart() const { return dataStart; }
    int32_t GetDataLength() const { return dataLength; }
    bool IsStream() const { return stream; }

    int32_t GetRefCount() const { return refCount; }
    void AddRef() { ++refCount; }
    int32_t DropRef() { return --refCount; }

protected:
    // Channels, bits per sample and sample rate, in the order the buffer
    // description's format pointer expects.
    int32_t format[3] = {};
    TAZUAudioBufferDesc bufferDesc;
    TAZUAudioBuffer* buffer = nullptr;
    int32_t fileSize = 0;
    int32_t fileOffset = 0;
    NString containerPath;
    int32_t dataStart = 0;
    int32_t dataLength = 0;
    bool stream = false;
    int32_t refCount = 0;
};
