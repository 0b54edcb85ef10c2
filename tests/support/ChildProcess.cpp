#include "support/ChildProcess.h"

#include "app/NBaseGame.h"
#include "core/NCore.h"
#include "support/RecordingMessageBoxSink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The status of a child in which a check of the running case failed (a box
// that no test expected among them): that failure happened in the child's
// copy of GoogleTest, and the parent would never hear of it.
constexpr int ChildCheckFailed = 86;

int FailedChecksOfThisCase()
{
    const testing::TestInfo* const info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return 0;
    int failed = 0;
    for (int i = 0; i < info->result()->total_part_count(); ++i)
        failed += info->result()->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}
} // namespace

std::vector<std::string> InChildProcess(const std::function<void(std::vector<std::string>&)>& body, int& status,
                                        bool endThroughExit)
{
    status = -1;
    std::vector<std::string> lines;
    int ends[2];
    // What is buffered now would be written twice, once by each process.
    fflush(stdout);
    fflush(stderr);
    if (pipe(ends) != 0)
        return lines;
    const pid_t pid = fork();
    if (pid < 0)
        return lines;
    if (pid == 0)
    {
        close(ends[0]);
        // As a game started from a terminal: a shell ignores SIGINT in what
        // it starts in the background, and a game that inherits that ignore
        // keeps it (the video system turns the signal into a quit only where
        // nothing else was set), so a child testing the signal would not see it.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        const int failedBefore = FailedChecksOfThisCase();
        std::vector<std::string> report;
        body(report);
        const int exitStatus = FailedChecksOfThisCase() > failedBefore ? ChildCheckFailed : 0;
        std::string text;
        for (const std::string& line : report)
            text += line + "\n";
        size_t written = 0;
        while (written < text.size())
        {
            const ssize_t step = write(ends[1], text.data() + written, text.size() - written);
            if (step <= 0)
                break;
            written += static_cast<size_t>(step);
        }
        close(ends[1]);
        if (endThroughExit)
            std::exit(exitStatus);
        _exit(exitStatus);
    }
    close(ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status == ChildCheckFailed)
        ADD_FAILURE() << "a check failed in the child process (its output says which)";
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

namespace
{
// Root becomes "nobody", owning folder; any other user stays as it is.
bool GiveUpRoot(const std::string& folder)
{
    if (geteuid() != 0)
        return true;
    const passwd* const nobody = getpwnam("nobody");
    if (nobody == nullptr)
        return false;
    std::error_code error;
    if (lchown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
        return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
    {
        if (lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            return false;
    }
    return !error && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0 &&
           geteuid() == nobody->pw_uid;
}
} // namespace

std::vector<std::string> InUnprivilegedChild(const std::string& folder,
                                             const std::function<void(std::vector<std::string>&)>& body,
                                             int& status)
{
    return InChildProcess(
        [&](std::vector<std::string>& report) {
            const bool dropped = GiveUpRoot(folder);
            report.push_back(std::string("unprivileged=") + (dropped ? "yes" : "no"));
            if (dropped)
                body(report);
        },
        status);
}

std::vector<std::string> RunGameInChildProcess(const std::function<NBaseGame*()>& make,
                                               const std::function<void(NBaseGame&, std::vector<std::string>&)>& inspect,
                                               int& status, const char* commandLine)
{
    return InChildProcess(
        [&](std::vector<std::string>& report) {
            RecordingMessageBoxSink boxes;
            NBaseGame* const game = make();
            NCore::Instance = game;
            report.push_back("result=" + std::to_string(game->run(nullptr, nullptr, commandLine, 1)));
            inspect(*game, report);
            for (const RecordingMessageBoxSink::Box& box : boxes.Boxes)
                report.push_back("box=" + OneLine(box.Text));
            report.push_back("boxes=" + std::to_string(boxes.Boxes.size()));
            // inspect may have deleted the game itself, which clears the
            // application object.
            if (NCore::Instance != nullptr)
                delete game;
        },
        status);
}

std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text)
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

std::string Reported(const std::vector<std::string>& lines, const std::string& key)
{
    for (const std::string& line : lines)
    {
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "(missing)";
}

std::vector<std::string> AllReported(const std::vector<std::string>& lines, const std::string& key)
{
    std::vector<std::string> values;
    for (const std::string& line : lines)
    {
        if (line.rfind(key + "=", 0) == 0)
            values.push_back(line.substr(key.size() + 1));
    }
    return values;
}
