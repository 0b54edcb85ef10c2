#pragma once
// NWaveFileHeader: the fields of a RIFF WAVE header as the engine keeps them,
// and the chunk walk that finds the format and the sample data. Headers come
// from outside: a damaged one is refused, never trusted.

#include <cstdint>
#include <cstdio>

class NWaveFileHeader
{
public:
    char riffId[4] = {};
    uint32_t riffSize = 0;
    char formId[4] = {};
    char formatId[4] = {};
    uint32_t formatSize = 0;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    char dataId[4] = {};
    uint32_t dataSize = 0;

    // Formats the mixer plays: PCM, one or two channels of 8 or 16 bits.
    static constexpr uint16_t PcmTag = 1;
    static constexpr uint32_t MinSampleRate = 1000;
    static constexpr uint32_t MaxSampleRate = 192000;

    // Opens the path through the content sources and reads the header. With
    // an output the open stream is handed over standing at the first sample
    // byte; otherwise it is closed. A missing file leaves header and output
    // untouched; a refused header leaves the header zero and hands out nothing.
    // True when a usable header was read.
    bool LoadWAVHeader(const char* path, FILE** file);
    // Walks the chunks from the stream's current position (the start of the
    // file) to the format and data chunks. On success the stream stands at the
    // first sample byte and the data size never reaches past the stream's end.
    // On failure (a damaged or unplayable file) the header is zero.
    bool LoadWAVHeaderFromFile(FILE* file);

    // Whether the stored format is one the mixer plays.
    bool IsPlayableFormat() const;

private:
    // Skips chunks until one with the given id; its size is read into size.
    static bool FindChunk(FILE* file, const char* id, uint32_t& size);
};
