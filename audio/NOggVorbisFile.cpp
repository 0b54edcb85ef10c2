/*
 * Ogg assets yield silence. InitFromFile runs the base initialiser, checks that the container file
 * opens and seeks to the asset's offset, and then sets a zero format. FillBuffer writes zeros, and
 * each GetAudioInterface builds a new Ogg stream registered with the streaming manager.
 */
#include "audio/NOggVorbisFile.h"

#include "audio/NStreamingAudioMgr.h"
#include "audio/NStreamingAudio_Ogg.h"
#include "core/NFileIO.h"

#include <cstring>

void NOggVorbisFile::InitFromFile(const char* path)
{
    NSoundAsset::InitFromFile(path);
    // Its result is ignored; a file that fails to open or seek still ends with the zero format.
    StreamFromFile();
    SetFormat(0, 0, 0);
}

bool NOggVorbisFile::StreamFromFile()
{
    if (containerPath.IsEmpty())
        return false;
    FILE* const file = OpenRegularFile(containerPath.c_str());
    if (file == nullptr)
        return false;
    const bool positioned = std::fseek(file, fileOffset, SEEK_SET) == 0;
    // Nothing reads from it: the asset keeps no handle, so none may stay open.
    std::fclose(file);
    return positioned;
}

void NOggVorbisFile::StreamFromFileLocation(FILE*)
{
}

void NOggVorbisFile::ClearBuffer()
{
}

// With a destination and a positive size, the buffer is zeroed and stopAtEnd is returned as given.
bool NOggVorbisFile::FillBuffer(char* destination, int bytes, bool stopAtEnd) const
{
    if (destination == nullptr || bytes <= 0)
        return false;
    std::memset(destination, 0, size_t(bytes));
    return stopAtEnd;
}

void NOggVorbisFile::PreFillBuffer(void* first, unsigned int firstBytes, void*, unsigned int)
{
    // Only the first region is zeroed; the second is ignored.
    FillBuffer(static_cast<char*>(first), int(firstBytes), true);
}

NAudioInterface* NOggVorbisFile::GetAudioInterface()
{
    NStreamingAudio_Ogg* const ogg = new NStreamingAudio_Ogg(this);
    NStreamingAudioMgr::MnT_AddSound(ogg);
    return ogg;
}
