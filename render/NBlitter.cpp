/*
 * Copies rectangles between NImages in several ways. The same-size copies first pass through
 * Place, which refuses bad rectangles and, with clip, trims the part that falls off the
 * destination while shifting the source start to match. The keyed variants then visit only the
 * pixels that differ from the source's ClearColor. The scaling blits instead map each destination
 * pixel back to source coordinates through the size ratios, after Inside has limited the rows and
 * columns to the destination. Each entry returns false before writing anything when its checks
 * refuse the call.
 */
#include "render/NBlitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// One same-size copy: where it lands, where it comes from, how large.
struct Rect
{
    int destX;
    int destY;
    int sourceX;
    int sourceY;
    int width;
    int height;
};

// Checks the rectangle against both images and, with clip, cuts it to the
// destination. False when the call is refused.
bool Place(const NImage& dest, const NImage& source, Rect& r, bool clip)
{
    // Empty or negative sizes are refused in both modes.
    if (r.width <= 0 || r.height <= 0)
        return false;
    // The source rectangle must lie wholly inside the source image. The sums are widened to 64
    // bits so they cannot overflow int.
    if (r.sourceX < 0 || r.sourceY < 0 || int64_t{r.sourceX} + r.width > source.getWidth() ||
        int64_t{r.sourceY} + r.height > source.getHeight())
        return false;
    const int64_t destWidth = dest.getWidth();
    const int64_t destHeight = dest.getHeight();
    // Without clip the whole rectangle must fit inside the destination.
    if (!clip)
        return r.destX >= 0 && r.destY >= 0 && r.destX + int64_t{r.width} <= destWidth &&
               r.destY + int64_t{r.height} <= destHeight;
    // With clip, a rectangle lying wholly off the destination is refused.
    if (r.destX <= -r.width || r.destX >= destWidth || r.destY <= -r.height || r.destY >= destHeight)
        return false;
    // Example: destX -3, width 10 and sourceX 5 become destX 0, width 7 and sourceX 8, so the
    // three columns off the left edge are skipped in the source too.
    if (r.destX < 0)
    {
        r.sourceX -= r.destX;
        r.width += r.destX;
        r.destX = 0;
    }
    if (r.destY < 0)
    {
        r.sourceY -= r.destY;
        r.height += r.destY;
        r.destY = 0;
    }
    // Overhang on the right and at the bottom is trimmed last. Example: in a destination 100 wide,
    // destX 95 with width 10 gives width 5.
    r.width = static_cast<int>(std::min<int64_t>(r.width, destWidth - r.destX));
    r.height = static_cast<int>(std::min<int64_t>(r.height, destHeight - r.destY));
    return true;
}

// Calls op(destination pixel, source pixel) for every source pixel of the
// placed rectangle that is not the source's clear colour, rows top to bottom.
template <class PixelOp>
void ForEachUnkeyed(NImage& dest, const NImage& source, const Rect& r, PixelOp op)
{
    for (int row = 0; row < r.height; ++row)
    {
        for (int column = 0; column < r.width; ++column)
        {
            const int x = r.sourceX + column;
            const int y = r.sourceY + row;
            // Source pixels equal to ClearColor leave the destination pixel unchanged.
            if (source.getPixel(x, y) == source.ClearColor)
                continue;
            op(dest.pixelAddress(r.destX + column, r.destY + row), source.pixelAddress(x, y));
        }
    }
}

bool CanBlend(const NImage& image)
{
    // Blending writes three colour bytes per pixel, so images with fewer bytes per pixel are
    // refused.
    return image.getBytesPerPixel() >= 3;
}

// The source pixel's colour; (0, 0, 0, 0) anywhere outside the image.
NColor8 Sample(const NImage& image, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return NColor8(0, 0, 0, 0);
    return image.getPixel(static_cast<int>(x), static_cast<int>(y));
}

// The offsets 0 … size − 1 from origin that land inside an image extent,
// as [first, last).
struct Range
{
    int64_t first;
    int64_t last;
};

Range Inside(int origin, int size, int extent)
{
    // Example: origin -5, size 20 and extent 10 give [5, 15), so offsets 5 to 14 land on columns 0
    // to 9.
    return {std::max<int64_t>(0, -int64_t{origin}), std::min<int64_t>(size, int64_t{extent} - origin)};
}

uint8_t Lerp(float t, uint8_t a, uint8_t b)
{
    // t of 0 gives a and t of 1 gives b, and the result is truncated. Example: t 0.25, a 100 and b
    // 200 give 125.
    return static_cast<uint8_t>((1.0f - t) * a + t * b);
}
}

bool NBlitter::Blit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY, int width,
                    int height, bool clip)
{
    Rect r{destX, destY, sourceX, sourceY, width, height};
    // Rows are copied byte for byte, so both images need the same pixel size.
    if (dest.getBytesPerPixel() != source.getBytesPerPixel() || !Place(dest, source, r, clip))
        return false;
    const size_t rowBytes = static_cast<size_t>(r.width) * static_cast<size_t>(source.getBytesPerPixel());
    for (int row = 0; row < r.height; ++row)
        memmove(dest.pixelAddress(r.destX, r.destY + row), source.pixelAddress(r.sourceX, r.sourceY + row),
                rowBytes);
    return true;
}

bool NBlitter::MaskedBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                          int width, int height, bool clip)
{
    Rect r{destX, destY, sourceX, sourceY, width, height};
    if (!Place(dest, source, r, clip))
        return false;
    // Never more bytes than either pixel holds.
    const size_t pixelBytes =
        static_cast<size_t>(std::min(dest.getBytesPerPixel(), source.getBytesPerPixel()));
    // With a four-byte source and a three-byte destination, only the first three bytes of each
    // pixel are copied.
    ForEachUnkeyed(dest, source, r, [pixelBytes](uint8_t* d, const uint8_t* s) { memcpy(d, s, pixelBytes); });
    return true;
}

bool NBlitter::TransparentBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                               int width, int height, bool clip, float opacity)
{
    Rect r{destX, destY, sourceX, sourceY, width, height};
    // The range test is negated as a whole, so a NaN opacity is refused too.
    if (!(opacity >= 0.0f && opacity <= 1.0f) || !CanBlend(dest) || !CanBlend(source) ||
        !Place(dest, source, r, clip))
        return false;
    const float off = std::fabs(opacity - 0.5f);
    // Opacities close to one half take an exact average. Below 0.5 the tolerance is 0.001 times
    // the opacity; from 0.5 up it is 0.0005. Example: 0.4996 is off by 0.0004, which is within
    // 0.0004996, so it averages.
    const bool half = opacity < 0.5f ? off <= 0.001f * opacity : off <= 0.0005f;
    ForEachUnkeyed(dest, source, r, [half, opacity](uint8_t* d, const uint8_t* s) {
        for (int i = 0; i < 3; ++i)
            d[i] = half ? static_cast<uint8_t>((d[i] + s[i]) / 2) : Lerp(opacity, d[i], s[i]);
    });
    return true;
}

bool NBlitter::AlphaBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                         int width, int height, bool clip)
{
    Rect r{destX, destY, sourceX, sourceY, width, height};
    // Alpha is read from byte 3, so the source needs four bytes per pixel; the destination needs
    // at least three.
    if (source.getBytesPerPixel() != 4 || !CanBlend(dest) || !Place(dest, source, r, clip))
        return false;
    ForEachUnkeyed(dest, source, r, [](uint8_t* d, const uint8_t* s) {
        const int a = s[3];
        for (int i = 0; i < 3; ++i)
            d[i] = static_cast<uint8_t>((a * (s[i] - d[i]) + 256 * d[i]) / 256);
    });
    return true;
}

bool NBlitter::ScaleDownBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                             int destWidth, int destHeight, int sourceWidth, int sourceHeight, bool, bool area)
{
    if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    const float xRatio = static_cast<float>(sourceWidth) / static_cast<float>(destWidth);
    const float yRatio = static_cast<float>(sourceHeight) / static_cast<float>(destHeight);
    // Only destination rows and columns inside the image are computed; the rest are skipped.
    const Range rows = Inside(destY, destHeight, dest.getHeight());
    const Range columns = Inside(destX, destWidth, dest.getWidth());
    for (int64_t r = rows.first; r < rows.last; ++r)
    {
        // Each destination row covers source rows y0 up to y1; without area, only the row at y0 is
        // read. Example: a source 10 tall to a destination 4 tall gives ratio 2.5, so row 1 covers
        // source rows 2 to 4.
        int64_t y0 = static_cast<int64_t>(sourceY + static_cast<float>(r) * yRatio);
        int64_t y1 = area ? static_cast<int64_t>(sourceY + static_cast<float>(r + 1) * yRatio) : y0 + 1;
        // The box is always at least one row tall, even when the ratio is below 1.
        y1 = std::max(y1, y0 + 1);
        for (int64_t c = columns.first; c < columns.last; ++c)
        {
            int64_t x0 = static_cast<int64_t>(sourceX + static_cast<float>(c) * xRatio);
            int64_t x1 = area ? static_cast<int64_t>(sourceX + static_cast<float>(c + 1) * xRatio) : x0 + 1;
            x1 = std::max(x1, x0 + 1);
            // Pixels outside the source add nothing but still count, so only
            // the part inside is visited.
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, source.getHeight()); ++y)
            {
                for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, source.getWidth()); ++x)
                {
                    const NColor8 p = source.getPixel(static_cast<int>(x), static_cast<int>(y));
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                    sum[3] += p.a;
                }
            }
            // Example: a 2 x 2 box with one column past the source edge sums two pixels but
            // divides by 4.
            const uint64_t count = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
            dest.setPixel(static_cast<int>(destX + c), static_cast<int>(destY + r),
                          NColor8(static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count),
                                  static_cast<uint8_t>(sum[2] / count), static_cast<uint8_t>(sum[3] / count)));
        }
    }
    return true;
}

bool NBlitter::ScaleUpBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                           int destWidth, int destHeight, int sourceWidth, int sourceHeight, bool clip,
                           bool bilinear)
{
    if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    // With clip, the source rectangle must fit inside the source, and the destination rectangle
    // must not start beyond the destination. Without clip only the sizes are checked, and Sample
    // gives (0, 0, 0, 0) for any source pixel outside the image.
    if (clip && (dest.getBytesPerPixel() != source.getBytesPerPixel() || sourceX < 0 || sourceY < 0 ||
                 int64_t{sourceX} + sourceWidth > source.getWidth() ||
                 int64_t{sourceY} + sourceHeight > source.getHeight() || destX < -destWidth ||
                 destY < -destHeight || destX >= dest.getWidth() || destY >= dest.getHeight()))
        return false;
    const float xRatio = static_cast<float>(sourceWidth) / static_cast<float>(destWidth);
    const float yRatio = static_cast<float>(sourceHeight) / static_cast<float>(destHeight);
    const Range rows = Inside(destY, destHeight, dest.getHeight());
    const Range columns = Inside(destX, destWidth, dest.getWidth());
    const int64_t lastX = int64_t{sourceX} + sourceWidth - 1;
    const int64_t lastY = int64_t{sourceY} + sourceHeight - 1;
    for (int64_t r = rows.first; r < rows.last; ++r)
    {
        for (int64_t c = columns.first; c < columns.last; ++c)
        {
            NColor8 out;
            if (!bilinear)
            {
                // Nearest neighbour: destination column c reads source column sourceX + floor(c ×
                // ratio). Example: a source 4 wide to a destination 8 wide gives ratio 0.5, so
                // columns 0 and 1 both read source column 0.
                out = Sample(source, sourceX + static_cast<int64_t>(static_cast<float>(c) * xRatio),
                             sourceY + static_cast<int64_t>(static_cast<float>(r) * yRatio));
            }
            else
            {
                // Pixel centres are aligned by subtracting half a pixel, clamped at 0 so the top
                // and left edges repeat their first pixel.
                const float x = std::max(static_cast<float>(c) * xRatio - 0.5f, 0.0f);
                const float y = std::max(static_cast<float>(r) * yRatio - 0.5f, 0.0f);
                const int64_t x0 = sourceX + static_cast<int64_t>(x);
                const int64_t y0 = sourceY + static_cast<int64_t>(y);
                // The neighbour is held at the source rectangle's last column and row, so the
                // right and bottom edges do not sample past it.
                const int64_t x1 = std::min(x0 + 1, lastX);
                const int64_t y1 = std::min(y0 + 1, lastY);
                // fx and fy weight the right and lower neighbours. Example: ratio 0.5 and c 4 give
                // x 1.5, so columns 1 and 2 are mixed half and half.
                const float fx = x - std::floor(x);
                const float fy = y - std::floor(y);
                const NColor8 p00 = Sample(source, x0, y0), p10 = Sample(source, x1, y0);
                const NColor8 p01 = Sample(source, x0, y1), p11 = Sample(source, x1, y1);
                out = NColor8(Lerp(fy, Lerp(fx, p00.r, p10.r), Lerp(fx, p01.r, p11.r)),
                              Lerp(fy, Lerp(fx, p00.g, p10.g), Lerp(fx, p01.g, p11.g)),
                              Lerp(fy, Lerp(fx, p00.b, p10.b), Lerp(fx, p01.b, p11.b)),
                              Lerp(fy, Lerp(fx, p00.a, p10.a), Lerp(fx, p01.a, p11.a)));
            }
            dest.setPixel(static_cast<int>(destX + c), static_cast<int>(destY + r), out);
        }
    }
    return true;
}
