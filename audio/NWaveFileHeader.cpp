#include "audio/NWaveFileHeader.h"

#include "content/NStreamMgr.h"

#include <cstring>

namespace
{
bool ReadBytes(FILE* file, void* out, size_t size)
{
    return std::fread(out, 1, size, file) == size;
}

bool ReadU16(FILE* file, uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBytes(file, bytes, sizeof bytes))
        return false;
    value = uint16_t(bytes[0] | (bytes[1] << 8));
    return true;
}

bool ReadU32(FILE* file, uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBytes(file, bytes, sizeof bytes))
        return false;
    value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    return true;
}

// A chunk's body is padded to an even length; computed in 64 bits because a
// size of 0xFFFFFFFF plus its pad byte does not fit 32.
uint64_t PaddedSize(uint32_t size)
{
    return uint64_t(size) + (size & 1u);
}

bool Skip(FILE* file, uint64_t bytes)
{
    return std::fseek(file, long(bytes), SEEK_CUR) == 0;
}
} // namespace

bool NWaveFileHeader::FindChunk(FILE* file, const char* id, uint32_t& size)
{
    for (;;) {
        char chunkId[4];
        if (!ReadBytes(file, chunkId, sizeof chunkId) || !ReadU32(file, size))
            return false; // the file ended first
        if (std::memcmp(chunkId, id, 4) == 0)
            return true;
        if (!Skip(file, PaddedSize(size)))
            return false;
    }
}

bool NWaveFileHeader::IsPlayableFormat() const
{
    return formatTag == PcmTag && (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           sampleRate >= MinSampleRate && sampleRate <= MaxSampleRate;
}

bool NWaveFileHeader::LoadWAVHeaderFromFile(FILE* file)
{
    *this = NWaveFileHeader();
    if (file == nullptr)
        return false;
    // Everything is measured against the bytes the stream really holds.
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    if (end < start || std::fseek(file, start, SEEK_SET) != 0)
        return false;

    NWaveFileHeader read;
    bool ok = ReadBytes(file, read.riffId, 4) && ReadU32(file, read.riffSize) && ReadBytes(file, read.formId, 4) &&
              FindChunk(file, "fmt ", read.formatSize);
    std::memcpy(read.formatId, "fmt ", 4);
    // A format chunk shorter than its fixed fields would make the skip of
    // "the rest" negative and walk backwards.
    ok = ok && read.formatSize >= 16 && ReadU16(file, read.formatTag) && ReadU16(file, read.channels) &&
         ReadU32(file, read.sampleRate) && ReadU32(file, read.byteRate) && ReadU16(file, read.blockAlign) &&
         ReadU16(file, read.bitsPerSample) && Skip(file, PaddedSize(read.formatSize) - 16) &&
         FindChunk(file, "data", read.dataSize);
    std::memcpy(read.dataId, "data", 4);
    if (!ok || !read.IsPlayableFormat())
        return false;
    const long dataStart = std::ftell(file);
    if (dataStart < 0 || dataStart > end)
        return false;
    // The stated size never reaches past the end, and holds whole frames only.
    uint64_t size = read.dataSize;
    if (size > uint64_t(end - dataStart))
        size = uint64_t(end - dataStart);
    const uint32_t frameBytes = uint32_t(read.channels) * (read.bitsPerSample / 8u);
    read.dataSize = uint32_t(size - size % frameBytes);
    *this = read;
    return true;
}

bool NWaveFileHeader::LoadWAVHeader(const char* path, FILE** file)
{
    FILE* stream = nullptr;
    if (path == nullptr || NStreamMgr::GetInstance()->sopen(&stream, path) != 0 || stream == nullptr)
        return false;
    const bool ok = LoadWAVHeaderFromFile(stream);
    if (ok && file != nullptr) {
        *file = stream;
        return true;
    }
    std::fclose(stream);
    return ok;
}
