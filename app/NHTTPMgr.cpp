#include "app/NHTTPMgr.h"

#include "app/NHTTPBodyDecoder.h"
#include "content/NINIFileParser.h"
#include "core/NAtomicFile.h"
#include "core/NFileIO.h"
#include "core/NText.h"
#include "core/NThreadTagger.h"

#include <SDL2/SDL_mutex.h>
#include <SDL2/SDL_thread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<int> NHTTPMgr::Port{80};
std::atomic<int64_t> NHTTPMgr::MaxHeadBytes{16384};
std::atomic<int> NHTTPMgr::MaxHeaders{64};
std::atomic<int64_t> NHTTPMgr::MaxMemoryBody{int64_t(16) << 20};

namespace
{
using Clock = std::chrono::steady_clock;

// How often a worker waiting on the network looks at the stop flag.
constexpr int PollSliceMs = 50;
constexpr int ReceiveBlock = 1024;

// One launched request, from its launch until its thread has been joined.
struct Job
{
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
    int ThreadCount = 0;
    bool Stopping = false;
    std::vector<Job*> Jobs;
    NUtilMap<int, uintptr_t> Sockets;      // open socket per request message
    NUtilMap<int, uintptr_t> MutexHolders; // holders per request mutex
};

Shared& GetShared()
{
    static Shared* const shared = new Shared();
    return *shared;
}

int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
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

// A decimal number of at most 18 digits (so it fits 64 bits), nothing else.
bool ParseDecimal(const char* text, int64_t& value)
{
    value = 0;
    int digits = 0;
    for (const char* p = text; *p; ++p)
    {
        if (*p < '0' || *p > '9' || ++digits > 18)
            return false;
        value = value * 10 + (*p - '0');
    }
    return digits > 0;
}

const NString* FindHeader(const NHTTPMsg& msg, const char* lowerName)
{
    const auto* node = msg.Headers.find(NString(lowerName));
    return node ? &node->value : nullptr;
}

} // namespace

bool NHTTPMgr::GetBodyFraming(const NHTTPMsg& msg, NHTTPBodyDecoder::Framing& framing, int64_t& length)
{
    length = -1;
    if (const NString* coding = FindHeader(msg, "transfer-encoding"))
    {
        const NString lower = coding->GetLower();
        if (lower == "chunked")
        {
            framing = NHTTPBodyDecoder::Framing::Chunked;
            return true;
        }
        if (lower != "identity")
            return false;
    }
    if (const NString* declared = FindHeader(msg, "content-length"))
    {
        framing = NHTTPBodyDecoder::Framing::Length;
        return ParseDecimal(declared->c_str(), length);
    }
    framing = NHTTPBodyDecoder::Framing::ToClose;
    return true;
}

namespace
{
// "HTTP/1.x NNN" and an optional reason after a blank.
bool ParseStatusLine(const char* head, int64_t size, int32_t& status)
{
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
    return head[12] == ' ' || head[12] == '\r' || head[12] == '\n';
}

// The first byte position of a 206 answer, from "Content-Range: bytes N-M/T".
bool RangeStartOf(const NHTTPMsg& msg, int64_t& start)
{
    const NString* range = FindHeader(msg, "content-range");
    if (!range)
        return false;
    const NString lower = range->GetLower();
    const int dash = lower.Find("-");
    if (lower.Left(6) != "bytes " || dash <= 6)
        return false;
    return ParseDecimal(lower.Mid(6, static_cast<unsigned>(dash - 6)).Trimmed().c_str(), start);
}

bool AppendToString(const char* data, size_t size, void* user)
{
    static_cast<std::string*>(user)->append(data, size);
    return true;
}

void RegisterSocket(const NHTTPMsg* msg, int fd)
{
    Shared& shared = GetShared();
    const std::lock_guard<std::mutex> lock(shared.Mutex);
    shared.Sockets.insert(fd, reinterpret_cast<uintptr_t>(msg));
}

// Unregisters before closing, so shutdown never touches a number the
// system may already have handed to another file.
void CloseSocket(const NHTTPMsg* msg, int& fd)
{
    if (fd < 0)
        return;
    {
        Shared& shared = GetShared();
        const std::lock_guard<std::mutex> lock(shared.Mutex);
        shared.Sockets.remove(reinterpret_cast<uintptr_t>(msg));
    }
    close(fd);
    fd = -1;
}

bool IsStopping()
{
    Shared& shared = GetShared();
    const std::lock_guard<std::mutex> lock(shared.Mutex);
    return shared.Stopping;
}

// Everything one request goes through on its worker.
class Transfer
{
public:
    explicit Transfer(NHTTPMsg& m) : msg(m), fileMode(m.LocalFile != nullptr), base(m.RangeStart) {}
    ~Transfer()
    {
        CloseSocket(&msg, fd);
        if (part)
            fclose(part);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void Run();

private:
    enum class Wait
    {
        Ready,
        TimedOut,
        Failed,
    };

    bool Connect();
    bool Send(const char* data, int length);
    void Receive();
    // Waits until fd is ready for events, the idle time-out passes or the
    // program stops.
    Wait WaitFor(short events);
    void OnBlock(const char* data, size_t size);
    void OnHead();
    // Body bytes as received: kept raw in memory mode, decoded in both.
    void OnBody(const char* data, size_t size);
    bool OpenPartFile(bool append);
    bool FinishPartFile();
    void Progress();
    void Report(int64_t done, int64_t total, int code) const;
    void ReportMemory(bool complete);
    void ReportFile(bool complete);
    bool ChecksumPasses();
    void Fail() { failed = true; }
    static bool WriteToPart(const char* data, size_t size, void* user);

    NHTTPMsg& msg;
    const bool fileMode;
    NString partPath;
    FILE* part = nullptr;
    int fd = -1;
    std::string raw; // the head, and in memory mode the raw body after it
    bool headDone = false;
    int64_t headSize = 0;
    int64_t received = 0; // bytes of this answer, head included
    int64_t base;         // where this answer's body starts in the resource
    int64_t declared = -1;
    int64_t mark = 0;
    NHTTPBodyDecoder decoder;
    Clock::time_point lastData;
    bool timedOut = false;
    bool failed = false;
    bool ended = false; // the server closed the connection cleanly
};

void Transfer::Run()
{
    lastData = Clock::now();
    if (fileMode)
    {
        partPath = NString(msg.LocalFile) + ".part";
        if (!msg.Resume)
            remove(partPath.c_str());
    }
    char* request = nullptr;
    int requestLength = 0;
    if (!NHTTPMgr::AllocSendStringFromMessage(&msg, request, requestLength) || !Connect() ||
        !Send(request, requestLength))
        Fail();
    delete[] request;
    if (!failed)
    {
        lastData = Clock::now();
        Receive();
    }
    CloseSocket(&msg, fd);
    if (!failed && !timedOut && ended && IsStopping())
        Fail(); // shutdown closes the connection; what came is not the whole answer
    if (headDone && ended && !failed)
        decoder.EndOfStream();
    bool complete = !failed && !timedOut && headDone && decoder.IsComplete();
    if (fileMode && part)
        complete = FinishPartFile() && complete;

    msg.BytesReceived = base + received;
    msg.HeadLength = headDone ? headSize : -1;
    msg.ExpectedSize = declared >= 0 ? base + declared : -1;
    if (fileMode)
        ReportFile(complete);
    else
        ReportMemory(complete);
}

bool Transfer::Connect()
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    char port[16];
    snprintf(port, sizeof(port), "%d", NHTTPMgr::Port.load());
    addrinfo* found = nullptr;
    if (getaddrinfo(msg.Host, port, &hints, &found) != 0 || !found)
        return false;
    fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    bool ok = fd >= 0;
    if (ok)
    {
        RegisterSocket(&msg, fd);
        ok = connect(fd, found->ai_addr, found->ai_addrlen) == 0;
        if (!ok && errno == EINPROGRESS && WaitFor(POLLOUT) == Wait::Ready)
        {
            int error = 0;
            socklen_t size = sizeof(error);
            ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
    }
    freeaddrinfo(found);
    return ok && !IsStopping();
}

bool Transfer::Send(const char* data, int length)
{
    int sent = 0;
    while (sent < length)
    {
        const ssize_t n = send(fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<int>(n);
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        else if (WaitFor(POLLOUT) != Wait::Ready)
            return false;
    }
    return true;
}

Transfer::Wait Transfer::WaitFor(short events)
{
    for (;;)
    {
        if (IsStopping())
            return Wait::Failed;
        int sliceMs = PollSliceMs;
        if (msg.Timeout > 0.0f)
        {
            const auto limit = lastData + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(msg.Timeout));
            const auto now = Clock::now();
            if (now >= limit)
            {
                timedOut = true;
                if (msg.TimeoutCallback)
                    msg.TimeoutCallback(msg.TimeoutUserData);
                return Wait::TimedOut;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count() + 1;
            sliceMs = static_cast<int>(std::min<int64_t>(sliceMs, left));
        }
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, sliceMs);
        if (ready > 0)
            return Wait::Ready;
        if (ready < 0 && errno != EINTR)
            return Wait::Failed;
    }
}

void Transfer::Receive()
{
    char block[ReceiveBlock];
    while (!failed)
    {
        const Wait wait = WaitFor(POLLIN);
        if (wait != Wait::Ready)
        {
            if (wait == Wait::Failed)
                Fail();
            return;
        }
        const ssize_t n = recv(fd, block, sizeof(block), 0);
        if (n == 0)
        {
            ended = true;
            return;
        }
        if (n < 0)
        {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            Fail();
            return;
        }
        lastData = Clock::now();
        received += n;
        Progress();
        OnBlock(block, static_cast<size_t>(n));
        if (headDone && (decoder.IsComplete() || decoder.HasFailed()))
        {
            if (decoder.HasFailed())
                Fail();
            return;
        }
    }
}

void Transfer::OnBlock(const char* data, size_t size)
{
    if (headDone)
    {
        OnBody(data, size);
        return;
    }
    // The blank line may straddle two blocks.
    const size_t from = raw.size() >= 3 ? raw.size() - 3 : 0;
    raw.append(data, size);
    const int64_t end = NHTTPMgr::FindHeadEnd(raw.data() + from, static_cast<int64_t>(raw.size() - from));
    if (end < 0)
    {
        if (static_cast<int64_t>(raw.size()) > NHTTPMgr::MaxHeadBytes.load())
            Fail();
        return;
    }
    headSize = static_cast<int64_t>(from) + end;
    if (headSize > NHTTPMgr::MaxHeadBytes.load())
    {
        Fail();
        return;
    }
    OnHead();
}

void Transfer::OnHead()
{
    headDone = true;
    msg.HeadSize = headSize;
    NHTTPBodyDecoder::Framing framing;
    if (!NHTTPMgr::ParseResponseHead(msg, raw.data(), headSize) || msg.Status < 200 || msg.Status > 299 ||
        !NHTTPMgr::GetBodyFraming(msg, framing, declared))
    {
        Fail();
        return;
    }
    // A partial answer must continue exactly where the request asked; any
    // other success is the whole resource from its start.
    bool append = false;
    if (msg.Status == 206)
    {
        int64_t start = -1;
        if (!RangeStartOf(msg, start) || start != msg.RangeStart)
        {
            Fail();
            return;
        }
        append = true;
    }
    else
    {
        base = 0;
    }
    if (fileMode && !OpenPartFile(append))
    {
        Fail();
        return;
    }
    decoder = NHTTPBodyDecoder(framing, declared, fileMode ? &WriteToPart : nullptr, this);
    // The bytes that came with the head.
    const std::string rest = raw.substr(static_cast<size_t>(headSize));
    raw.resize(static_cast<size_t>(headSize));
    OnBody(rest.data(), rest.size());
}

void Transfer::OnBody(const char* data, size_t size)
{
    if (!fileMode)
    {
        raw.append(data, size);
        if (static_cast<int64_t>(raw.size()) - headSize > NHTTPMgr::MaxMemoryBody.load())
        {
            Fail();
            return;
        }
    }
    decoder.Feed(data, size);
}

bool Transfer::OpenPartFile(bool append)
{
    if (append)
    {
        // Appending is only sound onto exactly the bytes before the range.
        struct stat info;
        const int64_t have = stat(partPath.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
        if (have != msg.RangeStart)
            return false;
    }
    part = fopen(partPath.c_str(), append ? "ab" : "wb");
    return part != nullptr;
}

bool Transfer::WriteToPart(const char* data, size_t size, void* user)
{
    Transfer* const transfer = static_cast<Transfer*>(user);
    return fwrite(data, 1, size, transfer->part) == size;
}

bool Transfer::FinishPartFile()
{
    bool ok = fflush(part) == 0 && fsync(fileno(part)) == 0;
    ok = fclose(part) == 0 && ok;
    part = nullptr;
    return ok;
}

void Transfer::Report(int64_t done, int64_t total, int code) const
{
    if (msg.ProgressCallback)
        msg.ProgressCallback(ClampToInt(done), ClampToInt(total), msg.ProgressUserData, code);
}

void Transfer::Progress()
{
    if (!msg.ProgressCallback || msg.ProgressStep <= 0)
        return;
    while (received > mark + msg.ProgressStep)
    {
        if (declared < 0 || !headDone)
            Report(msg.RangeStart + received, -1, NHTTPMsg::ProgressBeforeLength);
        else
            Report(base + received - headSize, base + declared, NHTTPMsg::ProgressWithLength);
        mark += msg.ProgressStep;
    }
}

void Transfer::ReportMemory(bool complete)
{
    if (complete)
    {
        msg.Response = new char[raw.size()];
        memcpy(msg.Response, raw.data(), raw.size());
        msg.ResponseLength = static_cast<int64_t>(raw.size());
        raw.clear();
        complete = NHTTPMgr::StripResult(msg);
    }
    if (!complete)
    {
        if (msg.NoDataCallback)
            msg.NoDataCallback(msg.NoDataUserData);
        return;
    }
    const int64_t size = base + msg.ResponseLength;
    if (msg.CompletionCallback)
        msg.CompletionCallback(msg.Response, ClampToInt(size), msg.CompletionUserData);
    Report(size, size, NHTTPMsg::ProgressDone);
}

bool Transfer::ChecksumPasses()
{
    const int64_t size = base + decoder.GetBodyBytes();
    Report(size, size, NHTTPMsg::ProgressChecking);
    // Eight hexadecimal digits, in either case.
    const char* const expectedText = msg.ExpectedChecksum;
    bool wellFormed = strlen(expectedText) == 8;
    unsigned expected = 0;
    for (int i = 0; wellFormed && i < 8; ++i)
    {
        const int digit = HexCharToInt(expectedText[i]);
        wellFormed = digit >= 0;
        expected = (expected << 4) | static_cast<unsigned>(digit & 15);
    }
    unsigned got = 0;
    if (!wellFormed || !GetChecksum(partPath.c_str(), got) || got != expected)
    {
        Report(size, size, NHTTPMsg::ProgressChecksumMismatch);
        return false;
    }
    unsigned old = 0;
    const bool same = GetChecksum(msg.LocalFile, old) && old == got;
    Report(size, size, same ? NHTTPMsg::ProgressChecksumSameFile : NHTTPMsg::ProgressChecksumNewFile);
    return true;
}

void Transfer::ReportFile(bool complete)
{
    if (complete && msg.ExpectedChecksum && *msg.ExpectedChecksum)
        complete = ChecksumPasses();
    if (complete)
    {
        if (msg.FileCallback)
        {
            NString target(msg.LocalFile);
            msg.FileCallback(target, partPath);
        }
        else
        {
            complete = NAtomicFile::ReplaceWithFinished(partPath.c_str(), msg.LocalFile);
        }
    }
    if (!complete)
    {
        if (msg.NoDataCallback)
            msg.NoDataCallback(msg.NoDataUserData);
        return;
    }
    const int64_t size = base + decoder.GetBodyBytes();
    if (msg.CompletionCallback)
        msg.CompletionCallback(nullptr, ClampToInt(size), msg.CompletionUserData);
    Report(size, size, NHTTPMsg::ProgressDone);
}
} // namespace

bool NHTTPMgr::AllocSendStringFromMessage(const NHTTPMsg* msg, char*& out, int& length)
{
    out = nullptr;
    length = 0;
    if (!msg || (msg->Method != NHTTPMsg::MethodGet && msg->Method != NHTTPMsg::MethodPost))
        return false;
    const bool post = msg->Method == NHTTPMsg::MethodPost;
    const bool fieldsSafe = IsPlainHost(msg->Host) && msg->Path && msg->Path[0] == '/' &&
                            IsCleanText(msg->Path, false) && IsCleanText(msg->Referer) &&
                            IsCleanText(msg->ContentType) && IsCleanText(msg->UserName) &&
                            IsCleanText(msg->Password) && !(msg->UserName && strchr(msg->UserName, ':'));
    const bool credentials = msg->UserName && msg->Password;
    const bool bodyPresent = msg->BodyLength >= 0 && (msg->BodyLength == 0 || msg->Body);
    if (!fieldsSafe || credentials || msg->RangeStart < 0 || (post && !bodyPresent))
        return false;

    std::string request;
    request += post ? "POST " : "GET ";
    request += msg->Path;
    request += " HTTP/1.1\r\nHost: ";
    request += msg->Host;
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
        request.append(msg->Body ? msg->Body : "", static_cast<size_t>(msg->BodyLength));
        request += "\r\n";
    }
    if (request.size() > static_cast<size_t>(INT_MAX - 1))
        return false;
    out = new char[request.size() + 1];
    memcpy(out, request.c_str(), request.size() + 1);
    length = static_cast<int>(request.size());
    return true;
}

int64_t NHTTPMgr::FindHeadEnd(const char* data, int64_t size)
{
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
    const NString key = NString(name).GetLower();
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
    if (!head || size <= 0 || size > MaxHeadBytes.load() || memchr(head, '\0', static_cast<size_t>(size)) ||
        !ParseStatusLine(head, size, msg.Status))
        return false;
    const char* const lineEnd = static_cast<const char*>(memchr(head, '\n', static_cast<size_t>(size)));
    if (!lineEnd)
        return false;
    const int64_t offset = lineEnd + 1 - head;
    HeaderTable table;
    table.Headers = &msg.Headers;
    table.Limit = MaxHeaders.load();
    NINIFileParser parser;
    parser.ParseINIFileText(head + offset, static_cast<int>(size - offset), &ParseHTTPHeader, &table);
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
    if (msg.Response && msg.HeadSize > 0 && msg.HeadSize <= msg.ResponseLength &&
        NHTTPMgr::GetBodyFraming(msg, framing, declared))
    {
        NHTTPBodyDecoder decoder(framing, declared, &AppendToString, &body);
        decoder.Feed(msg.Response + msg.HeadSize, static_cast<size_t>(msg.ResponseLength - msg.HeadSize));
        decoder.EndOfStream();
        complete = decoder.IsComplete();
    }
    delete[] msg.Response;
    msg.Response = nullptr;
    msg.ResponseLength = 0;
    if (!complete)
        return false;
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
        Transfer transfer(*msg);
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

    const std::lock_guard<std::mutex> lock(shared.Mutex);
    --shared.ThreadCount;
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
        ReapFinishedLocked();
        if (shared.Stopping)
            return nullptr;
        requestMutex = SDL_CreateMutex();
        if (!requestMutex)
            return nullptr;
        job = new Job();
        job->Msg = msg.DeepCopy();
        job->Msg->RequestMutex = requestMutex;
        shared.MutexHolders.insert(2, reinterpret_cast<uintptr_t>(requestMutex));
        ++shared.ThreadCount;
    }
    if (msg.RequestMutex)
        ReleaseRequestMutex(msg.RequestMutex);
    msg.RequestMutex = requestMutex;

    SDL_Thread* const thread =
        NThreadTagger::GetInstance()->CreateTaggedThread(&WorkerThread, job, "HTTP Thread");
    std::unique_lock<std::mutex> lock(shared.Mutex);
    if (!thread)
    {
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
    int* const holders = shared.MutexHolders(reinterpret_cast<uintptr_t>(mutex));
    if (!holders)
        return;
    if (--*holders > 0)
        return;
    shared.MutexHolders.remove(reinterpret_cast<uintptr_t>(mutex));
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
    const auto limit = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(std::max(seconds, 0.0)));
    while (GetThreadCount() > 0 && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const std::lock_guard<std::mutex> lock(shared.Mutex);
    ReapFinishedLocked();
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
    shared.Stopping = false;
}
