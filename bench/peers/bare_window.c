/* The bare peer of the start-up measurement: the least an SDL program does
 * to show a GL picture in the window the game opens. It asks for the game's
 * context (OpenGL 2.0 compatibility, 8-bit channels, depth 24, stencil 8,
 * double buffered), opens a shown window of the given size, and clears and
 * presents the given number of frames.
 * Usage: bare_window WIDTH HEIGHT FRAMES */

#include "EngineContext.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    const int width = argc > 1 ? atoi(argv[1]) : 1280;
    const int height = argc > 2 ? atoi(argv[2]) : 720;
    const int frames = argc > 3 ? atoi(argv[3]) : 2;
    if (width < 1 || width > 16384 || height < 1 || height > 16384 || frames < 1 || frames > 100000)
    {
        SDL_Log("bare_window: size or frame count out of range");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return 1;
    SetEngineContextAttributes();
    SDL_Window* const window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                                height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window == NULL)
        return 1;
    const SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == NULL)
        return 1;
    SDL_GL_SetSwapInterval(0);
    for (int frame = 0; frame < frames; ++frame)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
