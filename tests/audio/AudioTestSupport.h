#pragma once
// Shared helpers of the audio tests: a fixture that leaves the mixer's buffer
// list and the audio manager as it found them, PCM byte builders, one mixer
// callback into a vector, and a RIFF WAVE writer for fixture files.

#include <gtest/gtest.h>

#include "audio/NAudioMgr.h"
#include "audio/TAZUAudioBuffer.h"
#include "audio/TAZUAudioMixer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace AudioTest
{
inline void ReleaseAllBuffers()
{
    while (TAZUAudioMixer::ActiveBuffers.count > 0)
        TAZUAudioBuffer::Release(TAZUAudioMixer::ActiveBuffers[0]);
    TAZUAudioMixer::ActiveBuffers.free();
}

// Little-endian 16-bit samples as bytes.
inline std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = uint8_t(uint16_t(samples[i]) & 0xFF);
        bytes[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    return bytes;
}

// A listed buffer of the given format holding exactly these bytes.
inline TAZUAudioBuffer* MakeBuffer(int32_t channels, int32_t bits, int32_t rate, const std::vector<uint8_t>& bytes)
{
    const int32_t format[3] = {channels, bits, rate};
    TAZUAudioBufferDesc desc;
    desc.size = uint32_t(bytes.size());
    desc.format = format;
    TAZUAudioBuffer* const buffer = TAZUAudioBuffer::CreateFromDesc(desc);
    if (!bytes.empty())
        std::memcpy(buffer->GetData(), bytes.data(), bytes.size());
    return buffer;
}

// One device callback of the given byte length, as interleaved samples.
inline std::vector<int16_t> MixOnce(int bytes = 4096)
{
    std::vector<unsigned char> out(size_t(bytes), 0xAB);
    TAZUAudioMixer::MixerFunc(nullptr, out.data(), bytes);
    std::vector<int16_t> samples(size_t(bytes) / 2);
    std::memcpy(samples.data(), out.data(), samples.size() * 2);
    return samples;
}

// Builds RIFF WAVE files chunk by chunk, so tests can write damaged ones.
class WavWriter
{
public:
    WavWriter& Riff()
    {
        Text("RIFF");
        riffSizeAt = bytes.size();
        U32(0);
        return Text("WAVE");
    }
    WavWriter& Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t chunkSize = 16)
    {
        Text("fmt ").U32(chunkSize);
        const size_t start = bytes.size();
        const uint16_t align = uint16_t(channels * bits / 8);
        U16(tag).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
        while (bytes.size() - start < chunkSize)
            bytes.push_back(0);
        if (chunkSize & 1)
            bytes.push_back(0);
        return *this;
    }
    WavWriter& Pcm(uint16_t channels, uint32_t rate, uint16_t bits) { return Format(1, channels, rate, bits); }
    // A chunk whose stated size may differ from the bytes that follow.
    WavWriter& Chunk(const char* id, const std::string& body, uint32_t statedSize)
    {
        Text(id).U32(statedSize);
        bytes += body;
        if (body.size() & 1)
            bytes.push_back(0);
        return *this;
    }
    WavWriter& Chunk(const char* id, const std::string& body) { return Chunk(id, body, uint32_t(body.size())); }
    WavWriter& Data(const std::string& body) { return Chunk("data", body); }
    WavWriter& Raw(const std::string& more)
    {
        bytes += more;
        return *this;
    }
    // The bytes, with the RIFF size filled in.
    std::string Bytes() const
    {
        std::string out = bytes;
        if (riffSizeAt + 4 <= out.size()) {
            const uint32_t size = uint32_t(out.size() - 8);
            for (int i = 0; i < 4; ++i)
                out[riffSizeAt + size_t(i)] = char((size >> (8 * i)) & 0xFF);
        }
        return out;
    }

    WavWriter& Text(const char* text)
    {
        bytes += text;
        return *this;
    }
    WavWriter& U16(uint16_t v)
    {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
        return *this;
    }
    WavWriter& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((v >> (8 * i)) & 0xFF));
        return *this;
    }

private:
    std::string bytes;
    size_t riffSizeAt = 0;
};

// n bytes of a pattern that differs from byte to byte and from zero.
inline std::string PatternBytes(size_t n, int seed = 1)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = char((i * 7 + size_t(seed) * 13 + 1) % 251 + 1);
    return out;
}
} // namespace AudioTest

// Every audio test starts and ends with no listed buffers and no manager.
class AudioTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioTest::ReleaseAllBuffers();
        NAudioMgr::DestroyInstance();
    }
    void TearDown() override
    {
        NAudioMgr::DestroyInstance();
        AudioTest::ReleaseAllBuffers();
    }
};
