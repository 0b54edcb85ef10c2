#pragma once
// NPCSTune_Playing: a PC-speaker tune being generated: its own copy of the
// notes, where it is in them, the running phase of its square wave and the
// ring positions where its generation continues and where a hold ends.

#include "audio/NPCSDatum.h"
#include "core/NUtilVector.h"

#include <cstdint>

class NPCSTune_Playing
{
public:
    NPCSTune_Playing() = default;
    ~NPCSTune_Playing() { notes.free(); }
    NPCSTune_Playing(const NPCSTune_Playing&) = default;
    NPCSTune_Playing& operator=(const NPCSTune_Playing&) = default;

    NUtilVector<NPCSDatum> notes;
    bool loop = false;
    int32_t priority = 0;
    float phase = 0.0f;         // radians, 0 .. 2 pi
    int32_t noteIndex = 0;
    float noteTime = 0.0f;      // seconds into the current note
    int32_t fillPosition = -1;  // byte offset in the ring; -1 before the first fill
    int32_t holdPosition = -1;  // byte offset where the hold ends; -1 for none
    bool finished = false;
};
