/*
 * Drives the logger singleton against a throw-away per-user folder and a fake frame clock that
 * each test advances itself. SetUp installs the fake clock in the global timer before init.
 * AdvanceTo moves the counter and updates the timer, and Lines splits a log back into its texts
 * while checking every time prefix. The tests cover where the logs folder is made, how the safe
 * and fast logs drop old content and then append, verbatim text, and how unopenable logs, pipes,
 * links and unformable folders are reported. They also cover long paths and lines from several
 * threads.
 */
#include "core/NCore.h"
#include "core/NLogger.h"
#include "core/NTimer.h"
#include "support/FakeClock.h"
#include "support/Occurrences.h"
#include "support/StallGuard.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Every test gets its own per-user folder and a frame clock it drives itself.
class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UserFolder.IsValid());
        Home = UserFolder.Root();
        // The fake clock is installed before init, so the timer's zero is the counter value Start
        // rather than a real clock reading.
        gTimer->SetClock(&Clock);
        gTimer->init();
    }

    // The per-user folder goes with the fixture, once the log has let go of it.
    void TearDown() override
    {
        NLogger::DestroyInstance();
        // gTimer outlives the fixture, so it must not keep pointing at the Clock member, which
        // dies with it.
        gTimer->SetClock(nullptr);
    }

    void AdvanceTo(double seconds)
    {
        // The fake clock counts 10000 ticks per second from Start, and adding 0.5 rounds to the
        // nearest tick. So 12.5 seconds becomes 777 + 125000 = 125777, and a product just under a
        // whole tick is not truncated away.
        Clock.SetCounter(Start + static_cast<uint64_t>(seconds * 10000.0 + 0.5));
        // update makes the timer take up the new counter; without it the next log line would keep
        // the old time.
        gTimer->update();
    }

    // Splits at CR LF, checking that every line has the time prefix.
    static std::vector<std::string> Lines(const std::string& content)
    {
        // The prefix is five integer digits, a point, four decimal digits, a colon and a space: 12
        // characters in all.
        static const std::regex line(R"(^\d{5}\.\d{4}: (.*)\r\n)");
        std::vector<std::string> texts;
        std::string rest = content;
        std::smatch match;
        while (!rest.empty())
        {
            // Without a CR LF the loop could not advance, so the remainder is reported and parsing
            // stops.
            const size_t end = rest.find("\r\n");
            if (end == std::string::npos)
            {
                ADD_FAILURE() << "unterminated line: " << rest;
                break;
            }
            const std::string one = rest.substr(0, end + 2);
            EXPECT_TRUE(std::regex_match(one, match, line)) << one;
            // Drops the 12-character prefix and the 2-character CR LF: "00001.0000: first\r\n" has
            // 19 characters and yields substr(12, 5), "first".
            texts.push_back(one.size() > 12 ? one.substr(12, one.size() - 14) : "");
            rest.erase(0, end + 2);
        }
        return texts;
    }

    // The logger's folder string is converted through c_str so path arithmetic can be used on it.
    fs::path LogsFolder() const { return NLogger::GetInstance()->GetLogsFolder().c_str(); }

    // A non-zero start shows that prefixes count from the counter at init: at AdvanceTo(0.0) the
    // counter is 777, yet the prefix reads 00000.0000.
    static constexpr uint64_t Start = 777;
    TempUserFolder UserFolder{"grisum-logger"};
    fs::path Home;
    FakeClock Clock{10000, Start};
};
} // namespace

TEST_F(LoggerTest, CreatesTheLogsFolderInThePerUserFolder)
{
    // The data folder does not exist yet, so the checks below show that GetInstance creates the
    // whole chain of folders.
    ASSERT_FALSE(fs::exists(Home / "data"));
    NLogger* const logger = NLogger::GetInstance();
    const fs::path folder = logger->GetLogsFolder().c_str();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::is_directory(folder));
    const std::string text = folder.string();
    // rfind at position 0 returning 0 is a starts-with check.
    EXPECT_EQ(text.rfind((Home / "data").string(), 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 5), "Logs/") << text;
    EXPECT_NE(text.find(NCore::GetInstance()->GetLocalAppDataPathName()), std::string::npos) << text;
}

TEST_F(LoggerTest, SafeLogIsReplacedByTheFirstLineThenAppended)
{
    NLogger* const logger = NLogger::GetInstance();
    const fs::path safe = LogsFolder() / NLogger::SafeLogName;
    // Content from an earlier run must not survive the first write.
    ASSERT_TRUE(WriteAll(safe, "left over from the last run\r\n"));
    AdvanceTo(1.0);
    EXPECT_TRUE(logger->SafeWrite("first"));
    EXPECT_EQ(Lines(ReadAll(safe)), (std::vector<std::string>{"first"}));
    AdvanceTo(2.0);
    EXPECT_TRUE(logger->SafeWrite("second"));
    // The second line is appended after the first, byte for byte, with CR LF endings.
    EXPECT_EQ(ReadAll(safe), "00001.0000: first\r\n00002.0000: second\r\n");
}

TEST_F(LoggerTest, TimePrefixes)
{
    NLogger* const logger = NLogger::GetInstance();
    const struct
    {
        double seconds;
        const char* prefix;
    } cases[] = {{0.0, "00000.0000: "}, {12.5, "00012.5000: "}, {3.25, "00003.2500: "}, {4321.0625, "04321.0625: "}};
    std::string expected;
    for (const auto& c : cases)
    {
        AdvanceTo(c.seconds);
        ASSERT_TRUE(logger->SafeWrite("x"));
        expected += std::string(c.prefix) + "x\r\n";
    }
    EXPECT_EQ(ReadAll(LogsFolder() / NLogger::SafeLogName), expected);
}

TEST_F(LoggerTest, FastLogKeepsItsStreamUntilShutDown)
{
    NLogger* const logger = NLogger::GetInstance();
    const fs::path fast = LogsFolder() / NLogger::FastLogName;
    ASSERT_TRUE(WriteAll(fast, "stale\r\n"));
    AdvanceTo(0.5);
    EXPECT_TRUE(logger->FastWrite("one"));
    // Write goes to the fast log too, as the expectation below finds both lines there.
    EXPECT_TRUE(logger->Write("two"));
    logger->ShutDown();
    EXPECT_EQ(Lines(ReadAll(fast)), (std::vector<std::string>{"one", "two"}));

    // After ShutDown fast writes fail and leave the file as it was.
    EXPECT_FALSE(logger->FastWrite("after shutdown"));
    EXPECT_EQ(Lines(ReadAll(fast)), (std::vector<std::string>{"one", "two"}));
}

TEST_F(LoggerTest, TextIsWrittenVerbatimNeverAsAFormat)
{
    NLogger* const logger = NLogger::GetInstance();
    // Holds printf conversions, including %n, so any use of the text as a format would change or
    // break the output.
    const char* const tricky = "100% %s %n %d%%";
    AdvanceTo(12.5);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(logger->OutWrite(tricky));
    const std::string out = testing::internal::GetCapturedStdout();
    // Standard output gets the same time prefix and CR LF ending as the files.
    EXPECT_EQ(out, std::string("00012.5000: ") + tricky + "\r\n");

    EXPECT_TRUE(logger->SafeWrite(tricky));
    EXPECT_TRUE(logger->FastWrite(tricky));
    logger->ShutDown();
    EXPECT_EQ(Lines(ReadAll(LogsFolder() / NLogger::SafeLogName)), (std::vector<std::string>{tricky}));
    EXPECT_EQ(Lines(ReadAll(LogsFolder() / NLogger::FastLogName)), (std::vector<std::string>{tricky}));
}

TEST_F(LoggerTest, AnUnwritableFolderLosesTheLineAndSaysSo)
{
    NLogger* const logger = NLogger::GetInstance();
    // A file where the safe log should be a regular file makes it unopenable.
    fs::create_directory(LogsFolder() / NLogger::SafeLogName);
    // The write reports its failure by returning false, and the folder in the log's place is left
    // standing.
    EXPECT_FALSE(logger->SafeWrite("lost"));
    EXPECT_TRUE(fs::is_directory(LogsFolder() / NLogger::SafeLogName));
}

// Start-up writes its first log lines before anything else: a pipe in a
// log's place loses those lines at once instead of waiting for a reader.
TEST_F(LoggerTest, APipeInALogsPlaceLosesTheLinesWithoutWaiting)
{
    NLogger* const logger = NLogger::GetInstance();
    for (const char* name : {NLogger::SafeLogName, NLogger::FastLogName})
        ASSERT_EQ(mkfifo((LogsFolder() / name).c_str(), 0600), 0) << name;
    // Armed for ten seconds around the writes; the Fired check below fails the test if they took
    // that long.
    StallGuard guard(std::chrono::seconds(10));
    EXPECT_FALSE(logger->SafeWrite("lost"));
    EXPECT_FALSE(logger->FastWrite("lost"));
    EXPECT_FALSE(guard.Fired()) << "a log's open waited for a reader";
    for (const char* name : {NLogger::SafeLogName, NLogger::FastLogName})
        EXPECT_TRUE(fs::is_fifo(LogsFolder() / name)) << name;
}

// A log whose place holds something it cannot write loses every line: the
// player hears of it once per log, with the file and what is there, and the
// thing in its place is left alone.
TEST_F(LoggerTest, ALogThatCannotBeOpenedIsToldOnceOnStandardError)
{
    const struct
    {
        const char* what;
        const char* said;
        bool pipe;
        bool reader;
    } cases[] = {
        {"a pipe nobody reads", "a pipe is in its place", true, false},
        {"a pipe with a reader", "a pipe is in its place", true, true},
        {"a folder", "a folder is in its place", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh logger for each case, so each case sees each log's first failure.
        NLogger::DestroyInstance();
        NLogger* const logger = NLogger::GetInstance();
        std::vector<int> readers;
        for (const char* name : {NLogger::SafeLogName, NLogger::FastLogName})
        {
            const fs::path path = LogsFolder() / name;
            // Clears what the previous case left, whether a pipe or a folder.
            fs::remove_all(path);
            if (c.pipe)
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << name;
            else
                ASSERT_TRUE(fs::create_directory(path)) << name;
            if (c.reader)
            {
                // Non-blocking, so opening the read end does not itself wait for a writer. With a
                // reader present a write-open could succeed, yet the log is still expected to
                // refuse the pipe.
                readers.push_back(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
                ASSERT_GE(readers.back(), 0) << name;
            }
        }
        testing::internal::CaptureStderr();
        // Three failed writes per log, yet only one warning each is expected.
        for (int line = 0; line < 3; ++line)
        {
            EXPECT_FALSE(logger->SafeWrite("lost"));
            EXPECT_FALSE(logger->FastWrite("lost"));
        }
        const std::string said = testing::internal::GetCapturedStderr();
        for (const int reader : readers)
            close(reader);
        for (const char* name : {NLogger::SafeLogName, NLogger::FastLogName})
        {
            const std::string path = (LogsFolder() / name).string();
            // The quoted path appears exactly once, and the phrase names what sits in the log's
            // place.
            EXPECT_EQ(Occurrences(said, "\"" + path + "\""), 1u) << said;
            EXPECT_NE(said.find("\"" + path + "\" cannot be written (" + c.said + ")"), std::string::npos) << said;
        }
        // Two newlines: one warning line per log, none for the repeated failures.
        EXPECT_EQ(Occurrences(said, "\n"), 2u) << said;
    }
}

// A log reached through a link that cannot be opened: the line names where
// the link leads and what is there, or what the system said of it.
TEST_F(LoggerTest, ALogThroughALinkThatCannotBeOpenedSaysWhereTheLinkLeads)
{
    // Home holds no folder of that name, so this target cannot exist.
    const fs::path missing = Home / "missing" / "log.txt";
    const fs::path folder = Home / "a folder";
    fs::create_directory(folder);
    const struct
    {
        const char* what;
        fs::path leadsTo; // what the link holds; empty: a loop of two links
        std::string said;
    } cases[] = {
        {"a link to the null device", "/dev/null", "its link leads to \"/dev/null\": a device"},
        {"a link into a missing folder", missing, "its link leads to \"" + missing.string() + "\": No such file or directory"},
        {"a link to a folder", folder, "its link leads to \"" + folder.string() + "\": a folder"},
        {"a loop of links", "", std::string("its link cannot be followed: ") + strerror(ELOOP)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NLogger::DestroyInstance();
        NLogger* const logger = NLogger::GetInstance();
        const fs::path path = LogsFolder() / NLogger::SafeLogName;
        const fs::path other = LogsFolder() / "other.txt";
        fs::remove(path);
        fs::remove(other);
        // path and other point at each other, so following either ends in ELOOP.
        if (c.leadsTo.empty())
        {
            fs::create_symlink(other, path);
            fs::create_symlink(path, other);
        }
        else
        {
            fs::create_symlink(c.leadsTo, path);
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(logger->SafeWrite("lost"));
        const std::string said = testing::internal::GetCapturedStderr();
        // The whole warning is fixed: the log's path, the cause in parentheses, and that its lines
        // are lost.
        EXPECT_EQ(said, "The debug log \"" + path.string() + "\" cannot be written (" + c.said + "): its lines are lost.\n");
        // The link itself is not replaced by a file.
        EXPECT_TRUE(fs::is_symlink(path));
    }
    // Writing through the link did not create the folder it leads into.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST_F(LoggerTest, ALongPerUserPathIsKeptWhole)
{
    // Longer than any fixed path buffer: the files must land in this exact
    // folder, never at a cut-off path.
    fs::path deep = Home / "data";
    // Each of the six levels adds a slash and 60 letters, 366 characters below Home/data.
    for (int i = 0; i < 6; ++i)
        deep /= std::string(60, static_cast<char>('a' + i));
    ASSERT_TRUE(fs::create_directories(deep));
    // The test expects the logs folder to start with this deep folder once XDG_DATA_HOME points at
    // it.
    setenv("XDG_DATA_HOME", deep.c_str(), 1);

    NLogger* const logger = NLogger::GetInstance();
    const fs::path folder = logger->GetLogsFolder().c_str();
    EXPECT_EQ(folder.string().rfind(deep.string(), 0), 0u) << folder;
    EXPECT_TRUE(logger->SafeWrite("deep"));
    EXPECT_EQ(Lines(ReadAll(folder / NLogger::SafeLogName)), (std::vector<std::string>{"deep"}));
    // The logs folder ends in a slash, so its parent_path is the logs folder itself: every regular
    // file under Home must sit directly in it.
    for (const auto& entry : fs::recursive_directory_iterator(Home))
    {
        if (entry.is_regular_file())
        {
            EXPECT_EQ(entry.path().parent_path(), folder.parent_path()) << entry.path();
        }
    }
}

namespace
{
// A core whose logs folder name climbs two levels out of the data folder.
class EscapingCore : public NCore
{
public:
    const char* GetLogsFolderName() const override { return "../../Logs/"; }
};
} // namespace

TEST_F(LoggerTest, ALogsFolderThatCannotBeFormedLosesFileLinesOnly)
{
    enum class Cause { NoApplicationObject, EscapingFolderName };
    // Both ways of failing to form the folder must give the same results.
    for (const Cause cause : {Cause::NoApplicationObject, Cause::EscapingFolderName})
    {
        NLogger::DestroyInstance();
        // Removes whatever core exists, so each cause starts from none.
        delete NCore::Instance;
        NCore::Instance = nullptr;
        // The first cause leaves Instance null with WantsToQuit set; the second installs
        // EscapingCore.
        if (cause == Cause::NoApplicationObject)
            NCore::WantsToQuit = true;
        else
            NCore::Instance = new EscapingCore;

        NLogger* const logger = NLogger::GetInstance();
        // In both cases no folder is formed and both file writes fail, while standard output keeps
        // working.
        EXPECT_TRUE(logger->GetLogsFolder().IsEmpty());
        EXPECT_FALSE(logger->SafeWrite("nowhere"));
        EXPECT_FALSE(logger->FastWrite("nowhere"));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(logger->OutWrite("standard output still works"));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("standard output still works"), std::string::npos);

        // Restores the core state for the next cause and for later tests.
        delete NCore::Instance;
        NCore::Instance = nullptr;
        NCore::WantsToQuit = false;
    }
    // The refused name would have led to the data folder itself.
    for (const auto& entry : fs::recursive_directory_iterator(Home))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

TEST_F(LoggerTest, LinesFromManyThreadsDoNotInterleave)
{
    NLogger* const logger = NLogger::GetInstance();
    std::vector<std::thread> threads;
    // Four threads each write 50 lines to both logs, 200 lines per log.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([logger, t] {
            for (int i = 0; i < 50; ++i)
            {
                const std::string text = "thread " + std::to_string(t) + " line " + std::to_string(i);
                logger->FastWrite(text.c_str());
                logger->SafeWrite(text.c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // ShutDown comes before reading the fast log, as in the other fast-log tests.
    logger->ShutDown();
    // Lines checks every line against the prefix pattern, so a torn or merged line fails that
    // check or changes the count.
    EXPECT_EQ(Lines(ReadAll(LogsFolder() / NLogger::FastLogName)).size(), 200u);
    EXPECT_EQ(Lines(ReadAll(LogsFolder() / NLogger::SafeLogName)).size(), 200u);
}
