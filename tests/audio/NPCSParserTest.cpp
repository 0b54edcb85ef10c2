/*
 * Tests NPCSParser::ParsePlayString, which turns a play string into NPCSTune notes, each with a
 * pitch, a duration in seconds and a gate. A number before a note letter is its length and a
 * number after it is its octave. T sets the tempo, P sets the gate in percent, and < or > shift
 * the octave. Pitch is 12 × octave plus the semitone above C, clamped to 0..107, and a rest has
 * pitch -1.
 */
#include <gtest/gtest.h>

#include "audio/NPCSParser.h"
#include "audio/NPCSTune.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
struct Note
{
    int pitch;
    float duration;
    float gate;
};

// Copies out only pitch, duration and gate, so the expected notes can be written as brace lists.
std::vector<Note> Parse(const char* text)
{
    NPCSTune tune;
    NPCSParser::ParsePlayString(NString(text), tune);
    std::vector<Note> notes;
    for (const NPCSDatum& datum : tune.notes)
        notes.push_back({datum.pitch, datum.duration, datum.gate});
    return notes;
}

// A tempo or length of 0 gives an infinite duration rather than an error.
constexpr float Infinite = std::numeric_limits<float>::infinity();

TEST(NPCSParserTest, PlayStringsGiveTheirNotes)
{
    // Duration is 240 / (tempo × length), with 120 and 4 as defaults: T40 with length 8 gives 240
    // / 320 = 0.75. A dot adds half the duration once only, so "A.." gives 0.75, the same as
    // "4A.". In "R8 A" the 8 belongs to the A, not to the rest.
    const struct
    {
        const char* text;
        std::vector<Note> notes;
    } cases[] = {
        {"T120 4A4", {{57, 0.5f, 1.0f}}},
        {"P50 A", {{57, 0.5f, 0.5f}}},
        {"B9", {{107, 0.5f, 1.0f}}},
        {"<<<<C4", {{0, 0.5f, 1.0f}}},
        {"O0 <C", {{0, 0.5f, 1.0f}}},
        {"C#5 Db5", {{61, 0.5f, 1.0f}, {61, 0.5f, 1.0f}}},
        {"4A.", {{57, 0.75f, 1.0f}}},
        {"A..", {{57, 0.75f, 1.0f}}},
        {"R8 A", {{-1, 0.5f, 1.0f}, {57, 0.25f, 1.0f}}},
        {"R.", {{-1, 0.5f, 1.0f}}},
        {"32C6 C# 16D", {{72, 0.0625f, 1.0f}, {73, 0.0625f, 1.0f}, {74, 0.125f, 1.0f}}},
        {"T40 8A3 A# B 16C4 8A3.",
         {{45, 0.75f, 1.0f}, {46, 0.75f, 1.0f}, {47, 0.75f, 1.0f}, {48, 0.375f, 1.0f}, {45, 1.125f, 1.0f}}},
        {"64D5 E F", {{62, 0.03125f, 1.0f}, {64, 0.03125f, 1.0f}, {65, 0.03125f, 1.0f}}},
        {">A <<A", {{69, 0.5f, 1.0f}, {45, 0.5f, 1.0f}}},
        {"Cb4 B#4", {{47, 0.5f, 1.0f}, {60, 0.5f, 1.0f}}},
        {"C#b4", {{49, 0.5f, 1.0f}}}, // one accidental: the "b" is skipped
        {"OA PB TC", {{57, 0.5f, 1.0f}, {59, 0.5f, 1.0f}, {48, 0.5f, 1.0f}}},
        {"P250 A P0 R", {{57, 0.5f, 1.0f}, {-1, 0.5f, 0.0f}}},
        {"a b c # . L N x\t\r\n", {}},
        {"", {}},
        {"T0 A", {{57, Infinite, 1.0f}}},
        {"0A", {{57, Infinite, 1.0f}}},
        {"O99999999999999999999 C", {{107, 0.5f, 1.0f}}},
        {"P99999999999999999999 C", {{48, 0.5f, 1.0f}}},
    };
    // ASSERT_EQ on the count ends the whole test at the first case whose note count differs.
    for (const auto& c : cases) {
        const std::vector<Note> notes = Parse(c.text);
        ASSERT_EQ(notes.size(), c.notes.size()) << c.text;
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].pitch, c.notes[i].pitch) << c.text << " note " << i;
            EXPECT_FLOAT_EQ(notes[i].duration, c.notes[i].duration) << c.text << " note " << i;
            EXPECT_FLOAT_EQ(notes[i].gate, c.notes[i].gate) << c.text << " note " << i;
        }
    }
}

TEST(NPCSParserTest, HugeNumbersSaturateInsteadOfWrapping)
{
    // A length or tempo past 32 bits must not wrap to 0 or below: the notes
    // stay short and positive.
    for (const char* text : {"99999999999999999999A", "T99999999999999999999 A", "T4294967297 A"}) {
        // 4294967297 is 2^32 + 1, which a 32-bit wrap would turn into 1.
        const std::vector<Note> notes = Parse(text);
        ASSERT_EQ(notes.size(), 1u) << text;
        EXPECT_GT(notes[0].duration, 0.0f) << text;
        EXPECT_LT(notes[0].duration, 1e-6f) << text;
    }
    // An octave shift pushed far down still clamps, without overflow.
    EXPECT_EQ(Parse("O2147483647 <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<C")[0].pitch, 107);
}

TEST(NPCSParserTest, ParsingReplacesTheNotesAndKeepsLoopAndPriority)
{
    NPCSTune tune;
    tune.loop = true;
    tune.priority = 9;
    // The second parse replaces the three notes with D alone, D4 = 48 + 2 = 50. The loop flag and
    // priority set beforehand are kept.
    NPCSParser::ParsePlayString(NString("A B C"), tune);
    NPCSParser::ParsePlayString(NString("D"), tune);
    ASSERT_EQ(tune.notes.count, 1u);
    EXPECT_EQ(tune.notes[0].pitch, 50);
    EXPECT_TRUE(tune.loop);
    EXPECT_EQ(tune.priority, 9);
}
} // namespace
