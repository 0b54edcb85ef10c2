/*
 * Builds one small program per context, loaded from or stored in the program cache when one is
 * given, and fills each mip level by drawing the level above into a framebuffer attachment. Build
 * remembers success and failure alike, so Make costs at most one compile; Release forgets both,
 * ready for a new context. Make saves the bindings and texture parameters it changes and restores
 * them, in reverse order, after the last level.
 */
#include "render/NMipChainMaker.h"

#include "render/NDDSHeader.h"
#include "render/NGLShaderStage.h"
#include "render/NProgramCache.h"

#include <GL/glew.h>

#include <cstring>

namespace
{
// This is bound to the corner attribute before linking, so the draw feeds it with no lookup.
constexpr GLuint CornerAttribute = 0;

// Maps a corner in -1..1 to a uv in 0..1; the triangle's far corners reach uv 2 and are clipped.
constexpr const char* VertexSource = R"(
attribute vec2 corner;
varying vec2 uv;
void main()
{
    uv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

constexpr const char* FragmentSource = R"(
uniform sampler2D upper;
varying vec2 uv;
void main()
{
    gl_FragColor = texture2D(upper, uv);
}
)";

// One triangle over the whole viewport: no diagonal seam between texels.
constexpr float Corners[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};

// The texture parameters a level draw changes, read before and put back after.
struct TextureParameters
{
    GLint baseLevel = 0;
    GLint maxLevel = 1000;
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;

    void Read()
    {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &baseLevel);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    }
    void Write() const
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, baseLevel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, maxLevel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
    }
};

// The bindings a level draw changes, read before and put back after.
struct Bindings
{
    GLint program = 0;
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint arrayBuffer = 0;

    void Read()
    {
        // Make binds GL_FRAMEBUFFER, which replaces both the draw and the read binding, so both
        // are saved.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    }
    void Write() const
    {
        glUseProgram(GLuint(program));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    }
};
} // namespace

bool NMipChainMaker::Build()
{
    if (program != 0)
        return true;
    // An earlier attempt failed, and it is not tried again until Release.
    if (failed)
        return false;
    // Set before trying, so every failing return below leaves it set; Built clears it.
    failed = true;
    // The key covers both sources and the attribute name, so any change to the program text misses
    // the cache.
    const uint64_t key =
        NProgramCache::Key(VertexSource, strlen(VertexSource), FragmentSource, strlen(FragmentSource), "corner");
    if (const GLuint loaded = cache != nullptr ? cache->Load(key) : 0)
        return Built(loaded);
    const GLuint vertex = CompileGLStage(GL_VERTEX_SHADER, VertexSource, -1);
    const GLuint fragment = CompileGLStage(GL_FRAGMENT_SHADER, FragmentSource, -1);
    if (vertex == 0 || fragment == 0) {
        // GL ignores a delete of 0, so whichever stage did compile is still freed.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    const GLuint built = glCreateProgram();
    glAttachShader(built, vertex);
    glAttachShader(built, fragment);
    // Attribute bindings take effect at link time, so this has to come before glLinkProgram.
    glBindAttribLocation(built, CornerAttribute, "corner");
    if (cache != nullptr)
        cache->PrepareLink(built);
    glLinkProgram(built);
    // The program keeps what it linked; the stages are no longer needed.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint status = GL_FALSE;
    glGetProgramiv(built, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        glDeleteProgram(built);
        return false;
    }
    // Only a program that linked successfully is stored.
    if (cache != nullptr)
        cache->Keep(key, built);
    return Built(built);
}

bool NMipChainMaker::Built(unsigned linked)
{
    program = linked;
    // Looked up once; Make points it at the active unit on each call.
    samplerLocation = glGetUniformLocation(program, "upper");
    glGenFramebuffers(1, &framebuffer);
    failed = false;
    return true;
}

bool NMipChainMaker::Make(unsigned texture, int width, int height, int levels)
{
    // With fewer than two levels there is nothing to rebuild.
    if (texture == 0 || width < 1 || height < 1 || levels < 2 || !Build())
        return false;

    Bindings bindings;
    bindings.Read();
    TextureParameters parameters;
    parameters.Read();
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    // Enables, blend state, colour mask, polygon mode and viewport go onto the attribute stack;
    // the rest was saved by hand above.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_VIEWPORT_BIT);

    // Every attribute array is disabled, so only the corner array feeds the draw.
    for (GLint attribute = 0; attribute < attributes; ++attribute)
        glDisableVertexAttribArray(GLuint(attribute));
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    glUseProgram(program);
    // A sampler takes a unit index, not the enum, so GL_TEXTURE3 gives 3.
    glUniform1i(samplerLocation, unit - GL_TEXTURE0);
    // With no array buffer bound, Corners is read from client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(CornerAttribute);
    glVertexAttribPointer(CornerAttribute, 2, GL_FLOAT, GL_FALSE, 0, Corners);
    // On even sides, a linear sample at each destination texel's centre falls between four source
    // texels and averages them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps edge samples from reaching the texels on the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int level = 1; level < levels; ++level) {
        // Only the level above is read, so the level drawn into is never sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level - 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
        // The viewport matches the level's own size, so every texel of that level is drawn exactly
        // once.
        glViewport(0, 0, NDDSHeader::LevelSide(width, level), NDDSHeader::LevelSide(height, level));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Detaching leaves the framebuffer holding no reference to the caller's texture.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);

    // The texture parameters are written back to the texture that is still bound.
    glPopAttrib();
    parameters.Write();
    bindings.Write();
    return true;
}

void NMipChainMaker::Release()
{
    if (program != 0)
        glDeleteProgram(program);
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    program = 0;
    framebuffer = 0;
    samplerLocation = -1;
    // Cleared so that a new context gets a fresh attempt at building.
    failed = false;
}
