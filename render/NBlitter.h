#pragma once
// NBlitter: copies a rectangle of one image into another: a plain copy, a
// copy that skips the source's clear colour, two blends and two scalers.
// Every operation takes the destination, the source, the destination and
// source positions (y = 0 the top row) and its own sizes, writes into the
// destination in place and answers false, changing nothing, when it refuses.
//
// The same-size operations refuse a source rectangle not wholly inside the
// source. With clip set they cut the rectangle to the destination; without
// it they refuse one not wholly inside the destination. The scalers read
// source pixels outside the source as (0, 0, 0, 0) and drop what falls
// outside the destination.

#include "render/NImage.h"

class NBlitter
{
public:
    // Raw pixel bytes; both images need the same bytes per pixel.
    static bool Blit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY, int width,
                     int height, bool clip);
    // Raw bytes (as many as the smaller pixel of the two holds) of every
    // source pixel whose colour differs from the source's clear colour.
    static bool MaskedBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                           int width, int height, bool clip);
    // Mixes blue, green and red of unkeyed pixels: opacity 0 keeps the
    // destination, 1 takes the source. Needs 0 ≤ opacity ≤ 1 and 3 or 4 bytes
    // per pixel in both images.
    static bool TransparentBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                                int width, int height, bool clip, float opacity);
    // Mixes blue, green and red of unkeyed pixels by the source's alpha byte.
    // Needs a 4-byte source and a destination of 3 or 4 bytes per pixel.
    static bool AlphaBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                          int width, int height, bool clip);
    // Each destination pixel averages the source pixels under it (area) or
    // takes the first of them; clip has no effect.
    static bool ScaleDownBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                              int destWidth, int destHeight, int sourceWidth, int sourceHeight, bool clip, bool area);
    // Each destination pixel takes the nearest source pixel, or with bilinear
    // a mix of the four around it. With clip the call is refused for mixed
    // bytes per pixel, a source rectangle outside the source and a
    // destination wholly outside the destination.
    static bool ScaleUpBlit(NImage& dest, const NImage& source, int destX, int destY, int sourceX, int sourceY,
                            int destWidth, int destHeight, int sourceWidth, int sourceHeight, bool clip,
                            bool bilinear);
};
