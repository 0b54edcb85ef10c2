#pragma once
// NMultiSynth: the asset behind the "MultiSynth" sound: mono 16-bit 44100 Hz,
// a silent ring to start with, and an NStreamingAudio_NMS with its element
// and output rings handed to the music thread.

#include "audio/NSoundAsset.h"

class NMultiSynth : public NSoundAsset
{
public:
    NMultiSynth();

    void PreFillBuffer(void* first, unsigned int firstBytes, void* second, unsigned int secondBytes) override;
    NAudioInterface* GetAudioInterface() override;
};
