/*
 * Turns the window and video preferences into screen geometry. ComputeGameResolution gives the
 * game's pixel size, and from that size ComputeMenuMapping places the 1024 x 768 menu space and
 * ComputeFinalViewport letterboxes the picture on the back buffer. MapWindowPointToGame runs the
 * other way, taking a mouse point back through the stretch, pixel size and turn. All of these are
 * pure functions; the only shared state is the menu constants.
 */
#include "app/NVideoGeometry.h"

namespace
{
// The menus' virtual space.
constexpr float MenuWidth = 1024.0f;
constexpr float MenuHeight = 768.0f;
constexpr float MenuAspect = 4.0f / 3.0f;

// Odd values, including negative ones such as -1, count as a quarter turn.
bool IsQuarterTurn(int tate)
{
    return (tate & 1) != 0;
}

// Rounds a non-negative value to the nearest integer, halves up.
int RoundToNearest(float value)
{
    return static_cast<int>(value + 0.5f);
}
} // namespace

NGameResolution ComputeGameResolution(int width, int height, int tate, float fixedAspect, float pixelSize)
{
    NGameResolution result;
    result.backBufferWidth = width;
    result.backBufferHeight = height;
    int w = width;
    int h = height;
    // The game is measured upright, so a 1920 x 1080 buffer with Tate 1 becomes 1080 x 1920.
    if (IsQuarterTurn(tate))
    {
        w = height;
        h = width;
    }
    if (fixedAspect > 0.0f && w > 0 && h > 0)
    {
        // For 1920 x 1080 and fixedAspect 4/3, 1.333 < 1.778, so the width shrinks to round(1.333
        // * 1080) = 1440. For fixedAspect 2 the height shrinks instead, to round(1920 / 2) = 960.
        if (fixedAspect > static_cast<float>(w) / static_cast<float>(h))
            h = RoundToNearest(static_cast<float>(w) / fixedAspect);
        else
            w = RoundToNearest(fixedAspect * static_cast<float>(h));
    }
    // A pixelSize below 1 counts as 1, so the game is never larger than the buffer. With pixelSize
    // 3, 1440 x 1080 becomes 480 x 360.
    const float pixel = pixelSize > 1.0f ? pixelSize : 1.0f;
    w = static_cast<int>(static_cast<float>(w) / pixel);
    h = static_cast<int>(static_cast<float>(h) / pixel);
    result.gameWidth = w;
    result.gameHeight = h;
    result.gameAspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
    return result;
}

NMenuMapping ComputeMenuMapping(int gameWidth, int gameHeight)
{
    NMenuMapping menu;
    // A zero-sized game leaves every field at 0.
    if (gameWidth <= 0 || gameHeight <= 0)
        return menu;
    const float w = static_cast<float>(gameWidth);
    const float h = static_cast<float>(gameHeight);
    const float a = w / h;
    // For 1920 x 1080 (a = 1.778), shown = 1440, borderX = 1 - 1440/1920 = 0.25, both scales =
    // 768/1080 ≈ 0.711 and offsetX = -240. The 240-pixel bars on each side sit outside the menu
    // space.
    if (a >= MenuAspect)
    {
        const float shown = MenuAspect * h;
        menu.pixelWidth = 1.0f / (MenuHeight / 2.0f * a);
        menu.pixelHeight = 1.0f / (MenuHeight / 2.0f);
        menu.borderX = 1.0f - shown / w;
        menu.scaleX = menu.scaleY = MenuHeight / h;
        menu.offsetX = -(w - shown) / 2.0f;
    }
    else
    {
        const float shown = w / MenuAspect;
        menu.pixelWidth = 1.0f / (MenuWidth / 2.0f);
        menu.pixelHeight = a / (MenuWidth / 2.0f);
        menu.borderY = 1.0f - shown / h;
        menu.scaleX = menu.scaleY = MenuWidth / w;
        menu.offsetY = -(h - shown) / 2.0f;
    }
    return menu;
}

NRenderViewport ComputeFinalViewport(float fixedAspect, float gameAspect, int tate, int backBufferWidth,
                                     int backBufferHeight)
{
    NRenderViewport viewport;
    // For an odd Tate the picture lies on its side on the buffer, so its aspect is inverted.
    float aspect = fixedAspect > 0.0f ? fixedAspect : gameAspect;
    if (IsQuarterTurn(tate) && aspect > 0.0f)
        aspect = 1.0f / aspect;
    // Without a picture or a buffer to fit there is nothing to letterbox.
    if (!(aspect > 0.0f) || backBufferWidth <= 0 || backBufferHeight <= 0)
        return viewport;
    const float w = static_cast<float>(backBufferWidth);
    const float h = static_cast<float>(backBufferHeight);
    // For a 1920 x 1080 buffer and aspect 4/3, bar = (1920 - 1440) / 3840 = 0.125, which gives a
    // viewport of width 0.75 starting at x 0.125.
    if (aspect <= w / h)
    {
        // Rounding must not turn a picture as wide as the buffer into a bar.
        const float bar = (w - aspect * h) / (2.0f * w);
        viewport.x = bar > 0.0f ? bar : 0.0f;
        viewport.width = 1.0f - 2.0f * viewport.x;
    }
    else
    {
        const float bar = (h - w / aspect) / (2.0f * h);
        viewport.y = bar > 0.0f ? bar : 0.0f;
        viewport.height = 1.0f - 2.0f * viewport.y;
    }
    return viewport;
}

NVec2 MapWindowPointToGame(float x, float y, const NMouseMapping& mapping, bool normalised)
{
    const float bbWidth = static_cast<float>(mapping.backBufferWidth);
    const float bbHeight = static_cast<float>(mapping.backBufferHeight);
    // Window pixels are desktop pixels here. With a 2560-wide desktop and a 1280-wide buffer, x is
    // halved.
    if (mapping.stretched && mapping.desktopWidth > 0 && mapping.desktopHeight > 0)
    {
        x *= bbWidth / static_cast<float>(mapping.desktopWidth);
        y *= bbHeight / static_cast<float>(mapping.desktopHeight);
    }
    const float pixel = mapping.pixelSize > 1.0f ? mapping.pixelSize : 1.0f;
    // The point is taken relative to the buffer centre, so the turn below is about that centre.
    const float rx = (x - bbWidth / 2.0f) / pixel;
    const float ry = (y - bbHeight / 2.0f) / pixel;
    // A turn of -tate quarter turns, in exact steps so a centred point stays exact.
    float gx = rx;
    float gy = ry;
    // The & 3 reduces Tate to 0..3; for negative values too, since -1 & 3 is 3.
    switch (mapping.tate & 3)
    {
    case 1:
        gx = ry;
        gy = -rx;
        break;
    case 2:
        gx = -rx;
        gy = -ry;
        break;
    case 3:
        gx = -ry;
        gy = rx;
        break;
    default:
        break;
    }
    const float gameWidth = static_cast<float>(mapping.gameWidth);
    const float gameHeight = static_cast<float>(mapping.gameHeight);
    gx += gameWidth / 2.0f;
    gy += gameHeight / 2.0f;
    if (!normalised)
        return NVec2(gx, gy);
    // Without a game size the normalised answer is (0, 0).
    if (mapping.gameWidth <= 0 || mapping.gameHeight <= 0)
        return NVec2(0.0f, 0.0f);
    // y is flipped, so the game's top row maps to +1. The buffer centre maps to the game centre,
    // which is (0, 0) here.
    return NVec2(2.0f * gx / gameWidth - 1.0f, 1.0f - 2.0f * gy / gameHeight);
}
