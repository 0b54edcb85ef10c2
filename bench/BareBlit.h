#pragma once
// The bare side of the frame benchmarks: one textured full-screen quad drawn
// by the smallest GL program that can, with every state a blit could pay for
// turned off. Made on the current context; undone when it goes out of scope.

#include <GL/glew.h>

class BareBlit
{
public:
    BareBlit()
    {
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, "#version 110\nattribute vec2 position;\nvarying vec2 uv;\n"
                                                          "void main() { uv = position * 0.5 + 0.5; "
                                                          "gl_Position = vec4(position, 0.0, 1.0); }\n"));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, "#version 110\nuniform sampler2D picture;\nvarying vec2 uv;\n"
                                                            "void main() { gl_FragColor = texture2D(picture, uv); }\n"));
        glBindAttribLocation(program, 0, "position");
        glLinkProgram(program);
        const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "picture"), 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
    }

    ~BareBlit()
    {
        glFinish();
        glDisableVertexAttribArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &buffer);
        glUseProgram(0);
        glDeleteProgram(program);
    }

    BareBlit(const BareBlit&) = delete;
    BareBlit& operator=(const BareBlit&) = delete;

    // Draws the quad with the texture bound to unit 0.
    static void Draw() { glDrawArrays(GL_TRIANGLE_STRIP, 0, 4); }

private:
    static GLuint Compile(GLenum type, const char* source)
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    GLuint program = 0;
    GLuint buffer = 0;
};
