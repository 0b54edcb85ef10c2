// The built program itself, once: started under the virtual display with
// SDL's dummy audio driver in a fresh per-user folder, it reaches the title
// screen (its log says so), and when the test closes its window as a window
// manager would, it ends cleanly (status 0, nothing leaked, no box shown).

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

void Drain(int fd, std::string& into)
{
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        into.append(buffer, size_t(got));
}

// The top-level windows of the process, found by the process id SDL sets on
// them.
Window FindWindowOf(Display* display, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr)
        {
            if (items == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid)
                found = children[i];
            XFree(data);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Asks the window to close, as the window manager's close button does.
bool CloseWindowOf(pid_t pid)
{
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Window window = FindWindowOf(display, pid);
    if (window != 0)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return window != 0;
}
} // namespace

TEST(ProgramSmokeRun, ReachesTheTitleScreenAndEndsCleanlyWhenItsWindowIsClosed)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user{"grisum-smoke"};
    ASSERT_TRUE(user.IsValid());
    const std::string log = user.DataHome() + "Grisum Team/Grisum/Logs/DebugLog_Safe.txt";

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // The program's boxes are printed instead of waiting for a click.
        setenv("CI", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LSAN_OPTIONS", "suppressions=" GRISUM_LEAK_SUPPRESSIONS, 1);
        unsetenv("SDL_VIDEODRIVER");
        execl(GRISUM_EXECUTABLE, GRISUM_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);

    // Generous deadlines of the real clock: the program runs at its own pace,
    // and only a program that never gets there waits them out.
    std::string errors;
    bool titled = false;
    bool closeSent = false;
    bool exited = false;
    int status = -1;
    const Clock::time_point start = Clock::now();
    Clock::time_point closedAt;
    while (Clock::now() - start < std::chrono::seconds(150))
    {
        Drain(pipeEnds[0], errors);
        int waited = 0;
        if (waitpid(pid, &waited, WNOHANG) == pid)
        {
            exited = WIFEXITED(waited);
            status = exited ? WEXITSTATUS(waited) : -1;
            break;
        }
        if (!titled && ReadAll(log).find("Title screen open") != std::string::npos)
        {
            titled = true;
            // A few frames of the title screen first.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        if (titled && (!closeSent || Clock::now() - closedAt > std::chrono::seconds(5)))
        {
            // Sent again now and then, should the window not have been
            // mapped yet.
            closeSent = CloseWindowOf(pid) || closeSent;
            closedAt = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!exited && status == -1)
    {
        kill(pid, SIGKILL);
        int waited = 0;
        waitpid(pid, &waited, 0);
    }
    Drain(pipeEnds[0], errors);
    close(pipeEnds[0]);

    EXPECT_TRUE(titled) << "the log says the title screen opened:\n" << ReadAll(log) << errors;
    EXPECT_TRUE(closeSent) << "the program's window was found";
    EXPECT_TRUE(exited) << errors;
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
    // A box the program showed is a line "[Style] title: text".
    EXPECT_FALSE(std::regex_search(errors, std::regex("(^|\n)\\[(Error|Warning|Information|Message)\\] ")))
        << errors;
}
