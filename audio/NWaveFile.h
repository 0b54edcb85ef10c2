#pragma once
// NWaveFile: a RIFF WAVE sound asset. Loaded into memory it holds exactly the
// data chunk; streamed, it plays from the data start to the end of the file's
// entry. A missing or refused file gives an empty asset that plays silence.

#include "audio/NSoundAsset.h"
#include "audio/NWaveFileHeader.h"

#include <cstdio>

class NWaveFile : public NSoundAsset
{
public:
    NWaveFile() = default;
    // Closes the file if one is still open.
    ~NWaveFile() override;

    // Finds the file, reads its header and leaves the file open on its
    // container at the data start (for the fill that follows).
    void InitFromFile(const char* path) override;
    // Fills the first region from the data, zeros after its end.
    void PreFillBuffer(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes) override;
    // Unlocks and rewinds, then closes the file.
    void PostInitBuffer(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes) override;
    NAudioInterface* GetAudioInterface() override;
    // The data chunk's size.
    uint32_t GetBufferSize_Memory() const override;

    // Reads the header of the file at path into header; the bool is unused.
    bool LoadWAV(const char* path, bool, FILE** file);

    // Copies bytes of sample data from the file's position on into
    // destination. At the end of the data the file goes back to the data
    // start; then with stopAtEnd the rest of the request is zero-filled and
    // the answer is true, also when the request ended exactly at the end (so
    // that a stream whose data fills whole requests still learns of its end);
    // otherwise the data loops on. Bytes that cannot be read (no file, no
    // data, a file cut short) are zeros.
    bool FillBuffer(char* destination, int bytes, bool stopAtEnd, FILE* file) const;
    // Bytes of data from the file's position to the end of the data, as
    // FillBuffer counts them: all of it from before the data start, none
    // without a file.
    int64_t DataLeft(FILE* file) const;

    // Opens the container for reading at the data start into the asset's file.
    bool StreamFromFile();

    const NWaveFileHeader& GetHeader() const { return header; }
    FILE* GetFile() const { return file; }

private:
    void CloseFile();

    FILE* file = nullptr;
    NWaveFileHeader header;
};
