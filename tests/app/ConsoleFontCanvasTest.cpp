// The console's font canvas measures the typed line as drawing lays it out:
// a line that ends inside an inline glyph's name bytes is measured up to its
// terminator and never past it.

#include "app/NConsoleFontCanvas.h"
#include "render/NFont.h"
#include "support/GlyphTableBytes.h"
#include "support/RenderSingletons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
class ConsoleFontCanvasTest : public ::testing::Test
{
protected:
    void TearDown() override { RenderSingletons::DestroyAll(); }
};

TEST_F(ConsoleFontCanvasTest, ALineEndingInsideAnInlineGlyphIsMeasuredToItsTerminator)
{
    // 'a' and 'b' advance 6; an inline glyph needs the escape and 8 name bytes.
    const std::string table = GlyphTable::Bytes(true, 8,
                                                {{'a', 4, 0.1f, 0.1f, 0.2f, 0.2f, 1, 1},
                                                 {'b', 4, 0.3f, 0.1f, 0.4f, 0.2f, 1, 1}});
    NFont font;
    ASSERT_TRUE(font.LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
    NConsoleFontCanvas canvas(font, 640.0f, 480.0f);

    for (size_t nameBytes = 0; nameBytes < 8; ++nameBytes) {
        SCOPED_TRACE("name bytes before the terminator: " + std::to_string(nameBytes));
        std::string line = "ab";
        line.push_back(char(NFont::GlyphEscape));
        line.append(nameBytes, 'x');
        // Exactly the line and its terminator, so the sanitizer sees any
        // read past the end.
        const std::unique_ptr<char[]> block(new char[line.size() + 1]);
        std::memcpy(block.get(), line.c_str(), line.size() + 1);

        float width = -1.0f;
        float height = -1.0f;
        canvas.Measure(block.get(), width, height);
        EXPECT_FLOAT_EQ(width, 12.0f);
        EXPECT_FLOAT_EQ(height, 8.0f);
        EXPECT_FLOAT_EQ(canvas.MeasureWidth(block.get(), line.size()), 12.0f);
    }
}
} // namespace
