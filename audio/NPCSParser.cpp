#include "audio/NPCSParser.h"

#include "audio/NPCSTune.h"

#include <cstdint>

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Semitones of the letters A to G within an octave that starts at C.
constexpr int LetterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};
constexpr int HighestPitch = 107;
} // namespace

int NPCSParser::ReadNumber(char*& cursor)
{
    int64_t value = 0;
    for (; IsDigit(*cursor); ++cursor) {
        value = value * 10 + (*cursor - '0');
        if (value > INT32_MAX)
            value = INT32_MAX; // saturates; the remaining digits are still consumed
    }
    return int(value);
}

void NPCSParser::ParsePlayString(NString text, NPCSTune& tune)
{
    tune.notes.clear();
    int length = 4;
    int octave = 4;
    int shift = 0;
    int tempo = 120;
    int gate = 100;
    // The cursor only reads; the text is this call's own copy.
    char* cursor = const_cast<char*>(text.c_str());
    if (cursor == nullptr)
        return;
    while (*cursor != '\0') {
        const char c = *cursor;
        if (IsDigit(c)) {
            length = ReadNumber(cursor);
        } else if (c == '<') {
            if (shift > INT32_MIN)
                --shift;
            ++cursor;
        } else if (c == '>') {
            if (shift < INT32_MAX)
                ++shift;
            ++cursor;
        } else if (c == 'O' || c == 'P' || c == 'T') {
            ++cursor;
            if (IsDigit(*cursor)) {
                const int value = ReadNumber(cursor);
                (c == 'O' ? octave : c == 'P' ? gate : tempo) = value;
            }
        } else if (c >= 'A' && c <= 'G') {
            ParseNote(cursor, tune.notes, LetterSemitones[c - 'A'], octave, length, shift, gate, tempo);
        } else if (c == 'R') {
            ParseNote(cursor, tune.notes, -1, octave, length, shift, gate, tempo);
        } else {
            ++cursor; // white space, dots, lower case and every other character

        }
    }
}

void NPCSParser::ParseNote(char*& cursor, NUtilVector<NPCSDatum>& notes, int semitone, int& octave, int length,
                           int shift, int gate, int tempo)
{
    NPCSDatum datum;
    // A tempo or length of 0 gives an infinite duration: the note holds until
    // the tune is cleared.
    datum.duration = 240.0f / float(tempo) / float(length);
    ++cursor;
    if (semitone >= 0) {
        int accidental = 0;
        if (*cursor == '#') {
            accidental = 1;
            ++cursor;
        } else if (*cursor == 'b') {
            accidental = -1;
            ++cursor;
        }
        if (IsDigit(*cursor))
            octave = ReadNumber(cursor);
        if (*cursor == '.')
            datum.duration *= 1.5f;
        const int64_t pitch = int64_t(semitone) + 12 * (int64_t(octave) + shift) + accidental;
        datum.pitch = int32_t(pitch < 0 ? 0 : pitch > HighestPitch ? HighestPitch : pitch);
    }
    const float fraction = float(gate) / 100.0f;
    datum.gate = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
    notes.push(datum);
}
