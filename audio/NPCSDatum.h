#pragma once
// NPCSDatum: one note of a PC-speaker tune: a pitch index (-1 for a rest,
// else 0..107, semitone + 12 x octave), a duration in seconds and the share
// of that duration that sounds.

#include <cstdint>

struct NPCSDatum
{
    int32_t pitch = -1;
    float duration = 1.0f;
    float gate = 1.0f;
};
