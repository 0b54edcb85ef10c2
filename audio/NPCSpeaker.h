#pragma once
// NPCSpeaker: the asset behind the "PCSpeaker" sound: mono 16-bit 44100 Hz,
// a silent ring to start with, and an NStreamingAudio_PCS with its mix ring
// handed to the music thread.

#include "audio/NSoundAsset.h"

class NPCSpeaker : public NSoundAsset
{
public:
    NPCSpeaker();

    void PreFillBuffer(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes) override;
    NAudioInterface* GetAudioInterface() override;
};
