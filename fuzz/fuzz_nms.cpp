// Synthesiser tune files, found through the content sources as the game
// finds them, checked against the bytes present, then synthesised with a
// reverb chain so that every event, status and control reaches the voices.

#include "audio/NAudioMgr.h"
#include "audio/NMSTune.h"
#include "audio/NStreamingAudio_NMS.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    NAudioMgr::GetInstance()->SetStreamWriteDelay(0.0f);
    const FuzzSupport::ContentInput input("input.nms", bytes, size);
    const NMSTune tune("input.nms", 1, 0x0F);
    if (tune.events.count > size / NMSTune::EventBytes ||
        (tune.loopEvent != -1 && (tune.loopEvent < 0 || uint32_t(tune.loopEvent) >= tune.events.count)))
        abort(); // no count beyond the bytes present, no loop index outside the events

    static NStreamingAudio_NMS synth;
    if (synth.GetRingSamples() == 0)
        synth.AllocateRings(8820);
    synth.ClearTunes();
    // The first bytes double as a reverb setting, so chains of every shape run.
    uint32_t message = 0;
    std::memcpy(&message, bytes, size < 4 ? size : 4);
    synth.MsT_PassMsg(message & 0x3FFFFFFFu);
    synth.PlayTune(tune, NHashedString("Input"), NMSTuneUsage(), (message & 1u) != 0);
    NMSTune other = tune;
    other.priority = 2;
    synth.PlayTune(other, gNullStr, NMSTuneUsage(), false);
    for (int pass = 0; pass < 3; ++pass)
        synth.FillNMSBuffer(8818, uint32_t(pass) * 2000, 6000);
    return 0;
}
