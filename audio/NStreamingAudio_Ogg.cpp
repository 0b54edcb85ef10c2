/*
 * Streams an Ogg Vorbis asset on the music thread. MsT_InitStream opens the asset's container at
 * its offset and hands the handle to the decoder. The first fill and every later refill take
 * decoded bytes from the asset's FillBuffer. Once the data has ended, MsT_UpdateStream stops the
 * stream when the ring's play and write cursors are both back at zero.
 */
#include "audio/NStreamingAudio_Ogg.h"

#include "audio/NOggVorbisFile.h"
#include "audio/TAZUAudioBuffer.h"
#include "core/NFileIO.h"

NStreamingAudio_Ogg::NStreamingAudio_Ogg(NOggVorbisFile* asset) : ogg(asset)
{
    SetAsset(asset);
}

NStreamingAudio_Ogg::~NStreamingAudio_Ogg()
{
    MsT_DeinitStream();
}

void NStreamingAudio_Ogg::MsT_InitStream()
{
    MsT_DeinitStream();
    if (ogg == nullptr || *ogg->GetContainerPath() == '\0')
        return;
    file = OpenRegularFile(ogg->GetContainerPath());
    // If the seek fails the handle is closed, so the decoder gets null rather than a handle at the
    // wrong offset.
    if (file != nullptr && std::fseek(file, ogg->GetFileOffset(), SEEK_SET) != 0)
        MsT_DeinitStream();
    ogg->StreamFromFileLocation(file);
}

void NStreamingAudio_Ogg::MsT_DeinitStream()
{
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
}

std::optional<uint32_t> NStreamingAudio_Ogg::MsT_FillRegion(void* region, unsigned int bytes)
{
    // Without a decoder the data is over before it starts.
    if (ogg != nullptr && ogg->FillBuffer(static_cast<char*>(region), int(bytes), stopAtEnd))
        return 0u;
    return std::nullopt;
}

void NStreamingAudio_Ogg::MsT_InitialBufferFill(void* region, unsigned int bytes)
{
    if (ogg != nullptr && ogg->FillBuffer(static_cast<char*>(region), int(bytes), true)) {
        MsT_Pause();
        MsT_Play(!stopAtEnd, true);
    }
}

void NStreamingAudio_Ogg::MsT_UpdateStream()
{
    NStreamingAudio::MsT_UpdateStream();
    if (Stopped()) {
        const TAZUAudioBuffer* const ring = GetRing();
        // Both cursors start at 1, so without a ring the zero test fails and the stream is not
        // stopped.
        unsigned int play = 1;
        unsigned int write = 1;
        if (ring != nullptr)
            ring->GetCurrentPosition(&play, &write);
        if (GetEndReached() && play == 0 && write == 0)
            MsT_Stop();
        return;
    }
    MsT_RefillConsumed();
}
