// The desktop opener: its sink, and the real detached launch with one
// argument and no shell.

#include "core/NDesktopOpener.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace
{
class Recorder final : public NDesktopOpenerSink
{
public:
    bool Open(const char* argument) override
    {
        Opened.emplace_back(argument);
        return true;
    }
    std::vector<std::string> Opened;
};

bool AppearsWithin(const std::string& path, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool NoChildLeft()
{
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}
} // namespace

TEST(DesktopOpener, TheSinkReceivesTheArgumentAndEmptyOnesAreRefused)
{
    Recorder recorder;
    EXPECT_EQ(NDesktopOpener::SetSink(&recorder), nullptr);
    EXPECT_TRUE(NDesktopOpener::Open("https://example.org/x y"));
    EXPECT_FALSE(NDesktopOpener::Open(""));
    EXPECT_FALSE(NDesktopOpener::Open(nullptr));
    EXPECT_EQ(NDesktopOpener::SetSink(nullptr), &recorder);
    EXPECT_EQ(recorder.Opened, std::vector<std::string>{"https://example.org/x y"});
}

TEST(DesktopOpener, TheArgumentReachesTheProgramWholeWithoutAShell)
{
    TempUserFolder temp("grisum-opener");
    ASSERT_TRUE(temp.IsValid());
    // A shell would split this at the blank, end the command at ";" and run
    // what follows; the program must get it as one file name.
    const std::string name = temp.Path("a b \"c\" 'd';touch pwned");
    ASSERT_TRUE(NDesktopOpener::Launch("touch", name.c_str()));
    EXPECT_TRUE(AppearsWithin(name, std::chrono::seconds(10)));
    EXPECT_FALSE(std::filesystem::exists(temp.Path("pwned")));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    // The intermediate child was reaped; the program itself is not ours.
    EXPECT_TRUE(NoChildLeft());
}

TEST(DesktopOpener, AProgramThatCannotStartIsReported)
{
    EXPECT_FALSE(NDesktopOpener::Launch("grisum-no-such-program", "x"));
    EXPECT_FALSE(NDesktopOpener::Launch("", "x"));
    EXPECT_TRUE(NoChildLeft());
}
