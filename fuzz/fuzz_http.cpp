// HTTP responses as a server might send them: the head (status line and
// headers), the body framing and the body, decoded in one piece and in
// blocks of a size the input chooses, which must agree.

#include "app/NHTTPBodyDecoder.h"
#include "app/NHTTPMgr.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
bool Append(const char* data, size_t size, void* user)
{
    static_cast<std::string*>(user)->append(data, size);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = bytes[0] % 16 + 1;
    const char* const data = reinterpret_cast<const char*>(bytes + 1);
    const int64_t length = static_cast<int64_t>(size - 1);

    const int64_t headEnd = NHTTPMgr::FindHeadEnd(data, length);
    NHTTPMsg msg;
    if (headEnd < 0 || !NHTTPMgr::ParseResponseHead(msg, data, headEnd))
        return 0;

    msg.Response = new char[size];
    memcpy(msg.Response, data, static_cast<size_t>(length));
    msg.ResponseLength = length;
    msg.HeadSize = headEnd;
    const bool whole = NHTTPMgr::StripResult(msg);
    if (whole && (!msg.Response || msg.Response[msg.ResponseLength] != '\0' || msg.ResponseLength > length))
        abort();

    // The same body fed in blocks, as the worker receives it.
    int64_t declared = -1;
    NHTTPBodyDecoder::Framing framing;
    if (!NHTTPMgr::GetBodyFraming(msg, framing, declared))
        abort(); // the head was accepted, so its framing is known
    std::string body;
    NHTTPBodyDecoder decoder(framing, declared, &Append, &body);
    for (int64_t at = headEnd; at < length; at += static_cast<int64_t>(piece))
        decoder.Feed(data + at, static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(piece), length - at)));
    decoder.EndOfStream();
    if (decoder.IsComplete() != whole)
        abort();
    if (whole && (static_cast<int64_t>(body.size()) != msg.ResponseLength ||
                  memcmp(body.data(), msg.Response, body.size()) != 0))
        abort();
    return 0;
}
