// Time from process start to the first frame with everything loaded: for the
// engine the first frame of its loop, after its whole start-up (content
// sources, preferences, window, render device, every engine asset loaded from
// the engine's content), not the black frame it presents as soon as its render
// device opens; side by side with bare SDL programs that open the engine's
// context and present one cleared frame. The first opens an 800 x 600 window (the engine's default
// windowed size on the 1280 x 720 test display). The second opens the window
// the engine opens with its default preferences: as large as the desktop, then
// switched to fullscreen on the desktop. Without a window manager (Xvfb) SDL
// waits 100 ms for one to answer that switch, in the engine as in the second
// program. Each repetition starts this binary again as a child process in one
// of the roles; the child reports the moment its first frame was presented.
// Needs a display (run under Xvfb).

#include "app/NBaseGame.h"
#include "content/NStreamMgr.h"

#include "bench/peers/EngineContext.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr const char* RoleOption = "--startup-child=";

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ProcessCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The child writes the moment of its first present on this stream, and the
// CPU its whole process (the renderer's threads too) had used by then.
void ReportPresented(int fd)
{
    char line[96];
    const int length = snprintf(line, sizeof line, "%.9f %.9f\n", MonotonicSeconds(), ProcessCPUSeconds());
    if (length > 0 && write(fd, line, static_cast<size_t>(length)) < 0)
        _exit(3);
}

// With desktop set, the window takes the desktop's size and goes fullscreen
// on the desktop once its context exists, as the engine's window does.
int RunBare(int fd, bool desktop)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return 1;
    int width = 800;
    int height = 600;
    SDL_DisplayMode mode;
    if (desktop && SDL_GetCurrentDisplayMode(0, &mode) == 0)
    {
        width = mode.w;
        height = mode.h;
    }
    SetEngineContextAttributes();
    SDL_Window* const window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                                height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr)
        return 1;
    if (desktop && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return 1;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    ReportPresented(fd);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The engine's base game, quitting once its first frame of the loop is out.
class FirstFrameGame : public NBaseGame
{
public:
    explicit FirstFrameGame(int fd) : Fd(fd) {}
    void render() override
    {
        NBaseGame::render();
        if (!Reported)
            ReportPresented(Fd);
        Reported = true;
        QuitGame();
    }

private:
    int Fd;
    bool Reported = false;
};

int RunEngine(int fd)
{
    // The engine's content, so that every engine asset is really loaded.
    NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
    NCore::Instance = new FirstFrameGame(fd);
    const int result = static_cast<NBaseGame*>(NCore::Instance)->run(nullptr, nullptr, "", 1);
    delete NCore::Instance;
    NCore::Instance = nullptr;
    return result;
}

struct FirstFrame
{
    double seconds = -1.0; // negative when the child failed
    double cpuSeconds = 0.0;
};

// Starts this program in the role and answers the seconds from the start to
// its first presented frame and the child's CPU by then.
FirstFrame TimeToFirstFrame(const char* role)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const double start = MonotonicSeconds();
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(ends[0]);
        const std::string option = std::string(RoleOption) + role + ":" + std::to_string(ends[1]);
        execl("/proc/self/exe", "bench_startup", option.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    char text[96] = {};
    size_t got = 0;
    for (ssize_t step; got + 1 < sizeof text && (step = read(ends[0], text + got, sizeof text - 1 - got)) > 0;)
        got += static_cast<size_t>(step);
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    char* after = nullptr;
    const double presented = std::strtod(text, &after);
    return {presented - start, std::strtod(after, nullptr)};
}

void Measure(benchmark::State& state, const char* role)
{
    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        const FirstFrame frame = TimeToFirstFrame(role);
        if (frame.seconds < 0.0)
        {
            state.SkipWithError("the child process failed (is there a display?)");
            return;
        }
        state.SetIterationTime(frame.seconds);
        cpuSeconds += frame.cpuSeconds;
    }
    // The child's whole CPU to its first frame, in milliseconds.
    state.counters["process_cpu"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_FirstFrame_BareSDL(benchmark::State& state) { Measure(state, "bare"); }
void BM_FirstFrame_BareSDLDesktop(benchmark::State& state) { Measure(state, "desktop"); }
void BM_FirstFrame_Engine(benchmark::State& state) { Measure(state, "engine"); }

BENCHMARK(BM_FirstFrame_BareSDL)->Iterations(1)->Repetitions(10)->UseManualTime()->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame_BareSDLDesktop)->Iterations(1)->Repetitions(10)->UseManualTime()->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame_Engine)->Iterations(1)->Repetitions(10)->UseManualTime()->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], RoleOption, std::strlen(RoleOption)) == 0)
    {
        const char* const role = argv[1] + std::strlen(RoleOption);
        const char* const colon = std::strchr(role, ':');
        if (colon == nullptr)
            return 2;
        const int fd = std::atoi(colon + 1);
        if (std::strncmp(role, "bare:", 5) == 0)
            return RunBare(fd, false);
        if (std::strncmp(role, "desktop:", 8) == 0)
            return RunBare(fd, true);
        if (std::strncmp(role, "engine:", 7) == 0)
            return RunEngine(fd);
        return 2;
    }
    // The engine's children write their preferences and logs into a
    // temporary home, the same one for every run (after the first, a normal
    // start with the preferences present).
    char home[] = "/tmp/bench-startup-XXXXXX";
    if (mkdtemp(home) == nullptr)
        return 1;
    setenv("HOME", home, 1);
    setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
