#pragma once
// NPCSTune: a PC-speaker tune as the parser builds it: notes in play order,
// a loop flag and a priority (larger wins). The caller sets loop and
// priority; the parser fills only the notes.

#include "audio/NPCSDatum.h"
#include "core/NUtilVector.h"

#include <cstdint>

class NPCSTune
{
public:
    NPCSTune() = default;
    ~NPCSTune() { notes.free(); }
    NPCSTune(const NPCSTune&) = default;
    NPCSTune& operator=(const NPCSTune&) = default;

    NUtilVector<NPCSDatum> notes;
    bool loop = false;
    int32_t priority = 0;
};
