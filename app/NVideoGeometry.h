#pragma once
// The screen arithmetic of the video options as plain functions of their
// inputs: the game resolution from the window, the menu mapping, the
// letterboxed final viewport and the mouse position in game pixels. The
// application object feeds them its preferences and stores the answers.

#include "core/NVecMath.h"
#include "render/NRenderViewport.h"

// What SetCurrentScreenRes derives from the current mode's size.
struct NGameResolution
{
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    int gameWidth = 0;
    int gameHeight = 0;
    // gameWidth / gameHeight; 0 for a game without height.
    float gameAspect = 0.0f;
};

// How a game pixel maps into the menus' virtual 1024 x 768 space shown in a
// central 4:3 area: p maps to (p + offset) * scale.
struct NMenuMapping
{
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    float borderX = 0.0f;
    float borderY = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// The back buffer is width x height; the game resolution swaps the two for an
// odd "Tate" (a quarter or three-quarter turn), keeps the largest rectangle of
// ratio fixedAspect (when above 0) inside it, rounded to nearest, and divides
// by max(pixelSize, 1), truncating.
NGameResolution ComputeGameResolution(int width, int height, int tate, float fixedAspect, float pixelSize);

// The menu mapping of a game resolution: wide at an aspect of 4:3 and above
// (bars left and right of the 4:3 area), tall below it (bars above and below).
NMenuMapping ComputeMenuMapping(int gameWidth, int gameHeight);

// The final pass's viewport on a backBufferWidth x backBufferHeight buffer for
// a picture of aspect fixedAspect (gameAspect when fixedAspect is not above
// 0), turned for an odd "Tate": bars left and right when the picture is
// narrower than the buffer, above and below when it is wider.
NRenderViewport ComputeFinalViewport(float fixedAspect, float gameAspect, int tate, int backBufferWidth,
                                     int backBufferHeight);

// Everything the mouse mapping reads.
struct NMouseMapping
{
    // The game is stretched over the desktop: window pixels are desktop pixels.
    bool stretched = false;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    float pixelSize = 1.0f;
    int tate = 0;
    int gameWidth = 0;
    int gameHeight = 0;
};

// A window pixel (x, y) in game pixels: scaled from desktop to back buffer
// when stretched, taken about the back-buffer centre in game pixels, turned
// back by "Tate" quarter turns and moved to the game centre. Normalised, the
// answer runs from -1 to 1 on both axes with y upward.
NVec2 MapWindowPointToGame(float x, float y, const NMouseMapping& mapping, bool normalised);
