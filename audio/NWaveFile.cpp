#include "audio/NWaveFile.h"

#include "audio/NSound.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/NStreamingAudio_Wave.h"
#include "content/NStreamMgr.h"
#include "core/NFileIO.h"

#include <algorithm>
#include <cstring>

NWaveFile::~NWaveFile()
{
    CloseFile();
}

void NWaveFile::CloseFile()
{
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
}

bool NWaveFile::LoadWAV(const char* path, bool, FILE** out)
{
    return header.LoadWAVHeader(path, out);
}

void NWaveFile::InitFromFile(const char* path)
{
    CloseFile();
    if (path == nullptr)
        return;
    // One lookup and one opening give the header, where the bytes live and,
    // for a loose file, the stream the fill reads.
    FILE* entry = nullptr;
    int size = -1;
    int offset = -1;
    const char* container = nullptr;
    if (NStreamMgr::GetInstance()->OpenWithInfo(path, &entry, size, offset, container) != 0)
        return; // an empty asset: no format, no data, silence
    if (size >= 0 && offset >= 0 && container != nullptr) {
        fileSize = size;
        fileOffset = offset;
        containerPath = container;
    }
    if (fileSize <= 0 || !header.LoadWAVHeaderFromFile(entry)) {
        std::fclose(entry);
        return;
    }
    // The entry's stream counts from the entry's first byte; the asset keeps
    // positions in its container, where the stream reopens the file later.
    const long position = std::ftell(entry);
    if (position < 0 || position > fileSize) {
        std::fclose(entry);
        header = NWaveFileHeader();
        return;
    }
    dataStart = fileOffset + int32_t(position);
    const uint32_t frame = uint32_t(header.channels) * (header.bitsPerSample / 8u);
    const uint32_t toEnd = uint32_t(fileSize - int32_t(position));
    dataLength = int32_t(toEnd - toEnd % frame);
    SetFormat(header.channels, header.bitsPerSample, int32_t(header.sampleRate));
    if (fileOffset == 0) {
        // A loose file's stream is its container's, at the data start.
        file = entry;
        return;
    }
    std::fclose(entry);
    StreamFromFile();
}

bool NWaveFile::StreamFromFile()
{
    CloseFile();
    if (containerPath.IsEmpty())
        return false;
    file = OpenRegularFile(containerPath.c_str());
    if (file != nullptr && std::fseek(file, dataStart, SEEK_SET) != 0)
        CloseFile();
    return file != nullptr;
}

void NWaveFile::PreFillBuffer(void* first, unsigned int firstBytes, void*, unsigned int)
{
    if (first != nullptr && firstBytes > 0)
        FillBuffer(static_cast<char*>(first), int(firstBytes), true, file);
}

void NWaveFile::PostInitBuffer(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes)
{
    NSoundAsset::PostInitBuffer(first, firstBytes, second, secondBytes);
    CloseFile();
}

NAudioInterface* NWaveFile::GetAudioInterface()
{
    if (!stream) {
        NSound* const sound = new NSound();
        sound->SetAsset(this);
        return sound;
    }
    // The stream goes to the music thread already owning its asset.
    NStreamingAudio_Wave* const wave = new NStreamingAudio_Wave(this);
    NStreamingAudioMgr::MnT_AddSound(wave);
    return wave;
}

uint32_t NWaveFile::GetBufferSize_Memory() const
{
    return header.dataSize;
}

int64_t NWaveFile::DataLeft(FILE* source) const
{
    if (source == nullptr || dataLength <= 0)
        return 0;
    const int64_t end = int64_t(dataStart) + dataLength;
    const int64_t position = std::max<int64_t>(std::ftell(source), dataStart);
    return position < end ? end - position : 0;
}

bool NWaveFile::FillBuffer(char* destination, int bytes, bool stopAtEnd, FILE* source) const
{
    if (destination == nullptr || bytes <= 0)
        return false;
    const int64_t end = int64_t(dataStart) + dataLength;
    if (source == nullptr || dataLength <= 0) {
        // Nothing to read: without this the looping fill would never end.
        std::memset(destination, 0, size_t(bytes));
        return stopAtEnd;
    }
    int64_t remaining = bytes;
    while (remaining > 0) {
        int64_t position = std::ftell(source);
        if (position < dataStart) {
            std::fseek(source, dataStart, SEEK_SET);
            position = dataStart;
        }
        const int64_t left = position < end ? end - position : 0;
        const int64_t wanted = remaining < left ? remaining : left;
        const size_t got = std::fread(destination, 1, size_t(wanted), source);
        if (int64_t(got) < wanted) {
            // The file is shorter than it was: no stale bytes, and the
            // position still moves on as if the bytes were there.
            std::memset(destination + got, 0, size_t(wanted - int64_t(got)));
            std::fseek(source, long(position + wanted), SEEK_SET);
        }
        destination += wanted;
        remaining -= wanted;
        if (wanted == left) {
            std::fseek(source, dataStart, SEEK_SET);
            if (stopAtEnd) {
                std::memset(destination, 0, size_t(remaining));
                return true;
            }
        }
    }
    return false;
}
