// The keys the failure's text tells the player to press, against the keys the
// failure takes. The demo's lose orb is taken in play; once its whole text
// stands on the screen, keys are pressed on the keyboard one at a time: each
// key the text names by the name the controls menu gives it must end the
// failure, and keys a player might try when the text names none of them
// (Space, a letter, the arrows) must leave it showing. A text that names no
// key at all tells the player nothing they can act on.

#include "e2e/PlayDriver.h"
#include "e2e/PlayScript.h"

#include "app/NSubroutineMgr.h"
#include "game/FailureCinematic.h"
#include "game/GameHarness.h"
#include "input/CompleteInputState.h"
#include "input/NDefinedInput.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The keys a player who was told "a key" would try first.
constexpr SDL_Scancode FirstKeysTried[] = {SDL_SCANCODE_SPACE, SDL_SCANCODE_K, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP};

std::string KeyName(int32_t scancode)
{
    bool isImage = false;
    return NDefinedInput::Digital(NDefinedInput::DigitalKey, scancode).GetDisplayText(isImage).c_str();
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether the text holds the name as words of its own, not inside a longer
// word ("Enter" is not named by "Entering").
bool Names(const std::string& text, const std::string& name)
{
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
    {
        const size_t end = at + name.size();
        if ((at == 0 || !IsWordCharacter(text[at - 1])) && (end == text.size() || !IsWordCharacter(text[end])))
            return true;
    }
    return false;
}

// The keyboard keys whose names (those that start with a letter: a line's
// punctuation names no key) the text holds.
std::vector<int32_t> NamedKeys(const std::string& text)
{
    std::vector<int32_t> named;
    for (int32_t code = 0; code < static_cast<int32_t>(CompleteInputState::KeyCount); ++code)
    {
        const std::string name = KeyName(code);
        if (!name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) != 0 && Names(text, name))
            named.push_back(code);
    }
    return named;
}

const FailureCinematic* RunningFailure()
{
    return dynamic_cast<const FailureCinematic*>(
        NSubroutineMgr::GetInstance()->GetSubroutine(NHashedString(FailureCinematic::Name)));
}

bool Parse(const char* text, std::vector<ScriptLine>& lines)
{
    std::string error;
    const bool parsed = ParseScript(text, lines, error);
    EXPECT_TRUE(parsed) << error;
    return parsed;
}
} // namespace

TEST(FailureKeysTest, EachKeyTheTextNamesEndsTheFailureAndTheKeysItLeavesUnnamedDoNot)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    std::vector<ScriptLine> start;
    std::vector<ScriptLine> loseOrb;
    ASSERT_TRUE(Parse("crt off\n"
                      "campaign demo.gam normal\n"
                      "wait 90\n"
                      "menu accept 30\n"
                      "expect subroutine none\n",
                      start));
    ASSERT_TRUE(Parse("room 4 0\n"
                      "wait 30\n"
                      "place 250 160\n"
                      "hold right 20\n"
                      "expect subroutine Failure_Cinematic\n",
                      loseOrb));

    TempUserFolder user{"grisum-e2e-failure-keys"};
    ASSERT_TRUE(user.IsValid());
    const std::string scratch = user.Path("scratch");
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [&](GameHarness& harness, std::vector<std::string>& report) {
            PlayDriver driver(harness, report, "failure_keys", scratch, scratch);
            if (!driver.Run(start))
                return;
            // The failure once, to read what it tells the player.
            if (!driver.Run(loseOrb) || RunningFailure() == nullptr)
                return;
            const std::string text = RunningFailure()->GetText().c_str();
            report.push_back("text=" + OneLine(text));
            // The keys left unnamed first: none of them should end the
            // failure, which the named keys then end one each.
            const std::vector<int32_t> named = NamedKeys(text);
            std::vector<std::pair<int32_t, bool>> tried;
            for (const SDL_Scancode code : FirstKeysTried)
                if (std::find(named.begin(), named.end(), code) == named.end())
                    tried.emplace_back(code, false);
            for (const int32_t code : named)
                tried.emplace_back(code, true);
            report.push_back("tries=" + std::to_string(tried.size()));
            for (const auto& [code, isNamed] : tried)
            {
                if (RunningFailure() == nullptr && (!driver.Run(loseOrb) || RunningFailure() == nullptr))
                    return;
                // The player reads the whole text before pressing.
                for (int step = 0;
                     step < 30 * GameHarness::StepsPerSecond && !RunningFailure()->GetTyped().IsFinished(); ++step)
                    driver.Steps(1);
                harness.Input.keys[code] = 1;
                driver.Steps(1);
                harness.Input.keys[code] = 0;
                driver.Steps(5);
                report.push_back("press=" + KeyName(code) + "|" + (isNamed ? "named" : "unnamed") + "|" +
                                 (RunningFailure() != nullptr ? "still shows" : "ended"));
            }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    for (const std::string& failure : AllReported(lines, "fail"))
        ADD_FAILURE() << failure;
    EXPECT_EQ(Reported(lines, "stopped"), "(missing)");
    const std::string text = Reported(lines, "text");
    ASSERT_NE(text, "(missing)") << "the lose orb started no failure";

    const std::vector<std::string> presses = AllReported(lines, "press");
    int named = 0;
    for (const std::string& press : presses)
    {
        const size_t first = press.find('|');
        const size_t second = press.find('|', first + 1);
        ASSERT_NE(second, std::string::npos) << press;
        const std::string key = press.substr(0, first);
        const bool isNamed = press.substr(first + 1, second - first - 1) == "named";
        const std::string outcome = press.substr(second + 1);
        named += isNamed ? 1 : 0;
        EXPECT_EQ(outcome, isNamed ? "ended" : "still shows")
            << key << (isNamed ? ", which the text names" : ", which the text does not name") << ": " << text;
    }
    EXPECT_GT(named, 0) << "the failure's text names no key the player can press: " << text;
    EXPECT_EQ(std::to_string(presses.size()), Reported(lines, "tries")) << "every key was tried";
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a clean exit without leaks";
}
