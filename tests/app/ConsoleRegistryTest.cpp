// The console tokenizer, the command registry and its dispatch, the start-up
// switches and completion.

#include "app/NBaseGame.h"

#include "ConsoleTestDoubles.h"
#include "content/NLocMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The second parse of the empty text empties the token vector (the test below checks this), so the
// words are copied into owned strings first and the vector ends the helper with no tokens left
// over.
std::vector<std::string> Tokenize(const char* text, bool& separated)
{
    NUtilVector<char*> tokens;
    separated = NBaseGame::parseCommand(text, tokens);
    std::vector<std::string> words(tokens.begin(), tokens.end());
    NBaseGame::parseCommand("", tokens);
    return words;
}

// Handlers are free functions that take only the tokens and a context pointer. Calls therefore
// lives outside the fixture, and SetUp clears it so each test starts with no calls.
std::vector<std::vector<std::string>> Calls;

// Commands registered by RegisterConsoleCommand reach their handler with a null context. The
// tokens include the command word in the letter case it was typed.
void Probe(NUtilVector<char*>& tokens, void* context)
{
    EXPECT_EQ(context, nullptr);
    Calls.emplace_back(tokens.begin(), tokens.end());
}

// A second handler address, so the re-registration test can tell which entry survived.
void OtherProbe(NUtilVector<char*>&, void*) {}

class ConsoleRegistryTest : public ::testing::Test
{
protected:
    // The DevMode preference is bound to this fixture's devMode field; SetDevMode changes it only
    // through the preferences file. RegisterConsoleCommands adds the engine's own words, which
    // several tests count or look up.
    void SetUp() override
    {
        Calls.clear();
        NCore::Instance = game = new NBaseGame();
        NBaseGame::PrefsFile.RegisterConfigVariable(gNullStr, NHashedString("DevMode"), &devMode, false);
        game->RegisterConsoleCommands();
    }
    void TearDown() override
    {
        // This is the same object as game. The localisation manager is destroyed as well, so the
        // bTestLocMode set by one test never reaches the next.
        delete NCore::Instance;
        NLocMgr::DestroyInstance();
    }

    void SetDevMode(bool on)
    {
        // The value goes in as the text "1" or "0", as a config line would set it. If the
        // preferences file refuses the variable, the ASSERT stops the test.
        ASSERT_TRUE(NBaseGame::PrefsFile.SetVariableValue(gNullStr, NHashedString("DevMode"), on ? "1" : "0"));
    }

    // The matches vector is seeded with a "stale" entry, so a result without it shows that
    // GetAutocompleteMatches empties the vector before filling it. Names are sorted because match
    // order is not part of the contract.
    std::vector<std::string> Complete(const char* text, int& length)
    {
        NUtilVector<ConsoleCommandMatch> matches;
        matches.push(ConsoleCommandMatch{NHashedString("stale"), gNullStr});
        length = game->GetAutocompleteMatches(text, matches);
        std::vector<std::string> names;
        for (const ConsoleCommandMatch& match : matches)
            names.emplace_back(NameText(match.name));
        std::sort(names.begin(), names.end());
        return names;
    }

    NBaseGame* game = nullptr;
    bool devMode = false;
};
} // namespace

TEST(ConsoleTokenizer, SplitsAtTheSixSeparatorsAndHonoursBothQuotes)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> tokens;
        bool separated;
    };
    // Sixty-four characters is the most a text may hold. One more and the whole text gives no
    // tokens at all, not a truncated one.
    const std::string longest(64, 'w');
    const std::string tooLong(65, 'w');
    // A quote inside a word ("ab'cd") stays literal, while a closing quote ends a token even
    // without a space. The flag is false for a lone word, for empty or blank-only text and for
    // text that is too long. It is true once a separator or quote closes a token, even when a
    // quoted tail is never closed.
    const Case cases[] = {
        {"set ShowFPS 1", {"set", "ShowFPS", "1"}, true},
        {"   a   b    c  ", {"a", "b", "c"}, true},
        {"a\tb\nc\vd\fe\rf", {"a", "b", "c", "d", "e", "f"}, true},
        {"'ab'", {"ab"}, true},
        {"\"two words\" x", {"two words", "x"}, true},
        {"\"\" x", {"", "x"}, true},
        {"''", {""}, true},
        {"\"ab\"cd", {"ab", "cd"}, true},
        {"\"it's\"", {"it's"}, true},
        {"say \"never closed", {"say", "never closed"}, true},
        {"ab'cd", {"ab'cd"}, false},
        {"word", {"word"}, false},
        {"", {}, false},
        {" \t\n\v\f\r", {}, false},
        {longest.c_str(), {longest}, false},
        {tooLong.c_str(), {}, false},
    };
    for (const Case& c : cases)
    {
        bool separated = false;
        EXPECT_EQ(Tokenize(c.text, separated), c.tokens) << '"' << c.text << '"';
        EXPECT_EQ(separated, c.separated) << '"' << c.text << '"';
    }
}

TEST(ConsoleTokenizer, TheEmptyTextLeavesNoTokensOfTheOldLine)
{
    NUtilVector<char*> tokens;
    EXPECT_TRUE(NBaseGame::parseCommand("one two", tokens));
    EXPECT_FALSE(NBaseGame::parseCommand("", tokens));
    EXPECT_EQ(tokens.count, 0u);
}

TEST_F(ConsoleRegistryTest, WordsRunTheirHandlerWhateverTheirLetterCase)
{
    RecordingConsole console;
    game->RegisterConsoleCommand(NHashedString("probe"), &Probe, NString(), false);
    // The command word matches case-insensitively, but the handler receives it as typed. The echo
    // repeats the whole line after "> ", spacing included.
    game->consoleCommand("PROBE ShowFPS   1");
    game->consoleCommand("probe");
    const std::vector<std::vector<std::string>> expected = {{"PROBE", "ShowFPS", "1"}, {"probe"}};
    EXPECT_EQ(Calls, expected);
    EXPECT_EQ(console.Lines, (std::vector<std::string>{"> PROBE ShowFPS   1", "> probe"}));
}

TEST_F(ConsoleRegistryTest, UnknownWordsAndEmptyLinesRunNothing)
{
    RecordingConsole console;
    // An unknown first word is echoed and then reported by name. Blank and empty lines are only
    // echoed.
    game->consoleCommand("frobnicate 1 2");
    game->consoleCommand("   ");
    game->consoleCommand("");
    const std::vector<std::string> expected = {"> frobnicate 1 2", "command \"frobnicate\" unrecognized", ">    ",
                                               "> "};
    EXPECT_EQ(console.Lines, expected);
}

TEST_F(ConsoleRegistryTest, TextBeyondSixtyFourCharactersIsRefusedWithAMessage)
{
    RecordingConsole console;
    game->RegisterConsoleCommand(NHashedString("probe"), &Probe, NString(), false);
    // "probe " is 6 characters, so adding 58 gives 64, which is exactly the limit. One more
    // character makes 65, and that line runs nothing; its refusal is the second line, after the
    // echo.
    const std::string fits = "probe " + std::string(58, 'x');
    const std::string tooLong = fits + "y";
    game->consoleCommand(fits.c_str());
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0][1], std::string(58, 'x'));
    console.Lines.clear();
    game->consoleCommand(tooLong.c_str());
    EXPECT_EQ(Calls.size(), 1u);
    ASSERT_EQ(console.Lines.size(), 2u);
    EXPECT_EQ(console.Lines[1], "Command text longer than 64 characters is refused.");
}

TEST_F(ConsoleRegistryTest, AWordRegisteredTwiceKeepsTheLastEntry)
{
    // "probe", "PROBE" and "Probe" are one key. The second registration replaces the handler, the
    // usage and devOnly instead of adding an entry, so the count grows by one only.
    const uint32_t before = static_cast<uint32_t>(game->consoleCommands.count);
    game->RegisterConsoleCommand(NHashedString("probe"), &Probe, NString("first"), false);
    game->RegisterConsoleCommand(NHashedString("PROBE"), &OtherProbe, NString("second"), true);
    EXPECT_EQ(static_cast<uint32_t>(game->consoleCommands.count), before + 1);
    const ConsoleCommandData* const entry = game->consoleCommands(NHashedString("Probe"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->handler, &OtherProbe);
    EXPECT_STRCASEEQ(NameText(entry->usage), "second");
    EXPECT_TRUE(entry->devOnly);
}

TEST_F(ConsoleRegistryTest, TheEngineRegistersItsFiftySevenWords)
{
    // The count is exact, and the table checks a sample. quit and close share a handler, and so do
    // set and reset, each with its own usage.
    EXPECT_EQ(game->consoleCommands.count, 57);
    struct Case
    {
        const char* word;
        ConsoleCommandHandler handler;
        const char* usage;
        bool devOnly;
    };
    const Case cases[] = {
        {"quit", &NBaseGame::CC_Quit, "", false},
        {"close", &NBaseGame::CC_Quit, "", false},
        {"SET", &NBaseGame::CC_SetConfig, "[section] variable value", false},
        {"reset", &NBaseGame::CC_SetConfig, "[section] variable", false},
        {"clipboard", &NBaseGame::CC_Clipboard, "copy|paste", false},
        {"debugname", &NBaseGame::CC_DebugName, "[name]", true},
        {"appdata", &NBaseGame::CC_OpenGameFolder, "[subfolder]", false},
        {"unlockachievement", &NBaseGame::CC_UnlockAchievement, "name", true},
        {"outputrendertargets", &NBaseGame::CC_OutputRenderTargets, "", false},
    };
    for (const Case& c : cases)
    {
        const ConsoleCommandData* const entry = game->consoleCommands(NHashedString(c.word));
        ASSERT_NE(entry, nullptr) << c.word;
        EXPECT_EQ(entry->handler, c.handler) << c.word;
        // Usages are interned names: another spelling may have come first.
        EXPECT_STRCASEEQ(NameText(entry->usage), c.usage) << c.word;
        EXPECT_EQ(entry->devOnly, c.devOnly) << c.word;
    }
}

TEST_F(ConsoleRegistryTest, CompletionIsAPrefixWhileTypingAndExactAfterASeparator)
{
    struct Case
    {
        const char* text;
        bool devMode;
        int length;
        std::vector<std::string> names;
    };
    // Until a separator is typed, every word starting with the text matches, and the length is the
    // text's. After a separator only the exact first word matches, and the length is that word's
    // ("set ShowFPS" gives 3). Developer words are offered only in dev mode. Blank text offers
    // nothing even in dev mode.
    const Case cases[] = {
        {"se", false, 2, {"set", "setlanguage", "setres"}},
        {"SE", false, 2, {"set", "setlanguage", "setres"}},
        {"set ", false, 3, {"set"}},
        {"set ShowFPS", false, 3, {"set"}},
        {"setr", false, 4, {"setres"}},
        {"debugn", false, 6, {}},
        {"debugn", true, 6, {"debugname"}},
        {"debugname x", true, 9, {"debugname"}},
        {"zzz", false, 3, {}},
        {"", false, 0, {}},
        {"   ", true, 0, {}},
    };
    for (const Case& c : cases)
    {
        // Set for every case because the preference keeps its value from the case before.
        SetDevMode(c.devMode);
        int length = -1;
        EXPECT_EQ(Complete(c.text, length), c.names) << '"' << c.text << '"';
        EXPECT_EQ(length, c.length) << '"' << c.text << '"';
    }
}

TEST_F(ConsoleRegistryTest, CompletionCarriesTheUsage)
{
    NUtilVector<ConsoleCommandMatch> matches;
    // The trailing space makes this an exact match on setres, whose usage travels with the match.
    game->GetAutocompleteMatches("setres ", matches);
    ASSERT_EQ(matches.count, 1u);
    EXPECT_STRCASEEQ(NameText(matches[0].usage), "width x height");
}

TEST_F(ConsoleRegistryTest, ADeveloperWordRunsWhenTypedInFullWithoutDevMode)
{
    RecordingConsole console;
    SetDevMode(false);
    // devOnly filters completion only; a developer word typed in full still runs.
    game->consoleCommand("debugname box");
    EXPECT_EQ(game->debugPCName, "box");
}

TEST_F(ConsoleRegistryTest, TheStartUpSwitchesActOnlyInTheFirstPass)
{
    struct Case
    {
        const char* line;
        bool postInit;
        bool testMode;
    };
    // The TestLoc switch is matched case-insensitively and may follow other words. It acts only
    // when postInit is false. "TestLocX" does not match it.
    const Case cases[] = {
        {"TestLoc", false, true},
        {"-x testloc", false, true},
        {"TestLoc", true, false},
        {"FontGen", false, false},
        {"TestLocX", false, false},
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        // The manager outlives each case, so the flag is cleared before every line.
        NLocMgr::GetInstance()->bTestLocMode = false;
        game->commandLine(c.line, c.postInit);
        EXPECT_EQ(NLocMgr::GetInstance()->bTestLocMode, c.testMode) << c.line << " " << c.postInit;
    }
}

TEST_F(ConsoleRegistryTest, ALongStartUpCommandLineIsRefused)
{
    RecordingConsole console;
    NLocMgr::GetInstance()->bTestLocMode = false;
    // "TestLoc " is 8 characters, so adding 60 gives 68, above 64. The whole line is refused,
    // including the switch at its start, and unlike consoleCommand no echo comes before the
    // message.
    const std::string line = "TestLoc " + std::string(60, 'x');
    game->commandLine(line.c_str(), false);
    EXPECT_FALSE(NLocMgr::GetInstance()->bTestLocMode);
    EXPECT_EQ(console.Lines, (std::vector<std::string>{"Command text longer than 64 characters is refused."}));
}
