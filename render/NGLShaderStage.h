#pragma once
// Compiling one GLSL stage, shared by the effect compiler and the renderer's
// own small programs.

#include <GL/glew.h>

#include <string>

// Compiles a stage of `length` characters (a negative length: up to the
// terminating null). The shader's name, or 0 when it did not compile: the
// shader is then deleted, and its compile log written to `failureLog` when
// one is given.
GLuint CompileGLStage(GLenum kind, const char* source, GLint length, std::string* failureLog = nullptr);
