#pragma once
// The hidden window and GL context a rendering benchmark draws with: SDL's
// x11 driver (the virtual display), the renderer's context attributes, a
// small hidden window and the renderer started on it. A benchmark without
// its device measures nothing, so any failure ends the run.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "render/NRenderer.h"

#include <SDL2/SDL.h>

#include <cstdlib>

inline SDL_Window* OpenBenchWindow()
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !NRenderer::SetContextAttributes())
        abort();
    SDL_Window* const window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    int width = 64;
    int height = 64;
    bool vsync = false;
    bool kept = false;
    NUtilVector<NHashedString> messages;
    if (!window || !NRenderer::GetInstance()->init(window, width, height, vsync, kept, messages))
        abort();
    return window;
}
