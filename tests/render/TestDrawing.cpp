/*
 * Compiles a small GLSL program by hand, gives its pass an attribute map from an INI text, and
 * draws clip-space quads through the renderer. Draw renders with whatever pass the renderer holds
 * as current, so a Program must be built and made current with Use first. A Mesh keeps positions,
 * colours and uvs in separate arrays, each becoming one stream.
 */
#include "TestDrawing.h"

#include "render/NRenderer.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>

// Positions pass straight through as clip coordinates with w = 1, so no matrices are involved.
const char* const TestDrawing::VertexSource = R"(
attribute vec3 inPos;
attribute vec4 inColor;
attribute vec2 inUV;
varying vec4 colour;
varying vec2 uv;
void main()
{
    gl_Position = vec4(inPos, 1.0);
    colour = inColor;
    uv = inUV;
}
)";

const char* const TestDrawing::ColourSource = R"(
varying vec4 colour;
varying vec2 uv;
void main()
{
    // uv is read so that every attribute stays active in both programs.
    gl_FragColor = uv.x < -1000.0 ? vec4(0.0) : colour;
}
)";

namespace
{
// Samples unit 0 at the interpolated uv; the colour varying is declared but not read.
const char* const TexturedSource = R"(
uniform sampler2D tex;
varying vec4 colour;
varying vec2 uv;
void main() { gl_FragColor = texture2D(tex, uv); }
)";

// Returns the shader name, or 0 after printing the log (cut to 1024 bytes) and deleting the
// shader.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "test shader failed: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}

TestDrawing::Program::Program(bool textured)
{
    pass.vertexShader = Compile(GL_VERTEX_SHADER, VertexSource);
    pass.fragmentShader = Compile(GL_FRAGMENT_SHADER, textured ? TexturedSource : ColourSource);
    // On a failed compile or link pass.glName stays 0, so IsValid reports false.
    if (!pass.vertexShader || !pass.fragmentShader)
        return;
    const GLuint program = glCreateProgram();
    glAttachShader(program, pass.vertexShader);
    glAttachShader(program, pass.fragmentShader);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        return;
    }
    pass.glName = program;
    // Names on the left must match the GLSL attributes and usages on the right the streams
    // MakeVertexBuffer makes; BuildAttributeMap reads this state, so it comes after BuildINIFile.
    const std::string state = "[Attributes]\ninPos=POSITION\ninColor=COLOR\ninUV=TEXCOORD0\n";
    pass.stateFile.BuildINIFile(state.c_str(), int(state.size()), false, false);
    pass.BuildAttributeMap();
}

TestDrawing::Program::~Program()
{
    // The renderer's current pass is cleared so it keeps no pointer to this pass; the GL deletes
    // are skipped when there is no renderer or no context.
    if (NRenderer::Instance && NRenderer::Instance->currentPass == &pass)
        NRenderer::Instance->currentPass = nullptr;
    if (!NRenderer::Instance || !NRenderer::Instance->HasContext())
        return;
    glUseProgram(0);
    glDeleteProgram(pass.glName);
    glDeleteShader(pass.vertexShader);
    glDeleteShader(pass.fragmentShader);
}

void TestDrawing::Program::Use()
{
    glUseProgram(pass.glName);
    NRenderer* renderer = NRenderer::GetInstance();
    renderer->currentPass = &pass;
    renderer->boundVertexBuffer = nullptr; // a new pass binds its streams afresh
    // Only the textured program has tex; for the colour program the location is -1 and nothing is
    // set.
    const GLint sampler = glGetUniformLocation(pass.glName, "tex");
    if (sampler >= 0)
        glUniform1i(sampler, 0);
}

void TestDrawing::Mesh::AddQuad(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b)
{
    // first offsets the new indices past existing vertices: a second quad has first = 4 and
    // indices 4, 5, 6, 4, 6, 7, which as 16-bit values reach only vertex 65535.
    const uint16_t first = uint16_t(VertexCount());
    const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    for (const auto& c : corners) {
        positions.insert(positions.end(), {c[0], c[1], 0.0f});
        colours.insert(colours.end(), {r, g, b, 255});
        uvs.insert(uvs.end(), {c[2], c[3]});
    }
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    for (uint16_t i : order)
        indices.push_back(uint16_t(first + i));
}

NVertBuf* TestDrawing::Mesh::MakeVertexBuffer(bool withColour, bool withUV) const
{
    NVertStr streams[3];
    int count = 0;
    // Strides in bytes per vertex: 12 for three floats, 4 for four bytes, 8 for two floats.
    streams[count++] = NVertStr{positions.data(), 12, StreamUsage_Position, false};
    if (withColour)
        streams[count++] = NVertStr{colours.data(), 4, StreamUsage_Color, false};
    if (withUV)
        streams[count++] = NVertStr{uvs.data(), 8, StreamUsage_TexCoord0, false};
    return new NVertBuf(streams, count, VertexCount(), false);
}

NIndBuf* TestDrawing::Mesh::MakeIndexBuffer() const
{
    return new NIndBuf(indices.data(), int32_t(indices.size()), false);
}

void TestDrawing::Draw(const Mesh& mesh, bool withColour, bool withUV)
{
    NRenderer* renderer = NRenderer::GetInstance();
    NVertBuf* vertices = mesh.MakeVertexBuffer(withColour, withUV);
    NIndBuf* indices = mesh.MakeIndexBuffer();
    renderer->setVertexBuffer(vertices);
    renderer->setIndexBuffer(indices);
    renderer->render(-1);
    Destroy(vertices);
    Destroy(indices);
}

void TestDrawing::Destroy(NVertBuf* buffer)
{
    if (!buffer)
        return;
    buffer->free();
    delete buffer;
}

void TestDrawing::Destroy(NIndBuf* buffer)
{
    if (!buffer)
        return;
    buffer->free();
    delete buffer;
}
