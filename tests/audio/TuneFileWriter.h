#pragma once
// Writes synthesiser tune files field by field, so tests can also write
// damaged ones: versions, voice blocks, a stated event count that may differ
// from the events that follow, and a loop index.

#include <cstdint>
#include <cstring>
#include <string>

namespace AudioTest
{
struct TuneEvent
{
    float time = 0.0f;
    uint8_t status = 0x80;
    uint8_t note = 0;     // with the presence bit already set, or 0 for none
    uint8_t velocity = 0;
    uint8_t bend = 0;
    uint8_t control = 0;
};

class TuneFileWriter
{
public:
    TuneFileWriter& Header(int32_t major, int32_t minor)
    {
        return I32(0x53544D4E).I32(major).I32(minor);
    }
    // A voice block; the enabled byte only from version 1.1 on.
    TuneFileWriter& Voice(int32_t volume, int32_t duty, int enabled = -1)
    {
        I32(volume).I32(duty);
        if (enabled >= 0)
            bytes.push_back(char(enabled));
        return *this;
    }
    TuneFileWriter& Event(const TuneEvent& e)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &e.time, 4);
        I32(int32_t(bits));
        for (uint8_t b : {e.status, e.note, e.velocity, e.bend, e.control, uint8_t(0xEE), uint8_t(0xEE), uint8_t(0xEE)})
            bytes.push_back(char(b));
        return *this;
    }
    TuneFileWriter& I32(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((uint32_t(value) >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string Bytes() const { return bytes; }

private:
    std::string bytes;
};

// A version 1.1 tune of the given events on every voice at volume 15, duty 2.
inline std::string SimpleTune(std::initializer_list<TuneEvent> events, int32_t loop = -1)
{
    TuneFileWriter writer;
    writer.Header(1, 1);
    for (int k = 0; k < 4; ++k)
        writer.Voice(15, 2, 1);
    writer.I32(int32_t(events.size()));
    for (const TuneEvent& e : events)
        writer.Event(e);
    return writer.I32(loop).Bytes();
}

constexpr uint8_t On = 0x80; // the presence bit
} // namespace AudioTest
