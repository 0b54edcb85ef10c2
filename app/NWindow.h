#pragma once
// NWindow: the application's window, holding the SDL window it owns.

struct SDL_Window;

class NWindow
{
public:
    // Takes ownership of the SDL window (may be null).
    explicit NWindow(SDL_Window* window);
    // Destroys the SDL window. Virtual: the application deletes the window
    // object it made (an NWindowSub) through this base.
    virtual ~NWindow();
    NWindow(const NWindow&) = delete;
    NWindow& operator=(const NWindow&) = delete;

    virtual bool CanHaveMenu() const;
    virtual bool HasMenu() const;

    SDL_Window* GetSDLWindow() const { return Window; }

private:
    SDL_Window* Window = nullptr;
};
