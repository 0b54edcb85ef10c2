#pragma once
// NAudioMgr: the audio manager singleton. It starts the loaded sound filed
// under a name and hands out the playing instance. No sound loading exists
// yet, so every name is unknown and nothing plays.

#include "audio/NAudioInterface.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"

struct SDL_Window;

class NAudioMgr
{
public:
    static NAudioMgr* Instance;
    // The manager, made on first use.
    static NAudioMgr* GetInstance();
    // Deletes the manager; a later GetInstance makes a fresh one.
    static void DestroyInstance();

    NAudioMgr() = default;
    ~NAudioMgr() = default;
    NAudioMgr(const NAudioMgr&) = delete;
    NAudioMgr& operator=(const NAudioMgr&) = delete;

    // Starts the loaded sound filed under name, looping when asked, and
    // returns the playing instance (owned by the manager). Null, and nothing
    // plays, when no sound of that name is loaded.
    // Start-up and shutdown as the application calls them. No output device
    // is opened yet: init reports no errors and the others have nothing to do.
    void init(SDL_Window* window, NUtilVector<NHashedString>& errors);
    void postinit();
    void ShutDownStreamingSounds();

    NAudioInterface* PlaySound(NHashedString name, bool loop);

    // Plays the named sound once at the given volume; answers whether it
    // played. Shaped to be installed as the lower layers' sound hooks (the
    // walk component's footsteps), which cannot name the audio layer.
    static bool PlayOnceAtVolume(NHashedString name, float volume);
};
