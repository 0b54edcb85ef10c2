#pragma once
// NPCSParser: turns a play string ("T40 8A3 A# B 16C4 8A3.") into the notes
// of a tune. Digits set the note length, O the octave, P the gate percentage,
// T the tempo, < and > shift the octave; A to G are notes (with one # or b
// and an octave after them), R is a rest, a dot lengthens by half; anything
// else is skipped. Numbers saturate at the largest 32-bit value.

#include "audio/NPCSDatum.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

class NPCSTune;

class NPCSParser
{
public:
    // Empties the tune's notes and fills them from the text; the loop flag and
    // the priority are left as they are.
    static void ParsePlayString(NString text, NPCSTune& tune);
    // Reads the note or rest (semitone -1) whose letter is at the cursor,
    // appends it and leaves the cursor behind what it consumed; a number after
    // a note's letter becomes the octave.
    static void ParseNote(char*& cursor, NUtilVector<NPCSDatum>& notes, int semitone, int& octave, int length,
                          int shift, int gate, int tempo);
    // The decimal number at the cursor, saturated; the cursor moves past all
    // of its digits.
    static int ReadNumber(char*& cursor);
};
