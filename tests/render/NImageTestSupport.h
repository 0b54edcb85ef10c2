#pragma once
// Helpers for the image and blitter tests: a temporary folder that is the
// only content source, the fixture script that writes picture files into it,
// and the patterns those pictures follow (the script computes the same).

#include <gtest/gtest.h>

#include "content/NStreamMgr.h"
#include "core/NColor.h"
#include "render/NImage.h"
#include "support/FixtureScript.h"
#include "support/TempUserFolder.h"

#include <optional>
#include <ostream>
#include <string>

inline void PrintTo(const NColor8& c, std::ostream* os)
{
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace image_test
{
// Index of pixel (x, y) in the script's palette pictures.
inline int PatternIndex(int x, int y)
{
    return (x + 3 * y) % 16;
}

// Colour of pixel (x, y) in the script's true-colour pictures.
inline NColor8 PatternColour(int x, int y)
{
    return NColor8(static_cast<uint8_t>(10 + 40 * x), static_cast<uint8_t>(20 + 50 * y),
                   static_cast<uint8_t>(30 + x + y), static_cast<uint8_t>(100 + 10 * x + y));
}

// Opaque colour of palette entry i in the script's bitmaps.
inline NColor8 PatternPaletteColour(int i)
{
    return NColor8(static_cast<uint8_t>(16 * i), static_cast<uint8_t>(255 - 16 * i), static_cast<uint8_t>(i), 255);
}

inline NColor8 Opaque(NColor8 c)
{
    c.a = 255;
    return c;
}

// An image of the given size whose every pixel has its own colour.
inline NImage PatternImage(int width, int height, int bytesPerPixel)
{
    NImage image;
    EXPECT_TRUE(image.init(width, height, bytesPerPixel, -1));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, PatternColour(x, y));
    return image;
}

// An image sized for indexBits-bit indices (or plain one-byte pixels for
// -1) holding the script's palette and index patterns.
inline NImage IndexedPatternImage(int width, int height, int indexBits)
{
    NImage image;
    EXPECT_TRUE(image.init(width, height, 1, indexBits));
    for (int i = 0; i < image.getPaletteEntries(); ++i)
    {
        const NColor8 c = PatternPaletteColour(i);
        uint8_t* entry = image.getPalette() + 4 * i;
        entry[0] = c.b;
        entry[1] = c.g;
        entry[2] = c.r;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint8_t>(PatternIndex(x, y) % image.getPaletteEntries()));
    return image;
}

// A temporary folder that is the only content source while a test runs.
class ImageFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.emplace("image-test");
        ASSERT_TRUE(folder->IsValid());
        root = folder->Root() + "/";
        NStreamMgr::GetInstance()->AddSourceFolder(root.c_str());
    }

    void TearDown() override
    {
        NStreamMgr::DestroyInstance();
        folder.reset();
    }

    std::string Path(const std::string& name) const { return root + name; }

    // Runs the independent fixture writer into the content folder.
    void MakeFixtures() const { ASSERT_TRUE(RunFixtureScript("make_image_fixtures.py", root)); }

    std::optional<TempUserFolder> folder;
    std::string root;
};

// True when the image is in its emptied state.
inline bool IsEmpty(const NImage& image)
{
    return image.getWidth() == 0 && image.getHeight() == 0 && image.getBytesPerPixel() == 0 &&
           image.getStride() == 0 && image.getPixels() == nullptr && image.getPalette() == nullptr;
}
} // namespace image_test
