#pragma once
// NStreamingAudio_Wave: a WAVE file streamed through a ring. It reads its
// container through a handle of its own, from the data start to the end of
// the file's entry, looping there or stopping as the last play asked.

#include "audio/NStreamingAudio.h"

#include <cstdio>

class NWaveFile;

class NStreamingAudio_Wave : public NStreamingAudio
{
public:
    // Takes ownership of the asset, whose ring already holds the first
    // ring-length bytes.
    explicit NStreamingAudio_Wave(NWaveFile* asset);
    // Closes its file if the music thread never did.
    ~NStreamingAudio_Wave() override;

    // Opens the container just past what the ring already holds.
    void MsT_InitStream() override;
    void MsT_DeinitStream() override;
    // Runs the queue, then refills what the mixer consumed once that is more
    // than the update share of the ring.
    void MsT_UpdateStream() override;
    // Fills the region from the data start; when a stream that stops at its
    // end holds all of its data there, the ring plays on to its end and stops.
    void MsT_InitialBufferFill(void* region, unsigned int bytes) override;

    FILE* GetFile() const { return file; }

protected:
    // Fills one region from the file; when the data ended on a stream that
    // stops at its end, how many of the region's bytes are data.
    std::optional<uint32_t> MsT_FillRegion(void* region, unsigned int bytes) override;

private:
    FILE* file = nullptr;
    NWaveFile* wave = nullptr;
};
