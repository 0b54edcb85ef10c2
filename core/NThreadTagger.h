#pragma once
// Registry of the program's own threads: every worker is created through it,
// named, and recorded under its thread id while its function runs, so the
// application can ask which threads run and wait for them at shutdown.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"

#include <SDL2/SDL_thread.h>

#include <cstdint>

// One registered thread. Ids are SDL's, 64 bits wide on this platform.
struct NThreadTag
{
    static constexpr int NameSize = 64; // at most 63 characters and the NUL

    SDL_threadID ThreadId = 0;
    SDL_Thread* Thread = nullptr;
    int (*Function)(void*) = nullptr;
    void* Data = nullptr;
    char Name[NameSize] = {};
    // The registry that lists this tag; cleared when that registry goes while
    // the thread still runs, so the thread never reaches into a freed one.
    class NThreadTagger* Owner = nullptr;
    // Start-up handshake: the thread has reported its id; the creator has filed the tag.
    bool IdKnown = false;
    bool Filed = false;
};

class NThreadTagger
{
public:
    static NThreadTagger* Instance;
    // The registry, created on first use (on the main thread during start-up).
    static NThreadTagger* GetInstance();
    static void DestroyInstance();

    // Tags the calling thread as the main thread.
    NThreadTagger();
    // Forgets every tag; threads still running delete their own tags when
    // their functions return.
    ~NThreadTagger();
    NThreadTagger(const NThreadTagger&) = delete;
    NThreadTagger& operator=(const NThreadTagger&) = delete;

    void TagMainThread();
    void UntagMainThread();

    // Starts function(data) on a new thread named name ("Unnamed Thread" for
    // null). Null when SDL cannot create the thread; nothing is registered then.
    // The caller waits for or detaches the returned thread as with SDL_CreateThread.
    SDL_Thread* CreateTaggedThread(int (*function)(void*), void* data, const char* name);

    // Id 0 means the calling thread.
    bool IsMainThread(SDL_threadID id = 0) const;
    unsigned GetThreadCount() const;
    // The thread's name interned, or the null name when it is not registered.
    NHashedString GetThreadName(SDL_threadID id = 0) const;
    // One line per thread in ascending id order, marked " (MAIN)" and " (CURRENT)".
    NString GetDebugThreadDetails() const;

    // Whether any thread beside the main one is registered; false without a registry.
    static bool ThreadsAreActive();
    // A new 512-byte text (release with delete[]): "Thread tagger:" and one line
    // per registered thread, or "Thread tagger: Shut down." without a registry.
    static char* AllocThreadDetails();
    static constexpr int ThreadDetailsSize = 512;

private:
    static int TaggerWrapperThread(void* tag);
    static void FormatName(char* out, const char* name, SDL_threadID id);
    // Unfiles and frees the main thread's tag, if any; the caller holds the registry lock.
    void DropMainTag();

    NUtilMap<NThreadTag*, SDL_threadID> Tags;
    NThreadTag* MainTag = nullptr;
};
