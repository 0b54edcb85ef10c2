// The play-through script format: comments, blank lines and every command
// form read with their line numbers; a line that is not a command of the
// format is refused with its number and why, and nothing of the script is
// kept.

#include "e2e/PlayScript.h"

#include <gtest/gtest.h>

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
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].text, "crt off");
    EXPECT_EQ(lines[1].number, 4);
    EXPECT_EQ(lines[1].text, "hold right+jump 20");
    EXPECT_EQ(lines[1].words, (std::vector<std::string>{"hold", "right+jump", "20"}));
    EXPECT_EQ(lines[2].words.size(), 4u) << "a console line takes any number of words";
    EXPECT_EQ(lines[4].words.back(), "0.0");
    EXPECT_EQ(lines[5].words, (std::vector<std::string>{"press", "jump"}));
}

TEST(PlayScript, ALineOutsideTheFormatIsRefusedWithItsNumberAndNothingIsKept)
{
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
    };
    for (const auto& c : cases)
    {
        std::vector<ScriptLine> lines;
        std::string error;
        const std::string text = std::string("crt off\n# fine so far\n") + c.line + "\nwait 1\n";
        EXPECT_FALSE(ParseScript(text, lines, error)) << c.line;
        EXPECT_EQ(error, std::string("line 3 \"") + c.line + "\": " + c.says) << c.line;
        EXPECT_TRUE(lines.empty()) << c.line;
    }
}

TEST(PlayScript, EveryScriptOfTheSuiteIsInTheFormat)
{
    // The scripts are read again by the play-throughs; a script that a
    // change of the format left behind fails here by name, at once.
    const char* const names[] = {"start_room", "spike_gallery", "switchworks", "letter_hall", "words_and_orbs",
                                 "hard", "lesshard", "crt", "menu_road"};
    for (const char* name : names)
    {
        std::vector<ScriptLine> lines;
        std::string error;
        EXPECT_TRUE(LoadScript(std::string(GRISUM_E2E_SCRIPTS "/") + name + ".play", lines, error)) << error;
        EXPECT_GT(lines.size(), 5u) << name;
    }
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(LoadScript(GRISUM_E2E_SCRIPTS "/no_such_script.play", lines, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}
