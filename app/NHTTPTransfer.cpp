/*
 * Carries out one request for the worker. Run connects a non-blocking IPv4 socket, sends the bytes
 * NHTTPMgr builds, and receives until the body decoder finishes or fails, the server closes, the
 * time-out passes or shutdown begins. OnBlock gathers bytes until the head ends; OnHead checks
 * status, range and caps and sets up the decoder; OnBody then feeds it. In memory mode raw keeps
 * the head and framed body for StripResult, and in file mode WriteToPart writes decoded bytes into
 * a ".part" file. Run ends by reporting through the message's callbacks, after a checksum check
 * and replace in file mode.
 */
#include "app/NHTTPTransfer.h"

#include "app/NHTTPMgr.h"
#include "core/NAtomicFile.h"
#include "core/NFileIO.h"
#include "core/NLogger.h"
#include "core/NText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// How often a worker waiting on the network looks at the stop flag.
constexpr int PollSliceMs = 50;
// Bytes asked of each recv.
constexpr int ReceiveBlock = 1024;

// Sizes for the callbacks, which take ints.
int ClampToInt(int64_t value)
{
    // For example 3000000000 becomes INT_MAX.
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}
} // namespace

// base starts as the requested range start; OnHead sets it to 0 for any answer other than 206.
NHTTPTransfer::NHTTPTransfer(NHTTPMsg& m) : msg(m), fileMode(m.LocalFile != nullptr), base(m.RangeStart) {}

NHTTPTransfer::~NHTTPTransfer()
{
    CloseSocket();
    if (part)
        fclose(part);
}

void NHTTPTransfer::CloseSocket()
{
    if (fd < 0)
        return;
    // Removed from Shutdown's map under the shared lock before the close, so Shutdown never
    // reaches a descriptor number after it has been closed.
    NHTTPMgr::UnregisterSocket(&msg);
    close(fd);
    fd = -1;
}

bool NHTTPTransfer::RangeStartOf(int64_t& start) const
{
    const NString* range = msg.FindHeader("content-range");
    if (!range)
        return false;
    const NString lower = range->GetLower();
    // For "bytes 5000-9999/10000" the dash is at 11, Mid(6, 5) is "5000", and start becomes 5000;
    // a dash at or before 6 fails.
    const int dash = lower.Find("-");
    if (lower.Left(6) != "bytes " || dash <= 6)
        return false;
    return NHTTPMgr::ParseHeaderNumber(lower.Mid(6, static_cast<unsigned>(dash - 6)).Trimmed().c_str(), start);
}

void NHTTPTransfer::Run()
{
    lastData = std::chrono::steady_clock::now();
    if (fileMode)
    {
        // The part file is renamed over the file a save would replace (where
        // the local file's links end), so it is written in that file's folder.
        NString replaced;
        // A non-null result from FollowLinks leaves the local file's own path as the one replaced.
        if (FollowLinks(msg.LocalFile, replaced) != nullptr)
            replaced = msg.LocalFile;
        partPath = replaced + ".part";
        // Without Resume any old part file is removed, so the download starts fresh.
        if (!msg.Resume)
            remove(partPath.c_str());
    }
    char* request = nullptr;
    int requestLength = 0;
    // A refused request, a failed connect or a failed send all mark the transfer failed; the
    // request bytes are freed either way.
    if (!NHTTPMgr::AllocSendStringFromMessage(&msg, request, requestLength) || !Connect() ||
        !Send(request, requestLength))
        Fail();
    delete[] request;
    if (!failed)
    {
        // The time-out for the answer counts from the end of sending.
        lastData = std::chrono::steady_clock::now();
        Receive();
    }
    CloseSocket();
    if (!failed && !timedOut && ended && NHTTPMgr::IsStopping())
        Fail(); // shutdown closes the connection; what came is not the whole answer
    // Only a clean close after the head lets a body that runs to the close complete.
    if (headDone && ended && !failed)
        decoder.EndOfStream();
    bool complete = !failed && !timedOut && headDone && decoder.IsComplete();
    // FinishPartFile runs first, so the part file is always flushed and closed, even after a
    // failure.
    if (fileMode && part)
        complete = FinishPartFile() && complete;
    // No resume can complete a resource larger than the cap.
    if (oversized)
        remove(partPath.c_str());

    // For example RangeStart 5000, a 206 answer and 2300 bytes read give 7300, head bytes
    // included.
    msg.BytesReceived = base + received;
    msg.HeadLength = headDone ? headSize : -1;
    msg.ExpectedSize = declared >= 0 ? base + declared : -1;
    if (fileMode)
        ReportFile(complete);
    else
        ReportMemory(complete);
}

bool NHTTPTransfer::Connect()
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    char port[16];
    snprintf(port, sizeof(port), "%d", NHTTPMgr::Port.load());
    addrinfo* found = nullptr;
    // Only the first address found is tried.
    if (getaddrinfo(msg.Host, port, &hints, &found) != 0 || !found)
        return false;
    fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    bool ok = fd >= 0;
    if (ok)
    {
        // Registered before connecting, so Shutdown can also wake a connect still in progress.
        NHTTPMgr::RegisterSocket(&msg, fd);
        ok = connect(fd, found->ai_addr, found->ai_addrlen) == 0;
        // A non-blocking connect reports EINPROGRESS; its result is read from SO_ERROR once the
        // socket becomes writable.
        if (!ok && errno == EINPROGRESS && WaitFor(POLLOUT) == Wait::Ready)
        {
            int error = 0;
            socklen_t size = sizeof(error);
            ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
    }
    freeaddrinfo(found);
    // A connection that succeeds after the stop flag was set counts as failed.
    return ok && !NHTTPMgr::IsStopping();
}

bool NHTTPTransfer::Send(const char* data, int length)
{
    int sent = 0;
    while (sent < length)
    {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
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

NHTTPTransfer::Wait NHTTPTransfer::WaitFor(short events)
{
    for (;;)
    {
        if (NHTTPMgr::IsStopping())
            return Wait::Failed;
        int sliceMs = PollSliceMs;
        if (msg.Timeout > 0.0f)
        {
            // The limit counts from the last data received, not from the start of the wait.
            const auto limit = lastData + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(msg.Timeout));
            const auto now = std::chrono::steady_clock::now();
            if (now >= limit)
            {
                timedOut = true;
                if (msg.TimeoutCallback)
                    msg.TimeoutCallback(msg.TimeoutUserData);
                return Wait::TimedOut;
            }
            // The extra millisecond keeps poll from waking just short of the limit: Timeout 2 s
            // with 1.98 s gone gives a 21 ms slice instead of 50.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count() + 1;
            sliceMs = static_cast<int>(std::min<int64_t>(sliceMs, left));
        }
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, sliceMs);
        if (ready > 0)
            return Wait::Ready;
        // A poll that timed out loops to check the stop flag and time-out again; EINTR retries.
        if (ready < 0 && errno != EINTR)
            return Wait::Failed;
    }
}

void NHTTPTransfer::Receive()
{
    char block[ReceiveBlock];
    while (!failed)
    {
        const Wait wait = WaitFor(POLLIN);
        if (wait != Wait::Ready)
        {
            // A time-out returns without Fail; timedOut already keeps the transfer from
            // completing.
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
        lastData = std::chrono::steady_clock::now();
        received += n;
        // Progress runs before OnBlock, so the block that ends the head is still reported without
        // a length.
        Progress();
        OnBlock(block, static_cast<size_t>(n));
        // Reading stops as soon as the decoder is done; anything the server sends after that is
        // left unread.
        if (headDone && (decoder.IsComplete() || decoder.HasFailed()))
        {
            if (decoder.HasFailed())
                Fail();
            return;
        }
    }
}

void NHTTPTransfer::OnBlock(const char* data, size_t size)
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
    // end is relative to from, so from is added to get the offset in raw.
    headSize = static_cast<int64_t>(from) + end;
    if (headSize > NHTTPMgr::MaxHeadBytes.load())
    {
        Fail();
        return;
    }
    OnHead();
}

void NHTTPTransfer::OnHead()
{
    headDone = true;
    msg.HeadSize = headSize;
    NHTTPBodyDecoder::Framing framing;
    // Only 2xx answers are accepted; GetBodyFraming also sets declared, -1 without Content-Length.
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
        if (!RangeStartOf(start) || start != msg.RangeStart)
        {
            Fail();
            return;
        }
        append = true;
    }
    else
    {
        // Whole-resource answer: sizes count from the resource's start.
        base = 0;
    }
    // With MaxFileBody INT_MAX and base 1000, a declared INT_MAX - 999 fails here, and oversized
    // makes Run remove the part file.
    if (fileMode && declared >= 0 && declared > NHTTPMgr::MaxFileBody.load() - base)
    {
        oversized = true;
        Fail();
        return;
    }
    if (fileMode && !OpenPartFile(append))
    {
        Fail();
        return;
    }
    // In memory mode the decoder gets no sink; raw keeps the framed body, which StripResult
    // decodes at the end.
    decoder = NHTTPBodyDecoder(framing, declared, fileMode ? &WriteToPart : nullptr, this);
    // The bytes that came with the head.
    const std::string rest = raw.substr(static_cast<size_t>(headSize));
    raw.resize(static_cast<size_t>(headSize));
    OnBody(rest.data(), rest.size());
}

void NHTTPTransfer::OnBody(const char* data, size_t size)
{
    if (!fileMode)
    {
        raw.append(data, size);
        // The cap is applied to the framed bytes after the head, chunk-size lines included.
        if (static_cast<int64_t>(raw.size()) - headSize > NHTTPMgr::MaxMemoryBody.load())
        {
            Fail();
            return;
        }
    }
    decoder.Feed(data, size);
}

bool NHTTPTransfer::OpenPartFile(bool append)
{
    if (append)
    {
        // Appending is only sound onto exactly the bytes before the range.
        struct stat info;
        // A missing part file counts as 0 bytes, so a range from 0 may append onto nothing;
        // RangeStart 5000 needs exactly 5000 bytes on disk.
        const int64_t have = stat(partPath.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
        if (have != msg.RangeStart)
            return false;
    }
    part = fopen(partPath.c_str(), append ? "ab" : "wb");
    return part != nullptr;
}

bool NHTTPTransfer::WriteToPart(const char* data, size_t size, void* user)
{
    NHTTPTransfer* const transfer = static_cast<NHTTPTransfer*>(user);
    // Chunks and a body up to the close declare no size: they stop here.
    if (transfer->decoder.GetBodyBytes() + static_cast<int64_t>(size) > NHTTPMgr::MaxFileBody.load() - transfer->base)
    {
        transfer->oversized = true;
        return false;
    }
    return fwrite(data, 1, size, transfer->part) == size;
}

bool NHTTPTransfer::FinishPartFile()
{
    // fsync pushes the data to disk before the file is renamed into place; fclose runs even when
    // the flush failed.
    bool ok = fflush(part) == 0 && fsync(fileno(part)) == 0;
    ok = fclose(part) == 0 && ok;
    part = nullptr;
    return ok;
}

void NHTTPTransfer::Report(int64_t done, int64_t total, int code) const
{
    if (msg.ProgressCallback)
        msg.ProgressCallback(ClampToInt(done), ClampToInt(total), msg.ProgressUserData, code);
}

void NHTTPTransfer::Progress()
{
    if (!msg.ProgressCallback || msg.ProgressStep <= 0)
        return;
    // With step 400 and one 1024-byte block from 0, this reports at marks 0 and 400, then stops
    // with mark 800.
    while (received > mark + msg.ProgressStep)
    {
        // Without a length the count starts at RangeStart and includes head bytes; with one the
        // head is subtracted and the total is base plus declared.
        if (declared < 0 || !headDone)
            Report(msg.RangeStart + received, -1, NHTTPMsg::ProgressBeforeLength);
        else
            Report(base + received - headSize, base + declared, NHTTPMsg::ProgressWithLength);
        mark += msg.ProgressStep;
    }
}

void NHTTPTransfer::ReportMemory(bool complete)
{
    if (complete)
    {
        // raw is the head plus the framed body; StripResult decodes it into the body alone.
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
    // base is added so that a 206 result counts from the resource's start.
    const int64_t size = base + msg.ResponseLength;
    if (msg.CompletionCallback)
        msg.CompletionCallback(msg.Response, ClampToInt(size), msg.CompletionUserData);
    Report(size, size, NHTTPMsg::ProgressDone);
}

bool NHTTPTransfer::ChecksumPasses()
{
    const int64_t size = base + decoder.GetBodyBytes();
    Report(size, size, NHTTPMsg::ProgressChecking);
    // Eight hexadecimal digits, in either case.
    const char* const expectedText = msg.ExpectedChecksum;
    // An invalid digit ends the loop with wellFormed false, so the bits it added to expected are
    // never used.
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
    // An old file whose checksum cannot be read is reported as new.
    const bool same = GetChecksum(msg.LocalFile, old) && old == got;
    Report(size, size, same ? NHTTPMsg::ProgressChecksumSameFile : NHTTPMsg::ProgressChecksumNewFile);
    return true;
}

void NHTTPTransfer::ReportFile(bool complete)
{
    // An empty expected checksum skips the check.
    if (complete && msg.ExpectedChecksum && *msg.ExpectedChecksum)
        complete = ChecksumPasses();
    if (complete)
    {
        if (msg.FileCallback)
        {
            NString target(msg.LocalFile);
            // The callback itself puts the part file in place; the transfer then counts as
            // complete.
            msg.FileCallback(target, partPath);
        }
        else
        {
            NString why;
            // On failure the part file is kept and the problem logged, and the outcome becomes the
            // no-data callback.
            complete = NAtomicFile::ReplaceWithFinished(partPath.c_str(), msg.LocalFile, &why);
            if (!complete)
                NLogger::ReportProblem((NString("The download is finished but not put in place (") + why +
                                        "): it stays in \"" + partPath + "\".")
                                           .c_str());
        }
    }
    if (!complete)
    {
        if (msg.NoDataCallback)
            msg.NoDataCallback(msg.NoDataUserData);
        return;
    }
    // The decoder's count of bytes written plus base, so a resumed file reports its full size.
    const int64_t size = base + decoder.GetBodyBytes();
    if (msg.CompletionCallback)
        msg.CompletionCallback(nullptr, ClampToInt(size), msg.CompletionUserData);
    Report(size, size, NHTTPMsg::ProgressDone);
}
