#pragma once
// NStreamingAudio_Ogg: the stream of a ".ogg" sound. It holds its container
// open while the music thread serves it and fills with silence; with the
// asset's empty format its ring has size 0 and is never refilled.

#include "audio/NStreamingAudio.h"

#include <cstdio>

class NOggVorbisFile;

class NStreamingAudio_Ogg : public NStreamingAudio
{
public:
    // Takes ownership of the asset.
    explicit NStreamingAudio_Ogg(NOggVorbisFile* asset);
    // Closes its file if the music thread never did.
    ~NStreamingAudio_Ogg() override;

    void MsT_InitStream() override;
    void MsT_DeinitStream() override;
    void MsT_InitialBufferFill(void* region, unsigned int bytes) override;
    void MsT_UpdateStream() override;

    FILE* GetFile() const { return file; }

protected:
    std::optional<uint32_t> MsT_FillRegion(void* region, unsigned int bytes) override;

private:
    FILE* file = nullptr;
    NOggVorbisFile* ogg = nullptr;
};
