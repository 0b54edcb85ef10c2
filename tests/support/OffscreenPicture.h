#pragma once
// A renderer on a hidden window of a virtual X display, drawing one pass
// into a render target of the test's size whose pixels the test reads back.
// The test installs its application object before Open and removes it after
// Close.

#include "core/NColor.h"
#include "core/NHashedString.h"

#include <memory>
#include <string>
#include <vector>

class NRenderer;
class NRenderTarget;
struct SDL_Window;

class OffscreenPicture
{
public:
    static constexpr const char* PassName = "OffscreenPicturePass";

    OffscreenPicture();
    ~OffscreenPicture();
    OffscreenPicture(const OffscreenPicture&) = delete;
    OffscreenPicture& operator=(const OffscreenPicture&) = delete;

    // Starts video, the window and the renderer, and makes the pass, cleared
    // to the colour, into a width x height target. False with the reason
    // when any of it fails; Close undoes what was done either way.
    bool Open(int width, int height, NColor8 clearColour, std::string& failure);
    // Adds a render group (made when missing) to the pass, drawn after those
    // added before it.
    void AddGroup(NHashedString group);
    // Draws a frame and reads it back, top row first.
    std::vector<NColor8> Draw();
    // Everything Open made, gone; the renderer's caches with it.
    void Close();

    NColor8 At(const std::vector<NColor8>& pixels, int x, int y) const { return pixels[size_t(y * width + x)]; }

    NRenderer* renderer = nullptr;
    int width = 0;
    int height = 0;

private:
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    std::unique_ptr<NRenderTarget> target;
};
