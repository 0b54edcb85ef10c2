/*
 * Wraps each GL read-back call so that glFinish runs first, and the read sees every draw already
 * issued.
 */
#include "render/NGLReadBack.h"

#include <GL/glew.h>

namespace NGLReadBack
{
void FinishDrawing()
{
    glFinish();
}

void ReadPixels(const int x, const int y, const int width, const int height, const unsigned format,
                const unsigned type, void* const pixels)
{
    FinishDrawing();
    glReadPixels(x, y, width, height, GLenum(format), GLenum(type), pixels);
}

void ReadTextureLevel(const int level, const unsigned format, const unsigned type, void* const pixels)
{
    FinishDrawing();
    // Reads whatever texture the caller has bound to GL_TEXTURE_2D on the active unit.
    glGetTexImage(GL_TEXTURE_2D, level, GLenum(format), GLenum(type), pixels);
}
}
