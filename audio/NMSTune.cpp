/*
 * Parses synthesiser tune files. The path constructor reads the whole file through NStreamMgr,
 * passes the bytes to LoadFromBytes and frees them. LoadFromBytes walks the bytes with ByteCursor,
 * a little-endian reader that stops at the end of the block. It reads the version header, the
 * voice blocks, the events and the loop index, and trusts the stored counts only as far as the
 * bytes present.
 */
#include "audio/NMSTune.h"

#include "content/NStreamMgr.h"
#include "core/NFileIO.h"

#include <cstring>

namespace
{
// Reads little-endian fields from a block of bytes, never past its end.
class ByteCursor
{
public:
    ByteCursor(const uint8_t* bytes, size_t size) : data(bytes), left(size) {}

    bool Int32(int32_t& out)
    {
        // Assembles the bytes low first whatever the host order, so 01 00 00 00 reads as 1.
        return Bytes(4, [&](const uint8_t* b) {
            out = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        });
    }
    bool Float(float& out)
    {
        int32_t bits = 0;
        if (!Int32(bits))
            return false;
        // Reinterprets the 32 bits as a float through memcpy rather than a pointer cast.
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }
    bool Byte(uint8_t& out)
    {
        return Bytes(1, [&](const uint8_t* b) { out = b[0]; });
    }
    bool Skip(size_t n)
    {
        return Bytes(n, [](const uint8_t*) {});
    }
    size_t Left() const { return left; }

private:
    template <class Use>
    bool Bytes(size_t n, Use use)
    {
        // When too few bytes remain, nothing is consumed and out is left untouched.
        if (left < n)
            return false;
        use(data);
        data += n;
        left -= n;
        return true;
    }

    const uint8_t* data;
    size_t left;
};
} // namespace

NMSTune::NMSTune() = default;

NMSTune::~NMSTune()
{
    events.free();
}

// Priority and mask are set before the read, so a missing file keeps them.
NMSTune::NMSTune(const char* path, int tunePriority, unsigned char mask) : priority(tunePriority), voiceMask(mask)
{
    void* data = nullptr;
    int size = -1;
    if (path == nullptr || !NStreamMgr::GetInstance()->ReadContentsAlloc(path, data, size) || data == nullptr)
        return; // the default tune: silent
    // A negative size from the read counts as zero bytes, which LoadFromBytes rejects at the
    // header.
    LoadFromBytes(static_cast<const uint8_t*>(data), size_t(size > 0 ? size : 0));
    delete[] static_cast<char*>(data);
}

bool NMSTune::IsKnownStatus(uint8_t status)
{
    return (status >= 0x80 && status <= 0x83) || status == 0xC3;
}

bool NMSTune::LoadFromBytes(const uint8_t* bytes, size_t size)
{
    // Events and loop are reset first, so a false return leaves no events.
    events.clear();
    loopEvent = -1;
    ByteCursor in(bytes, bytes != nullptr ? size : 0);
    int32_t unused = 0;
    int32_t major = 0;
    int32_t minor = 0;
    if (!in.Int32(unused) || !in.Int32(major) || !in.Int32(minor))
        return false;
    const bool withEnables = IsVersion(major, minor, 1, 1);
    // All four voice blocks are checked at once, 32 bytes or 36 with enable bytes, so the loop's
    // reads need no checks.
    if (in.Left() < size_t(VoiceCount) * (withEnables ? 9 : 8))
        return false;
    uint8_t enabled = 0;
    for (int k = 0; k < VoiceCount; ++k) {
        in.Int32(volumes[k]);
        in.Int32(duties[k]);
        if (withEnables) {
            uint8_t on = 0;
            in.Byte(on);
            // Bit k holds voice k. For example, enable bytes 1, 0, 5, 0 give mask 0b0101, which is
            // 5.
            enabled |= uint8_t((on != 0 ? 1 : 0) << k);
        }
    }
    if (withEnables)
        voiceMask = enabled;
    int32_t claimed = 0;
    if (!in.Int32(claimed) || claimed <= 0)
        return true;
    // A count is believed only as far as the bytes that follow hold events.
    const size_t present = in.Left() / EventBytes;
    // For example, a claim of 100 events with 50 bytes left gives 50 / 12 = 4 events, and each of
    // those reads is then in range.
    const size_t count = size_t(claimed) < present ? size_t(claimed) : present;
    for (size_t i = 0; i < count; ++i) {
        NMSEvent event;
        in.Float(event.time);
        in.Byte(event.status);
        in.Byte(event.note);
        in.Byte(event.velocity);
        in.Byte(event.bend);
        in.Byte(event.control);
        in.Skip(3);
        if (event.status == 136)
            event.status = 0xC3;
        else if (event.status == 137)
            event.status = 0x83;
        events.push(event);
    }
    // A file cut short has no loop index: the bytes after the events present
    // belong to a partial event.
    int32_t loop = -1;
    // The loop index is read only when every claimed event was present and must name one of them.
    // With 3 events, an index of 3 stays -1.
    if (withEnables && count == size_t(claimed) && in.Int32(loop) && loop >= 0 && uint32_t(loop) < events.count)
        loopEvent = loop;
    return true;
}
