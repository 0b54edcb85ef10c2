#pragma once
// One request on its worker thread: connects without blocking, sends the
// request, receives the answer within the idle time-out, checks its head,
// decodes its body into memory or a part file, and reports the outcome
// through the message's callbacks. A local file is replaced only by a
// complete part file, as a save replaces it (through its links, a plain file
// only); a finished file that cannot take its place is reported in one line
// saying why, and stays.

#include "app/NHTTPBodyDecoder.h"
#include "app/NHTTPMsg.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class NHTTPTransfer
{
public:
    explicit NHTTPTransfer(NHTTPMsg& m);
    // Closes what is still open.
    ~NHTTPTransfer();
    NHTTPTransfer(const NHTTPTransfer&) = delete;
    NHTTPTransfer& operator=(const NHTTPTransfer&) = delete;

    // Connects, sends, receives and reports through msg's callbacks.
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
    // Closes the socket, unregistered first so shutdown never touches a
    // number the system may already have handed to another file.
    void CloseSocket();
    // The first byte position of a 206 answer, from "Content-Range: bytes N-M/T".
    bool RangeStartOf(int64_t& start) const;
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
    std::chrono::steady_clock::time_point lastData;
    bool timedOut = false;
    bool failed = false;
    bool ended = false; // the server closed the connection cleanly
    bool oversized = false; // the body passed NHTTPMgr::MaxFileBody
};
