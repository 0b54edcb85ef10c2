// The real game executable, each run its own process in a fresh temporary
// home: a clean stop on SIGINT, and start-up failures that say why.

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
struct Variable
{
    const char* name;
    const char* value; // null: removed from the environment
};

struct ProgramRun
{
    bool started = false;
    bool exited = false;  // ended by itself with an exit status
    int status = -1;      // the exit status when exited
    bool hung = false;    // still running at the deadline, then killed
    std::string errors;   // everything written to the standard error stream
};

// The box lines of a run. The program is the real one, with no test's sink to
// record its boxes: "CI" set in its environment makes it print each as
// "[Style] title: text" instead of waiting for a click nobody makes.
int CountLines(const std::string& text, const std::string& prefix)
{
    int count = 0;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
    {
        if (at == 0 || text[at - 1] == '\n')
            ++count;
    }
    return count;
}

void Drain(int fd, std::string& into)
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return;
        into.append(buffer, static_cast<size_t>(got));
    }
}

// Runs the executable with the extra variables. With interruptAfterFile set,
// sends the signal once that file exists and the program has run on for
// runOnSeconds (its loop then runs with SDL's signal handling in place).
// Kills it at the deadline.
ProgramRun RunProgram(const std::vector<Variable>& variables, const std::string& interruptAfterFile,
                      int signal = SIGINT, double runOnSeconds = 0.3, double deadlineSeconds = 90.0)
{
    ProgramRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    const pid_t pid = fork();
    if (pid < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    if (pid == 0)
    {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // The signals this test sends reach the program as they would from a
        // terminal, whatever this process inherited: a shell ignores SIGINT
        // in the jobs it starts in the background, and exec keeps that.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        sigset_t unblocked;
        sigemptyset(&unblocked);
        sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        // Boxes are printed instead of waiting for a click nobody makes.
        setenv("CI", "1", 1);
        // Leaks of the system libraries under SDL are not the program's.
        setenv("LSAN_OPTIONS", "suppressions=" GRISUM_LEAK_SUPPRESSIONS, 1);
        // Picture tests in this process pin SDL's video driver; the program
        // chooses its own, as it does on a player's machine.
        unsetenv("SDL_VIDEODRIVER");
        for (const Variable& variable : variables)
        {
            if (variable.value != nullptr)
                setenv(variable.name, variable.value, 1);
            else
                unsetenv(variable.name);
        }
        execl(GRISUM_EXECUTABLE, GRISUM_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(127);
    }
    run.started = true;
    close(pipeEnds[1]);
    fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);

    const auto start = std::chrono::steady_clock::now();
    bool interrupted = false;
    for (;;)
    {
        Drain(pipeEnds[0], run.errors);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            run.exited = WIFEXITED(status);
            run.status = run.exited ? WEXITSTATUS(status) : -1;
            break;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() > deadlineSeconds)
        {
            run.hung = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        if (!interrupted && !interruptAfterFile.empty() && std::filesystem::exists(interruptAfterFile))
        {
            // Some frames first, so the loop is running when the signal comes.
            std::this_thread::sleep_for(std::chrono::duration<double>(runOnSeconds));
            kill(pid, signal);
            interrupted = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Drain(pipeEnds[0], run.errors);
    close(pipeEnds[0]);
    return run;
}

class ProgramRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    std::string Preferences() const { return user.DataHome() + "Grisum Team/Grisum/Config/Config.ini"; }

    TempUserFolder user{"grisum-program"};
};
} // namespace

TEST_F(ProgramRunTest, SIGINTAndSIGTERMEndTheRunningGameWithACleanShutdown)
{
    for (const int signal : {SIGINT, SIGTERM})
    {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        std::filesystem::remove(Preferences());
        const ProgramRun run = RunProgram({}, Preferences(), signal);
        ASSERT_TRUE(run.started);
        EXPECT_FALSE(run.hung) << run.errors;
        EXPECT_TRUE(run.exited) << run.errors;
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(CountLines(run.errors, "["), 0) << run.errors;
        // Saved at shutdown, so the first-run setup is not asked again.
        const std::string prefs = ReadAll(Preferences());
        EXPECT_NE(prefs.find("ShowInitialSetup: false\r\n"), std::string::npos) << prefs;
        EXPECT_TRUE(std::filesystem::is_directory(user.DataHome() + "Grisum Team/Grisum/Mods"));
    }
}

// Some seconds into a run (past the splash) the GL driver has filled its
// shader cache, whose records only the driver's own globals point at; the
// game must keep the driver mapped through its shutdown, or the sanitizer
// build's leak check at exit reports them and the status is 1.
TEST_F(ProgramRunTest, AGameInterruptedAfterSecondsOfPlayEndsWithStatusZero)
{
    const ProgramRun run = RunProgram({}, Preferences(), SIGINT, 6.0);
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.hung) << run.errors;
    EXPECT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("LeakSanitizer"), std::string::npos) << run.errors;
    EXPECT_EQ(CountLines(run.errors, "["), 0) << run.errors;
}

TEST_F(ProgramRunTest, AStartUpThatCannotRunSaysWhyInOneBoxAndFails)
{
    const struct
    {
        const char* what;
        Variable variable;
        const char* cause; // words the box must hold
    } cases[] = {
        {"no display", {"DISPLAY", nullptr}, "no display"},
        {"missing video driver", {"SDL_VIDEODRIVER", "no_such_driver"}, "no_such_driver"},
        {"GL below 2.0", {"MESA_GL_VERSION_OVERRIDE", "1.5"}, "2.0"},
        {"no S3TC", {"MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_compression_s3tc"}, "S3TC"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        // Never interrupted: each must end by itself.
        const ProgramRun run = RunProgram({row.variable}, "");
        ASSERT_TRUE(run.started);
        EXPECT_FALSE(run.hung) << run.errors;
        EXPECT_TRUE(run.exited) << run.errors;
        EXPECT_NE(run.status, 0) << run.errors;
        EXPECT_EQ(CountLines(run.errors, "[Error] "), 1) << run.errors;
        EXPECT_NE(run.errors.find(row.cause), std::string::npos) << run.errors;
    }
}

TEST_F(ProgramRunTest, WithoutAnAudioDriverTheGameRunsSilentAndEndsCleanly)
{
    const ProgramRun run = RunProgram({{"SDL_AUDIODRIVER", "no_such_driver"}}, Preferences());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.hung) << run.errors;
    EXPECT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(CountLines(run.errors, "["), 0) << run.errors;
}
