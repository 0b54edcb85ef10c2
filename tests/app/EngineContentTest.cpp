// The engine's own content folder, as the build places it beside the
// executable: every texture, the default font, the controller glyph atlases,
// the stinger, the string tables and the version file, read through the
// engine's own readers.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/NWaveFileHeader.h"
#include "content/NINIFile.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "core/NHashedString.h"
#include "input/NControlConfig.h"
#include "input/NEngineControls.h"
#include "input/NNamedControl.h"
#include "render/NDDSHeader.h"
#include "support/TempUserFolder.h"

extern char** environ;

namespace
{
// The build supplies GRISUM_CONTENT_DIR. SetUp adds it, with a trailing slash, as the stream
// manager's source folder, and the Input.txt scan opens a file from it directly.
const std::string ContentDir = GRISUM_CONTENT_DIR;
// The only use is to find tools/make_content.py for RunGenerator.
const std::string SourceDir = GRISUM_SOURCE_DIR;

// The 24 glyph names both controller atlases hold, row by row (4 per row).
const char* const GlyphNames[24] = {
    "a",    "b",    "x",    "y",    "dp_up", "dp_down", "dp_left", "dp_right",
    "lsy+", "lsy-", "lsx-", "lsx+", "rsy+",  "rsy-",    "rsx-",    "rsx+",
    "lsb",  "rsb",  "back", "start", "lb",   "rb",      "lt",      "rt",
};

// Reads a whole file through the stream manager's source folders. A failed read gives an empty
// string, so callers can't tell a missing file from an empty one. The buffer from
// ReadContentsAlloc is copied into the string and then released with delete[] as a char array.
std::string ReadContent(const char* name)
{
    void* data = nullptr;
    int size = 0;
    if (!NStreamMgr::GetInstance()->ReadContentsAlloc(name, data, size))
        return std::string();
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
    delete[] static_cast<char*>(data);
    return bytes;
}

// Assembles a little-endian 32-bit word by walking from byte at+3 down to at. Each step shifts the
// value left and adds the next byte, so bytes 01 02 03 04 give 0x04030201. There is no bounds
// check, so callers check the size first.
uint32_t U32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// memcpy reinterprets the 32-bit pattern as a float without going through a pointer cast.
float F32(const std::string& bytes, size_t at)
{
    const uint32_t bits = U32(bytes, at);
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// The parsed header sits beside the raw file bytes. Level data in bytes begins at
// NDDSHeader::Size, and the decoders index from there.
struct Texture
{
    NDDSHeader header;
    std::string bytes;
};

::testing::AssertionResult LoadTexture(const char* name, Texture& out)
{
    // Returning an AssertionResult lets callers write ASSERT_TRUE(LoadTexture(...)) and get the
    // file name and the parser's reason in the message. A file that can't be read reaches Parse as
    // zero bytes.
    out.bytes = ReadContent(name);
    // The reason starts as an empty string, so the failure message always has text to stream.
    const char* reason = "";
    if (!out.header.Parse(reinterpret_cast<const uint8_t*>(out.bytes.data()), out.bytes.size(), 16384, reason))
        return ::testing::AssertionFailure() << name << ": " << reason;
    return ::testing::AssertionSuccess();
}

// Alpha of every texel of the top level of a DXT5 texture, row by row.
std::vector<uint8_t> DecodeDXT5Alpha(const Texture& t)
{
    const int w = t.header.width, h = t.header.height;
    // One byte per texel, row-major, so texel (x, y) is at y * w + x.
    std::vector<uint8_t> alpha(static_cast<size_t>(w * h));
    // Blocks follow the header directly. Each DXT5 block is 16 bytes: 8 of alpha, then 8 of
    // colour. Only the alpha half is read here.
    size_t at = NDDSHeader::Size;
    // Each block covers 4x4 texels. The +3 rounds up so partial edge blocks are visited; a
    // 6-texel-high image has 2 block rows.
    for (int by = 0; by < (h + 3) / 4; ++by)
        for (int bx = 0; bx < (w + 3) / 4; ++bx, at += 16)
        {
            const int a0 = static_cast<uint8_t>(t.bytes[at]), a1 = static_cast<uint8_t>(t.bytes[at + 1]);
            // Entries 0 and 1 are the two endpoints. The loop below fills entries 2 to 7.
            int palette[8] = {a0, a1};
            // When a0 > a1 there are six interpolated steps in sevenths; with a0=255 and a1=0,
            // entry 2 is (6*255)/7 = 218. Otherwise entries 2 to 5 are steps in fifths and entries
            // 6 and 7 start at 0.
            for (int i = 1; i < 7; ++i)
                palette[i + 1] = a0 > a1 ? ((7 - i) * a0 + i * a1) / 7 : (i < 5 ? ((5 - i) * a0 + i * a1) / 5 : 0);
            // In the four-step mode, index 6 stays fully transparent and index 7 is made fully
            // opaque.
            if (a0 <= a1)
                palette[7] = 255;
            // The 48 index bits are bytes 2 to 7, little-endian, so byte 7 is shifted in first and
            // ends up highest.
            uint64_t bits = 0;
            for (int i = 5; i >= 0; --i)
                bits = bits << 8 | static_cast<uint8_t>(t.bytes[at + 2 + static_cast<size_t>(i)]);
            // Texel i of the block is at column i % 4 and row i / 4, and its 3-bit index is bits
            // 3i to 3i+2. For example, i=5 is texel (bx*4+1, by*4+1) and uses bits 15 to 17.
            for (int i = 0; i < 16; ++i)
            {
                const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Texels of a partial edge block that fall outside the image are dropped.
                if (x < w && y < h)
                    alpha[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(palette[(bits >> (3 * i)) & 7]);
            }
        }
    return alpha;
}

// Colour of one texel of the top level of a DXT1 or DXT5 texture.
void DecodeBlockColour(const Texture& t, int x, int y, int rgb[3])
{
    // DXT1 blocks are 8 bytes of colour only. DXT5 blocks are 16 bytes with the colour half
    // second, hence the extra 8 in the offset.
    const int blockBytes = t.header.format == NTextureFormat_DXT1 ? 8 : 16;
    // The block index is the block row (y/4) times the blocks per row, plus the block column
    // (x/4). For DXT1 at width 256 there are 64 blocks per row, so texel (128,64) is block
    // 16*64+32 = 1056, at byte Size+8448.
    const size_t at = NDDSHeader::Size + static_cast<size_t>(((y / 4) * ((t.header.width + 3) / 4) + x / 4) * blockBytes) +
                      (blockBytes == 16 ? 8u : 0u);
    // Reads a little-endian 16-bit value.
    const auto u16 = [&](size_t o) { return static_cast<uint8_t>(t.bytes[o]) | static_cast<uint8_t>(t.bytes[o + 1]) << 8; };
    const int c0 = u16(at), c1 = u16(at + 2);
    // Scales each 5:6:5 field to 0..255: red is bits 11 to 15, green bits 5 to 10, blue bits 0 to
    // 4. A field of 31 gives 255, and a green of 32 gives 129.
    const auto expand = [](int c, int out[3]) {
        out[0] = (c >> 11 & 31) * 255 / 31;
        out[1] = (c >> 5 & 63) * 255 / 63;
        out[2] = (c & 31) * 255 / 31;
    };
    int e0[3], e1[3];
    expand(c0, e0);
    expand(c1, e1);
    // The index bytes are at+4 to at+7, one per texel row y % 4. Within that byte, the texel's
    // 2-bit index starts at bit 2 * (x % 4).
    const int index = (static_cast<uint8_t>(t.bytes[at + 4 + static_cast<size_t>(y % 4)]) >> (2 * (x % 4))) & 3;
    // DXT5 colour always uses four colours. DXT1 does so only when c0 > c1; otherwise the third
    // entry is the midpoint and the fourth is black.
    const bool fourColours = c0 > c1 || blockBytes == 16;
    for (int c = 0; c < 3; ++c)
    {
        const int mixes[4] = {e0[c], e1[c], fourColours ? (2 * e0[c] + e1[c]) / 3 : (e0[c] + e1[c]) / 2,
                              fourColours ? (e0[c] + 2 * e1[c]) / 3 : 0};
        rgb[c] = mixes[index];
    }
}

// Every test reads through the stream manager with the content folder as its source. TearDown
// destroys the control config, string manager and stream manager singletons, so no string files,
// controls or folders carry over to the next test.
class EngineContentTest : public ::testing::Test
{
protected:
    void SetUp() override { NStreamMgr::GetInstance()->AddSourceFolder((ContentDir + "/").c_str()); }
    void TearDown() override
    {
        NControlConfig::DestroyInstance();
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
};

// Checks that the header's size, format and level count match the table, then that the file holds
// exactly those levels.
TEST_F(EngineContentTest, TexturesLoadWithTheirSizeFormatAndLevels)
{
    const struct
    {
        const char* name;
        int32_t width, height;
        NTextureFormat format;
        int levels;
    } cases[] = {
        {"Font_Tahoma_8_256.dds", 128, 128, NTextureFormat_RGBA, 1},
        {"xbox_dxt5.dds", 128, 256, NTextureFormat_DXT5, 9},
        {"gen_dxt5.dds", 128, 256, NTextureFormat_DXT5, 9},
        {"mod_white.dds", 4, 4, NTextureFormat_RGBA, 1},
        {"menu_underlay.dds", 256, 256, NTextureFormat_DXT5, 9},
        {"default_calibration.dds", 256, 256, NTextureFormat_RGB, 1},
        {"default_title.dds", 512, 128, NTextureFormat_DXT5, 10},
        {"zrb.dds", 256, 128, NTextureFormat_DXT1, 9},
        {"zrb_grid.dds", 64, 64, NTextureFormat_DXT1, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture t;
        ASSERT_TRUE(LoadTexture(c.name, t));
        EXPECT_EQ(t.header.width, c.width);
        EXPECT_EQ(t.header.height, c.height);
        EXPECT_EQ(t.header.format, c.format);
        EXPECT_EQ(t.header.levelCount, c.levels);
        // Every level is present in full and nothing trails it.
        uint64_t bytes = NDDSHeader::Size;
        // The levels run down to 1x1 along the longer side. A 128x256 texture has 9 levels (256
        // halved down to 1), 64x64 has 7, and 512x128 has 10.
        for (int level = 0; level < c.levels; ++level)
            bytes += NDDSHeader::LevelBytes(c.width, c.height, level, t.header.unitBytes, t.header.blocks);
        // An equal size means no level is truncated and no bytes trail the last level.
        EXPECT_EQ(t.bytes.size(), bytes);
    }
}

// Decodes single texels of the compressed textures and compares them with the colours listed in
// the table.
TEST_F(EngineContentTest, CompressedTexturesKeepTheColoursTheyWereDrawnWith)
{
    const struct
    {
        const char* name;
        int x, y;
        int rgb[3];
    } cases[] = {
        {"zrb_grid.dds", 0, 0, {120, 200, 255}},   // grid line
        {"zrb_grid.dds", 8, 8, {24, 40, 72}},      // between the lines
        {"zrb.dds", 128, 64, {230, 230, 240}},     // the emblem's core
        {"zrb.dds", 2, 2, {0, 0, 0}},              // background
        {"xbox_dxt5.dds", 16, 3, {60, 170, 70}},   // the "a" button's face
        {"xbox_dxt5.dds", 48, 3, {200, 50, 50}},   // the "b" button's face
        {"gen_dxt5.dds", 16, 6, {235, 235, 235}},  // a generic key's face
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        Texture t;
        ASSERT_TRUE(LoadTexture(c.name, t));
        int rgb[3];
        // Only DXT1 and DXT5 layouts are handled by the decoder, which matches the formats these
        // files are expected to have.
        DecodeBlockColour(t, c.x, c.y, rgb);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(rgb[i], c.rgb[i], 8) << "channel " << i; // 5- and 6-bit endpoints
    }
}

// With 4 bytes per RGBA texel, a 4x4 image has 64 data bytes. Every one of them must be 255, which
// means opaque white in every channel.
TEST_F(EngineContentTest, WhiteTextureIsOpaqueWhite)
{
    Texture t;
    ASSERT_TRUE(LoadTexture("mod_white.dds", t));
    // The loop starts after the header, so only texel bytes are checked.
    for (size_t i = NDDSHeader::Size; i < t.bytes.size(); ++i)
        ASSERT_EQ(static_cast<uint8_t>(t.bytes[i]), 255) << "byte " << i;
}

TEST_F(EngineContentTest, EveryPrintableByteHasAGlyphInsideTheFontAtlas)
{
    // The layout read here has the magic "font" at 0, the glyph count at 8 and the line height at
    // 12, followed by 30-byte records from byte 68. Each record holds a 16-bit code at +0, the
    // width at +2, and the floats u0, v0, u1, v1 at +6 to +21.
    const std::string uv = ReadContent("Font_Tahoma_8_256.uv");
    // 68 bytes must be present before the count and height can be read.
    ASSERT_GE(uv.size(), 68u);
    ASSERT_EQ(uv.substr(0, 4), "font");
    const int32_t count = static_cast<int32_t>(U32(uv, 8));
    const int32_t height = static_cast<int32_t>(U32(uv, 12));
    // The size must be exactly the header plus 30 bytes per glyph; 95 glyphs give 68 + 2850 =
    // 2918.
    ASSERT_EQ(uv.size(), 68u + 30u * static_cast<uint32_t>(count));
    ASSERT_GT(height, 0);

    Texture atlas;
    ASSERT_TRUE(LoadTexture("Font_Tahoma_8_256.dds", atlas));
    ASSERT_EQ(atlas.header.format, NTextureFormat_RGBA);
    const int w = atlas.header.width, h = atlas.header.height;

    std::set<int> seen;
    for (int32_t i = 0; i < count; ++i)
    {
        // Offset of record i.
        const size_t at = 68 + 30 * static_cast<size_t>(i);
        const int code = static_cast<uint8_t>(uv[at]) | static_cast<uint8_t>(uv[at + 1]) << 8;
        SCOPED_TRACE(code);
        // std::set::insert returns false in .second when the code was already present.
        EXPECT_TRUE(seen.insert(code).second) << "code point listed twice";
        const int width = static_cast<int>(U32(uv, at + 2));
        const float u0 = F32(uv, at + 6), v0 = F32(uv, at + 10), u1 = F32(uv, at + 14), v1 = F32(uv, at + 18);
        // UVs must be normalised and must span a non-empty rectangle.
        ASSERT_TRUE(0.0f <= u0 && u0 < u1 && u1 <= 1.0f && 0.0f <= v0 && v0 < v1 && v1 <= 1.0f);
        // The quad is glyph-width by font-height pixels: the cell must match
        // it exactly, or the glyph is stretched.
        EXPECT_FLOAT_EQ((u1 - u0) * static_cast<float>(w), static_cast<float>(width));
        EXPECT_FLOAT_EQ((v1 - v0) * static_cast<float>(h), static_cast<float>(height));
        // Counts texels with nonzero alpha inside the glyph's cell. Alpha is byte 3 of each 4-byte
        // RGBA texel.
        int covered = 0;
        // The UV bounds become pixel rows and columns by truncation.
        for (int y = static_cast<int>(v0 * h); y < static_cast<int>(v1 * h); ++y)
            for (int x = static_cast<int>(u0 * w); x < static_cast<int>(u1 * w); ++x)
                covered += static_cast<uint8_t>(atlas.bytes[NDDSHeader::Size + static_cast<size_t>(y * w + x) * 4 + 3]) > 0;
        // Only the space must be blank; every other glyph must draw at least one texel.
        if (code == ' ')
            EXPECT_EQ(covered, 0);
        else
            EXPECT_GT(covered, 0);
    }
    // Every printable ASCII code from 32 to 126 must be listed. Additional codes are allowed.
    for (int code = 32; code <= 126; ++code)
        EXPECT_TRUE(seen.count(code)) << "no glyph for " << code;
}

// Each atlas is 4 columns by 8 rows of square cells, so a 128x256 atlas has 32-pixel cells. The
// first six rows hold the 24 glyphs in GlyphNames order, and each must cover more than a quarter
// of its cell. Rows 6 and 7 must be fully transparent.
TEST_F(EngineContentTest, ControllerAtlasesFillTheirTwentyFourCellsAndLeaveTheLastTwoRowsEmpty)
{
    for (const char* name : {"xbox_dxt5.dds", "gen_dxt5.dds"})
    {
        SCOPED_TRACE(name);
        Texture t;
        ASSERT_TRUE(LoadTexture(name, t));
        // Height twice the width is what makes 8 rows of width/4 cells square.
        ASSERT_EQ(t.header.height, 2 * t.header.width);
        const std::vector<uint8_t> alpha = DecodeDXT5Alpha(t);
        const int cell = t.header.width / 4;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 4; ++column)
            {
                int covered = 0;
                for (int y = row * cell; y < (row + 1) * cell; ++y)
                    for (int x = column * cell; x < (column + 1) * cell; ++x)
                        covered += alpha[static_cast<size_t>(y * t.header.width + x)] > 0;
                // GlyphNames[row * 4 + column] names the cell that failed.
                if (row < 6)
                    EXPECT_GT(covered, cell * cell / 4) << GlyphNames[row * 4 + column];
                else
                    EXPECT_EQ(covered, 0) << "row " << row << " column " << column;
            }
    }
}

// The ratio is width / height; default_title at 512x128 gives 4.
TEST_F(EngineContentTest, PicturesHaveTheAspectRatiosTheirMaterialsPlanFor)
{
    const struct
    {
        const char* name;
        float ratio;
    } cases[] = {{"default_calibration.dds", 1.0f}, {"default_title.dds", 4.0f}, {"zrb.dds", 2.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture t;
        ASSERT_TRUE(LoadTexture(c.name, t));
        EXPECT_FLOAT_EQ(static_cast<float>(t.header.width) / static_cast<float>(t.header.height), c.ratio);
    }
}

// Mono and 16-bit means 2 bytes per sample, so 33075 samples at 44100 Hz take 66150 data bytes.
TEST_F(EngineContentTest, StingerIsAShortSixteenBitTone)
{
    NWaveFileHeader header;
    ASSERT_TRUE(header.LoadWAVHeader("zrb.wav", nullptr));
    EXPECT_TRUE(header.IsPlayableFormat());
    EXPECT_EQ(header.formatTag, NWaveFileHeader::PcmTag);
    EXPECT_EQ(header.channels, 1);
    EXPECT_EQ(header.sampleRate, 44100u);
    EXPECT_EQ(header.bitsPerSample, 16);
    EXPECT_EQ(header.dataSize, 33075u * 2u); // three quarters of a second
}

TEST_F(EngineContentTest, EveryStringTheEngineLooksUpResolves)
{
    NLocMgr* const strings = NLocMgr::GetInstance();
    // All five string files are registered before any lookup.
    for (const char* file : {"Startup.txt", "General.txt", "Input.txt", "EngineControls.txt", "Menus.txt"})
        strings->AddStringFile(file, false);
    strings->SetDefaultPath("", true);
    strings->SetDefaultPath("", false);

    const struct
    {
        const char* file;
        const char* section; // null: no section
        const char* key;
    } cases[] = {
        {"General", nullptr, "FPS"},
        {"General", nullptr, "Confirm"},
        {"General", "D3DInitWarnings", "Header"},
        {"General", "D3DInitWarnings", "Footer"},
        {"General", "DSoundInitWarnings", "Header"},
        {"General", "DSoundInitWarnings", "Footer"},
        {"General", "DialogHints", "Hours"},
        {"General", "DialogHints", "Minutes"},
        {"General", "DialogHints", "Seconds"},
        {"EngineControls", nullptr, "General"},
        {"EngineControls", nullptr, "Utility"},
        {"EngineControls", nullptr, "Menus"},
        {"EngineControls", nullptr, "VisOnly"},
        {"EngineControls", "General", "Pause"},
        {"EngineControls", "Utility", "OpenConsole"},
        {"EngineControls", "Utility", "Screenshot"},
        {"EngineControls", "Utility", "DeviceRecognition"},
        {"EngineControls", "Menus", "NavUp"},
        {"EngineControls", "Menus", "NavDown"},
        {"EngineControls", "Menus", "NavLeft"},
        {"EngineControls", "Menus", "NavRight"},
        {"EngineControls", "Menus", "NavNext"},
        {"EngineControls", "Menus", "Accept"},
        {"EngineControls", "Menus", "Cancel"},
        {"EngineControls", "Menus", "Click"},
        {"EngineControls", "VisOnly", "PressStart"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + (c.section ? c.section : "-") + " " + c.key);
        // Passing gNullStr as the section looks the key up outside any section.
        const NString text = strings->GetString(NHashedString(c.file),
                                                c.section ? NHashedString(c.section) : gNullStr, NHashedString(c.key));
        // A failed lookup is recognised by "not found" in the returned text. An empty text also
        // fails the next check.
        EXPECT_EQ(strstr(text.c_str(), "not found"), nullptr) << text.c_str();
        EXPECT_NE(text.c_str()[0], 0);
    }

    // The texts that are formats hold exactly the one conversion their users fill.
    const struct
    {
        const char* section;
        const char* key;
        const char* conversion;
    } formats[] = {{nullptr, "Confirm", "%s"},
                   {"DialogHints", "Hours", "%d"},
                   {"DialogHints", "Minutes", "%d"},
                   {"DialogHints", "Seconds", "%d"}};
    for (const auto& f : formats)
    {
        SCOPED_TRACE(f.key);
        const std::string text =
            strings->GetString(NHashedString("General"), f.section ? NHashedString(f.section) : gNullStr,
                               NHashedString(f.key))
                .c_str();
        // Finds the first '%'. The compare then checks the two characters starting there against
        // the expected conversion.
        const size_t percent = text.find('%');
        ASSERT_NE(percent, std::string::npos);
        EXPECT_EQ(text.compare(percent, 2, f.conversion), 0) << text;
        // No second '%' may follow, which also rules out an escaped "%%".
        EXPECT_EQ(text.find('%', percent + 1), std::string::npos) << text;
    }
}

// Every "<img>set:glyph<img>" of a text names one of the 24 glyphs of the
// "xbox" or "gen" set; answers how many it found.
int CheckGlyphMarkup(const std::string& text)
{
    // Counts the markup pairs that were found.
    int found = 0;
    size_t at = 0;
    // The opening and closing markers are the same string, so they pair in order. In "Press
    // <img>xbox:a<img> now" the inner text is "xbox:a", the set is xbox, the glyph is a, and one
    // pair is counted.
    while ((at = text.find("<img>", at)) != std::string::npos)
    {
        const size_t end = text.find("<img>", at + 5);
        // An unmatched marker is reported, and scanning stops because there is no end to skip to.
        EXPECT_NE(end, std::string::npos) << "unclosed markup in " << text;
        if (end == std::string::npos)
            break;
        const std::string inside = text.substr(at + 5, end - at - 5);
        const size_t colon = inside.find(':');
        const std::string set = inside.substr(0, colon);
        // Without a colon, the whole inner text is taken as the set and the glyph is empty, which
        // then fails the glyph check.
        const std::string glyph = colon == std::string::npos ? std::string() : inside.substr(colon + 1);
        EXPECT_TRUE(set == "xbox" || set == "gen") << text;
        EXPECT_NE(std::find(std::begin(GlyphNames), std::end(GlyphNames), glyph), std::end(GlyphNames)) << text;
        ++found;
        // Scanning resumes after the closing marker, so its text is not read as a new opening.
        at = end + 5;
    }
    return found;
}

// Builds the default controls and walks every input of every control in every group. Each input's
// section and key must exist in Input.txt as written. Its resolved text must not be "not found".
// Controller inputs must carry exactly one glyph markup, and any markup elsewhere must still name
// real glyphs.
TEST_F(EngineContentTest, EveryDefaultInputHasATextAndPadTextsNameExistingGlyphs)
{
    NEngineControls::CreateControls();
    NEngineControls::SetUpDefaultControlBindings();
    NINIFile table;
    // The raw INI entry is read so the markup is checked as the file spells it.
    ASSERT_TRUE(table.LoadINIFile("Input.txt", false, false, false));
    NLocMgr::GetInstance()->AddStringFile("Input.txt", false);
    NLocMgr::GetInstance()->SetDefaultPath("", false);

    NControlConfig* const config = NControlConfig::GetInstance();
    int inputs = 0;
    for (int g = 0; g < config->GetNumGroups(); ++g)
    {
        const NHashedString group = config->GetGroupName(g);
        for (int c = 0; c < config->GetNumControls(group); ++c)
        {
            const NNamedControl* const control = config->FindControl(group, config->GetControlName(group, c));
            ASSERT_NE(control, nullptr);
            for (const NDefinedInput& input : control->inputs)
            {
                NHashedString section, key;
                bool pad = false;
                input.GetDisplayString(section, key, pad);
                SCOPED_TRACE(std::string(section.getString()) + " " + key.getString());
                NString raw;
                ASSERT_TRUE(table.GetEntry(section, key, raw));
                bool isPad = false;
                EXPECT_EQ(strstr(input.GetDisplayText(isPad).c_str(), "not found"), nullptr);
                // Game-controller inputs show as glyphs.
                const bool controller = input.GetHighLevelDevice() == HighLevelDevice_GameController;
                const int glyphs = CheckGlyphMarkup(raw.c_str());
                if (controller)
                {
                    EXPECT_EQ(glyphs, 1) << raw.c_str();
                }
                ++inputs;
            }
        }
    }
    // More than 40 inputs must have been visited in total.
    EXPECT_GT(inputs, 40);
}

// Scans every line of Input.txt whose first non-blank character is not ';', including entries no
// default input refers to.
TEST_F(EngineContentTest, AllGlyphMarkupInTheInputTableNamesExistingGlyphs)
{
    std::ifstream file(ContentDir + "/Input.txt");
    ASSERT_TRUE(file.good());
    std::string line;
    int glyphs = 0;
    while (std::getline(file, line))
    {
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != ';')
            glyphs += CheckGlyphMarkup(line);
    }
    EXPECT_GT(glyphs, 0);
}

// The value must be non-empty and made of digits only.
TEST_F(EngineContentTest, VersionFileHoldsADecimalEngineVersion)
{
    NINIFile version;
    ASSERT_TRUE(version.LoadINIFile("Version.ini", false, false, false));
    NString value;
    ASSERT_TRUE(version.GetEntry(NHashedString("Version"), NHashedString("EngineVersion"), value));
    const std::string text = value.c_str();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
}

// Runs python3 on the generator script, which writes into the given folder. posix_spawnp searches
// PATH for python3. The run succeeds only if the spawn works, waitpid reaps that child, and the
// child exits normally with status 0; a signal or a nonzero code counts as failure.
bool RunGenerator(const std::string& out)
{
    std::string script = SourceDir + "/tools/make_content.py";
    // argv needs mutable char pointers. The script string's data() supplies one, and casts supply
    // the others.
    char* argv[] = {const_cast<char*>("python3"), script.data(), const_cast<char*>(out.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "python3", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The generator must be deterministic. Two runs into separate folders must produce the same set of
// file names and byte-identical, non-empty files. The names are sorted because directory_iterator
// order is unspecified.
TEST(EngineContentGeneratorTest, TwoRunsWriteIdenticalBytes)
{
    TempUserFolder folder("grisum-content");
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(RunGenerator(folder.Path("first")));
    ASSERT_TRUE(RunGenerator(folder.Path("second")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("first")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> again;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("second")))
        again.push_back(entry.path().filename().string());
    std::sort(again.begin(), again.end());
    ASSERT_EQ(names, again);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const std::string a = ReadAll(folder.Path("first/" + name));
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, ReadAll(folder.Path("second/" + name)));
    }
}
} // namespace
