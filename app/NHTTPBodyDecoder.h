#pragma once
// Turns the bytes after an HTTP response head into the body, whichever way
// the server framed it (a declared length, chunks, or everything up to the
// close), fed in blocks of any size as they arrive, and tells whether the
// body arrived whole.

#include <cstddef>
#include <cstdint>

class NHTTPBodyDecoder
{
public:
    enum class Framing
    {
        Length,  // exactly the declared number of bytes
        Chunked, // chunks, each preceded by its hexadecimal size, up to a size 0
        ToClose, // everything until the server closes the connection
    };

    // Receives body bytes in order; false stops the decoding as failed (a
    // write that did not succeed, a cap exceeded).
    typedef bool (*Sink)(const char* data, size_t size, void* user);

    // Longest chunk-size line and trailer section accepted.
    static constexpr size_t MaxLineBytes = 1024;
    static constexpr size_t MaxTrailerBytes = 16384;

    NHTTPBodyDecoder() = default;
    NHTTPBodyDecoder(Framing framing, int64_t declaredLength, Sink sink, void* user);

    // Consumes bytes; false once the framing is broken or the sink refused.
    // Bytes after a complete body are ignored.
    bool Feed(const char* data, size_t size);
    // The connection ended cleanly: a body up to the close is complete now.
    void EndOfStream();

    bool IsComplete() const { return state == State::Done; }
    bool HasFailed() const { return state == State::Failed; }
    // Body bytes handed to the sink so far.
    int64_t GetBodyBytes() const { return bodyBytes; }

private:
    enum class State
    {
        Data,       // inside a body or a chunk: `remaining` bytes to go (-1: to the close)
        SizeLine,   // reading a chunk-size line
        DataEnd,    // expecting the line end after a chunk's data
        Trailer,    // reading trailer lines after the last chunk
        Done,
        Failed,
    };

    // One byte of a line; true when it ended the line (LF, an optional CR before it).
    bool TakeLineByte(char c);
    bool EndSizeLine();
    size_t TakeData(const char* data, size_t size);
    bool Fail();

    Framing framing = Framing::Length;
    Sink sink = nullptr;
    void* user = nullptr;
    State state = State::Failed;
    int64_t remaining = 0;
    int64_t bodyBytes = 0;
    // The current line (chunk size or trailer), without its line end.
    char line[MaxLineBytes] = {};
    size_t lineLength = 0;
    size_t trailerBytes = 0;
    bool sawCR = false; // after a chunk's data
};
