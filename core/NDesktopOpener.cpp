#include "core/NDesktopOpener.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class NSystemOpenerSink final : public NDesktopOpenerSink
{
public:
    bool Open(const char* argument) override { return NDesktopOpener::Launch(NDesktopOpener::ProgramName, argument); }
};

NDesktopOpenerSink* gOpenerSink = nullptr;

// Only async-signal-safe calls run between fork and exec: the parent may have
// other threads holding locks.
[[noreturn]] void RunGrandchild(char* const argv[], int reportFd)
{
    execvp(argv[0], argv);
    const int failure = errno;
    ssize_t ignored = write(reportFd, &failure, sizeof failure);
    (void)ignored;
    _exit(127);
}

[[noreturn]] void RunIntermediateChild(char* const argv[], int reportFd)
{
    // setsid keeps the opened program out of the game's terminal signals.
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0)
        RunGrandchild(argv, reportFd);
    if (grandchild < 0)
    {
        const int failure = errno;
        ssize_t ignored = write(reportFd, &failure, sizeof failure);
        (void)ignored;
    }
    _exit(grandchild < 0 ? 1 : 0);
}
} // namespace

bool NDesktopOpener::Open(const char* argument)
{
    if (argument == nullptr || argument[0] == 0)
        return false;
    static NSystemOpenerSink systemSink;
    NDesktopOpenerSink* const sink = gOpenerSink != nullptr ? gOpenerSink : &systemSink;
    return sink->Open(argument);
}

NDesktopOpenerSink* NDesktopOpener::SetSink(NDesktopOpenerSink* sink)
{
    NDesktopOpenerSink* const previous = gOpenerSink;
    gOpenerSink = sink;
    return previous;
}

bool NDesktopOpener::Launch(const char* program, const char* argument)
{
    if (program == nullptr || program[0] == 0 || argument == nullptr)
        return false;
    // The exec failure (or success, by the pipe closing on exec) comes back
    // through a close-on-exec pipe.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    const pid_t child = fork();
    if (child == 0)
    {
        close(report[0]);
        RunIntermediateChild(argv, report[1]);
    }
    close(report[1]);
    if (child < 0)
    {
        close(report[0]);
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // End of file with nothing read: the program was executed.
    int failure = 0;
    ssize_t got = 0;
    do
        got = read(report[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    return got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
