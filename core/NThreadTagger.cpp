#include "core/NThreadTagger.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
// Guards every registry, its map and its tags, and the Instance pointer as
// workers see it. It lives for the whole process so that a worker finishing
// after the registry is gone can still take it safely.
std::mutex gTaggerMutex;

constexpr const char* UnnamedThread = "Unnamed Thread";
constexpr const char* DetailsHeader = "Thread tagger:";
} // namespace

NThreadTagger* NThreadTagger::Instance = nullptr;

NThreadTagger* NThreadTagger::GetInstance()
{
    if (!Instance)
    {
        NThreadTagger* const tagger = new NThreadTagger;
        const std::lock_guard<std::mutex> lock(gTaggerMutex);
        Instance = tagger;
    }
    return Instance;
}

void NThreadTagger::DestroyInstance()
{
    delete Instance; // the destructor clears Instance under the lock
    Instance = nullptr;
}

NThreadTagger::NThreadTagger()
{
    TagMainThread();
}

NThreadTagger::~NThreadTagger()
{
    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    if (Instance == this)
        Instance = nullptr;
    if (MainTag)
    {
        Tags.remove(MainTag->ThreadId);
        delete MainTag;
        MainTag = nullptr;
    }
    for (NUtilMapIter<NThreadTag*, SDL_threadID> it(Tags); it.valid(); it.next())
        it.value()->Owner = nullptr;
    Tags.clear();
}

void NThreadTagger::FormatName(char* out, const char* name, SDL_threadID id)
{
    std::snprintf(out, NThreadTag::NameSize, "%s [%" PRIu64 "]", name, static_cast<uint64_t>(id));
}

void NThreadTagger::TagMainThread()
{
    NThreadTag* const tag = new NThreadTag;
    tag->ThreadId = SDL_ThreadID();
    tag->Owner = this;
    FormatName(tag->Name, "Main Thread", tag->ThreadId);

    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    if (MainTag)
    {
        Tags.remove(MainTag->ThreadId);
        delete MainTag;
    }
    Tags.insert(tag, tag->ThreadId);
    MainTag = tag;
}

void NThreadTagger::UntagMainThread()
{
    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    if (!MainTag)
        return;
    Tags.remove(MainTag->ThreadId);
    delete MainTag;
    MainTag = nullptr;
}

SDL_Thread* NThreadTagger::CreateTaggedThread(int (*function)(void*), void* data, const char* name)
{
    if (!function)
        return nullptr;
    if (!name)
        name = UnnamedThread;

    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    NThreadTag* const tag = new NThreadTag;
    char sdlName[256];
    std::snprintf(sdlName, sizeof sdlName, "%s [TAZU %d]", name, 0);
    SDL_Thread* const thread = SDL_CreateThread(&TaggerWrapperThread, sdlName, tag);
    if (!thread)
    {
        // SDL answers a null thread's id with the caller's own id: filing the
        // tag would replace the main thread's entry with a thread that never runs.
        delete tag;
        return nullptr;
    }
    // The new thread waits on the mutex until its tag is complete and filed.
    tag->ThreadId = SDL_GetThreadID(thread);
    tag->Thread = thread;
    tag->Function = function;
    tag->Data = data;
    tag->Owner = this;
    FormatName(tag->Name, name, tag->ThreadId);
    Tags.insert(tag, tag->ThreadId);
    return thread;
}

int NThreadTagger::TaggerWrapperThread(void* opaque)
{
    NThreadTag* const tag = static_cast<NThreadTag*>(opaque);
    int (*function)(void*) = nullptr;
    void* data = nullptr;
    {
        // Waits until the creator has filed the tag.
        const std::lock_guard<std::mutex> lock(gTaggerMutex);
        function = tag->Function;
        data = tag->Data;
    }

    const int result = function(data);

    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    if (NThreadTagger* const owner = tag->Owner)
    {
        NThreadTag* const* const filed = owner->Tags.find(tag->ThreadId);
        if (filed && *filed == tag)
            owner->Tags.remove(tag->ThreadId);
    }
    delete tag;
    return result;
}

bool NThreadTagger::IsMainThread(SDL_threadID id) const
{
    if (id == 0)
        id = SDL_ThreadID();
    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    return MainTag && MainTag->ThreadId == id;
}

unsigned NThreadTagger::GetThreadCount() const
{
    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    return Tags.count;
}

NHashedString NThreadTagger::GetThreadName(SDL_threadID id) const
{
    if (id == 0)
        id = SDL_ThreadID();
    char name[NThreadTag::NameSize];
    {
        const std::lock_guard<std::mutex> lock(gTaggerMutex);
        NThreadTag* const* const filed = Tags.find(id);
        if (!filed)
            return gNullStr;
        std::memcpy(name, (*filed)->Name, sizeof name);
    }
    return NHashedString(name);
}

NString NThreadTagger::GetDebugThreadDetails() const
{
    const SDL_threadID current = SDL_ThreadID();
    NString details;
    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    for (NUtilMapIter<NThreadTag*, SDL_threadID> it(Tags); it.valid(); it.next())
    {
        const NThreadTag* const tag = it.value();
        details += tag->Name;
        if (tag == MainTag)
            details += " (MAIN)";
        if (tag->ThreadId == current)
            details += " (CURRENT)";
        details += "\n";
    }
    return details;
}

bool NThreadTagger::ThreadsAreActive()
{
    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    return Instance && Instance->Tags.count > 1;
}

char* NThreadTagger::AllocThreadDetails()
{
    char* const details = new char[ThreadDetailsSize];
    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    if (!Instance)
    {
        std::snprintf(details, ThreadDetailsSize, "%s Shut down.", DetailsHeader);
        return details;
    }
    int used = std::snprintf(details, ThreadDetailsSize, "%s", DetailsHeader);
    for (NUtilMapIter<NThreadTag*, SDL_threadID> it(Instance->Tags); it.valid(); it.next())
    {
        if (used >= ThreadDetailsSize - 1)
            break;
        used += std::snprintf(details + used, ThreadDetailsSize - used, "\n%s", it.value()->Name);
    }
    return details;
}
