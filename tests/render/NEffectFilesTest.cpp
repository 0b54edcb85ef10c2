/*
 * Tests the effect-file text helpers by calling the static NEffectFiles functions directly on
 * literal inputs. The helpers cover uniform descriptors split into type, count and scope,
 * hexadecimal border colours, clamped alpha references, checks on names taken from file content,
 * and file names built from a base name. Several cases feed empty, null, overflowing or cut-short
 * input and check what the output holds afterwards.
 */
#include "render/NEffectFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
TEST(NEffectFiles, UniformValuesTakeDefaultsForMissingParts)
{
    // One uniform descriptor and the type, count and scope it should yield.
    struct Case
    {
        const char* value;
        EShaderParamType type;
        int32_t count;
        EParamScope scope;
    };
    // Type and scope words match without regard to case, and spaces after commas are allowed. An
    // unknown type gives Unknown and an unknown scope gives Material. A missing count gives 1, and
    // a count beyond int32 clamps to INT32_MAX.
    const Case cases[] = {
        {"matrix,2,renderable", ShaderParamType_Matrix, 2, ParamScope_Renderable},
        {"TEXTURE, 1, MatInst", ShaderParamType_Texture, 1, ParamScope_MaterialInstance},
        {"vector,4,instance", ShaderParamType_Vector, 4, ParamScope_RenderableInstance},
        {"bool,3,rendinst", ShaderParamType_Bool, 3, ParamScope_RenderableInstance},
        {"int,1,material", ShaderParamType_Int, 1, ParamScope_Material},
        {"colour,5,elsewhere", ShaderParamType_Unknown, 5, ParamScope_Material},
        {"float", ShaderParamType_Float, 1, ParamScope_Material},
        {"float,7", ShaderParamType_Float, 7, ParamScope_Material},
        {"", ShaderParamType_Unknown, 1, ParamScope_Material},
        {",,", ShaderParamType_Unknown, 1, ParamScope_Material},
        {"int,99999999999,matinst", ShaderParamType_Int, INT32_MAX, ParamScope_MaterialInstance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each output starts at a value unlike the default it should end up with, so a field the
        // parser leaves unwritten shows up as a mismatch.
        EShaderParamType type = ShaderParamType_Texture;
        int32_t count = -3;
        EParamScope scope = ParamScope_Renderable;
        NEffectFiles::ParseUniform(c.value, type, count, scope);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(scope, c.scope);
    }
}

TEST(NEffectFiles, BorderColourIsReadWithinTheValue)
{
    float rgba[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    // The digits are read as AARRGGBB: here A=FF, R=00, G=FF and B=00, which gives 0, 1, 0, 1 as
    // floats over 255.
    ASSERT_TRUE(NEffectFiles::ParseBorderColor("0xFF00FF00", rgba));
    EXPECT_EQ(rgba[0], 0.0f);
    EXPECT_EQ(rgba[1], 1.0f);
    EXPECT_EQ(rgba[2], 0.0f);
    EXPECT_EQ(rgba[3], 1.0f);
    // Lower-case digits work too: 0x80ff0033 gives red 0xff/255 = 1, blue 0x33/255 and alpha
    // 0x80/255.
    ASSERT_TRUE(NEffectFiles::ParseBorderColor("0x80ff0033", rgba));
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(rgba[2], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(rgba[3], 0x80 / 255.0f);

    // Short values are refused without reading past their end: the copy
    // lives in a buffer of exactly its own length.
    for (const char* text : {"0xFF", "0xFF00FF0", "", "0x"}) {
        SCOPED_TRACE(text);
        const std::string exact(text);
        std::unique_ptr<char[]> tight(new char[exact.size() + 1]);
        memcpy(tight.get(), exact.c_str(), exact.size() + 1);
        // A refused value must leave the output array as it was.
        float untouched[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_FALSE(NEffectFiles::ParseBorderColor(tight.get(), untouched));
        EXPECT_EQ(untouched[0], 0.5f);
        EXPECT_EQ(untouched[3], 0.5f);
    }
    EXPECT_FALSE(NEffectFiles::ParseBorderColor(nullptr, rgba));
}

TEST(NEffectFiles, AlphaReferenceIsClampedToTheUnitRange)
{
    struct Case
    {
        const char* value;
        float expected;
    };
    // 128 maps to 128/255. Values above 255 clamp to 1 and negative values to 0. Non-numeric and
    // empty text give 0, and a value too large for an int still gives 1.
    const Case cases[] = {{"128", 128 / 255.0f}, {"300", 1.0f}, {"-5", 0.0f},  {"0", 0.0f},
                          {"255", 1.0f},         {"x", 0.0f},   {"", 0.0f},    {"99999999999999", 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(NEffectFiles::ParseAlphaRef(c.value), c.expected) << c.value;
    EXPECT_EQ(NEffectFiles::ParseAlphaRef(nullptr), 0.0f);
}

TEST(NEffectFiles, NamesFromContentStayInsideTheirFolder)
{
    // Spaces, dots and non-ASCII bytes are all accepted.
    for (const char* safe : {"Main", "P0", "a.b", "name with spaces", "Ünïcode"})
        EXPECT_TRUE(NEffectFiles::IsSafeName(safe)) << safe;
    // Refused: any "..", forward or back slash, and control bytes including DEL.
    for (const char* unsafe : {"..", "a..b", "../x", "a/b", "/abs", "a\\b", "line\nbreak", "bell\a", "del\x7f"})
        EXPECT_FALSE(NEffectFiles::IsSafeName(unsafe)) << unsafe;
    EXPECT_FALSE(NEffectFiles::IsSafeName(nullptr));
}

TEST(NEffectFiles, FileNamesDropTheLastFourCharacters)
{
    NString base;
    // BaseName drops the last four characters whatever they are, so "Font.fxo" becomes "Font" and
    // "fx/Glow.xyz" keeps its folder as "fx/Glow".
    ASSERT_TRUE(NEffectFiles::BaseName("Font.fxo", base));
    EXPECT_STREQ(base.c_str(), "Font");
    // The description file appends "_GLSL.xml". A pass file joins base, technique and pass with
    // underscores, then adds the given suffix.
    EXPECT_STREQ(NEffectFiles::DescriptionName(base).c_str(), "Font_GLSL.xml");
    EXPECT_STREQ(NEffectFiles::PassFileName(base, NString("Main"), NString("P0"), "_VS.glsl").c_str(),
                 "Font_Main_P0_VS.glsl");
    ASSERT_TRUE(NEffectFiles::BaseName("fx/Glow.xyz", base));
    EXPECT_STREQ(base.c_str(), "fx/Glow");
    // A name of only three characters has nothing left after the cut and is refused.
    EXPECT_FALSE(NEffectFiles::BaseName("fxo", base));
    EXPECT_FALSE(NEffectFiles::BaseName(nullptr, base));
}
}
