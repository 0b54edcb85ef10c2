/*
 * Implements the build sequence shared by sound assets. It locates the file, sizes the buffer
 * description from the format and stream flag, and creates the mixer buffer. It then locks that
 * buffer for a subclass prefill, unlocks and rewinds it, and asks for the playable object. The
 * format array is written by SetFormat and copied into the description in PostInit, so a subclass
 * must set it before Build reaches that step.
 */
#include "audio/NSoundAsset.h"

#include "audio/NAudioMgr.h"
#include "content/NStreamMgr.h"

NSoundAsset::NSoundAsset()
{
    // The description points at the format array from construction on, so it is set even before
    // PostInit assigns it again.
    bufferDesc.format = format;
}

NSoundAsset::~NSoundAsset()
{
    TAZUAudioBuffer::Release(buffer);
}

NAudioInterface* NSoundAsset::Build(const char* path, bool streamed)
{
    InitFromFile(path);
    PostInit(streamed);
    // Any buffer left from an earlier Build is released before the new one takes its place.
    TAZUAudioBuffer::Release(buffer);
    buffer = TAZUAudioBuffer::CreateFromDesc(bufferDesc);
    void* first = nullptr;
    void* second = nullptr;
    unsigned int firstBytes = 0;
    unsigned int secondBytes = 0;
    InitBuffer(first, firstBytes, second, secondBytes);
    PreFillBuffer(first, firstBytes, second, secondBytes);
    PostInitBuffer(first, firstBytes, second, secondBytes);
    return GetAudioInterface();
}

void NSoundAsset::InitFromFile(const char* path)
{
    if (path == nullptr)
        return;
    int size = -1;
    int offset = -1;
    const char* container = nullptr;
    NStreamMgr::GetInstance()->GetFileInfo(path, size, offset, container);
    // A path the content sources do not know leaves the stored size, offset and container as they
    // were.
    if (size < 0 || offset < 0 || container == nullptr)
        return;
    fileSize = size;
    fileOffset = offset;
    containerPath = container;
}

void NSoundAsset::PostInit(bool streamed)
{
    stream = streamed;
    bufferDesc.size = GetBufferSize();
    bufferDesc.format = format;
}

void NSoundAsset::InitBuffer(void*& first, unsigned int& firstBytes, void*& second, unsigned int& secondBytes)
{
    if (buffer != nullptr)
        buffer->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, TAZUAudioBuffer::LockEntireBuffer);
}

void NSoundAsset::PreFillBuffer(void*, unsigned int, void*, unsigned int)
{
}

void NSoundAsset::PostInitBuffer(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes)
{
    if (buffer == nullptr)
        return;
    buffer->Unlock(first, firstBytes, second, secondBytes);
    buffer->SetCurrentPosition(0);
}

NAudioInterface* NSoundAsset::GetAudioInterface()
{
    return nullptr;
}

uint32_t NSoundAsset::GetBufferSize() const
{
    return stream ? GetBufferSize_Stream() : GetBufferSize_Memory();
}

uint32_t NSoundAsset::GetBufferSize_Stream() const
{
    // Example: mono 16-bit at 44100 Hz is 88200 bytes per second. A stream length of 0.5 gives
    // 44100 bytes, already a whole number of 2-byte frames.
    const double bytes = double(BytesPerSecond()) * double(NAudioMgr::GetInstance()->GetStreamLength());
    // The negated comparison also rejects a NaN product, which a plain bytes <= 0 test would let
    // through.
    if (!(bytes > 0.0))
        return 0;
    const uint64_t whole = bytes >= 4294967295.0 ? 4294967295u : uint64_t(bytes);
    // A ring of whole frames: a partial frame at the end would be read past.
    const uint32_t frame = FrameBytes();
    // Example: 44101 bytes of stereo 16-bit sound (4-byte frames) is trimmed by 44101 % 4 = 1 to
    // 44100.
    return frame == 0 ? 0 : uint32_t(whole - whole % frame);
}

uint32_t NSoundAsset::GetBufferSize_Memory() const
{
    return 0;
}

int32_t NSoundAsset::BytesPerSecond() const
{
    // Example: stereo 16-bit at 44100 Hz gives 16 x 2 / 8 x 44100 = 176400 bytes per second.
    return GetBitsPerSample() * GetChannels() / 8 * GetSampleRate();
}

float NSoundAsset::BufferLen_Seconds() const
{
    const int32_t perSecond = BytesPerSecond();
    return perSecond > 0 ? float(double(bufferDesc.size) / perSecond) : 0.0f;
}

uint32_t NSoundAsset::BufferLen_Samples() const
{
    const uint32_t frame = FrameBytes();
    return frame == 0 ? 0 : bufferDesc.size / frame;
}

uint32_t NSoundAsset::FrameBytes() const
{
    // Below 8 bits a frame would round down to zero bytes, so such a format counts as empty too.
    if (GetChannels() <= 0 || GetBitsPerSample() < 8)
        return 0;
    return uint32_t(GetBitsPerSample() / 8) * uint32_t(GetChannels());
}

void NSoundAsset::SetFormat(int32_t channels, int32_t bitsPerSample, int32_t sampleRate)
{
    format[0] = channels;
    format[1] = bitsPerSample;
    format[2] = sampleRate;
}
