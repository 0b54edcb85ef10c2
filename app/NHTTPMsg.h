#pragma once
// One HTTP request and, on the worker's copy, what came back: what to ask,
// where the answer goes (memory or a local file) and the callbacks that
// report the outcome. The message owns every text and buffer it points to.

#include "core/NString.h"
#include "core/NUtilMap.h"

#include <cstdint>

struct SDL_mutex;

// Sizes handed to callbacks are clamped to the int range.
typedef void (*NHTTPCompletionCallback)(char* data, int expectedSize, void* user);
typedef void (*NHTTPTimeoutCallback)(void* user);
typedef void (*NHTTPProgressCallback)(int done, int total, void* user, int code);
typedef void (*NHTTPNoDataCallback)(void* user);
typedef void (*NHTTPFileCallback)(NString& target, NString& partFile);

class NHTTPMsg
{
public:
    static constexpr int32_t MethodGet = 1;
    static constexpr int32_t MethodPost = 2;

    // Progress codes.
    static constexpr int ProgressBeforeLength = 0; // no length known yet; total is -1
    static constexpr int ProgressWithLength = 1;
    static constexpr int ProgressDone = 2;
    static constexpr int ProgressChecking = 3;
    static constexpr int ProgressChecksumMismatch = 4;
    static constexpr int ProgressChecksumSameFile = 5; // matches, and equals the old file's
    static constexpr int ProgressChecksumNewFile = 6;  // matches, and differs from the old file's

    NHTTPMsg() = default;
    // Wipes the password, frees every text and buffer, and lets go of the
    // request mutex (which lives on while the worker still holds it).
    ~NHTTPMsg();
    NHTTPMsg(const NHTTPMsg&) = delete;
    NHTTPMsg& operator=(const NHTTPMsg&) = delete;

    // A new message with every text and the body duplicated and callbacks,
    // user data and numbers as they are; no response, no headers, no request mutex.
    NHTTPMsg* DeepCopy() const;

    // Replaces the text in field by a copy of text (null stays null).
    static void SetText(char*& field, const char* text);
    // Replaces the POST body by a copy of length bytes of data.
    void SetBody(const char* data, int32_t length);
    // Frees a text after overwriting it with zero bytes.
    static void WipeText(char*& field);

    // The value of a response header by its lower-case name, or null.
    const NString* FindHeader(const char* lowerName) const;

    int32_t State = 0; // the worker sets its copy to 2 when it has finished
    SDL_mutex* RequestMutex = nullptr;
    int32_t Method = MethodGet;
    char* Host = nullptr;        // the name resolved and the "Host" header
    char* Path = nullptr;        // the request target, starting with '/'
    char* Referer = nullptr;     // null leaves the "Referer" line out
    char* ContentType = nullptr; // POST only; null means "text/plain"

    // Worker side: the received bytes, after StripResult the body followed by a NUL.
    char* Response = nullptr;
    int64_t ResponseLength = 0; // bytes in Response, without that NUL
    int64_t HeadSize = 0;       // bytes of the response head, the blank line included
    int64_t BytesReceived = 0;  // range start plus every byte received, head included
    int64_t HeadLength = -1;    // the head size, -1 when no head arrived
    int64_t ExpectedSize = -1;  // range start plus the declared length, -1 when none
    int32_t Status = 0;         // the response status code, 0 before a status line
    // Response headers: names folded to lower case, values exactly as received.
    NUtilMap<NString, NString> Headers;

    char* Body = nullptr; // the POST body
    int32_t BodyLength = 0;

    void* CompletionUserData = nullptr;
    void* TimeoutUserData = nullptr;
    float Timeout = 0.0f; // seconds without data before giving up; 0 or less: none
    void* ProgressUserData = nullptr;
    int32_t ProgressStep = 0; // bytes between progress reports; 0 or less: none
    void* NoDataUserData = nullptr;

    char* LocalFile = nullptr;        // set: the body goes into this file
    char* ExpectedChecksum = nullptr; // eight hexadecimal digits of the file's checksum
    bool Resume = false;              // keep and extend an existing part file
    int64_t RangeStart = 0;           // the byte offset asked for in the "Range" header

    NHTTPCompletionCallback CompletionCallback = nullptr;
    NHTTPTimeoutCallback TimeoutCallback = nullptr;
    NHTTPProgressCallback ProgressCallback = nullptr;
    NHTTPNoDataCallback NoDataCallback = nullptr;
    NHTTPFileCallback FileCallback = nullptr; // set: it replaces the local file itself

    char* UserName = nullptr;
    char* Password = nullptr;
};
