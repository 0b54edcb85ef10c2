// The entry point of every test program. Run plainly it is GoogleTest's usual
// main. With --each_alone=N it runs every selected case in a process of its
// own, N at a time: the program forks once per case after GoogleTest has
// registered the cases and before any of them ran, so each case starts from
// the state a fresh process would have, without paying again for loading the
// program, its libraries and their static data (which under the sanitizers
// costs more than most cases do).
//
//   --each_alone=N          run each case alone, N processes at once
//   --each_alone_timeout=S  seconds a case may take (120)
//   --preload=A:B           libraries opened once before the first fork, so
//                           that the cases do not load them again each (the
//                           GL driver is the costly one)
//   GRISUM_RETRY_ON=X|Y     a case that failed and printed X or Y runs once
//                           more (the test command sets what the display says
//                           when it refuses a connection)
// A failed case's output is printed whole; the last line counts the cases.
//
// Every program starts with a message box sink that fails the running case
// with the box's text: a test that expects boxes records them over it (a
// RecordingMessageBoxSink), and any other box is a fault that would otherwise
// wait for a click on a display where nobody clicks.

#include "core/NMessageBox.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Options
{
    int jobs = 0;
    // A hung case is ended after this long. The longest cases (the soak's
    // two minutes of play under the sanitizers) take under a minute alone on
    // one core; this leaves room for a slow machine running a case per core.
    int timeoutSeconds = 300;
    std::string preload;
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Takes this program's own options out of argv, leaving GoogleTest's.
Options TakeOptions(int& argc, char** argv)
{
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            size_t length = std::strlen(name);
            return arg.compare(0, length, name) == 0 ? argv[i] + length : nullptr;
        };
        if (const char* v = value("--each_alone="))
            options.jobs = std::max(1, std::atoi(v));
        else if (const char* v = value("--each_alone_timeout="))
            options.timeoutSeconds = std::max(1, std::atoi(v));
        else if (const char* v = value("--preload="))
            options.preload = v;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return options;
}

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name)
{
    for (const std::string& pattern : patterns)
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
            return true;
    return false;
}

// The cases GoogleTest would run under the given filter ("positive-negative",
// patterns joined by ':'), disabled ones left out as GoogleTest leaves them.
std::vector<std::string> SelectedCases(const std::string& filter)
{
    size_t dash = filter.find('-');
    std::vector<std::string> positive = Split(filter.substr(0, dash), ':');
    std::vector<std::string> negative = dash == std::string::npos ? std::vector<std::string>{}
                                                                  : Split(filter.substr(dash + 1), ':');
    if (positive.empty())
        positive.push_back("*");
    std::vector<std::string> cases;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s)
    {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
        {
            std::string test = suite.GetTestInfo(t)->name();
            std::string name = std::string(suite.name()) + "." + test;
            if (std::strncmp(suite.name(), "DISABLED_", 9) == 0 || test.compare(0, 9, "DISABLED_") == 0)
                continue;
            if (MatchesAny(positive, name) && !MatchesAny(negative, name))
                cases.push_back(name);
        }
    }
    return cases;
}

const char* StyleName(NMessageBoxStyle style)
{
    switch (style)
    {
    case MessageBox_Error: return "error";
    case MessageBox_Warning: return "warning";
    case MessageBox_Information: return "information";
    }
    return "plain";
}

class UnexpectedMessageBoxSink final : public NMessageBoxSink
{
public:
    void Show(const char* text, const char* title, NMessageBoxStyle style) override
    {
        ADD_FAILURE() << "a message box that no test expected (" << StyleName(style) << ") \"" << title
                      << "\": " << text;
    }
};

struct Running
{
    pid_t pid;
    int output;
    std::string name;
    std::chrono::steady_clock::time_point started;
    bool retried;
};

std::string ReadAll(int fd)
{
    std::string text;
    lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

// Forks one case; its output goes to an unnamed file the parent reads back.
bool Start(const std::string& name, bool retried, Running& running)
{
    char path[] = "/tmp/grisum-case-XXXXXX";
    int output = mkstemp(path);
    if (output < 0)
        return false;
    unlink(path);
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
    {
        close(output);
        return false;
    }
    if (pid == 0)
    {
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        close(output);
        setpgid(0, 0);
        GTEST_FLAG_SET(filter, name);
        GTEST_FLAG_SET(shuffle, false);
        int status = RUN_ALL_TESTS();
        std::fflush(stdout);
        std::fflush(stderr);
        // Leaks are looked for where the whole program runs; skipping the
        // exit handlers here also keeps a case from flushing what the parent
        // buffered.
        _exit(status);
    }
    running = Running{pid, output, name, std::chrono::steady_clock::now(), retried};
    return true;
}

// The text of GRISUM_RETRY_ON (the environment's own failures: a display
// that refused the client, the leak checker crashing in itself) that the
// output holds; empty when it holds none.
std::string RetryCause(const std::string& output)
{
    const char* retryOn = std::getenv("GRISUM_RETRY_ON");
    if (!retryOn)
        return std::string();
    for (const std::string& text : Split(retryOn, '|'))
        if (!text.empty() && output.find(text) != std::string::npos)
            return text;
    return std::string();
}

int RunEachAlone(const Options& options)
{
    for (const std::string& library : Split(options.preload, ':'))
        if (!dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL))
            std::printf("note: could not preload %s: %s\n", library.c_str(), dlerror());

    std::deque<std::pair<std::string, bool>> pending;
    for (const std::string& name : SelectedCases(GTEST_FLAG_GET(filter)))
        pending.emplace_back(name, false);
    const size_t total = pending.size();
    std::vector<Running> running;
    std::vector<std::string> failed;
    size_t retries = 0;

    while (!pending.empty() || !running.empty())
    {
        while (!pending.empty() && static_cast<int>(running.size()) < options.jobs)
        {
            Running started{};
            if (!Start(pending.front().first, pending.front().second, started))
            {
                std::printf("FAILED alone: %s (could not start a process: %s)\n", pending.front().first.c_str(),
                            std::strerror(errno));
                failed.push_back(pending.front().first);
            }
            else
                running.push_back(started);
            pending.pop_front();
        }
        bool reaped = false;
        for (size_t i = 0; i < running.size();)
        {
            Running& r = running[i];
            int status = 0;
            pid_t done = waitpid(r.pid, &status, WNOHANG);
            bool timedOut = false;
            if (done == 0)
            {
                auto elapsed = std::chrono::steady_clock::now() - r.started;
                if (elapsed < std::chrono::seconds(options.timeoutSeconds))
                {
                    ++i;
                    continue;
                }
                kill(-r.pid, SIGKILL);
                kill(r.pid, SIGKILL);
                waitpid(r.pid, &status, 0);
                timedOut = true;
            }
            reaped = true;
            bool passed = !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!passed)
            {
                std::string output = ReadAll(r.output);
                const std::string cause = r.retried || timedOut ? std::string() : RetryCause(output);
                if (!cause.empty())
                {
                    ++retries;
                    std::printf("note: %s failed with \"%s\" in its output, a failure of the environment; it runs "
                                "once more\n",
                                r.name.c_str(), cause.c_str());
                    pending.emplace_back(r.name, true);
                }
                else
                {
                    std::fwrite(output.data(), 1, output.size(), stdout);
                    if (timedOut)
                        std::printf("FAILED alone: %s (no end after %d s)\n", r.name.c_str(), options.timeoutSeconds);
                    else if (WIFSIGNALED(status))
                        std::printf("FAILED alone: %s (signal %d)\n", r.name.c_str(), WTERMSIG(status));
                    else
                        std::printf("FAILED alone: %s (exit status %d)\n", r.name.c_str(), WEXITSTATUS(status));
                    failed.push_back(r.name);
                }
            }
            close(r.output);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (!reaped)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("%zu cases, each alone: %zu passed, %zu failed", total, total - failed.size(), failed.size());
    if (retries)
        std::printf(", %zu run again after a failure of the environment", retries);
    std::printf("\n");
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing ran in this process; its own exit handlers have nothing to say.
    _exit(failed.empty() ? 0 : 1);
}
}

int main(int argc, char** argv)
{
    Options options = TakeOptions(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    static UnexpectedMessageBoxSink unexpectedBoxes;
    NMessageBox::SetSink(&unexpectedBoxes);
    if (options.jobs > 0)
        return RunEachAlone(options);
    return RUN_ALL_TESTS();
}
