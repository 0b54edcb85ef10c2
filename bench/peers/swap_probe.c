/* A probe preloaded into any SDL program (the game, the bare window, a peer
 * engine) to time it the same way from outside: every SDL_GL_SwapWindow
 * appends one line "frame monotonic_seconds process_cpu_seconds" to the file
 * named by SWAP_PROBE_LOG, after the real swap has returned. The process CPU
 * counts every thread (a software renderer draws on threads of its own).
 * With SWAP_PROBE_FRAMES = n the process ends at once after its n-th swap,
 * so that shutdown is not part of what is measured. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFunction)(void* window);

static double Seconds(clockid_t clock)
{
    struct timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

void SDL_GL_SwapWindow(void* window)
{
    static SwapFunction real = NULL;
    static long frames = 0;
    if (real == NULL)
        real = (SwapFunction)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real != NULL)
        real(window);
    const double wall = Seconds(CLOCK_MONOTONIC);
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    ++frames;

    const char* const path = getenv("SWAP_PROBE_LOG");
    if (path != NULL)
    {
        const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0)
        {
            char line[96];
            const int length = snprintf(line, sizeof line, "%ld %.6f %.6f\n", frames, wall, cpu);
            if (length > 0 && write(fd, line, (size_t)length) < 0)
                _exit(3);
            close(fd);
        }
    }
    const char* const last = getenv("SWAP_PROBE_FRAMES");
    if (last != NULL && frames >= atol(last))
        _exit(0);
}
