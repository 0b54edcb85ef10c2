#include "render/NImage.h"

#include "NImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace image_test;

namespace
{
using Loader = std::function<bool(NImage&, const char*)>;

bool LoadBMP(NImage& image, const char* name)
{
    return image.loadBMP(name);
}
bool LoadTGA(NImage& image, const char* name)
{
    return image.loadTGA(name);
}
bool LoadPNG(NImage& image, const char* name)
{
    return image.loadPNG(name);
}
bool LoadNCI(NImage& image, const char* name)
{
    return image.loadNCI(name);
}
bool LoadRAW4x3(NImage& image, const char* name)
{
    return image.loadRAW(name, 4, 3);
}

class ImageFileTest : public ImageFolderTest
{
protected:
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        MakeFixtures();
    }

    // Every pixel of the image compared with want(x, y).
    static void ExpectPicture(const NImage& image, int width, int height,
                              const std::function<NColor8(int, int)>& want)
    {
        ASSERT_EQ(image.getWidth(), width);
        ASSERT_EQ(image.getHeight(), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(image.getPixel(x, y), want(x, y)) << "pixel " << x << "," << y;
    }
};
} // namespace

TEST_F(ImageFileTest, PackedBitmapsUnpackEveryVisiblePixelHighBitsFirst)
{
    struct Case
    {
        const char* file;
        int width, height, bits, stride;
    };
    const Case cases[] = {
        {"bmp4_w10.bmp", 10, 3, 4, 16}, // 8 stored bytes a row, 10 pixels shown
        {"bmp4_w9.bmp", 9, 2, 4, 16},
        {"bmp4_w1.bmp", 1, 2, 4, 8},
        {"bmp1_w13.bmp", 13, 2, 1, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        NImage image;
        ASSERT_TRUE(image.loadBMP(c.file));
        EXPECT_EQ(image.getStride(), c.stride);
        EXPECT_EQ(image.getPaletteEntries(), 1 << c.bits);
        ExpectPicture(image, c.width, c.height, [&](int x, int y) {
            return PatternPaletteColour(PatternIndex(x, y) & ((1 << c.bits) - 1));
        });
    }
}

TEST_F(ImageFileTest, EightBitBitmapsHonourColoursUsedAndThePixelOffset)
{
    NImage full;
    ASSERT_TRUE(full.loadBMP("bmp8.bmp"));
    ExpectPicture(full, 5, 3, [](int x, int y) { return PatternPaletteColour(PatternIndex(x, y)); });

    // Four palette entries and six bytes of gap before the pixels.
    NImage shortPalette;
    ASSERT_TRUE(shortPalette.loadBMP("bmp8_short_palette.bmp"));
    ExpectPicture(shortPalette, 5, 3, [](int x, int y) { return PatternPaletteColour(PatternIndex(x, y) % 4); });
    EXPECT_EQ(shortPalette.getPaletteEntries(), 256);
    const uint8_t* unused = shortPalette.getPalette() + 4 * 4;
    EXPECT_EQ(std::vector<uint8_t>(unused, unused + 8), std::vector<uint8_t>(8, 0));
}

TEST_F(ImageFileTest, TrueColourFilesReadInTheirOwnRowOrder)
{
    const auto opaque = [](int x, int y) { return Opaque(PatternColour(x, y)); };
    const auto withAlpha = [](int x, int y) { return PatternColour(x, y); };
    // Bottom row: two literals, then a run of pixel (2, 1); top row: three
    // literals, then a run of pixel (3, 0) cut at the last pixel.
    const auto runLength = [](int x, int y) { return y == 1 ? PatternColour(std::min(x, 2), 1) : PatternColour(std::min(x, 3), 0); };
    struct Case
    {
        const char* file;
        Loader load;
        int width, height;
        std::function<NColor8(int, int)> want;
    };
    const Case cases[] = {
        {"bmp24.bmp", LoadBMP, 3, 2, opaque},
        {"bmp24_topdown.bmp", LoadBMP, 3, 2, opaque},
        {"bmp32.bmp", LoadBMP, 2, 3, withAlpha},
        {"tga2_rgb.tga", LoadTGA, 3, 2, opaque},
        {"tga2_map.tga", LoadTGA, 3, 2, opaque},
        {"tga10_rgba.tga", LoadTGA, 5, 2, runLength},
        {"png_rgb.png", LoadPNG, 3, 2, opaque},
        {"png_rgba.png", LoadPNG, 2, 2, withAlpha},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        NImage image;
        ASSERT_TRUE(c.load(image, c.file));
        ExpectPicture(image, c.width, c.height, c.want);
    }
}

TEST_F(ImageFileTest, SixteenBitBitmapsLoadAsZeroColours)
{
    NImage image;
    ASSERT_TRUE(image.loadBMP("bmp16.bmp"));
    EXPECT_EQ(image.getBytesPerPixel(), 2);
    ExpectPicture(image, 2, 2, [](int, int) { return NColor8(0, 0, 0, 0); });
}

TEST_F(ImageFileTest, RawFilesFillIndicesTopRowFirstUntilTheDataEnds)
{
    struct Case
    {
        const char* file;
        int stored; // pixels the file holds
    };
    for (const Case& c : {Case{"raw_4x3.raw", 12}, Case{"raw_short.raw", 6}})
    {
        SCOPED_TRACE(c.file);
        NImage image;
        ASSERT_TRUE(image.loadRAW(c.file, 4, 3));
        ASSERT_EQ(image.getPaletteEntries(), 256);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(*image.pixelAddress(x, y), y * 4 + x < c.stored ? PatternIndex(x, y) : 0) << x << "," << y;
        EXPECT_EQ(image.getPixel(1, 0), NColor8(0, 0, 0, 255)) << "black until a palette is loaded";
    }
}

TEST_F(ImageFileTest, NCIFilesSetColumnZeroOfEachRowUntilTheDataEnds)
{
    NImage image;
    ASSERT_TRUE(image.loadNCI("nci_3x4.nci"));
    ExpectPicture(image, 3, 4, [](int x, int y) {
        return x == 0 ? NColor8(static_cast<uint8_t>(y << 3), static_cast<uint8_t>((31 - y) << 3),
                                static_cast<uint8_t>(2 * y << 3), 255)
                      : NColor8(0, 0, 0, 255);
    });

    NImage cut;
    ASSERT_TRUE(cut.loadNCI("nci_short.nci")); // one row and a byte of the next
    ExpectPicture(cut, 3, 4, [](int x, int y) {
        return x == 0 && y == 0 ? NColor8(0, 248, 0, 248) : NColor8(0, 0, 0, 0);
    });
}

TEST_F(ImageFileTest, PalettesReplaceOnlyAPaletteOfTheSameSize)
{
    const auto fromPal = [](int i) { return PatternPaletteColour(255 - i); };
    struct Case
    {
        const char* file;
        int indexBits;   // of the image the palette is applied to
        int replaced;    // leading entries the file replaces
    };
    const Case cases[] = {
        {"pal256.pal", -1, 256},
        {"pal16.pal", 4, 16},
        {"pal16.pal", -1, 0}, // 16 entries on an 8-bit image change nothing
        {"pal256.pal", 4, 0},
        {"pal256_short.pal", -1, 10},
        {"missing.pal", -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.file << " on " << c.indexBits);
        NImage image = IndexedPatternImage(2, 2, c.indexBits);
        image.loadPAL(c.file);
        for (int i = 0; i < image.getPaletteEntries(); ++i)
        {
            const uint8_t* entry = image.getPalette() + 4 * i;
            const NColor8 want = i < c.replaced ? fromPal(i) : PatternPaletteColour(i);
            EXPECT_EQ(NColor8(entry[2], entry[1], entry[0], entry[3]), NColor8(want.r, want.g, want.b, 0)) << i;
        }
    }
    NImage rgb = PatternImage(2, 2, 3);
    rgb.loadPAL("pal256.pal");
    EXPECT_EQ(rgb.getPalette(), nullptr);
    EXPECT_EQ(rgb.getPixel(1, 1), Opaque(PatternColour(1, 1)));
}

TEST_F(ImageFolderTest, AMissingFileIsFalseAndEmptiesTheImage)
{
    const Loader loaders[] = {LoadBMP, LoadTGA, LoadPNG, LoadNCI, LoadRAW4x3};
    for (const Loader& load : loaders)
    {
        NImage image = PatternImage(3, 3, 4);
        EXPECT_FALSE(load(image, "missing.file"));
        EXPECT_TRUE(IsEmpty(image));
        EXPECT_FALSE(load(image, nullptr));
    }
}

// Damaged and hostile headers: refused files leave the image empty; files
// whose pixels merely run short give a partial picture.
TEST_F(ImageFileTest, HostileFilesAreRefusedOrReadOnlyAsFarAsTheirData)
{
    struct Case
    {
        const char* file;
        Loader load;
        bool accepted;
        int width, height;
    };
    const Case cases[] = {
        {"bad_bmp_header12.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_planes2.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_rle8.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_bits7.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_zero_width.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_zero_height.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_negative_width.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_min_height.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_huge.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_huge_rows.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_offset_past_end.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_offset_in_header.bmp", LoadBMP, false, 0, 0},
        {"bad_bmp_short_pixels.bmp", LoadBMP, false, 0, 0},
        {"bad_tga_huge.tga", LoadTGA, false, 0, 0},
        {"bad_tga_depth0.tga", LoadTGA, false, 0, 0},
        {"bad_tga_depth40.tga", LoadTGA, false, 0, 0},
        {"bad_tga_short_header.tga", LoadTGA, false, 0, 0},
        {"bad_tga_big_rle.tga", LoadTGA, false, 0, 0},
        {"bad_tga_zero.tga", LoadTGA, true, 0, 5},
        {"bad_tga_id_past_end.tga", LoadTGA, false, 0, 0},
        {"bad_png_huge.png", LoadPNG, false, 0, 0},
        {"bad_png_negative.png", LoadPNG, false, 0, 0},
        {"bad_png_no_ihdr.png", LoadPNG, false, 0, 0},
        {"bad_png_short_ihdr.png", LoadPNG, false, 0, 0},
        {"bad_png_signature_only.png", LoadPNG, false, 0, 0},
        {"bad_png_big_rows.png", LoadPNG, false, 0, 0},
        {"bad_png_long_chunk.png", LoadPNG, true, 3, 2},
        {"bad_nci_huge.nci", LoadNCI, false, 0, 0},
        {"bad_nci_bpp0.nci", LoadNCI, false, 0, 0},
        {"bad_nci_bpp9.nci", LoadNCI, false, 0, 0},
        {"bad_nci_header.nci", LoadNCI, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        NImage image = PatternImage(2, 2, 3);
        EXPECT_EQ(c.load(image, c.file), c.accepted);
        if (!c.accepted)
        {
            EXPECT_TRUE(IsEmpty(image));
        }
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
    }

    // A chunk claiming more than the file holds is read to the file's end.
    NImage longChunk;
    ASSERT_TRUE(longChunk.loadPNG("bad_png_long_chunk.png"));
    EXPECT_EQ(longChunk.getPixel(0, 0), NColor8(0x11, 0x11, 0x11, 255));
    EXPECT_EQ(longChunk.getPixel(2, 1), NColor8(0x11, 0x11, 0x11, 255));
}

// Headers asking for far more pixels than the rest of their file can encode
// are refused before anything is sized, so at once; a file whose data runs
// short of a picture it can encode still loads, the missing pixels zeroed.
TEST_F(ImageFileTest, PicturesLargerThanTheirBytesCanEncodeAreRefusedAndShortTailsZeroed)
{
    const auto u16 = [](unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    const auto u32be = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
    };
    const auto nci = [&](unsigned width, unsigned height, const std::string& rows) {
        return u16(width) + u16(height) + std::string("\4\0\0\0", 4) + rows;
    };
    const auto tga = [&](char type, unsigned width, unsigned height, const std::string& pixels) {
        return std::string{0, 0, type} + std::string(9, '\0') + u16(width) + u16(height) + std::string("\x20\0", 2) +
               pixels;
    };
    // A PNG whose IHDR declares the size and whose IDAT, the last thing in
    // the file, holds `rows`.
    const auto png = [&](uint32_t width, uint32_t height, const std::string& rows) {
        const std::string idat = std::string("\x78\x01\x01\0\0\0\0", 7) + rows;
        return std::string("\x89PNG\r\n\x1a\n", 8) + u32be(13) + "IHDR" + u32be(width) + u32be(height) +
               std::string("\x08\x06\0\0\0", 5) + u32be(0) + u32be(uint32_t(idat.size())) + "IDAT" + idat;
    };
    const std::string bgra(4, '\x40');
    struct Case
    {
        const char* name;
        std::string bytes;
        Loader load;
        bool accepted;
    };
    const Case cases[] = {
        {"an NCI header alone, 1024 x 65535", nci(1024, 65535, ""), LoadNCI, false},
        {"an NCI of 1024 x 65535 with 1000 rows", nci(1024, 65535, std::string(3000, '\1')), LoadNCI, false},
        {"an NCI of 65535 rows of 1, one sample", nci(1, 65535, "\1\2\3"), LoadNCI, true},
        {"a raw TGA of 8000 x 8000 with 16 pixels", tga(2, 8000, 8000, std::string(64, '\1')), LoadTGA, false},
        {"a raw TGA one byte short", tga(2, 4, 4, std::string(63, '\1')), LoadTGA, false},
        {"a grey TGA, unread, of 8000 x 8000", tga(3, 8000, 8000, std::string(64, '\1')), LoadTGA, false},
        {"a run-length TGA of 8000 x 8000", tga(10, 8000, 8000, std::string(40, '\xFF')), LoadTGA, false},
        {"a run-length TGA of 129 pixels, one packet", tga(10, 129, 1, "\xFF" + bgra), LoadTGA, false},
        {"a run-length TGA of 128 pixels, one packet", tga(10, 128, 1, "\xFF" + bgra), LoadTGA, true},
        {"a PNG of 8000 x 8000 with one row", png(8000, 8000, std::string(1 + 8000 * 4, '\0')), LoadPNG, false},
        {"a PNG of 2 x 2 one byte short", png(2, 2, std::string(17, '\0')), LoadPNG, false},
        {"a PNG of 2 x 2", png(2, 2, std::string(18, '\0')), LoadPNG, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteAll(Path("declared"), c.bytes));
        NImage image = PatternImage(2, 2, 3);
        EXPECT_EQ(c.load(image, "declared"), c.accepted);
        if (!c.accepted)
        {
            EXPECT_TRUE(IsEmpty(image));
        }
    }

    // Within the bound, what the data holds is there and the rest is zero:
    // a 16 x 16 run-length picture whose second packet holds one pixel of
    // four, and a 3 x 4 NCI with one row sample of four.
    NImage runs;
    ASSERT_TRUE(WriteAll(Path("runs.tga"), tga(10, 16, 16, "\xFF\1\2\3\4" + std::string("\x03\5\6\7\x08", 5))));
    ASSERT_TRUE(runs.loadTGA("runs.tga"));
    ExpectPicture(runs, 16, 16, [](int x, int y) {
        const int n = (15 - y) * 16 + x; // pixels run bottom row first
        return n < 128 ? NColor8(3, 2, 1, 4) : n == 128 ? NColor8(7, 6, 5, 8) : NColor8(0, 0, 0, 0);
    });
    NImage rows;
    ASSERT_TRUE(WriteAll(Path("rows.nci"), nci(3, 4, "\1\2\3\4")));
    ASSERT_TRUE(rows.loadNCI("rows.nci"));
    ExpectPicture(rows, 3, 4, [](int x, int y) {
        return x == 0 && y == 0 ? NColor8(8, 16, 24, 248) : NColor8(0, 0, 0, 0);
    });
}

// Every good file cut at every length: a reader never reads past the data
// (the sanitizer build checks that); a bitmap without all its pixels is
// refused, and so is a cut that leaves too few bytes to encode the picture.
TEST_F(ImageFileTest, EveryCutOfAGoodFileIsRefusedOrReadPartially)
{
    struct Case
    {
        const char* file;
        Loader load;
        size_t shortestRead; // the shortest cut that loads
    };
    const size_t never = SIZE_MAX;
    // A PNG needs its signature and IHDR chunk (33 bytes), then room for an
    // IDAT chunk head, the stored block's prefix (15 bytes) and every row.
    const size_t pngRows = 8 + 25 + 15;
    const Case cases[] = {
        {"bmp4_w9.bmp", LoadBMP, never},
        {"bmp8_short_palette.bmp", LoadBMP, never},
        {"bmp24_topdown.bmp", LoadBMP, never},
        {"bmp32.bmp", LoadBMP, never},
        {"tga2_rgb.tga", LoadTGA, 18 + 3 + 3 * 2 * 3}, // header, ID, every pixel
        {"tga10_rgba.tga", LoadTGA, 18 + 5},          // one repeat packet may hold 128 pixels
        {"png_rgba.png", LoadPNG, pngRows + 2 * (1 + 2 * 4)},
        {"png_rgb.png", LoadPNG, pngRows + 2 * (1 + 3 * 3)},
        {"nci_3x4.nci", LoadNCI, 8 + 3},              // one row sample may stand for a row
        {"raw_4x3.raw", LoadRAW4x3, 0},
    };
    for (const Case& c : cases)
    {
        const std::string whole = ReadAll(Path(c.file));
        ASSERT_FALSE(whole.empty()) << c.file;
        const std::string cutName = std::string("cut_") + c.file;
        for (size_t length = 0; length < whole.size(); ++length)
        {
            SCOPED_TRACE(::testing::Message() << c.file << " cut to " << length);
            ASSERT_TRUE(WriteAll(Path(cutName), whole.substr(0, length)));
            NImage image = PatternImage(2, 2, 4);
            const bool loaded = c.load(image, cutName.c_str());
            EXPECT_EQ(loaded, length >= c.shortestRead);
            if (!loaded)
            {
                EXPECT_TRUE(IsEmpty(image));
            }
        }
    }
}
