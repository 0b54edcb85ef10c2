/*
 * Tests DDS header parsing and loading, and NRenderer's texture creation, locking and read-back.
 * DDSTest builds headers and colour or alpha blocks in memory. The fixture writes those bytes into
 * a temporary folder registered as a stream source, loads them through HandleDDSTexture, and keeps
 * every texture it receives so TearDown can free them before the singletons and the renderer go
 * away. Pixels reads a texture back as RGBA bytes through CopySurfaceToBuffer, while
 * LevelParameter and Parameter query GL directly on the texture's GL name. The layout and
 * header-parse tests call NDDSHeader without the fixture.
 */
#include "DDSTestFile.h"
#include "GLTestEnvironment.h"

#include "content/NStreamMgr.h"
#include "core/NLogger.h"
#include "render/NDDSHeader.h"
#include "render/NGLObjMgr.h"
#include "render/NGLObjectTexture.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Has == and << so EXPECT_EQ can compare pixels and print them on failure.
struct RGBA
{
    uint8_t r, g, b, a;
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const RGBA& c)
{
    return out << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
}

// The colours the tests expect from DDSTest::ColourBlock(0) and ColourBlock(0x55555555)
// respectively.
constexpr RGBA Red{255, 0, 0, 255};
constexpr RGBA Blue{0, 0, 255, 255};

class NRendererTexture : public RendererTest
{
protected:
    void SetUp() override
    {
        // Checked before the renderer starts, so a folder that could not be made stops the test at
        // once.
        ASSERT_TRUE(folder.IsValid());
        RendererTest::SetUp();
        // Load passes only bare file names, so the folder's root must be a source for
        // HandleDDSTexture to find the files written there.
        NStreamMgr::GetInstance()->AddSourceFolder((folder.Root() + "/").c_str());
    }

    void TearDown() override
    {
        // Frees each tracked texture while the renderer still exists, that is, before the base
        // TearDown.
        for (void*& texture : textures)
            renderer->FreeTexture(texture);
        // Destroys the singletons this fixture used, so the next test gets new ones. LogText may
        // already have shut the logger down.
        NStreamMgr::DestroyInstance();
        NLogger::DestroyInstance();
        RendererTest::TearDown();
    }

    struct Loaded
    {
        void* texture = nullptr;
        int width = 0;
        int height = 0;
        int levels = 0;
        bool cube = false;
    };

    // A failed write is reported but the load is still tried. Only non-null textures are tracked,
    // so TearDown never frees nullptr.
    Loaded Load(const std::string& name, const std::string& bytes)
    {
        EXPECT_TRUE(WriteAll(folder.Path(name), bytes));
        Loaded loaded;
        renderer->HandleDDSTexture(name.c_str(), loaded.texture, loaded.width, loaded.height, loaded.levels,
                                   loaded.cube);
        if (loaded.texture)
            textures.push_back(loaded.texture);
        return loaded;
    }

    // Same tracking for textures made through CreateTexture; passes the pointer through unchanged.
    void* Track(void* texture)
    {
        if (texture)
            textures.push_back(texture);
        return texture;
    }

    // Sizes the buffer from the handle's width times height, and gives the copy 4 bytes per pixel
    // as its limit.
    std::vector<RGBA> Pixels(void* texture)
    {
        const NGLObjectTexture* handle = static_cast<const NGLObjectTexture*>(texture);
        std::vector<RGBA> pixels(size_t(handle->width * handle->height));
        renderer->CopySurfaceToBuffer(texture, reinterpret_cast<NColor8*>(pixels.data()),
                                      unsigned(pixels.size() * 4), gNullStr);
        return pixels;
    }

    // Binds the texture to GL_TEXTURE_2D and unbinds it again, so it suits only 2D textures and
    // leaves no binding behind. The value stays -1 if the query writes nothing.
    static GLint LevelParameter(void* texture, int level, GLenum name)
    {
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, static_cast<NGLObject*>(texture)->glName);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    static GLint Parameter(void* texture, GLenum name)
    {
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, static_cast<NGLObject*>(texture)->glName);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    // The log path is taken before ShutDown, and the file is read only after it, so call this at
    // the end of a test.
    std::string LogText()
    {
        const std::string path = std::string(NLogger::GetInstance()->GetLogsFolder().c_str()) + NLogger::FastLogName;
        NLogger::GetInstance()->ShutDown();
        return ReadAll(path);
    }

    TempUserFolder folder{"grisum-render-dds"};
    std::vector<void*> textures;
};

// Concatenates block times; zero times gives an empty string.
std::string Repeat(const std::string& block, size_t times)
{
    std::string bytes;
    for (size_t i = 0; i < times; ++i)
        bytes += block;
    return bytes;
}
}

TEST(DDSLevelLayout, DXT1ChainOf256By128)
{
    // A 256 x 128 DXT1 level n is (64>>n) x (32>>n) blocks, with each side at least 1. For
    // example, level 5 is 8 x 4 pixels, which is 2 x 1 blocks, and levels 6 to 8 are one block
    // each. Every block is 8 bytes.
    const uint64_t expectedBlocks[] = {64 * 32, 32 * 16, 16 * 8, 8 * 4, 4 * 2, 2 * 1, 1, 1, 1};
    for (int level = 0; level < 9; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(NDDSHeader::LevelBytes(256, 128, level, 8, true), expectedBlocks[level] * 8);
    }
    // Halving the longer side 256 reaches 1 after eight steps, so the full chain has nine levels.
    EXPECT_EQ(NDDSHeader::FullChainLevels(256, 128), 9);
    // Sizes that are not multiples of 4 count partial blocks whole.
    EXPECT_EQ(NDDSHeader::LevelBytes(6, 6, 0, 8, true), 4u * 8);
    EXPECT_EQ(NDDSHeader::LevelBytes(6, 6, 1, 8, true), 1u * 8);
    // Without blocks the count is per pixel: 3 x 2 pixels at 3 bytes is 18 bytes, with no row
    // padding.
    EXPECT_EQ(NDDSHeader::LevelBytes(3, 2, 0, 3, false), 18u);
}

TEST(DDSHeaderParse, AcceptsOnlyWhatTheGameUses)
{
    using DDSTest::Header;
    Header cube = DDSTest::Compressed("DXT5", 8, 8);
    cube.caps2 = DDSTest::CubeMap;
    Header uncountedLevels = DDSTest::Compressed("DXT1", 64, 64);
    uncountedLevels.mipCount = 5;
    Header rgbOverFourCC = DDSTest::Uncompressed(24, 4, 4);
    rgbOverFourCC.pixelFlags |= DDSTest::FourCCValid;
    rgbOverFourCC.fourCC = "DXT1";
    Header notDDS = DDSTest::Compressed("DXT1", 4, 4);
    notDDS.magic = "PNG ";
    Header noFlags = DDSTest::Compressed("DXT1", 4, 4);
    noFlags.pixelFlags = 0;
    const struct
    {
        const char* label;
        Header header;
        bool accepted;
        int format;
        int unitBytes;
        int levels;
    } cases[] = {
        {"DXT1", DDSTest::Compressed("DXT1", 256, 128, 9), true, 4097, 8, 9},
        {"DXT3", DDSTest::Compressed("DXT3", 16, 16, 5), true, 4098, 16, 5},
        {"DXT5 cube", cube, true, 4099, 16, 1},
        {"too many levels", DDSTest::Compressed("DXT1", 8, 8, 40), true, 4097, 8, 4},
        {"count without flag", uncountedLevels, true, 4097, 8, 1},
        {"32-bit", DDSTest::Uncompressed(32, 4, 4), true, 2, 4, 1},
        {"24-bit", DDSTest::Uncompressed(24, 4, 4), true, 1, 3, 1},
        {"RGB overrides FourCC", rgbOverFourCC, true, 1, 3, 1},
        {"16-bit", DDSTest::Uncompressed(16, 4, 4), false, 0, 0, 0},
        {"8-bit", DDSTest::Uncompressed(8, 4, 4), false, 0, 0, 0},
        {"DXT2", DDSTest::Compressed("DXT2", 4, 4), false, 0, 0, 0},
        {"no pixel format", noFlags, false, 0, 0, 0},
        {"not a DDS file", notDDS, false, 0, 0, 0},
        {"zero width", DDSTest::Compressed("DXT1", 0, 4), false, 0, 0, 0},
        {"huge", DDSTest::Compressed("DXT1", 4, 0x80000000u), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string bytes = c.header.Bytes();
        NDDSHeader header;
        const char* reason = nullptr;
        ASSERT_EQ(header.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 16384, reason),
                  c.accepted);
        if (!c.accepted) {
            ASSERT_NE(reason, nullptr);
            continue;
        }
        EXPECT_EQ(int(header.format), c.format);
        EXPECT_EQ(header.unitBytes, c.unitBytes);
        EXPECT_EQ(header.levelCount, c.levels);
        // The test expects the blocks flag exactly for formats above 4096, and cubeMap only when
        // caps2 is the cube value.
        EXPECT_EQ(header.blocks, c.format > 4096);
        EXPECT_EQ(header.cubeMap, c.header.caps2 == DDSTest::CubeMap);
    }
    NDDSHeader header;
    const char* reason = nullptr;
    // A header cut to 127 bytes must be refused.
    const std::string shortHeader = DDSTest::Compressed("DXT1", 4, 4).Bytes().substr(0, 127);
    EXPECT_FALSE(header.Parse(reinterpret_cast<const uint8_t*>(shortHeader.data()), shortHeader.size(), 16384, reason));
}

TEST_F(NRendererTexture, DXT1ChainUploadsEveryLevelWithItsBlockCount)
{
    const uint64_t blocks[] = {64 * 32, 32 * 16, 16 * 8, 8 * 4, 4 * 2, 2 * 1, 1, 1, 1};
    std::string bytes = DDSTest::Compressed("DXT1", 256, 128, 9).Bytes();
    // Each level gets exactly its block count of data, in level order, as the layout test
    // computed.
    for (uint64_t count : blocks)
        bytes += Repeat(DDSTest::ColourBlock(0), size_t(count));
    const Loaded loaded = Load("chain.dds", bytes);
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_EQ(loaded.width, 256);
    EXPECT_EQ(loaded.height, 128);
    EXPECT_EQ(loaded.levels, 9);
    EXPECT_FALSE(loaded.cube);
    for (int level = 0; level < 9; ++level) {
        SCOPED_TRACE(level);
        // GL must report each level's compressed size as blocks times 8, and a width of
        // 256>>level, with level 8 at width 1.
        EXPECT_EQ(LevelParameter(loaded.texture, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), GLint(blocks[level] * 8));
        EXPECT_EQ(LevelParameter(loaded.texture, level, GL_TEXTURE_WIDTH), std::max(1, 256 >> level));
    }
    EXPECT_EQ(Pixels(loaded.texture)[0], Red);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(NRendererTexture, HandMadeBlocksDecodeToTheirColoursAndAlphas)
{
    const struct
    {
        const char* fourCC;
        // The alpha half comes before the colour block in DXT3 and DXT5 files. DXT1 has none and
        // is expected to decode fully opaque.
        std::string alpha; // the block's alpha half, empty for DXT1
        uint8_t alphaValue;
    } cases[] = {
        {"DXT1", "", 255},
        {"DXT3", DDSTest::ExplicitAlphaBlock(0x5), 0x55},
        {"DXT5", DDSTest::InterpolatedAlphaBlock(200, 50), 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fourCC);
        const std::string bytes =
            DDSTest::Compressed(c.fourCC, 4, 4).Bytes() + c.alpha + DDSTest::ColourBlock(DDSTest::LeftRedRightBlue);
        const Loaded loaded = Load(std::string(c.fourCC) + ".dds", bytes);
        ASSERT_NE(loaded.texture, nullptr);
        const std::vector<RGBA> pixels = Pixels(loaded.texture);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // The colour block is expected to split each row: the two left columns red, the
                // two right columns blue, whatever the alpha.
                RGBA expected = x < 2 ? Red : Blue;
                expected.a = c.alphaValue;
                EXPECT_EQ(pixels[size_t(y * 4 + x)], expected) << x << "," << y;
            }
        }
    }
}

TEST_F(NRendererTexture, SixBySixDXT1CountsPartialBlocks)
{
    // Four blocks: the right column and the bottom row are partial. The last
    // block is all blue, the others all red.
    const std::string bytes = DDSTest::Compressed("DXT1", 6, 6).Bytes() + DDSTest::ColourBlock(0) +
                              DDSTest::ColourBlock(0) + DDSTest::ColourBlock(0) + DDSTest::ColourBlock(0x55555555);
    const Loaded loaded = Load("six.dds", bytes);
    ASSERT_NE(loaded.texture, nullptr);
    // Four blocks at 8 bytes each, so partial blocks are uploaded whole.
    EXPECT_EQ(LevelParameter(loaded.texture, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 32);
    const std::vector<RGBA> pixels = Pixels(loaded.texture);
    EXPECT_EQ(pixels[0], Red);
    // Pixel (5,5) lies in the fourth, blue block. Pixel (3,5) is in the bottom-left block, which
    // is red.
    EXPECT_EQ(pixels[5 * 6 + 5], Blue);
    EXPECT_EQ(pixels[5 * 6 + 3], Red);
}

TEST_F(NRendererTexture, UncompressedFilesReadTheirBytesInOrder)
{
    // 3 x 2 at 24 bits has rows of 9 bytes: no padding may be assumed.
    std::string rgb = DDSTest::Uncompressed(24, 3, 2).Bytes();
    const uint8_t rgbBytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    rgb.append(reinterpret_cast<const char*>(rgbBytes), sizeof rgbBytes);
    const Loaded loadedRGB = Load("rgb.dds", rgb);
    ASSERT_NE(loadedRGB.texture, nullptr);
    EXPECT_EQ(static_cast<NGLObjectTexture*>(loadedRGB.texture)->internalFormat, unsigned(GL_RGB));
    const std::vector<RGBA> rgbPixels = Pixels(loadedRGB.texture);
    // Pixel i comes from bytes 3i+1 to 3i+3 in file order, and is read back with alpha 255 because
    // the format has none.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(rgbPixels[i], (RGBA{uint8_t(3 * i + 1), uint8_t(3 * i + 2), uint8_t(3 * i + 3), 255})) << i;

    // A 32-bit file keeps its own alpha bytes: 2 x 1 pixels from 8 bytes.
    std::string rgba = DDSTest::Uncompressed(32, 2, 1).Bytes();
    const uint8_t rgbaBytes[] = {10, 20, 30, 40, 50, 60, 70, 80};
    rgba.append(reinterpret_cast<const char*>(rgbaBytes), sizeof rgbaBytes);
    const Loaded loadedRGBA = Load("rgba.dds", rgba);
    ASSERT_NE(loadedRGBA.texture, nullptr);
    EXPECT_EQ(static_cast<NGLObjectTexture*>(loadedRGBA.texture)->internalFormat, unsigned(GL_RGBA));
    EXPECT_EQ(Pixels(loadedRGBA.texture), (std::vector<RGBA>{{10, 20, 30, 40}, {50, 60, 70, 80}}));
}

TEST_F(NRendererTexture, LevelCountWithoutItsFlagReadsOneLevel)
{
    DDSTest::Header header = DDSTest::Compressed("DXT1", 8, 8);
    header.mipCount = 5;
    // The file holds enough blocks for three levels (8x8, 4x4, 2x2). Without the flag only the
    // first is used, and GL's max level is fixed at 0.
    const Loaded loaded = Load("flagless.dds", header.Bytes() + Repeat(DDSTest::ColourBlock(0), 4 + 1 + 1));
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_EQ(loaded.levels, 1);
    EXPECT_EQ(Parameter(loaded.texture, GL_TEXTURE_MAX_LEVEL), 0);
}

TEST_F(NRendererTexture, CubeFlagIsReportedAndTheFirstFaceRead)
{
    DDSTest::Header header = DDSTest::Compressed("DXT1", 4, 4);
    header.caps2 = DDSTest::CubeMap;
    // Two blocks follow the header. Only the first face is read, so pixel 0 is red, not blue.
    const Loaded loaded = Load("cube.dds", header.Bytes() + DDSTest::ColourBlock(0) + DDSTest::ColourBlock(0x55555555));
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_TRUE(loaded.cube);
    EXPECT_EQ(Pixels(loaded.texture)[0], Red);
}

TEST_F(NRendererTexture, TruncatedDataUploadsWhatWasReadAndZeroesTheRest)
{
    // 8 x 8 needs four blocks and a smaller level; only the first block is there.
    const Loaded loaded = Load("short.dds", DDSTest::Compressed("DXT1", 8, 8, 4).Bytes() + DDSTest::ColourBlock(0x55555555));
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_EQ(loaded.levels, 1) << "levels past the end of the data are not made";
    const std::vector<RGBA> pixels = Pixels(loaded.texture);
    EXPECT_EQ(pixels[0], Blue);
    EXPECT_EQ(pixels[7 * 8 + 7], (RGBA{0, 0, 0, 255})) << "a zero block decodes to opaque black";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(NRendererTexture, RefusedFilesGiveALogLineAndNoTexture)
{
    DDSTest::Header notDDS = DDSTest::Compressed("DXT1", 4, 4);
    notDDS.magic = "XXXX";
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"sixteen.dds", DDSTest::Uncompressed(16, 4, 4).Bytes() + std::string(32, '\x7f')},
        {"fourcc.dds", DDSTest::Compressed("ATI2", 4, 4).Bytes() + std::string(16, '\x7f')},
        {"magic.dds", notDDS.Bytes() + DDSTest::ColourBlock(0)},
        {"header.dds", DDSTest::Compressed("DXT1", 4, 4).Bytes().substr(0, 100)},
    };
    const uint32_t handlesBefore = NGLObjMgr::GetInstance()->objects.count;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = Load(c.name, c.bytes);
        EXPECT_EQ(loaded.texture, nullptr);
    }
    Loaded missing;
    // A file that does not exist must give no texture either.
    renderer->HandleDDSTexture("missing.dds", missing.texture, missing.width, missing.height, missing.levels,
                               missing.cube);
    EXPECT_EQ(missing.texture, nullptr);
    // No refused or missing file may leave a handle registered with the manager.
    EXPECT_EQ(NGLObjMgr::GetInstance()->objects.count, handlesBefore);

    const std::string log = LogText();
    // Each refused file must be named in the log, in quotes. The missing file is not checked here.
    for (const auto& c : cases)
        EXPECT_NE(log.find(std::string("\"") + c.name + "\""), std::string::npos) << c.name << " in " << log;
}

TEST_F(NRendererTexture, LevelRangeIsFixedOnlyForOneLevel)
{
    const struct
    {
        int mipCount;
        bool fixed;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mipCount);
        void* texture = nullptr;
        int levels = -1;
        renderer->CreateTexture(16, 16, NTextureFormat_RGBA, c.mipCount, false, texture, levels, nullptr, 0, false);
        ASSERT_NE(Track(texture), nullptr);
        EXPECT_EQ(levels, c.mipCount);
        const bool fixed =
            Parameter(texture, GL_TEXTURE_BASE_LEVEL) == 0 && Parameter(texture, GL_TEXTURE_MAX_LEVEL) == 0;
        EXPECT_EQ(fixed, c.fixed);
    }
}

TEST_F(NRendererTexture, EveryFormatMakesATextureOfItsGLFormat)
{
    // Each row pairs a renderer format with the GL internal format the test expects GetGLFormat
    // and CreateTexture to use.
    const struct
    {
        NTextureFormat format;
        GLenum gl;
    } cases[] = {
        {NTextureFormat_RGB, GL_RGB},         {NTextureFormat_RGBA, GL_RGBA},
        {NTextureFormat_RGBA16F, GL_RGBA16F}, {NTextureFormat_RGBA32F, GL_RGBA32F},
        {NTextureFormat_R16F, GL_R16F},       {NTextureFormat_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {NTextureFormat_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
        {NTextureFormat_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        EXPECT_EQ(NRenderer::GetGLFormat(c.format), unsigned(c.gl));
        void* texture = nullptr;
        int levels = 0;
        renderer->CreateTexture(8, 4, c.format, 2, false, texture, levels, nullptr, 0, false);
        ASSERT_NE(Track(texture), nullptr);
        EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GLint(c.gl));
        // Level 1 of an 8-wide texture is 4 wide.
        EXPECT_EQ(LevelParameter(texture, 1, GL_TEXTURE_WIDTH), 4);
        // Expected to be 8 x 4 x 4 = 128 bytes for every format here, compressed and float
        // included.
        EXPECT_EQ(static_cast<NGLObjectTexture*>(texture)->byteSize, 8 * 4 * 4);
    }
    void* unknown = nullptr;
    int levels = 0;
    // 6 has no row above: no texture is made, GetGLFormat returns unsigned(-1), and no GL error
    // may be left behind.
    renderer->CreateTexture(8, 4, NTextureFormat(6), 1, false, unknown, levels, nullptr, 0, false);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(NRenderer::GetGLFormat(NTextureFormat(6)), unsigned(-1));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(NRendererTexture, LockAndUnlockOfAnRGBTextureKeepsItsPixels)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
    // fmemopen serves the 27 bytes as a file, so the 3 x 3 RGB texture is filled from them.
    FILE* file = fmemopen(const_cast<uint8_t*>(bytes), sizeof bytes, "rb");
    ASSERT_NE(file, nullptr);
    void* texture = nullptr;
    int levels = 0;
    renderer->CreateTexture(3, 3, NTextureFormat_RGB, 1, false, texture, levels, file, 3, false);
    fclose(file);
    ASSERT_NE(Track(texture), nullptr);
    const std::vector<RGBA> before = Pixels(texture);
    // The last pixel comes from bytes 25 to 27, with alpha filled in as 255.
    EXPECT_EQ(before[8], (RGBA{25, 26, 27, 255}));

    uint8_t* locked = renderer->LockTexture(texture, 0, false);
    ASSERT_NE(locked, nullptr);
    // The lock gives 4 bytes per pixel, so index 4 is pixel 1's red, the file's fourth byte.
    EXPECT_EQ(locked[4], 4) << "the lock reads RGBA bytes";
    renderer->UnlockTexture(texture, 0);
    // Unlock releases the lock buffer, and writing it back leaves the pixels as they were.
    EXPECT_EQ(static_cast<NGLObjectTexture*>(texture)->lockBuffer, nullptr);
    EXPECT_EQ(Pixels(texture), before);

    // A lock of a smaller level writes that level at its own size.
    void* mipped = nullptr;
    renderer->CreateTexture(4, 4, NTextureFormat_RGBA, 3, false, mipped, levels, nullptr, 0, false);
    ASSERT_NE(Track(mipped), nullptr);
    uint8_t* level1 = renderer->LockTexture(mipped, 1, false);
    ASSERT_NE(level1, nullptr);
    renderer->UnlockTexture(mipped, 1);
    // Level 1 of a 4 x 4 texture stays 2 wide after the write-back.
    EXPECT_EQ(LevelParameter(mipped, 1, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(NRendererTexture, CompressedTexturesCannotBeLocked)
{
    const Loaded loaded = Load("locked.dds", DDSTest::Compressed("DXT1", 4, 4).Bytes() + DDSTest::ColourBlock(0));
    ASSERT_NE(loaded.texture, nullptr);
    // A block-compressed texture gives no lock and allocates no lock buffer.
    EXPECT_EQ(renderer->LockTexture(loaded.texture, 0, false), nullptr);
    EXPECT_EQ(static_cast<NGLObjectTexture*>(loaded.texture)->lockBuffer, nullptr);
}

TEST_F(NRendererTexture, CopySurfaceToBufferCopiesAtMostTheTexture)
{
    const uint8_t bytes[] = {10, 20, 30, 40, 50, 60, 70, 80};
    FILE* file = fmemopen(const_cast<uint8_t*>(bytes), sizeof bytes, "rb");
    ASSERT_NE(file, nullptr);
    void* texture = nullptr;
    int levels = 0;
    renderer->CreateTexture(2, 1, NTextureFormat_RGBA, 1, false, texture, levels, file, 4, false);
    fclose(file);
    ASSERT_NE(Track(texture), nullptr);

    std::vector<uint8_t> buffer(8 + 16, 0xCD);
    renderer->CopySurfaceToBuffer(texture, reinterpret_cast<NColor8*>(buffer.data()), unsigned(buffer.size()),
                                  gNullStr);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8), std::vector<uint8_t>(bytes, bytes + 8));
    // The 24-byte buffer is larger than the 2 x 1 texture, so only its 8 bytes are written and the
    // rest keep 0xCD.
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 8, buffer.end()), std::vector<uint8_t>(16, 0xCD));

    std::vector<uint8_t> part(8, 0xCD);
    // A limit of 5 stops the copy partway through the second pixel: exactly five bytes are
    // written.
    renderer->CopySurfaceToBuffer(texture, reinterpret_cast<NColor8*>(part.data()), 5, gNullStr);
    EXPECT_EQ(part, (std::vector<uint8_t>{10, 20, 30, 40, 50, 0xCD, 0xCD, 0xCD}));
}
