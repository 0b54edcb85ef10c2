#include "app/NWindow.h"

#include <SDL2/SDL_video.h>

NWindow::NWindow(SDL_Window* window) : Window(window) {}

NWindow::~NWindow()
{
    if (Window != nullptr)
        SDL_DestroyWindow(Window);
}

bool NWindow::CanHaveMenu() const { return true; }
bool NWindow::HasMenu() const { return false; }
