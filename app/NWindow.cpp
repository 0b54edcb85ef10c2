#include "app/NWindow.h"

#include <SDL2/SDL.h>

NWindow::NWindow(SDL_Window* window) : Window(window) {}

NWindow::~NWindow()
{
    // Shutdown quits SDL before the window object goes, and quitting SDL
    // destroys every window it still had.
    if (Window != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_DestroyWindow(Window);
}

bool NWindow::CanHaveMenu() const { return true; }
bool NWindow::HasMenu() const { return false; }
