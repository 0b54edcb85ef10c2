#pragma once
// Every read of GL pixels back into memory: the window, a render target, a
// texture level. The software driver draws on threads of its own, and once a
// render target is no longer bound for drawing, a read of its texture is not
// held back until those threads are done with it: the read sees the 64 x 64
// tiles not yet drawn as they were before (cleared, or the frame before).
// So each read here first waits until the driver has carried out everything
// asked of it. That wait empties the whole pipeline: fit for a screenshot, a
// locked texture, a debugging dump or a test, never for a per-frame path.

namespace NGLReadBack
{
// Returns once the driver has carried out every command given so far.
void FinishDrawing();

// glReadPixels from the bound read framebuffer, after FinishDrawing. format
// and type are GL enums; the pack alignment is the caller's.
void ReadPixels(int x, int y, int width, int height, unsigned format, unsigned type, void* pixels);

// glGetTexImage of a level of the texture bound to GL_TEXTURE_2D on the
// active unit, after FinishDrawing.
void ReadTextureLevel(int level, unsigned format, unsigned type, void* pixels);
}
