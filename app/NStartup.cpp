/*
 * Prepares the process once, in the constructor: the working folder moves to the executable's
 * folder when that folder can be read, the empty source folder is added to the stream manager,
 * SDL's required subsystems start, audio starts after them, and the timer is initialised. Results
 * are kept in static fields rather than thrown, so later code reads SDLStarted, AudioStarted and
 * the two failure texts. Both folder readers double their buffer from 256 bytes up to 1 MiB and
 * give false beyond that.
 */
#include "app/NStartup.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "core/NText.h"
#include "core/NTimer.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <memory>
#include <unistd.h>

NStartup* NStartup::Instance = nullptr;
bool NStartup::SDLStarted = false;
bool NStartup::AudioStarted = false;
NString NStartup::Failure;
NString NStartup::AudioFailure;

namespace
{
constexpr size_t FirstPathBufferSize = 256;
// Far beyond any path the system hands out; ends the growing on a broken link.
constexpr size_t LargestPathBufferSize = size_t{1} << 20;

// What SDL's start-up must have for the game to run; audio is started apart.
constexpr Uint32 RequiredSubsystems =
    SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
} // namespace

bool NStartup::HasDisplay()
{
    const char* const driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
}

bool NStartup::ReadExecutableFolder(NString& folder)
{
    // Sizes run 256, 512 and so on up to 1 MiB, which is thirteen tries at most.
    for (size_t size = FirstPathBufferSize; size <= LargestPathBufferSize; size *= 2)
    {
        const std::unique_ptr<char[]> buffer(new char[size]);
        // readlink writes no terminating NUL, so only the first length bytes are valid, and the
        // path is cut by count below.
        const ssize_t length = readlink("/proc/self/exe", buffer.get(), size);
        if (length < 0)
            return false;
        if (static_cast<size_t>(length) >= size)
            continue; // possibly cut short: read again into a larger buffer
        int cut = static_cast<int>(length);
        // This backs up to just after the last '/' and keeps it. For "/opt/game/bin" (length 13),
        // cut stops at 10, which gives "/opt/game/".
        while (cut > 0 && buffer[static_cast<size_t>(cut) - 1] != '/')
            --cut;
        if (cut == 0)
            return false;
        folder = NString(buffer.get(), cut);
        return true;
    }
    return false;
}

bool NStartup::ReadWorkingFolder(NString& folder)
{
    for (size_t size = FirstPathBufferSize; size <= LargestPathBufferSize; size *= 2)
    {
        const std::unique_ptr<char[]> buffer(new char[size]);
        if (getcwd(buffer.get(), size) != nullptr)
        {
            folder = buffer.get();
            return true;
        }
        // getcwd sets ERANGE when the buffer is too small, so that case tries a larger one and any
        // other error ends the search.
        if (errno != ERANGE)
            return false;
    }
    return false;
}

NStartup::NStartup()
{
    NString folder;
    if (ReadExecutableFolder(folder) && chdir(folder.c_str()) == 0)
    {
        NString working;
        if (ReadWorkingFolder(working))
            NLogger::GetInstance()->Write(Text("Working folder: %s", working.c_str()));
    }
    else
    {
        NLogger::GetInstance()->Write("The executable's folder could not be read: the working folder stays as it was.");
    }
    // This is added after the working folder is settled, whether or not it moved.
    NStreamMgr::GetInstance()->AddSourceFolder("");

    SDL_SetMainReady();
    // SIGINT and SIGTERM become SDL's quit event, so the loop ends through
    // the normal shutdown.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDLStarted = SDL_Init(RequiredSubsystems) == 0;
    // Failure is emptied on success, so it only ever holds the reason from this start.
    Failure = SDLStarted ? "" : SDL_GetError();
    AudioStarted = false;
    AudioFailure = NString();
    if (SDLStarted)
    {
        const char* const driver = SDL_GetCurrentVideoDriver();
        NLogger::GetInstance()->Write(Text("Video driver: %s", driver != nullptr ? driver : "none"));
        // Audio is tried only when the required subsystems started, and its failure leaves
        // SDLStarted true.
        AudioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!AudioStarted)
            AudioFailure = SDL_GetError();
    }
    gTimer->init();
}
