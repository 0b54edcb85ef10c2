// The play-through script format: comments, blank lines and every command
// form read with their line numbers; a line that is not a command of the
// format is refused with its number and why, and nothing of the script is
// kept.

#include "e2e/PlayScript.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

TEST(PlayScript, CommandsAreReadWithTheirLineNumbersAndCommentsAreDropped)
{
    const std::string text = "# a comment\n"
                             "\n"
                             "crt off   # trailing comment\r\n"
                             "  hold right+jump 20\n"
                             "console switch red 1\n"
                             "expect position 240 102.75 0.5\n"
                             "expect save checkpointPos 180.0 160.0 0.0\n"
                             "press jump\n";
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseScript(text, lines, error)) << error;
    // Eight lines of text, two of them with no command.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].text, "crt off");
    EXPECT_EQ(lines[1].number, 4);
    EXPECT_EQ(lines[1].text, "hold right+jump 20");
    EXPECT_EQ(lines[1].words, (std::vector<std::string>{"hold", "right+jump", "20"}));
    // console has no upper bound, so all four words stay.
    EXPECT_EQ(lines[2].words.size(), 4u) << "a console line takes any number of words";
    // Numbers stay words as written: "0.0" is not rewritten.
    EXPECT_EQ(lines[4].words.back(), "0.0");
    EXPECT_EQ(lines[5].words, (std::vector<std::string>{"press", "jump"}));
}

TEST(PlayScript, ALineOutsideTheFormatIsRefusedWithItsNumberAndNothingIsKept)
{
    // Each case pairs a bad line with the reason expected after its number. "wait 1.5" fails the
    // integer check, "until x > 5" uses an operator the conditions lack, and "until grounded
    // within 10 holding" has two words after within, neither one nor three.
    const struct
    {
        const char* line;
        const char* says;
    } cases[] = {
        {"jump 10", "unknown command \"jump\""},
        {"wait", "wrong number of words for \"wait\""},
        {"wait 10 20", "wrong number of words for \"wait\""},
        {"wait ten", "\"ten\" is not a number"},
        {"wait 1.5", "\"1.5\" is not a number"},
        {"hold right", "wrong number of words for \"hold\""},
        {"place 10 y", "\"y\" is not a number"},
        {"expect position 1 2", "wrong number of words for \"expect position\""},
        {"expect position 1 2 x", "\"x\" is not a number"},
        {"expect colour 1", "unknown form of \"expect\""},
        {"expect", "unknown form of \"expect\""},
        {"expect entities >= many", "\"many\" is not a number"},
        {"console", "wrong number of words for \"console\""},
        {"campaign demo.gam", "wrong number of words for \"campaign\""},
        {"until grounded", "\"until\" needs \"within\" and a number of steps"},
        {"until grounded within soon", "\"until\" needs \"within\" and a number of steps"},
        {"until grounded within 10 holding", "\"until\" ends with \"within N\" or \"within N holding CONTROLS\""},
        {"until grounded within 10 20", "\"until\" ends with \"within N\" or \"within N holding CONTROLS\""},
        {"until floating within 10", "unknown condition for \"until\""},
        {"until x > 5 within 10", "unknown condition for \"until\""},
        {"until room 1 within 10", "unknown condition for \"until\""},
        {"until ending within 10", "unknown condition for \"until\""},
        {"route now", "wrong number of words for \"route\""},
        {"textclear", "wrong number of words for \"textclear\""},
    };
    for (const auto& c : cases)
    {
        std::vector<ScriptLine> lines;
        std::string error;
        const std::string text = std::string("crt off\n# fine so far\n") + c.line + "\nwait 1\n";
        EXPECT_FALSE(ParseScript(text, lines, error)) << c.line;
        // The whole message is compared: line number, the line's text and the reason.
        EXPECT_EQ(error, std::string("line 3 \"") + c.line + "\": " + c.says) << c.line;
        EXPECT_TRUE(lines.empty()) << c.line;
    }
}

// Every listed script must parse from the folder the build names in GRISUM_E2E_SCRIPTS and hold
// more than five commands.
TEST(PlayScript, EveryScriptOfTheSuiteIsInTheFormat)
{
    // The scripts are read again by the play-throughs; a script that a
    // change of the format left behind fails here by name, at once.
    const char* const names[] = {"start_room", "spike_gallery", "switchworks", "letter_hall", "words_and_orbs",
                                 "hard",       "lesshard",      "crt",         "menu_road",   "main_route",
                                 "full_route"};
    for (const char* name : names)
    {
        std::vector<ScriptLine> lines;
        std::string error;
        EXPECT_TRUE(LoadScript(std::string(GRISUM_E2E_SCRIPTS "/") + name + ".play", lines, error)) << error;
        EXPECT_GT(lines.size(), 5u) << name;
    }
    std::vector<ScriptLine> lines;
    std::string error;
    // A missing file is refused before parsing, with "cannot read" and the path.
    EXPECT_FALSE(LoadScript(GRISUM_E2E_SCRIPTS "/no_such_script.play", lines, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// Lines pass ParseScript and are then taken apart by ReadUntil; negative room numbers and a
// fractional bound are accepted, and holding is empty when absent.
TEST(PlayScript, AnUntilLineNamesItsConditionItsLimitAndTheControlsItHolds)
{
    const struct
    {
        const char* line;
        std::vector<std::string> condition;
        int within;
        const char* holding;
    } cases[] = {
        {"until grounded within 60", {"grounded"}, 60, ""},
        {"until room -1 -2 within 120 holding right", {"room", "-1", "-2"}, 120, "right"},
        {"until x >= 62.5 within 300 holding left+jump", {"x", ">=", "62.5"}, 300, "left+jump"},
        {"until subroutine Ending_Cinematic within 5", {"subroutine", "Ending_Cinematic"}, 5, ""},
        {"until ending typed within 3000", {"ending", "typed"}, 3000, ""},
    };
    for (const auto& c : cases)
    {
        std::vector<ScriptLine> lines;
        std::string error;
        // The single line has no newline; getline still reads it.
        ASSERT_TRUE(ParseScript(c.line, lines, error)) << error;
        UntilLine until;
        ASSERT_TRUE(ReadUntil(lines[0], until, error)) << error;
        EXPECT_EQ(until.condition, c.condition) << c.line;
        EXPECT_EQ(until.within, c.within) << c.line;
        EXPECT_EQ(until.holding, c.holding) << c.line;
    }
}

namespace
{
// Parses text, failing the test on a parse error, and builds one timeline over all its lines; end,
// when given, receives the written step count.
std::vector<HeldControls> Timeline(const std::string& text, int* end = nullptr)
{
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_TRUE(ParseScript(text, lines, error)) << error;
    std::vector<HeldControls> held;
    const int steps = BuildTimeline(lines, 0, lines.size(), held);
    if (end != nullptr)
        *end = steps;
    return held;
}
} // namespace

TEST(PlayScript, WaitsHoldsAndPressesMakeOneTimeline)
{
    int end = 0;
    const std::vector<HeldControls> held =
        Timeline("wait 5\nhold right 10\npress jump 4\nhold right+jump 3\npress down\n", &end);
    ASSERT_EQ(held.size(), 4u);
    // Worked: right at 5 for 10 (to 15); jump at 15 for one step, then 4 released (to 20);
    // right+jump at 20 for 3 (to 23); down at 23 for one, then the default 10, ending at 34.
    const int starts[] = {5, 15, 20, 23};
    const int lengths[] = {10, 1, 3, 1};
    const char* const controls[] = {"right", "jump", "right+jump", "down"};
    for (size_t i = 0; i < held.size(); ++i)
    {
        EXPECT_EQ(held[i].start, starts[i]) << i;
        EXPECT_EQ(held[i].length, lengths[i]) << i;
        EXPECT_EQ(held[i].controls, controls[i]) << i;
    }
    EXPECT_EQ(end, 34) << "a press takes its step and the steps after it (10 when none are given)";
}

// Written, this timeline holds right from 0 for 40, jump at 40 and 42 for one step each, left+jump
// from 47 for 20, down at 67 for one and from 70 for 2.
TEST(PlayScript, APlayersTimingShiftsEachHoldWithinTheSpreadAndLosesNoPress)
{
    // Presses of jump two steps apart: shifted independently they would
    // overlap and merge into one hold, losing a jump.
    const std::string text = "hold right 40\npress jump 1\npress jump 1\nwait 3\nhold left+jump 20\npress down 2\n"
                             "hold down 2\n";
    const std::vector<HeldControls> written = Timeline(text);
    // With spread 0 the seed is irrelevant: nothing is drawn.
    std::mt19937 unmoved(7);
    std::vector<HeldControls> same = written;
    PerturbTimeline(same, unmoved, 0);
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_TRUE(same[i].start == written[i].start && same[i].length == written[i].length) << "spread 0 keeps it";

    bool anyMoved = false;
    // Each of 200 seeds is applied twice with fresh generators; the two results must agree, which
    // replaying a failure by its seed relies on.
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        std::vector<HeldControls> held = written;
        std::mt19937 random(seed);
        PerturbTimeline(held, random, 3);
        std::vector<HeldControls> again = written;
        std::mt19937 replay(seed);
        PerturbTimeline(again, replay, 3);
        for (size_t i = 0; i < held.size(); ++i)
        {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", hold " + std::to_string(i));
            EXPECT_TRUE(held[i].start == again[i].start && held[i].length == again[i].length) << "a seed replays";
            // A length stays within the spread of the written one, but never below one step.
            EXPECT_GE(held[i].length, std::max(1, written[i].length - 3));
            EXPECT_LE(held[i].length, written[i].length + 3);
            // A start is never earlier than the spread allows nor below 0; only holds without jump
            // or down are also bounded above, since an edge hold may be pushed later.
            EXPECT_GE(held[i].start, std::max(0, written[i].start - 3));
            anyMoved = anyMoved || held[i].start != written[i].start || held[i].length != written[i].length;
            // A substring search; with these control names it agrees with the whole-name match of
            // the code under test.
            const bool edge = held[i].controls.find("jump") != std::string::npos ||
                              held[i].controls.find("down") != std::string::npos;
            if (!edge)
                EXPECT_LE(held[i].start, written[i].start + 3);
            for (size_t j = 0; j < i && edge; ++j)
            {
                const bool shares = (held[i].controls.find("jump") != std::string::npos &&
                                     held[j].controls.find("jump") != std::string::npos) ||
                                    (held[i].controls.find("down") != std::string::npos &&
                                     held[j].controls.find("down") != std::string::npos);
                if (shares)
                    EXPECT_GT(held[i].start, held[j].start + held[j].length) << "released a step before the next";
            }
        }
    }
    // Over 200 seeds a spread of 3 must move something, else the bounds above would pass without
    // testing a shift.
    EXPECT_TRUE(anyMoved);
}
