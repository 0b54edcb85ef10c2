#pragma once
// A small HTTP/1.1 client over plain TCP: each request runs on an "HTTP
// Thread" of its own from the thread registry and reports through the
// callbacks its message carries. A body goes into memory or into a local
// file, which is replaced only by a complete, verified download.

#include "app/NHTTPBodyDecoder.h"
#include "app/NHTTPMsg.h"

#include <atomic>
#include <cstdint>

class NHTTPMgr
{
public:
    // Where ParseHTTPHeader stores headers, and how many it may hold.
    struct HeaderTable
    {
        NUtilMap<NString, NString>* Headers = nullptr;
        int Limit = 0;
        bool TooMany = false;
    };

    // Starts a request on a deep copy of msg, which the worker owns and
    // frees. Returns the request mutex, which the worker holds from before
    // this returns until the request has ended (lock it to wait for the end),
    // and which msg also keeps; null when nothing was started (after
    // Shutdown, or when no mutex or thread could be made).
    static SDL_mutex* LaunchHTTPThread(NHTTPMsg& msg);

    // Whether any worker still runs, and how many.
    static bool ThreadsAreActive();
    static int GetThreadCount();

    // The worker: runs the request of an owned message (an NHTTPMsg*),
    // reports through its callbacks and deletes it. Returns 0.
    //
    // Outcomes, in callback order: a request that is refused, never connects,
    // or brings no usable answer (a status outside 2xx, a short or malformed
    // body, a cap exceeded, a write error, a checksum mismatch) ends with the
    // no-data callback; a time-out first calls the timeout callback. Success
    // calls the completion callback (the body in memory mode, null in file
    // mode, and the whole size), then progress code 2.
    static int RequestHTTPResponse(void* msg);

    // Builds the request bytes into a new array (release with delete[]).
    // False, with out null, for a request that must not be sent: an unknown
    // method; a host that is not a plain name or address; a path not starting
    // with '/'; a control byte in any field (or a blank in the path); a ':'
    // in the user name; a user name together with a password, since without
    // TLS they would cross the network readable by anyone; a negative range
    // start or a missing body.
    static bool AllocSendStringFromMessage(const NHTTPMsg* msg, char*& out, int& length);

    // Reads the status line and headers of a response head (size bytes, the
    // blank line included) into msg.Status and msg.Headers. False when the
    // status line is malformed, there are more than MaxHeaders headers, or
    // the body framing cannot be told.
    static bool ParseResponseHead(NHTTPMsg& msg, const char* head, int64_t size);
    // The header parser's callback: stores one header in the HeaderTable
    // passed as user data; the section is ignored.
    static void ParseHTTPHeader(const char* section, const char* name, const char* value, void* table);
    // How the body after msg's head is framed. Transfer-Encoding takes
    // precedence over Content-Length; with neither the body runs to the
    // close. False for framing that cannot be trusted (a coding other than
    // chunked or identity, a length that is not a plain decimal number).
    static bool GetBodyFraming(const NHTTPMsg& msg, NHTTPBodyDecoder::Framing& framing, int64_t& length);
    // A header's decimal number: at most 18 digits (so it fits 64 bits) and nothing else.
    static bool ParseHeaderNumber(const char* text, int64_t& value);
    // Where the head ends in data (just after the blank line), or -1.
    static int64_t FindHeadEnd(const char* data, int64_t size);

    // Replaces msg.Response (head and raw body, ResponseLength bytes of which
    // the first HeadSize are the head) by the decoded body followed by a NUL,
    // and ResponseLength by its length. True when the whole body was there;
    // otherwise the response is dropped (null).
    static bool StripResult(NHTTPMsg& msg);

    // For the end of the program: refuses new requests, wakes every worker
    // waiting on the network and makes it end as failed, waits up to seconds
    // for them, and detaches those still running. True when none is left.
    static bool Shutdown(double seconds);
    // Accepts requests again after Shutdown (for tests).
    static void ResetAfterShutdown();

    // Worker side: the open socket of a request, which Shutdown wakes; and
    // whether the program is shutting down.
    static void RegisterSocket(const NHTTPMsg* msg, int fd);
    static void UnregisterSocket(const NHTTPMsg* msg);
    static bool IsStopping();

    // Lets go of one holder's claim on a request mutex; the last one destroys it.
    static void ReleaseRequestMutex(SDL_mutex* mutex);

    // The server port (tests point it at a local server).
    static std::atomic<int> Port;
    // Caps on what one response may bring.
    static std::atomic<int64_t> MaxHeadBytes;
    static std::atomic<int> MaxHeaders;
    static std::atomic<int64_t> MaxMemoryBody;
    // The largest file a download may leave, whatever the framing: an answer
    // that declares or brings more fails. At most what the callbacks' int
    // sizes can report.
    static std::atomic<int64_t> MaxFileBody;

private:
    static int WorkerThread(void* job);
    static void ReapFinishedLocked();
};
