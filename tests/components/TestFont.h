#pragma once
// A bitmap font for layout tests without a device: every printable ASCII
// character 6 pixels wide with a pixel of bearing each side (an advance of
// 8), lines of the given height. What it would draw is read from its queue.

#include "render/NFont.h"
#include "support/GlyphTableBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class TestFont : public NFont
{
public:
    explicit TestFont(int32_t height = 10)
    {
        std::vector<GlyphTable::Glyph> glyphs;
        for (uint16_t code = 32; code < 127; ++code)
            glyphs.push_back({code, 6, 0.0f, 0.0f, 0.1f, 0.1f, 1, 1});
        const std::string bytes = GlyphTable::Bytes(true, height, glyphs);
        EXPECT_TRUE(LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    // The text of queued string i.
    std::string QueuedText(uint32_t i) const
    {
        const QueuedString& queued = GetQueue()[i];
        return std::string(queued.text, static_cast<size_t>(queued.length));
    }
};
