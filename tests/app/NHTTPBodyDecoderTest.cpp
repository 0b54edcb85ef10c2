/*
 * Drives the body decoder through a table of framings and inputs, feeding each input whole and
 * then in slices of 1, 2, 3 and 7 bytes, so that size lines, CRLF pairs, chunk data and trailers
 * get split at many offsets. A sink callback appends the bytes the decoder hands on to a string
 * the test owns. Each run ends in one of three states: complete, incomplete or broken. For runs
 * that are not broken, the decoder's byte count must match what the sink received. A second test
 * shows that a sink returning false leaves the decoder failed.
 */
#include "app/NHTTPBodyDecoder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Framing = NHTTPBodyDecoder::Framing;

// HasFailed is read before IsComplete, so a failed decoder counts as Broken whatever IsComplete
// reports.
enum class Ends
{
    Complete,
    Incomplete,
    Broken,
};

struct Case
{
    const char* Name;
    Framing Kind;
    // Length framing uses this as the declared length; the cases pass -1 for chunked and
    // to-the-close framing.
    int64_t Declared;
    std::string Input;
    bool CloseAfter; // the server closed the connection after the input
    Ends Result;
    std::string Body; // the body bytes handed on (for complete bodies)
};

// Sink callback: user is the std::string owned by Decode's caller, and returning true lets the
// decoder go on.
bool Append(const char* data, size_t size, void* user)
{
    static_cast<std::string*>(user)->append(data, size);
    return true;
}

// Feeds the input in pieces of `piece` bytes (0: all at once).
Ends Decode(const Case& c, size_t piece, std::string& body)
{
    NHTTPBodyDecoder decoder(c.Kind, c.Declared, &Append, &body);
    // With piece 0 the step is one past the input size, so the loop feeds the whole input in one
    // call; an empty input makes no Feed call at all. Example: 12 bytes in pieces of 7 become
    // calls of 7 and 5 bytes.
    const size_t step = piece == 0 ? c.Input.size() + 1 : piece;
    for (size_t at = 0; at < c.Input.size(); at += step)
        decoder.Feed(c.Input.data() + at, std::min(step, c.Input.size() - at));
    // To-the-close bodies can only complete after EndOfStream. Without it they stay Incomplete, as
    // the "still open" case expects.
    if (c.CloseAfter)
        decoder.EndOfStream();
    if (decoder.HasFailed())
        return Ends::Broken;
    // The decoder's count must equal what the sink actually got. For "bytes past the declared
    // length are ignored" that count is 5, not 12.
    EXPECT_EQ(decoder.GetBodyBytes(), static_cast<int64_t>(body.size())) << c.Name;
    return decoder.IsComplete() ? Ends::Complete : Ends::Incomplete;
}

// Body is compared only for Complete rows. The endless size line has "1;" before MaxLineBytes
// filler, so it runs two bytes past the limit. The endless trailers run one byte past
// MaxTrailerBytes after the last chunk line.
const Case Cases[] = {
    {"declared length", Framing::Length, 5, "hello", false, Ends::Complete, "hello"},
    {"bytes past the declared length are ignored", Framing::Length, 5, "hello, world", false, Ends::Complete,
     "hello"},
    {"short body", Framing::Length, 10, "hello", true, Ends::Incomplete, ""},
    {"empty declared body", Framing::Length, 0, "", false, Ends::Complete, ""},
    {"to the close", Framing::ToClose, -1, "all of it", true, Ends::Complete, "all of it"},
    {"to the close, still open", Framing::ToClose, -1, "part", false, Ends::Incomplete, ""},
    {"two chunks", Framing::Chunked, -1, "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", false, Ends::Complete,
     "hello world"},
    {"upper-case size, extension, bare line feeds", Framing::Chunked, -1,
     "A;name=value\r\n0123456789\n0\n\n", false, Ends::Complete, "0123456789"},
    {"trailers after the last chunk", Framing::Chunked, -1, "3\r\nabc\r\n0\r\nX-Sum: 1\r\n\r\n", false,
     Ends::Complete, "abc"},
    {"no last chunk before the close", Framing::Chunked, -1, "3\r\nabc\r\n", true, Ends::Incomplete, ""},
    {"chunk shorter than its size", Framing::Chunked, -1, "8\r\nabc", true, Ends::Incomplete, ""},
    {"size that is not hexadecimal", Framing::Chunked, -1, "zz\r\nabc\r\n0\r\n\r\n", false, Ends::Broken, ""},
    {"empty size line", Framing::Chunked, -1, "\r\nabc\r\n", false, Ends::Broken, ""},
    {"garbage after the size", Framing::Chunked, -1, "3x\r\nabc\r\n0\r\n\r\n", false, Ends::Broken, ""},
    {"data longer than its size", Framing::Chunked, -1, "2\r\nabc\r\n0\r\n\r\n", false, Ends::Broken, ""},
    {"size beyond 64 bits", Framing::Chunked, -1, "10000000000000000\r\n", false, Ends::Broken, ""},
    {"endless size line", Framing::Chunked, -1, "1;" + std::string(NHTTPBodyDecoder::MaxLineBytes, 'x'),
     false, Ends::Broken, ""},
    {"endless trailers", Framing::Chunked, -1,
     "0\r\n" + std::string(NHTTPBodyDecoder::MaxTrailerBytes + 1, 'x'), false, Ends::Broken, ""},
};

TEST(NHTTPBodyDecoderTest, DecodesEveryFramingWhateverTheBlockSizes)
{
    for (const Case& c : Cases)
    {
        for (size_t piece : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(7)})
        {
            std::string body;
            const Ends result = Decode(c, piece, body);
            EXPECT_EQ(result, c.Result) << c.Name << ", pieces of " << piece;
            if (c.Result == Ends::Complete)
            {
                EXPECT_EQ(body, c.Body) << c.Name << ", pieces of " << piece;
            }
        }
    }
}

// Sink that refuses every block it is handed.
bool Refuse(const char*, size_t, void*)
{
    return false;
}

TEST(NHTTPBodyDecoderTest, ARefusingSinkBreaksTheBody)
{
    NHTTPBodyDecoder decoder(Framing::Length, 3, &Refuse, nullptr);
    // Feed itself returns false when the sink refuses, and the decoder stays failed and not
    // complete.
    EXPECT_FALSE(decoder.Feed("abc", 3));
    EXPECT_TRUE(decoder.HasFailed());
    EXPECT_FALSE(decoder.IsComplete());
}
} // namespace
