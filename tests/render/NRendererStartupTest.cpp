// Start-up failures need their own environment before SDL starts, so each
// case runs this binary again with one variable changed; the child starts
// SDL, opens a window, runs NRenderer::init and writes what it saw to a file.

#include "GLTestEnvironment.h"

#include "core/NLoadedLibraries.h"
#include "render/NGLObjMgr.h"
#include "support/RecordingMessageBoxSink.h"
#include "support/TempUserFolder.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Checks that each way NRenderer::init can fail at start-up shows exactly one message box naming
// its cause. The parent test reruns this same binary once per case, with one variable changed and
// the report path added to the environment, and filters it down to the child test. The child
// starts SDL, opens a window, runs init, tears everything down and writes a report file. The
// parent reads that file back: the first line is init's result and each further line is one
// recorded box.
extern char** environ;

namespace
{
// Carries the report path from parent to child; both halves read it through this one constant.
constexpr const char* ReportVariable = "GRISUM_RENDER_STARTUP_REPORT";

// One failure to provoke: a variable, the value that should break start-up, and a substring the
// single box must contain.
struct StartupCase
{
    const char* variable;
    const char* value;
    const char* cause; // a part of the one box's text
};

// Runs the child case with variable=value added; returns its exit status and
// the report it wrote ("init 0" then one line per box).
int RunChild(const StartupCase& c, const std::string& report, std::vector<std::string>& lines)
{
    // Copies every inherited entry except one already setting c.variable. Matching on "NAME="
    // keeps variables whose names only begin with the same letters.
    std::vector<std::string> settings;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind(std::string(c.variable) + "=", 0) != 0)
            settings.push_back(text);
    }
    settings.push_back(std::string(c.variable) + "=" + c.value);
    settings.push_back("GRISUM_RENDER_STARTUP_CASE=1");
    settings.push_back(std::string(ReportVariable) + "=" + report);
    // env points into the strings in settings, so settings must stay alive and unchanged until
    // posix_spawn returns; the array must end in nullptr.
    std::vector<char*> env;
    for (std::string& s : settings)
        env.push_back(s.data());
    env.push_back(nullptr);

    std::string filter = "--gtest_filter=NRendererStartupChild.InitFailsWithOneBox";
    // /proc/self/exe is this test binary; the filter limits the child run to the child test.
    char program[] = "/proc/self/exe";
    char* argv[] = {program, filter.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    int status = 0;
    // A failed spawn or wait, or a child ended by a signal, gives -1, which fails the parent's
    // check against 0.
    if (waitpid(child, &status, 0) != child)
        return -1;
    // If no report was written, lines stays empty and the size check below fails.
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}

TEST(NRendererStartup, EachFailureShowsOneBoxNamingItsCause)
{
    const StartupCase cases[] = {
        {"SDL_VIDEODRIVER", "no-such-driver", "window could not be opened"},
        {"MESA_GL_VERSION_OVERRIDE", "1.5", "needs OpenGL 2.0"},
        {"MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_compression_s3tc", "S3TC"},
    };
    TempUserFolder folder("grisum-render-startup");
    ASSERT_TRUE(folder.IsValid());
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.variable);
        std::vector<std::string> lines;
        // Each case gets its own report file, so a stale report from an earlier case is never
        // read.
        const std::string report = folder.Path(std::string(c.variable) + ".txt");
        ASSERT_EQ(RunChild(c, report, lines), 0);
        // Two lines means init's result plus exactly one box; no box or a second box fails here.
        ASSERT_EQ(lines.size(), 2u) << "one result line and exactly one box";
        // The child streams false as 0, so a failed init reads "init 0".
        EXPECT_EQ(lines[0], "init 0");
        EXPECT_NE(lines[1].find(c.cause), std::string::npos) << lines[1];
    }
}

// The child half: does nothing in an ordinary run.
TEST(NRendererStartupChild, InitFailsWithOneBox)
{
    const char* report = getenv(ReportVariable);
    if (!GLTest::IsChild() || !report)
        GTEST_SKIP() << "runs only when started by NRendererStartup";
    // Created before any SDL or renderer call, and read only after teardown, so it holds boxes
    // from start-up and from teardown.
    RecordingMessageBoxSink boxes;
    SDL_Window* window = nullptr;
    // If SDL or the attribute setup fails, window stays null and init still runs with it; the
    // bad-driver case reaches init this way.
    if (SDL_Init(SDL_INIT_VIDEO) == 0 && NRenderer::SetContextAttributes())
        window = SDL_CreateWindow("start-up case", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 32, 32,
                                  SDL_WINDOW_OPENGL);
    int width = 32;
    int height = 32;
    bool vsync = false;
    bool fullscreenKept = false;
    NUtilVector<NHashedString> messages;
    bool started = false;
    {
        NRenderer renderer;
        started = renderer.init(window, width, height, vsync, fullscreenKept, messages);
        EXPECT_EQ(renderer.glContext, nullptr) << "a failed start-up leaves no context behind";
    }
    NGLObjMgr::DestroyInstance();
    NLoadedLibraries::PinAll();
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();

    std::ofstream out(report);
    out << "init " << started << "\n";
    // One line per box, text then title in brackets; the parent searches the whole line for the
    // cause.
    for (const RecordingMessageBoxSink::Box& box : boxes.Boxes)
        out << box.Text << " [" << box.Title << "]\n";
}
