/*
 * Checks NMipChainMaker, which draws a texture's lower mip levels from its first level. Each level
 * it draws must match glGenerateMipmap byte for byte. With an NProgramCache its program is kept
 * and then loaded by the next maker, and every piece of GL state it touches is put back.
 * MakeTexture allocates a full chain with only level 0 filled and records the name so TearDown can
 * delete it. Level reads one level back tightly packed. TearDown releases the maker and deletes
 * the textures before RendererTest::TearDown runs.
 */
#include "GLTestEnvironment.h"

#include "render/NDDSHeader.h"
#include "render/NGLReadBack.h"
#include "render/NMipChainMaker.h"
#include "render/NProgramCache.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
class NMipChainMakerTest : public RendererTest
{
protected:
    void TearDown() override
    {
        maker.Release();
        for (GLuint texture : textures)
            glDeleteTextures(1, &texture);
        RendererTest::TearDown();
    }

    // A texture with a full chain whose first level holds the pixels.
    GLuint MakeTexture(int width, int height, const std::vector<uint8_t>& pixels)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        textures.push_back(texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Every level is allocated up front, with null data past level 0, so the maker and
        // glGenerateMipmap both write into storage that already exists.
        const int levels = NDDSHeader::FullChainLevels(width, height);
        for (int level = 0; level < levels; ++level)
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, NDDSHeader::LevelSide(width, level),
                         NDDSHeader::LevelSide(height, level), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level == 0 ? pixels.data() : nullptr);
        return texture;
    }

    static std::vector<uint8_t> Level(GLuint texture, int width, int height, int level)
    {
        // Sized width × height × 4 for the level, which matches what the pack alignment of 1 below
        // writes.
        std::vector<uint8_t> texels(size_t(NDDSHeader::LevelSide(width, level)) *
                                    size_t(NDDSHeader::LevelSide(height, level)) * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        NGLReadBack::ReadTextureLevel(level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    NMipChainMaker maker;
    std::vector<GLuint> textures;
};

// Noise, so that every texel of every level depends on its own sources.
std::vector<uint8_t> Noise(int width, int height)
{
    // A fixed seed makes every run see the same noise: the first step gives 12345 × 1664525 +
    // 1013904223 mod 2^32 = 87628868, whose top byte is 5. Only the top 8 bits are kept because
    // the low bits of this recurrence repeat with short periods.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    uint32_t state = 12345u;
    for (uint8_t& channel : pixels) {
        state = state * 1664525u + 1013904223u;
        channel = uint8_t(state >> 24);
    }
    return pixels;
}

// A program of the caller's own, linked so that it can be in use.
GLuint LinkedProgram()
{
    const char* const vertex = "void main() { gl_Position = gl_Vertex; }";
    const char* const fragment = "void main() { gl_FragColor = vec4(1.0); }";
    const GLuint program = glCreateProgram();
    for (const auto& [kind, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                       std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Deleting after attaching only marks the shader; it lives on while attached, so the link
        // below still sees it.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Returns 0 on a failed link, which the caller asserts against.
    return linked == GL_TRUE ? program : 0;
}

// Odd sides check rounding, 7 x 1 and 1 x 9 reach a side of 1 before the other side does, and the
// window and 1280 x 720 sizes cover non-square sizes in common use.
TEST_F(NMipChainMakerTest, EveryLevelIsTheOneTheDriversOwnGenerationMakes)
{
    struct Size
    {
        int width;
        int height;
    };
    // Even sides, odd sides, a side that reaches 1 before the other, and the window's size.
    const Size sizes[] = {{32, 32}, {45, 23}, {7, 1}, {1, 9}, {GLTest::WindowWidth, GLTest::WindowHeight}, {1280, 720}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const std::vector<uint8_t> pixels = Noise(size.width, size.height);
        const GLuint driver = MakeTexture(size.width, size.height, pixels);
        // Works on the texture MakeTexture just bound, so this must run before the second
        // MakeTexture binds drawn.
        glGenerateMipmap(GL_TEXTURE_2D);
        const GLuint drawn = MakeTexture(size.width, size.height, pixels);
        const int levels = NDDSHeader::FullChainLevels(size.width, size.height);
        ASSERT_TRUE(maker.Make(drawn, size.width, size.height, levels));
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        for (int level = 1; level < levels; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            EXPECT_EQ(Level(drawn, size.width, size.height, level), Level(driver, size.width, size.height, level));
        }
        // Level 0 is the source and must come out exactly as uploaded.
        EXPECT_EQ(Level(drawn, size.width, size.height, 0), pixels) << "the first level is only read";
    }
}

TEST_F(NMipChainMakerTest, WithAProgramCacheItsProgramIsKeptAndTheNextMakerLoadsItAndDrawsTheSame)
{
    // Keeping a program in the cache needs program binaries, so without the extension there is
    // nothing to test.
    if (!GLEW_ARB_get_program_binary)
        GTEST_SKIP() << "the driver keeps no program binaries";
    TempUserFolder folder{"grisum-mips"};
    ASSERT_TRUE(folder.IsValid());
    const NString path = folder.Path("Programs.bin").c_str();
    const int width = 45;
    const int height = 23;
    const int levels = NDDSHeader::FullChainLevels(width, height);
    const std::vector<uint8_t> pixels = Noise(width, height);
    const GLuint reference = MakeTexture(width, height, pixels);
    // An uncached maker draws the reference the cached makers must match.
    ASSERT_TRUE(maker.Make(reference, width, height, levels));

    NProgramCache first;
    first.Open(path);
    ASSERT_TRUE(first.IsOpen());
    NMipChainMaker building(&first);
    ASSERT_TRUE(building.Make(MakeTexture(width, height, pixels), width, height, levels));
    building.Release();
    // The first maker had an empty cache, so it built its program and kept it; Save writes it to
    // the file the next cache opens.
    EXPECT_EQ(first.GetCounts().kept, 1);
    ASSERT_TRUE(first.Save());

    NProgramCache next;
    next.Open(path);
    NMipChainMaker loading(&next);
    const GLuint drawn = MakeTexture(width, height, pixels);
    ASSERT_TRUE(loading.Make(drawn, width, height, levels));
    loading.Release();
    // Loaded 1 and kept 0 show the second maker took its program from the file and did not build
    // it.
    EXPECT_EQ(next.GetCounts().loaded, 1);
    EXPECT_EQ(next.GetCounts().kept, 0);
    for (int level = 1; level < levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(Level(drawn, width, height, level), Level(reference, width, height, level));
    }
}

// Sets non-default texture parameters and binds a framebuffer, program and buffer, then changes
// the viewport, capabilities, colour mask and polygon mode. Each of these must read back unchanged
// after Make.
TEST_F(NMipChainMakerTest, TheStateItChangesIsPutBack)
{
    const GLuint texture = MakeTexture(16, 8, Noise(16, 8));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);

    // The caller's target, program, buffer and states.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLuint program = LinkedProgram();
    ASSERT_NE(program, 0u);
    glUseProgram(program);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glViewport(3, 4, 5, 6);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // Array 2 is enabled so the check below shows that Make leaves it disabled.
    glEnableVertexAttribArray(2);

    ASSERT_TRUE(maker.Make(texture, 16, 8, NDDSHeader::FullChainLevels(16, 8)));

    const auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    };
    const auto parameter = [](GLenum name) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    };
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(texture));
    EXPECT_EQ(parameter(GL_TEXTURE_BASE_LEVEL), 1);
    EXPECT_EQ(parameter(GL_TEXTURE_MAX_LEVEL), 3);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), GLint(framebuffer));
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), GLint(framebuffer));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), GLint(program));
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), GLint(buffer));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 5, 6}));
    for (const GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST})
        EXPECT_TRUE(glIsEnabled(capability)) << capability;
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(std::vector<GLboolean>(mask, mask + 4), (std::vector<GLboolean>{GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE}));
    GLint polygon[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygon);
    EXPECT_EQ(polygon[0], GL_LINE);
    // Attribute arrays are the caller's to bind again (the header says so).
    GLint enabled = 1;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    // Disabled afterwards, so a caller has to enable its attribute arrays again after Make.
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The fixture does not know these objects, so the test unbinds and deletes them itself and
    // returns polygon mode to fill for later tests.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glUseProgram(0);
    glDeleteProgram(program);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
} // namespace
