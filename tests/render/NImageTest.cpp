/*
 * Checks an image class that keeps bottom-up, row-padded pixel storage with bitmap file and info
 * headers and, for one-byte pixels, a palette. A table of init requests is run through a
 * parameterised test that checks stride, stored depth, palette and every header field. Plain tests
 * cover refused sizes, pixel reads and writes in each layout, clear and free, and copying. The
 * save fixture writes bitmaps and a lossy format that keeps one column into a temporary content
 * folder, then reads them back by name through the stream manager. After each test it restores the
 * shared random source and the write-failure hook.
 */
#include "core/NAtomicFile.h"
#include "core/NRandom.h"
#include "render/NImage.h"

#include "NImageTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace image_test;

namespace
{
// One init request and the layout it must produce. For packed depths, stride counts one-byte
// pixels. bitsField is the header's bits per pixel. pixelOffset is 54, plus four bytes per palette
// entry for one-byte images.
struct LayoutCase
{
    int width, height, bytesPerPixel, indexBits;
    int stride, storedBytesPerPixel, paletteEntries, bitsField, pixelOffset;
};

// gtest calls this to name a failing parameter, printing for example "9x1 bpp 0 bits 3".
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << " bpp " << c.bytesPerPixel << " bits " << c.indexBits;
}

class ImageLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

// A small index width makes the stored depth one byte whatever bytesPerPixel asks, as {7, 1, 3, 2}
// shows. Worked stride for 3 bits at width 9: 27 bits round to 4 bytes, which hold 32 / 3 = 10
// one-byte pixels. At 1 bit, 33 pixels need 5 bytes, padded to 8, which hold 64.
const LayoutCase kLayouts[] = {
    // A 24-bit row of 9 bytes is padded to 12; no palette.
    {3, 2, 3, -1, 12, 3, 256, 24, 54},
    {2, 3, 4, -1, 8, 4, 256, 32, 54},
    {3, 1, 2, 16, 8, 2, 256, 16, 54},
    // One-byte images carry a 256-entry palette before the pixels.
    {5, 3, 1, -1, 8, 1, 256, 8, 1078},
    {5, 3, 1, 8, 8, 1, 256, 8, 1078},
    // Packed widths: the stored row (rounded up to whole bytes, then to 4)
    // holds stride one-byte pixels, never fewer than the width.
    {10, 2, 0, 4, 16, 1, 16, 8, 118},
    {9, 2, 0, 4, 16, 1, 16, 8, 118},
    {1, 1, 0, 4, 8, 1, 16, 8, 118},
    {8, 1, 0, 4, 8, 1, 16, 8, 118},
    {33, 1, 0, 1, 64, 1, 2, 8, 62},
    {7, 1, 3, 2, 16, 1, 4, 8, 70},
    {9, 1, 0, 3, 10, 1, 8, 8, 86},
    {0, 0, 3, -1, 0, 3, 256, 24, 54},
};

TEST_P(ImageLayoutTest, InitSetsStrideAndEveryHeaderField)
{
    const LayoutCase& c = GetParam();
    NImage image;
    ASSERT_TRUE(image.init(c.width, c.height, c.bytesPerPixel, c.indexBits));
    EXPECT_EQ(image.getWidth(), c.width);
    EXPECT_EQ(image.getHeight(), c.height);
    EXPECT_EQ(image.getStride(), c.stride);
    // Even for packed widths the stride is never below width times the stored bytes per pixel.
    EXPECT_GE(image.getStride(), c.width * image.getBytesPerPixel());
    EXPECT_EQ(image.getBytesPerPixel(), c.storedBytesPerPixel);
    EXPECT_EQ(image.getPaletteEntries(), c.paletteEntries);
    // Only one-byte images get a palette buffer, although paletteEntries reports 256 for the other
    // depths too.
    EXPECT_EQ(image.getPalette() != nullptr, c.storedBytesPerPixel == 1);

    const NImage::FileHeader& file = image.getFileHeader();
    const NImage::InfoHeader& info = image.getInfoHeader();
    // The image size is height times stride. For the 3x2 24-bit case that is 2 * 12 = 24, so the
    // file size is 54 + 24 = 78.
    const uint32_t size = static_cast<uint32_t>(c.height * c.stride);
    EXPECT_EQ(file.type, 0x4D42);
    EXPECT_EQ(file.reserved1, 0);
    EXPECT_EQ(file.reserved2, 0);
    EXPECT_EQ(file.pixelOffset, static_cast<uint32_t>(c.pixelOffset));
    EXPECT_EQ(file.fileSize, c.pixelOffset + size);
    EXPECT_EQ(info.headerSize, 40u);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.planes, 1);
    EXPECT_EQ(info.bitsPerPixel, c.bitsField);
    EXPECT_EQ(info.compression, 0u);
    EXPECT_EQ(info.imageSize, size);
    EXPECT_EQ(info.coloursUsed, 0u);

    // New storage starts zeroed: every byte of the last row can be read.
    const uint8_t alpha = c.storedBytesPerPixel == 1 || c.storedBytesPerPixel == 3 ? 255 : 0;
    // Only row 0 is read, which is the last stored row. Alpha comes back 255 for one- and
    // three-byte pixels, which store none, and 0 from the zeroed storage of two- and four-byte
    // pixels.
    for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(image.getPixel(x, 0), NColor8(0, 0, 0, alpha));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImageLayoutTest, ::testing::ValuesIn(kLayouts));
} // namespace

// Each case starts from a valid 4x4 image, so a refusal must also drop the old storage. {INT_MAX,
// 0, 4} is refused even though its byte count is zero. 65536 * 65536 one-byte pixels is 2^32
// bytes, one past what 32 bits hold.
TEST(ImageTest, InitRefusesSizesItCannotHoldAndLeavesTheImageEmpty)
{
    struct Case
    {
        int width, height, bytesPerPixel;
    };
    const Case cases[] = {
        {-1, 2, 3}, {2, -1, 3}, {2, 2, 0}, {2, 2, 5}, {2, 2, -3}, {2, 2, INT_MAX}, {2, 2, INT_MIN},
        // Beyond the sane maximum, and sizes whose byte counts overflow 32 bits.
        {100000, 100000, 4}, {INT_MAX, 1, 4}, {INT_MAX, 0, 4}, {1, INT_MAX, 1}, {65536, 65536, 1},
    };
    for (const Case& c : cases)
    {
        NImage image;
        ASSERT_TRUE(image.init(4, 4, 3, -1));
        // The streamed size names the failing case in the message.
        EXPECT_FALSE(image.init(c.width, c.height, c.bytesPerPixel, -1)) << c.width << "x" << c.height;
        EXPECT_TRUE(IsEmpty(image)) << c.width << "x" << c.height;
    }
}

TEST(ImageTest, PixelsReadBackInEachLayoutAndAsZeroOutside)
{
    NImage rgba = PatternImage(3, 2, 4);
    NImage rgb = PatternImage(3, 2, 3);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            EXPECT_EQ(rgba.getPixel(x, y), PatternColour(x, y));
            // Three-byte pixels hold no alpha, so they read back opaque.
            EXPECT_EQ(rgb.getPixel(x, y), Opaque(PatternColour(x, y)));
        }
    }

    const struct
    {
        int x, y;
    } outside[] = {{3, 0}, {0, -1}, {-1, 0}, {0, 2}, {INT_MIN, INT_MAX}};
    // Reads outside the picture give an all-zero colour, alpha included, at either depth. Extreme
    // coordinates such as {INT_MIN, INT_MAX} are refused just like ones a single step outside.
    for (const auto& at : outside)
    {
        EXPECT_EQ(rgba.getPixel(at.x, at.y), NColor8(0, 0, 0, 0)) << at.x << "," << at.y;
        EXPECT_EQ(rgb.getPixel(at.x, at.y), NColor8(0, 0, 0, 0)) << at.x << "," << at.y;
    }
}

TEST(ImageTest, PixelsAreStoredBottomRowFirstInBlueGreenRedOrder)
{
    NImage image;
    ASSERT_TRUE(image.init(3, 2, 4, -1));
    // With height 2, picture row 0 sits at offset stride = 8, and pixel 1 of a four-byte row takes
    // bytes 4 to 7, stored as b, g, r, a.
    image.setPixel(1, 0, NColor8(1, 2, 3, 4));
    const uint8_t* top = image.getPixels() + image.getStride(); // row 0 of the picture is stored last
    EXPECT_EQ(std::vector<uint8_t>(top + 4, top + 8), (std::vector<uint8_t>{3, 2, 1, 4}));

    NImage rgb;
    ASSERT_TRUE(rgb.init(3, 2, 3, -1));
    // Picture row 1 is stored first, at offset 0. Pixel 2 of a three-byte row takes bytes 6 to 8,
    // and stride 12 leaves bytes 9 to 11 as padding.
    rgb.setPixel(2, 1, NColor8(7, 8, 9, 10));
    EXPECT_EQ(std::vector<uint8_t>(rgb.getPixels() + 6, rgb.getPixels() + 9), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(rgb.getPixels()[9], 0); // the padding byte after the row stays untouched
}

TEST(ImageTest, OneBytePixelsHoldTheRedByteAsAPaletteIndex)
{
    NImage image;
    ASSERT_TRUE(image.init(10, 1, 0, 4)); // 16 entries
    // Palette entries are four bytes each in blue, green, red order, so entry 1 starts at byte 4.
    uint8_t* palette = image.getPalette();
    palette[4 * 1 + 0] = 30; // blue
    palette[4 * 1 + 1] = 20; // green
    palette[4 * 1 + 2] = 10; // red
    // Given a colour, setPixel keeps only its red byte, 1, as the index.
    image.setPixel(0, 0, NColor8(1, 200, 200, 200));
    image.setPixel(1, 0, uint8_t{17}); // wraps round the 16 entries to entry 1
    EXPECT_EQ(*image.pixelAddress(0, 0), 1);
    // Reads look the stored index up in the palette and report the result opaque.
    EXPECT_EQ(image.getPixel(0, 0), NColor8(10, 20, 30, 255));
    EXPECT_EQ(image.getPixel(1, 0), NColor8(10, 20, 30, 255));
}

TEST(ImageTest, WritesOutsideTheImageChangeNothing)
{
    NImage image = PatternImage(3, 2, 3);
    // The snapshot covers both stored rows, 2 * 12 bytes. Writes past each edge, through both
    // setPixel overloads, must leave every byte as it was.
    const std::vector<uint8_t> before(image.getPixels(), image.getPixels() + 2 * image.getStride());
    image.setPixel(3, 0, NColor8(1, 1, 1, 1));
    image.setPixel(0, -1, NColor8(1, 1, 1, 1));
    image.setPixel(-1, 1, uint8_t{1});
    image.setPixel(0, 2, uint8_t{1});
    EXPECT_EQ(std::vector<uint8_t>(image.getPixels(), image.getPixels() + 2 * image.getStride()), before);
}

TEST(ImageTest, ClearFillsWithTheClearColourAndFreeEmpties)
{
    NImage image = PatternImage(3, 2, 4);
    image.ClearColor = NColor8(5, 6, 7, 8);
    // clear paints ClearColor, alpha included, into every pixel of a four-byte image.
    image.clear();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.getPixel(x, y), NColor8(5, 6, 7, 8));
    // After free the image is empty and reads give zero. A later clear has nothing to fill and
    // must simply return.
    image.free();
    EXPECT_TRUE(IsEmpty(image));
    EXPECT_EQ(image.getPixel(0, 0), NColor8(0, 0, 0, 0));
    image.clear(); // nothing to fill
}

TEST(ImageTest, CopiesHoldTheirOwnPicturePaletteAndHeaders)
{
    // 9 pixels at 4 bits give stride 16, 16 entries, 8 header bits and offset 54 + 64 = 118.
    NImage original = IndexedPatternImage(9, 2, 4);
    original.ClearColor = NColor8(1, 2, 3, 4);
    NImage copied(original);
    NImage assigned = PatternImage(2, 2, 4);
    assigned.ClearColor = NColor8(9, 9, 9, 9);
    assigned = original;
    // Changes made to the original after copying must reach neither copy, so both hold their own
    // pixels and palette.
    original.setPixel(0, 0, uint8_t{15});
    original.getPalette()[0] = 77;

    for (const NImage* image : {&copied, &assigned})
    {
        EXPECT_EQ(image->getStride(), 16);
        EXPECT_EQ(image->getPaletteEntries(), 16);
        EXPECT_EQ(image->getInfoHeader().bitsPerPixel, 8);
        EXPECT_EQ(image->getFileHeader().pixelOffset, 118u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(image->getPixel(x, y), PatternPaletteColour(PatternIndex(x, y))) << x << "," << y;
    }
    // The copy constructor gives the copy the default clear colour, while assignment keeps the
    // target's own ClearColor.
    EXPECT_EQ(copied.ClearColor, NColor8(0, 0, 0, 255));
    EXPECT_EQ(assigned.ClearColor, NColor8(9, 9, 9, 9));

    // Assigning an image to itself through a reference must leave its pixels intact.
    const NImage& alias = assigned;
    assigned = alias;
    EXPECT_EQ(assigned.getPixel(8, 1), PatternPaletteColour(PatternIndex(8, 1)));

    NImage empty;
    // Copying an empty image yields an empty one.
    NImage emptyCopy(empty);
    EXPECT_TRUE(IsEmpty(emptyCopy));
}

namespace
{
// Saves take full paths into the temporary folder, while loads take bare names resolved through
// the stream manager's source folder.
class ImageSaveTest : public ImageFolderTest
{
protected:
    // Puts back the global random source and the write-failure hook that tests change, so later
    // tests write normally. This runs before the base class removes the folder and stream manager.
    void TearDown() override
    {
        NRandom::SetSource(nullptr);
        NAtomicFile::FailWritesAfterBytes = -1;
        ImageFolderTest::TearDown();
    }

    // Reads a little-endian 32-bit field by shifting in bytes at+3 down to at, so the bytes 01 02
    // 03 04 give 0x04030201. at() throws if the field runs past the end.
    static uint32_t U32At(const std::string& bytes, size_t at)
    {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(bytes.at(at + i));
        return v;
    }
};
} // namespace

TEST_F(ImageSaveTest, BitmapsAreWrittenWithTheirHeadersPaletteAndPaddedRows)
{
    struct Case
    {
        int width, height, bytesPerPixel;
        uint32_t pixelOffset;
        int stride;
    };
    // Three three-byte pixels take 9 bytes, padded to a stride of 12. Three one-byte pixels pad to
    // 4, and two four-byte pixels fill 8 exactly.
    const Case cases[] = {{3, 2, 3, 54, 12}, {3, 2, 1, 1078, 4}, {2, 2, 4, 54, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytesPerPixel);
        NImage image = PatternImage(c.width, c.height, c.bytesPerPixel);
        if (c.bytesPerPixel == 1)
        {
            // All 256 entries get distinct bytes so the written palette can be compared byte for
            // byte.
            for (int i = 0; i < 256 * 4; ++i)
                image.getPalette()[i] = static_cast<uint8_t>(i * 7);
        }
        ASSERT_TRUE(image.saveBMP(Path("out.bmp").c_str()));
        const std::string bytes = ReadAll(Path("out.bmp"));
        const size_t size = c.pixelOffset + static_cast<size_t>(c.height * c.stride);
        ASSERT_EQ(bytes.size(), size);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        // Fields follow the bitmap layout: file size at 2, pixel offset at 10, info header size at
        // 14, width at 18, image size at 34.
        EXPECT_EQ(U32At(bytes, 2), size);
        EXPECT_EQ(U32At(bytes, 10), c.pixelOffset);
        EXPECT_EQ(U32At(bytes, 14), 40u);
        EXPECT_EQ(U32At(bytes, 18), static_cast<uint32_t>(c.width));
        EXPECT_EQ(U32At(bytes, 34), static_cast<uint32_t>(c.height * c.stride));
        if (c.bytesPerPixel == 1)
        {
            EXPECT_EQ(bytes.substr(54, 1024), std::string(reinterpret_cast<const char*>(image.getPalette()), 1024));
        }
        // Pixel data is written exactly as stored, padding included and bottom row first.
        EXPECT_EQ(bytes.substr(c.pixelOffset),
                  std::string(reinterpret_cast<const char*>(image.getPixels()), c.height * c.stride));
    }
}

TEST_F(ImageSaveTest, BitmapsOfEveryWrittenDepthLoadBackUnchanged)
{
    // The 16-bit image gets raw bytes 1, 2, 3 and so on across both rows, so every stored byte
    // differs.
    NImage deep;
    ASSERT_TRUE(deep.init(3, 2, 2, 16));
    for (int i = 0; i < 2 * deep.getStride(); ++i)
        deep.getPixels()[i] = static_cast<uint8_t>(i + 1);
    // The images cover 4, 3 and 1 index bits, plain one-byte pixels, and 16-, 24- and 32-bit
    // depths.
    const NImage saved[] = {
        IndexedPatternImage(9, 3, 4), IndexedPatternImage(9, 2, 3), IndexedPatternImage(13, 2, 1),
        IndexedPatternImage(5, 3, -1), deep, PatternImage(5, 3, 3), PatternImage(3, 5, 4),
    };
    for (const NImage& image : saved)
    {
        SCOPED_TRACE(::testing::Message() << image.getWidth() << " wide, stride " << image.getStride());
        ASSERT_TRUE(image.saveBMP(Path("round.bmp").c_str()));
        NImage loaded;
        // Loads by bare name, which works because the fixture made the folder a content source.
        ASSERT_TRUE(loaded.loadBMP("round.bmp"));
        ASSERT_EQ(loaded.getWidth(), image.getWidth());
        ASSERT_EQ(loaded.getHeight(), image.getHeight());
        ASSERT_EQ(loaded.getBytesPerPixel(), image.getBytesPerPixel());
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
                EXPECT_EQ(loaded.getPixel(x, y), image.getPixel(x, y)) << x << "," << y;
            // Compares only width times bytes per pixel in each row, so padding bytes need not
            // match.
            EXPECT_EQ(memcmp(loaded.pixelAddress(0, y), image.pixelAddress(0, y),
                             static_cast<size_t>(image.getWidth() * image.getBytesPerPixel())),
                      0);
        }
    }
}

TEST_F(ImageSaveTest, AFailedSaveReportsFalse)
{
    const NImage image = PatternImage(2, 2, 3);
    EXPECT_FALSE(image.saveBMP(Path("missing-folder/out.bmp").c_str()));
    EXPECT_FALSE(image.saveNCI(Path("missing-folder/out.nci").c_str()));
    NImage empty;
    EXPECT_FALSE(empty.saveBMP(Path("empty.bmp").c_str()));
    NImage tooWide;
    // init accepts a one-byte image 70000 wide, but saveNCI refuses it.
    ASSERT_TRUE(tooWide.init(70000, 1, 1, -1));
    EXPECT_FALSE(tooWide.saveNCI(Path("wide.nci").c_str()));
    // The folder must be empty: no file and no leftover temporary.
    EXPECT_TRUE(folder->List().empty()); // no file and no temporary left behind

    // A write that fails part-way leaves the previous file as it was.
    ASSERT_TRUE(WriteAll(Path("old.bmp"), "previous"));
    ASSERT_TRUE(WriteAll(Path("old.nci"), "previous"));
    // Writing stops after 20 bytes. The 2x2 bitmap needs 54 + 2 * 8 = 70 bytes. A 2x9 NCI needs 8
    // + 3 * 9 = 35, whereas a 2x2 one would need only 14 and would finish.
    NAtomicFile::FailWritesAfterBytes = 20;
    EXPECT_FALSE(image.saveBMP(Path("old.bmp").c_str()));
    EXPECT_FALSE(PatternImage(2, 9, 3).saveNCI(Path("old.nci").c_str()));
    EXPECT_EQ(ReadAll(Path("old.bmp")), "previous");
    EXPECT_EQ(ReadAll(Path("old.nci")), "previous");
    // Only the two old files remain, with no temporaries beside them.
    EXPECT_EQ(folder->List(), (std::vector<std::string>{"old.bmp", "old.nci"}));
}

TEST_F(ImageSaveTest, NCIKeepsEachRowsFirstColourWithinFiveBitPrecision)
{
    NImage image = PatternImage(4, 5, 3);
    image.setPixel(0, 4, NColor8(255, 250, 0, 255)); // saturates at the top
    // Seeding the same value before each save makes the files byte-identical, since the dither
    // draws come from the shared random source.
    NRandom::Seed(1234);
    ASSERT_TRUE(image.saveNCI(Path("a.nci").c_str()));
    NRandom::Seed(1234);
    ASSERT_TRUE(image.saveNCI(Path("b.nci").c_str()));
    const std::string bytes = ReadAll(Path("a.nci"));
    EXPECT_EQ(bytes, ReadAll(Path("b.nci")));
    // An 8-byte header, then three bytes per row: column 0 only, one byte per channel.
    ASSERT_EQ(bytes.size(), 8u + 3 * 5);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\4\0\5\0\3\0\0\0", 8));

    NImage loaded;
    ASSERT_TRUE(loaded.loadNCI("a.nci"));
    ASSERT_EQ(loaded.getWidth(), 4);
    ASSERT_EQ(loaded.getHeight(), 5);
    for (int y = 0; y < 5; ++y)
    {
        const NColor8 want = image.getPixel(0, y);
        const NColor8 got = loaded.getPixel(0, y);
        // Dithering adds 1 to 6 before the low three bits go.
        for (const auto& [w, g] : {std::pair{want.r, got.r}, {want.g, got.g}, {want.b, got.b}})
        {
            // Loaded channels are multiples of 8. The bounds allow a dither of 1 to 6 on the true
            // value. For example, green 250 plus any dither stays below 256, drops to 248, and 248
            // + 7 >= 251.
            EXPECT_EQ(g % 8, 0);
            EXPECT_LE(g, std::min(w + 6, 255)) << "row " << y;
            EXPECT_GE(g + 7, std::min(w + 1, 255)) << "row " << y;
        }
        EXPECT_EQ(loaded.getPixel(1, y), NColor8(0, 0, 0, 255)) << "only column 0 is stored";
    }
}

TEST_F(ImageSaveTest, NCIDitherComesFromTheSharedRandomSource)
{
    struct Case
    {
        int (*source)();
        uint8_t channel;
        uint8_t stored;
    };
    // Draws map to dithers 1 (0), 4 (2^30) and 6 (the largest draw).
    const Case cases[] = {
        {[] { return 0; }, 7, 1},          {[] { return 0; }, 6, 0},
        {[] { return 1 << 30; }, 4, 1},    {[] { return 1 << 30; }, 3, 0},
        {[] { return 0x7FFFFFFF; }, 2, 1}, {[] { return 0x7FFFFFFF; }, 1, 0},
        {[] { return 0x7FFFFFFF; }, 252, 31},
    };
    for (const Case& c : cases)
    {
        // SetSource replaces the draw function, so every draw during this save returns the case's
        // fixed value.
        NRandom::SetSource(c.source);
        NImage image;
        ASSERT_TRUE(image.init(1, 1, 3, -1));
        image.setPixel(0, 0, NColor8(c.channel, c.channel, c.channel, 255));
        ASSERT_TRUE(image.saveNCI(Path("d.nci").c_str()));
        // Skips the 8-byte header; the three channels store the same byte. Examples: 7 + 1 = 8
        // stores 1; 6 + 1 = 7 stores 0; 252 + 6 = 258 saturates at 255 and stores 31.
        EXPECT_EQ(ReadAll(Path("d.nci")).substr(8), std::string(3, static_cast<char>(c.stored)))
            << int(c.channel) << " with draw " << c.source();
    }
}
