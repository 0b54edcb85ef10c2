#include "core/NThreadTagger.h"

#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
// Guards every registry, its map and its tags, and the Instance pointer as
// workers see it. It lives for the whole process so that a worker finishing
// after the registry is gone can still take it safely.
std::mutex gTaggerMutex;
// Carries the start-up handshake between a creator and its new thread.
std::condition_variable gTaggerSignal;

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
    // The destructor clears Instance under the lock, where workers read it.
    delete Instance;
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
    DropMainTag();
    for (NUtilMapIter<NThreadTag*, SDL_threadID> it(Tags); it.onEntry(); it.next())
        it.current->value->Owner = nullptr;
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
    DropMainTag();
    Tags.insert(tag, tag->ThreadId);
    MainTag = tag;
}

void NThreadTagger::UntagMainThread()
{
    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    DropMainTag();
}

void NThreadTagger::DropMainTag()
{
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

    std::unique_lock<std::mutex> lock(gTaggerMutex);
    NThreadTag* const tag = new NThreadTag;
    tag->Function = function;
    tag->Data = data;
    tag->Owner = this;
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
    // SDL learns a new thread's id only once that thread runs, so the thread
    // reports its own id; it then waits until its tag is complete and filed.
    gTaggerSignal.wait(lock, [tag] { return tag->IdKnown; });
    tag->Thread = thread;
    FormatName(tag->Name, name, tag->ThreadId);
    Tags.insert(tag, tag->ThreadId);
    tag->Filed = true;
    gTaggerSignal.notify_all();
    return thread;
}

int NThreadTagger::TaggerWrapperThread(void* opaque)
{
    NThreadTag* const tag = static_cast<NThreadTag*>(opaque);
    int (*function)(void*) = nullptr;
    void* data = nullptr;
    {
        std::unique_lock<std::mutex> lock(gTaggerMutex);
        tag->ThreadId = SDL_ThreadID();
        tag->IdKnown = true;
        gTaggerSignal.notify_all();
        gTaggerSignal.wait(lock, [tag] { return tag->Filed; });
        function = tag->Function;
        data = tag->Data;
    }

    const int result = function(data);

    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    if (NThreadTagger* const owner = tag->Owner)
    {
        const auto* const filed = owner->Tags.find(tag->ThreadId);
        if (filed && filed->value == tag)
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
    return static_cast<unsigned>(Tags.count);
}

NHashedString NThreadTagger::GetThreadName(SDL_threadID id) const
{
    if (id == 0)
        id = SDL_ThreadID();
    char name[NThreadTag::NameSize];
    {
        const std::lock_guard<std::mutex> lock(gTaggerMutex);
        const auto* const filed = Tags.find(id);
        if (!filed)
            return gNullStr;
        std::memcpy(name, filed->value->Name, sizeof name);
    }
    return NHashedString(name);
}

NString NThreadTagger::GetDebugThreadDetails() const
{
    const SDL_threadID current = SDL_ThreadID();
    NString details;
    const std::lock_guard<std::mutex> lock(gTaggerMutex);
    for (NUtilMapConstIter<NThreadTag*, SDL_threadID> it(Tags); it.onEntry(); it.next())
    {
        const NThreadTag* const tag = it.current->value;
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
    for (NUtilMapConstIter<NThreadTag*, SDL_threadID> it(Instance->Tags); it.onEntry(); it.next())
    {
        if (used >= ThreadDetailsSize - 1)
            break;
        used += std::snprintf(details + used, ThreadDetailsSize - used, "\n%s", it.current->value->Name);
    }
    return details;
}
