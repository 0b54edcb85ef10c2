#pragma once
// NOggVorbisFile: the asset of a ".ogg" sound. No decoder is present: the
// format stays empty, so the stream's ring has size 0, and every fill gives
// silence. It lets content that names such sounds load, play and unload
// through the same paths as a streamed wave file.

#include "audio/NSoundAsset.h"

#include <cstdio>

class NOggVorbisFile : public NSoundAsset
{
public:
    NOggVorbisFile() = default;

    // Finds the file in the content sources, checks that its container opens,
    // and leaves the format empty.
    void InitFromFile(const char* path) override;
    // Opens the container at the file's offset and closes it again (nothing
    // is decoded); true when it could be opened there.
    bool StreamFromFile();
    void StreamFromFileLocation(FILE* file);
    void ClearBuffer();
    // Writes zeros. With stopAtEnd the data is over at once: true for a
    // request of at least one byte; a looping request reports no end.
    bool FillBuffer(char* destination, int bytes, bool stopAtEnd) const;
    void PreFillBuffer(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes) override;
    // A new NStreamingAudio_Ogg, handed to the music thread.
    NAudioInterface* GetAudioInterface() override;
};
