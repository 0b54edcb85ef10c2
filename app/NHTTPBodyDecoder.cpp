/*
 * Decodes an HTTP body that arrives in pieces, framed by a declared length, by chunked coding or
 * by the connection closing, and hands each run of body bytes to the sink with the user pointer.
 * Feed drives a state machine: data is taken in runs, while size lines, line ends and trailers are
 * taken byte by byte. Done or Failed stops all further feeding, and EndOfStream finishes only a
 * close-framed body.
 */
#include "app/NHTTPBodyDecoder.h"

#include "core/NText.h"

#include <algorithm>

namespace
{
// More hexadecimal digits than this could overflow 64 bits.
constexpr size_t MaxChunkSizeDigits = 15;
} // namespace

NHTTPBodyDecoder::NHTTPBodyDecoder(Framing f, int64_t declaredLength, Sink s, void* u)
    : framing(f), sink(s), user(u)
{
    switch (framing)
    {
    case Framing::Length:
        remaining = declaredLength;
        // A negative declared length fails at once; a zero length needs no bytes and is done.
        state = declaredLength > 0 ? State::Data : declaredLength == 0 ? State::Done : State::Failed;
        break;
    case Framing::Chunked:
        state = State::SizeLine;
        break;
    case Framing::ToClose:
        // -1 means no limit, so TakeData passes on every byte it is given and never reaches Done
        // by itself.
        remaining = -1;
        state = State::Data;
        break;
    }
}

bool NHTTPBodyDecoder::Fail()
{
    state = State::Failed;
    return false;
}

bool NHTTPBodyDecoder::TakeLineByte(char c)
{
    if (c == '\n')
    {
        // A CR just before the LF is dropped, so "1a\r\n" leaves "1a" in the line.
        if (lineLength > 0 && line[lineLength - 1] == '\r')
            --lineLength;
        return true;
    }
    if (lineLength >= MaxLineBytes)
    {
        Fail();
        return false;
    }
    line[lineLength++] = c;
    return false;
}

bool NHTTPBodyDecoder::EndSizeLine()
{
    // The size, then optional blanks and extensions after ';', which are ignored.
    size_t digits = 0;
    int64_t size = 0;
    while (digits < lineLength && HexCharToInt(line[digits]) >= 0)
    {
        // Reaching a 16th digit fails: 15 hex digits fit in 60 bits, so the size can never
        // overflow.
        if (digits == MaxChunkSizeDigits)
            return Fail();
        // For example, "1A" gives 1 * 16 + 10 = 26.
        size = size * 16 + HexCharToInt(line[digits]);
        ++digits;
    }
    if (digits == 0)
        return Fail();
    for (size_t i = digits; i < lineLength && line[i] != ';'; ++i)
    {
        if (line[i] != ' ' && line[i] != '\t')
            return Fail();
    }
    lineLength = 0;
    if (size == 0)
    {
        state = State::Trailer;
        trailerBytes = 0;
    }
    else
    {
        remaining = size;
        state = State::Data;
    }
    return true;
}

size_t NHTTPBodyDecoder::TakeData(const char* data, size_t size)
{
    // With remaining 10 and 25 bytes given, it takes 10 and leaves 15 for the next state.
    const size_t take = remaining < 0 ? size : static_cast<size_t>(std::min<int64_t>(remaining, size));
    // A sink returning false fails the decoder, but the bytes still count as consumed.
    if (take > 0 && sink && !sink(data, take, user))
    {
        Fail();
        return take;
    }
    bodyBytes += static_cast<int64_t>(take);
    if (remaining > 0)
    {
        remaining -= static_cast<int64_t>(take);
        if (remaining == 0)
            state = framing == Framing::Chunked ? State::DataEnd : State::Done;
    }
    return take;
}

bool NHTTPBodyDecoder::Feed(const char* data, size_t size)
{
    size_t pos = 0;
    while (pos < size && state != State::Done && state != State::Failed)
    {
        switch (state)
        {
        case State::Data:
            pos += TakeData(data + pos, size - pos);
            break;
        case State::SizeLine:
            if (TakeLineByte(data[pos++]))
                EndSizeLine();
            break;
        case State::DataEnd:
        {
            // Only a line end may follow a chunk's data.
            const char c = data[pos++];
            if (c == '\n')
            {
                state = State::SizeLine;
                sawCR = false;
            }
            else if (c == '\r' && !sawCR)
            {
                sawCR = true;
            }
            else
            {
                Fail();
            }
            break;
        }
        case State::Trailer:
            // Bytes are counted before they are read, so overlong trailers fail whatever they
            // hold.
            if (++trailerBytes > MaxTrailerBytes)
            {
                Fail();
                break;
            }
            if (TakeLineByte(data[pos++]))
            {
                // An empty line ends the trailers and the body.
                if (lineLength == 0)
                    state = State::Done;
                // Non-empty trailer lines are discarded.
                lineLength = 0;
            }
            break;
        case State::Done:
        case State::Failed:
            break;
        }
    }
    return state != State::Failed;
}

void NHTTPBodyDecoder::EndOfStream()
{
    // A length or chunked body cut short by the stream's end stays unfinished.
    if (state == State::Data && remaining < 0)
        state = State::Done;
}
