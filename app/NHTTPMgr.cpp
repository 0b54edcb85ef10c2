/*
 * Validates and builds request bytes, parses a response head and its body framing, and runs each
 * request on a worker thread of its own. LaunchHTTPThread deep-copies the message into a Job,
 * starts WorkerThread and waits until that worker holds the request mutex. The worker runs an
 * NHTTPTransfer, then either marks its Job finished for a later join or, if detached, frees it.
 * Every job list, counter, socket map and mutex holder count lives in one Shared instance behind
 * one std::mutex. Shutdown sets the stop flag, shuts down the registered sockets, waits, then
 * joins finished workers and detaches the rest.
 */
#include "app/NHTTPMgr.h"

#include "app/NHTTPTransfer.h"
#include "content/NINIFileParser.h"
#include "core/NThreadTagger.h"

#include <SDL2/SDL_mutex.h>
#include <SDL2/SDL_thread.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>

std::atomic<int> NHTTPMgr::Port{80};
std::atomic<int64_t> NHTTPMgr::MaxHeadBytes{16384};
std::atomic<int> NHTTPMgr::MaxHeaders{64};
// 16 << 20 is 16 MiB of framed body kept in memory.
std::atomic<int64_t> NHTTPMgr::MaxMemoryBody{int64_t(16) << 20};
std::atomic<int64_t> NHTTPMgr::MaxFileBody{INT_MAX};

namespace
{
using Clock = std::chrono::steady_clock;

// One launched request, from its launch until its thread has been joined.
struct Job
{
    // A deep copy owned by the worker, which deletes it in RequestHTTPResponse; the launcher
    // deletes it itself when no thread could be made.
    NHTTPMsg* Msg = nullptr;
    SDL_Thread* Thread = nullptr;
    bool Started = false;  // the worker holds the request mutex
    bool Finished = false; // the worker's function has returned
    bool Detached = false; // left running at shutdown; the worker frees the job
};

// State shared by launchers, workers and shutdown, under one lock. It is
// made on first use and never destroyed, because a worker detached at
// shutdown may still reach it while the program exits.
struct Shared
{
    std::mutex Mutex;
    std::condition_variable Started;
    // Raised under the lock at launch and lowered by the worker at its end, so it counts workers
    // whose function has not yet returned.
    int ThreadCount = 0;
    bool Stopping = false;
    std::vector<Job*> Jobs;
    // Keyed by message pointer with the fd as value, so UnregisterSocket needs no fd and Shutdown
    // can walk every open socket.
    NUtilMap<int, uintptr_t> Sockets;      // open socket per request message
    // Keyed by mutex pointer: the count starts at 2, and ReleaseRequestMutex destroys the mutex
    // when it reaches 0.
    NUtilMap<int, uintptr_t> MutexHolders; // holders per request mutex
};

Shared& GetShared()
{
    // A function-local static is initialised once, even when first reached from several threads at
    // the same time.
    static Shared* const shared = new Shared();
    return *shared;
}

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Null counts as clean: absent fields are checked by their callers.
bool IsCleanText(const char* text, bool allowBlank = true)
{
    for (const char* p = text; p && *p; ++p)
    {
        if (IsControl(static_cast<unsigned char>(*p)) || (!allowBlank && *p == ' '))
            return false;
    }
    return true;
}

// A host name or IPv4 address: letters, digits, dots and hyphens, nothing
// that could carry a port, a user or another header.
bool IsPlainHost(const char* host)
{
    // Null, empty, longer than 253 characters, or starting with a hyphen or dot fails;
    // "example.org" passes, while "host:8080" and "user@host" fail at ':' and '@'.
    if (!host || !*host || strlen(host) > 253 || *host == '-' || *host == '.')
        return false;
    for (const char* p = host; *p; ++p)
    {
        const char c = *p;
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// "HTTP/1.x NNN" and an optional reason after a blank.
bool ParseStatusLine(const char* head, int64_t size, int32_t& status)
{
    // Size must exceed 12 so head[12] can be read: for "HTTP/1.1 200 OK\r\n" bytes 9 to 11 give
    // status 200 and head[12] is a blank.
    constexpr int64_t Fixed = 12; // "HTTP/1.1 200", then the byte that ends the code
    if (size <= Fixed || memcmp(head, "HTTP/1.", 7) != 0 || head[7] < '0' || head[7] > '9' || head[8] != ' ')
        return false;
    status = 0;
    for (int i = 9; i < 12; ++i)
    {
        if (head[i] < '0' || head[i] > '9')
            return false;
        status = status * 10 + (head[i] - '0');
    }
    // Only a blank or line end may follow the code, so "HTTP/1.1 2000" fails.
    return head[12] == ' ' || head[12] == '\r' || head[12] == '\n';
}

bool AppendToString(const char* data, size_t size, void* user)
{
    // The sink for StripResult: it collects every decoded byte and never refuses.
    static_cast<std::string*>(user)->append(data, size);
    return true;
}
} // namespace

bool NHTTPMgr::ParseHeaderNumber(const char* text, int64_t& value)
{
    value = 0;
    int digits = 0;
    for (const char* p = text; *p; ++p)
    {
        // Only digits, at most 18 of them: 10^18 - 1 stays below 2^63, so value cannot overflow.
        // "" gives false, "42" gives 42, "4 2" fails at the blank.
        if (*p < '0' || *p > '9' || ++digits > 18)
            return false;
        value = value * 10 + (*p - '0');
    }
    return digits > 0;
}

bool NHTTPMgr::GetBodyFraming(const NHTTPMsg& msg, NHTTPBodyDecoder::Framing& framing, int64_t& length)
{
    // Stays -1 for chunked and to-the-close bodies; only Content-Length sets it.
    length = -1;
    if (const NString* coding = msg.FindHeader("transfer-encoding"))
    {
        // The lower-case copy lets "Chunked" match; any other coding, such as "gzip", returns
        // false and the head fails.
        const NString lower = coding->GetLower();
        if (lower == "chunked")
        {
            framing = NHTTPBodyDecoder::Framing::Chunked;
            return true;
        }
        if (lower != "identity")
            return false;
    }
    if (const NString* declared = msg.FindHeader("content-length"))
    {
        framing = NHTTPBodyDecoder::Framing::Length;
        return ParseHeaderNumber(declared->c_str(), length);
    }
    framing = NHTTPBodyDecoder::Framing::ToClose;
    return true;
}

bool NHTTPMgr::AllocSendStringFromMessage(const NHTTPMsg* msg, char*& out, int& length)
{
    out = nullptr;
    length = 0;
    // Outputs are cleared first, so every false return leaves out null and length 0.
    if (!msg || (msg->Method != NHTTPMsg::MethodGet && msg->Method != NHTTPMsg::MethodPost))
        return false;
    const bool post = msg->Method == NHTTPMsg::MethodPost;
    const bool fieldsSafe = IsPlainHost(msg->Host) && msg->Path && msg->Path[0] == '/' &&
                            IsCleanText(msg->Path, false) && IsCleanText(msg->Referer) &&
                            IsCleanText(msg->ContentType) && IsCleanText(msg->UserName) &&
                            IsCleanText(msg->Password) && !(msg->UserName && strchr(msg->UserName, ':'));
    const bool credentials = msg->UserName && msg->Password;
    // A POST needs BodyLength 0, or a non-negative length with bytes; DeepCopy keeps a length
    // without bytes so that it is refused here.
    const bool bodyPresent = msg->BodyLength >= 0 && (msg->BodyLength == 0 || msg->Body);
    if (!fieldsSafe || credentials || msg->RangeStart < 0 || (post && !bodyPresent))
        return false;

    std::string request;
    request += post ? "POST " : "GET ";
    request += msg->Path;
    request += " HTTP/1.1\r\nHost: ";
    request += msg->Host;
    // An uncompressed body and Connection: Close are asked for, so a body with neither
    // Content-Length nor chunking ends at the server's close; RangeStart 5000 gives "Range:
    // bytes=5000-".
    request += "\r\nAccept-Encoding: identity;q=1.0, *;q=0.0\r\nTE: identity, chunked\r\n";
    request += "Connection: Close\r\nRange: bytes=";
    request += std::to_string(msg->RangeStart);
    request += "-\r\n";
    if (msg->Referer)
    {
        request += "Referer: ";
        request += msg->Referer;
        request += "\r\n";
    }
    if (post)
    {
        request += "Content-Type: ";
        request += msg->ContentType ? msg->ContentType : "text/plain";
        request += "\r\nContent-Length: ";
        request += std::to_string(msg->BodyLength);
        request += "\r\n";
    }
    request += "\r\n";
    if (post)
    {
        // Body is null here only when BodyLength is 0, so the appended size never exceeds the
        // buffer.
        request.append(msg->Body ? msg->Body : "", static_cast<size_t>(msg->BodyLength));
        request += "\r\n";
    }
    // Keeps request.size() + 1 within int, so the int length holds the size.
    if (request.size() > static_cast<size_t>(INT_MAX - 1))
        return false;
    out = new char[request.size() + 1];
    memcpy(out, request.c_str(), request.size() + 1);
    length = static_cast<int>(request.size());
    return true;
}

int64_t NHTTPMgr::FindHeadEnd(const char* data, int64_t size)
{
    // "HTTP/1.1 200 OK\r\n\r\n" (19 bytes) finds the blank line at 15 and returns 19; a head ended
    // by bare LFs is not found, and fewer than 4 bytes return -1.
    for (int64_t i = 0; i + 4 <= size; ++i)
    {
        if (data[i] == '\r' && memcmp(data + i, "\r\n\r\n", 4) == 0)
            return i + 4;
    }
    return -1;
}

void NHTTPMgr::ParseHTTPHeader(const char*, const char* name, const char* value, void* opaque)
{
    HeaderTable* const table = static_cast<HeaderTable*>(opaque);
    // Names are folded to lower case so FindHeader matches whatever case the server sent.
    const NString key = NString(name).GetLower();
    // Only a new name counts: with Limit 64 and 64 names stored, a 65th distinct name sets TooMany
    // and is dropped, while a repeated name still reaches insert.
    if (!table->Headers->exists(key) && table->Headers->count >= table->Limit)
    {
        table->TooMany = true;
        return;
    }
    table->Headers->insert(NString(value), key);
}

bool NHTTPMgr::ParseResponseHead(NHTTPMsg& msg, const char* head, int64_t size)
{
    msg.Status = 0;
    msg.Headers.clear();
    // Status and headers are cleared first, so a failed parse leaves none behind; an empty head,
    // one over MaxHeadBytes, or one holding a NUL is refused before parsing.
    if (!head || size <= 0 || size > MaxHeadBytes.load() || memchr(head, '\0', static_cast<size_t>(size)) ||
        !ParseStatusLine(head, size, msg.Status))
        return false;
    // Header lines start after the first LF; ParseStatusLine also accepts a CR after the code, so
    // the LF is checked separately.
    const char* const lineEnd = static_cast<const char*>(memchr(head, '\n', static_cast<size_t>(size)));
    if (!lineEnd)
        return false;
    const int64_t offset = lineEnd + 1 - head;
    HeaderTable table;
    table.Headers = &msg.Headers;
    table.Limit = MaxHeaders.load();
    NINIFileParser parser;
    parser.ParseINIFileText(head + offset, static_cast<int>(size - offset), &ParseHTTPHeader, &table);
    // The framing is computed only to reject a head whose body cannot be delimited; callers ask
    // GetBodyFraming again for the values.
    NHTTPBodyDecoder::Framing framing;
    int64_t length = 0;
    return !table.TooMany && GetBodyFraming(msg, framing, length);
}

bool NHTTPMgr::StripResult(NHTTPMsg& msg)
{
    NHTTPBodyDecoder::Framing framing;
    int64_t declared = 0;
    std::string body;
    bool complete = false;
    // Decoding runs only when the recorded head lies inside the buffer and its framing is valid;
    // otherwise complete stays false.
    if (msg.Response && msg.HeadSize > 0 && msg.HeadSize <= msg.ResponseLength &&
        NHTTPMgr::GetBodyFraming(msg, framing, declared))
    {
        // The whole raw body goes in at once, and EndOfStream then completes a body that runs to
        // the close; a length or chunked body is complete only if its framing ended within these
        // bytes.
        NHTTPBodyDecoder decoder(framing, declared, &AppendToString, &body);
        decoder.Feed(msg.Response + msg.HeadSize, static_cast<size_t>(msg.ResponseLength - msg.HeadSize));
        decoder.EndOfStream();
        complete = decoder.IsComplete();
    }
    // The raw buffer is freed on both paths, so a false return leaves Response null and
    // ResponseLength 0.
    delete[] msg.Response;
    msg.Response = nullptr;
    msg.ResponseLength = 0;
    if (!complete)
        return false;
    // One extra byte holds the trailing NUL so the body can be read as text.
    msg.Response = new char[body.size() + 1];
    memcpy(msg.Response, body.data(), body.size());
    msg.Response[body.size()] = '\0';
    msg.ResponseLength = static_cast<int64_t>(body.size());
    return true;
}

int NHTTPMgr::RequestHTTPResponse(void* opaque)
{
    NHTTPMsg* const msg = static_cast<NHTTPMsg*>(opaque);
    {
        // Scoped so that the transfer, which refers to msg, closes its socket and part file before
        // msg is deleted.
        NHTTPTransfer transfer(*msg);
        transfer.Run();
    }
    msg->State = 2;
    delete msg;
    return 0;
}

int NHTTPMgr::WorkerThread(void* opaque)
{
    Job* const job = static_cast<Job*>(opaque);
    NHTTPMsg* const msg = job->Msg;
    SDL_mutex* const requestMutex = msg->RequestMutex;
    // The mutex is taken before Started is set, and the launcher waits for Started, so a caller
    // locking the returned mutex blocks until this worker unlocks it.
    SDL_LockMutex(requestMutex);
    Shared& shared = GetShared();
    {
        const std::lock_guard<std::mutex> lock(shared.Mutex);
        job->Started = true;
    }
    shared.Started.notify_all();

    // The copy gives up its claim on the mutex only after the unlock below.
    msg->RequestMutex = nullptr;
    RequestHTTPResponse(msg);
    SDL_UnlockMutex(requestMutex);
    ReleaseRequestMutex(requestMutex);

    // The lock is held until the function returns: Finished is set last, so ReapFinishedLocked can
    // join while holding the lock without deadlocking.
    const std::lock_guard<std::mutex> lock(shared.Mutex);
    --shared.ThreadCount;
    // A detached job is already off the Jobs list, so only the worker can free it.
    if (job->Detached)
        delete job;
    else
        job->Finished = true;
    return 0;
}

SDL_mutex* NHTTPMgr::LaunchHTTPThread(NHTTPMsg& msg)
{
    Shared& shared = GetShared();
    SDL_mutex* requestMutex = nullptr;
    Job* job = nullptr;
    {
        const std::lock_guard<std::mutex> lock(shared.Mutex);
        // Finished workers are joined on every launch, so Jobs does not grow with completed
        // requests.
        ReapFinishedLocked();
        if (shared.Stopping)
            return nullptr;
        requestMutex = SDL_CreateMutex();
        if (!requestMutex)
            return nullptr;
        job = new Job();
        job->Msg = msg.DeepCopy();
        job->Msg->RequestMutex = requestMutex;
        // The holder count starts at 2: the caller's msg and the worker's copy each release once.
        shared.MutexHolders.insert(2, reinterpret_cast<uintptr_t>(requestMutex));
        ++shared.ThreadCount;
    }
    // A mutex from an earlier launch on this message loses this message's claim before the new one
    // is stored.
    if (msg.RequestMutex)
        ReleaseRequestMutex(msg.RequestMutex);
    msg.RequestMutex = requestMutex;

    SDL_Thread* const thread =
        NThreadTagger::GetInstance()->CreateTaggedThread(&WorkerThread, job, "HTTP Thread");
    std::unique_lock<std::mutex> lock(shared.Mutex);
    if (!thread)
    {
        // Without a thread, deleting the copy drops the count to 1 and releasing the caller's
        // claim drops it to 0, which destroys the mutex.
        --shared.ThreadCount;
        lock.unlock();
        delete job->Msg; // gives up the copy's claim on the mutex
        delete job;
        ReleaseRequestMutex(requestMutex);
        msg.RequestMutex = nullptr;
        return nullptr;
    }
    job->Thread = thread;
    shared.Jobs.push_back(job);
    // The caller may lock the mutex to wait for the end as soon as this returns.
    shared.Started.wait(lock, [job] { return job->Started; });
    return requestMutex;
}

void NHTTPMgr::ReapFinishedLocked()
{
    std::vector<Job*>& jobs = GetShared().Jobs;
    // i advances only past unfinished jobs; erase shifts the next job into position i.
    for (size_t i = 0; i < jobs.size();)
    {
        Job* const job = jobs[i];
        if (!job->Finished)
        {
            ++i;
            continue;
        }
        // The thread only has its return left to do.
        SDL_WaitThread(job->Thread, nullptr);
        delete job;
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void NHTTPMgr::RegisterSocket(const NHTTPMsg* msg, int fd)
{
    Shared& shared = GetShared();
    const std::lock_guard<std::mutex> lock(shared.Mutex);
    // Registered under the shared lock, so Shutdown's walk never sees a half-inserted entry.
    shared.Sockets.insert(fd, reinterpret_cast<uintptr_t>(msg));
}

void NHTTPMgr::UnregisterSocket(const NHTTPMsg* msg)
{
    Shared& shared = GetShared();
    const std::lock_guard<std::mutex> lock(shared.Mutex);
    shared.Sockets.remove(reinterpret_cast<uintptr_t>(msg));
}

bool NHTTPMgr::IsStopping()
{
    Shared& shared = GetShared();
    const std::lock_guard<std::mutex> lock(shared.Mutex);
    return shared.Stopping;
}

bool NHTTPMgr::ThreadsAreActive()
{
    return GetThreadCount() > 0;
}

int NHTTPMgr::GetThreadCount()
{
    Shared& shared = GetShared();
    const std::lock_guard<std::mutex> lock(shared.Mutex);
    return shared.ThreadCount;
}

void NHTTPMgr::ReleaseRequestMutex(SDL_mutex* mutex)
{
    if (!mutex)
        return;
    Shared& shared = GetShared();
    std::unique_lock<std::mutex> lock(shared.Mutex);
    // A mutex without an entry, such as one already destroyed, is ignored.
    int* const holders = shared.MutexHolders(reinterpret_cast<uintptr_t>(mutex));
    if (!holders)
        return;
    if (--*holders > 0)
        return;
    shared.MutexHolders.remove(reinterpret_cast<uintptr_t>(mutex));
    // The mutex is destroyed outside the lock, since no holder is left to use it.
    lock.unlock();
    SDL_DestroyMutex(mutex);
}

bool NHTTPMgr::Shutdown(double seconds)
{
    Shared& shared = GetShared();
    {
        const std::lock_guard<std::mutex> lock(shared.Mutex);
        shared.Stopping = true;
        using Node = NUtilMapNode<int, uintptr_t>;
        if (shared.Sockets.root)
        {
            for (const Node* n = Node::Leftmost(shared.Sockets.root); n; n = Node::Next(n))
                shutdown(n->value, SHUT_RDWR);
        }
    }
    // Negative seconds count as 0; the loop checks every 5 ms until no worker runs or the limit
    // passes.
    const auto limit = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(std::max(seconds, 0.0)));
    while (GetThreadCount() > 0 && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const std::lock_guard<std::mutex> lock(shared.Mutex);
    ReapFinishedLocked();
    // Workers that finished during the wait were joined above; the rest are detached and marked so
    // that WorkerThread frees their Job.
    for (Job* job : shared.Jobs)
    {
        SDL_DetachThread(job->Thread);
        job->Detached = true;
    }
    shared.Jobs.clear();
    return shared.ThreadCount == 0;
}

void NHTTPMgr::ResetAfterShutdown()
{
    Shared& shared = GetShared();
    const std::lock_guard<std::mutex> lock(shared.Mutex);
    // Only the flag is reset; workers detached by Shutdown keep counting in ThreadCount until they
    // end.
    shared.Stopping = false;
}
