/*
 * Tests the image blitter's plain, colour-keyed, opacity-mixed, alpha-mixed, scaled-up and
 * scaled-down copies on images of a few pixels. Each test fills a destination with a known
 * background through Filled, runs one blit, and compares every affected pixel with a value taken
 * from the source pattern or worked out by hand. Calls the blitter must refuse are checked by
 * comparing the destination's raw bytes before and after, so a refused call may not write anything
 * at all.
 */
#include "render/NBlitter.h"

#include "NImageTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

using namespace image_test;

namespace
{
// Every channel is different and alpha is not 255, so a pixel the blit left alone is easy to tell
// apart from a copied one.
const NColor8 kBackground(1, 2, 3, 4);

// ClearColor is set only for clear() and then reset to opaque black. Masked and transparent copies
// skip pixels equal to the source's ClearColor, so a filled source must not treat its own fill as
// the key.
NImage Filled(int width, int height, int bytesPerPixel, NColor8 colour = kBackground)
{
    NImage image;
    EXPECT_TRUE(image.init(width, height, bytesPerPixel, -1));
    image.ClearColor = colour;
    image.clear();
    image.ClearColor = NColor8(0, 0, 0, 255);
    return image;
}

// Takes height times stride rather than width times bytes per pixel, so the comparison also covers
// any row padding.
std::string Bytes(const NImage& image)
{
    return std::string(reinterpret_cast<const char*>(image.getPixels()),
                       static_cast<size_t>(image.getHeight() * image.getStride()));
}
} // namespace

TEST(BlitterTest, ClippedCopiesLandOnlyTheOverlap)
{
    struct Case
    {
        int destX, destY, sourceX, sourceY, width, height;
        bool clip;
    };
    // Each case maps destination pixel (x, y) back to source pixel (sourceX + x - destX, sourceY +
    // y - destY). In the third case, for example, only column 0 and rows 1 to 3 overlap, and pixel
    // (0, 1) comes from source (3, 0).
    const Case cases[] = {
        {-2, -2, 0, 0, 4, 4, true}, // the bottom-right 2 × 2 lands top-left
        {2, 3, 0, 0, 4, 4, true},
        {-2, 1, 1, 0, 3, 4, true},
        {1, 1, 1, 2, 2, 2, false},
        {0, 0, 0, 0, 4, 4, false},
    };
    const NImage source = PatternImage(4, 4, 4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "to " << c.destX << "," << c.destY);
        NImage dest = Filled(4, 4, 4);
        ASSERT_TRUE(NBlitter::Blit(dest, source, c.destX, c.destY, c.sourceX, c.sourceY, c.width, c.height, c.clip));
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                // u and v are the offsets inside the copied rectangle. Pixels outside it must
                // still hold the background, which checks that clipping writes nothing beyond the
                // overlap.
                const int u = x - c.destX, v = y - c.destY;
                const bool inside = u >= 0 && v >= 0 && u < c.width && v < c.height;
                EXPECT_EQ(dest.getPixel(x, y), inside ? PatternColour(c.sourceX + u, c.sourceY + v) : kBackground)
                    << x << "," << y;
            }
        }
    }
    // This spot check does not use the loop's formula: with the destination at (-2, -2), pixel (0,
    // 0) must come from source (2, 2).
    NImage dest = Filled(4, 4, 4);
    ASSERT_TRUE(NBlitter::Blit(dest, source, -2, -2, 0, 0, 4, 4, true));
    EXPECT_EQ(dest.getPixel(0, 0), PatternColour(2, 2));
    EXPECT_EQ(dest.getPixel(1, 1), PatternColour(3, 3));
}

TEST(BlitterTest, RefusedCallsReturnFalseAndChangeNothing)
{
    using Call = std::function<bool(NImage&, const NImage&)>;
    const NImage rgba = PatternImage(4, 4, 4);
    const NImage rgb = PatternImage(4, 4, 3);
    const NImage indexed = IndexedPatternImage(4, 4, -1);
    struct Case
    {
        const char* what;
        int destBytes;
        const NImage* source;
        Call call;
    };
    // The cases cover empty or negative sizes, source rectangles that leave the source, sourceX +
    // width overflowing int, destinations wholly outside, unclipped calls that are partly outside,
    // plain copies with different pixel sizes, opacity outside 0 to 1 or NaN, alpha and opacity
    // mixing with an unsuitable pixel size, and scaled copies with the same faults.
    const Case cases[] = {
        {"zero width", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::Blit(d, s, 0, 0, 0, 0, 0, 2, true); }},
        {"negative height", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::MaskedBlit(d, s, 0, 0, 0, 0, 2, -1, true); }},
        {"source left of the source", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::Blit(d, s, 0, 0, -1, 0, 2, 2, true); }},
        {"source past the right", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::Blit(d, s, 0, 0, 3, 0, 2, 2, true); }},
        {"source past the bottom", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::AlphaBlit(d, s, 0, 0, 0, 3, 2, 2, true); }},
        {"source size overflows", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::Blit(d, s, 0, 0, 2, 0, INT_MAX, 1, true); }},
        {"wholly left", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::Blit(d, s, -2, 0, 0, 0, 2, 2, true); }},
        {"wholly right", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::Blit(d, s, 4, 0, 0, 0, 2, 2, true); }},
        {"wholly above", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::MaskedBlit(d, s, 0, -2, 0, 0, 2, 2, true); }},
        {"wholly below", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::TransparentBlit(d, s, 0, 4, 0, 0, 2, 2, true, 0.5f); }},
        {"unclipped and partly outside", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::Blit(d, s, -1, 0, 0, 0, 2, 2, false); }},
        {"unclipped past the corner", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::MaskedBlit(d, s, 3, 3, 0, 0, 2, 2, false); }},
        {"mixed bytes per pixel", 4, &rgb, [](NImage& d, const NImage& s) { return NBlitter::Blit(d, s, 0, 0, 0, 0, 2, 2, true); }},
        {"mixed bytes unclipped", 4, &rgb, [](NImage& d, const NImage& s) { return NBlitter::Blit(d, s, 0, 0, 0, 0, 2, 2, false); }},
        {"opacity above 1", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::TransparentBlit(d, s, 0, 0, 0, 0, 2, 2, true, 1.5f); }},
        {"opacity below 0", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::TransparentBlit(d, s, 0, 0, 0, 0, 2, 2, false, -0.1f); }},
        {"opacity not a number", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::TransparentBlit(d, s, 0, 0, 0, 0, 2, 2, true, NAN); }},
        {"alpha from 3 bytes", 4, &rgb, [](NImage& d, const NImage& s) { return NBlitter::AlphaBlit(d, s, 0, 0, 0, 0, 2, 2, true); }},
        {"blend into one byte", 1, &rgba, [](NImage& d, const NImage& s) { return NBlitter::AlphaBlit(d, s, 0, 0, 0, 0, 2, 2, true); }},
        {"blend from one byte", 4, &indexed, [](NImage& d, const NImage& s) { return NBlitter::TransparentBlit(d, s, 0, 0, 0, 0, 2, 2, true, 0.5f); }},
        {"scale up mixed bytes", 4, &rgb, [](NImage& d, const NImage& s) { return NBlitter::ScaleUpBlit(d, s, 0, 0, 0, 0, 4, 4, 2, 2, true, false); }},
        {"scale up from outside", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::ScaleUpBlit(d, s, 0, 0, 3, 0, 4, 4, 2, 2, true, true); }},
        {"scale up wholly left", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::ScaleUpBlit(d, s, -5, 0, 0, 0, 4, 4, 2, 2, true, false); }},
        {"scale up wholly below", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::ScaleUpBlit(d, s, 0, 4, 0, 0, 4, 4, 2, 2, true, false); }},
        {"scale up to nothing", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::ScaleUpBlit(d, s, 0, 0, 0, 0, 0, 4, 2, 2, false, false); }},
        {"scale down from nothing", 4, &rgba, [](NImage& d, const NImage& s) { return NBlitter::ScaleDownBlit(d, s, 0, 0, 0, 0, 2, 2, 0, 4, false, true); }},
    };
    for (const Case& c : cases)
    {
        NImage dest = Filled(4, 4, c.destBytes);
        const std::string before = Bytes(dest);
        // The call must return false and also leave every byte unchanged; a false return on its
        // own would let a partial write go unnoticed.
        EXPECT_FALSE(c.call(dest, *c.source)) << c.what;
        EXPECT_EQ(Bytes(dest), before) << c.what;
    }
}

TEST(BlitterTest, MaskedCopiesSkipExactlyTheSourcesClearColour)
{
    // The source keeps a third byte per pixel. Its pixel (2, 1) is set to the key as well, so
    // exactly two pixels, (1, 0) and (2, 1), are skipped.
    NImage source = PatternImage(3, 2, 3);
    const NColor8 key = Opaque(PatternColour(1, 0));
    source.setPixel(2, 1, key);
    source.ClearColor = key;
    NImage dest = Filled(3, 2, 3);
    ASSERT_TRUE(NBlitter::MaskedBlit(dest, source, 0, 0, 0, 0, 3, 2, true));
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            const bool keyed = (x == 1 && y == 0) || (x == 2 && y == 1);
            // With 3 bytes per pixel the pixels read back as opaque, so the background and the
            // pattern are compared through Opaque.
            EXPECT_EQ(dest.getPixel(x, y), keyed ? Opaque(kBackground) : Opaque(PatternColour(x, y))) << x << "," << y;
        }
    }

    // A key with another alpha never matches a 3-byte pixel.
    source.ClearColor.a = 0;
    NImage all = Filled(3, 2, 3);
    ASSERT_TRUE(NBlitter::MaskedBlit(all, source, 0, 0, 0, 0, 3, 2, true));
    // No pixel matched the key, so every pixel was copied, including (1, 0), which now holds the
    // key colour.
    EXPECT_EQ(all.getPixel(1, 0), key);
}

TEST(BlitterTest, MaskedCopiesBetweenPixelSizesCopyTheSmallerCount)
{
    NImage wide = PatternImage(2, 1, 4);
    wide.ClearColor = NColor8(0, 0, 0, 0);
    NImage narrow = IndexedPatternImage(3, 1, -1);
    // This marker sits just past the 2-pixel copy, so any spill beyond the copied width would
    // overwrite it.
    narrow.setPixel(2, 0, uint8_t{99});
    ASSERT_TRUE(NBlitter::MaskedBlit(narrow, wide, 0, 0, 0, 0, 2, 1, true));
    // Only one byte per pixel fits in the indexed destination, and it must equal the source
    // colour's b channel.
    EXPECT_EQ(*narrow.pixelAddress(0, 0), PatternColour(0, 0).b);
    EXPECT_EQ(*narrow.pixelAddress(1, 0), PatternColour(1, 0).b);
    EXPECT_EQ(*narrow.pixelAddress(2, 0), 99) << "the next pixel is not overwritten";

    NImage into = Filled(2, 1, 4);
    NImage indices = IndexedPatternImage(2, 1, -1);
    indices.ClearColor = NColor8(0, 0, 0, 0);
    ASSERT_TRUE(NBlitter::MaskedBlit(into, indices, 0, 0, 0, 0, 2, 1, true));
    // The single index byte lands in the b channel; r, g and alpha keep the background.
    EXPECT_EQ(into.getPixel(1, 0), NColor8(kBackground.r, kBackground.g, static_cast<uint8_t>(PatternIndex(1, 0)),
                                           kBackground.a));
}

TEST(BlitterTest, TransparentCopiesMixByOpacity)
{
    const NColor8 d(11, 200, 0, 40);
    const NColor8 s(20, 101, 255, 90);
    struct Case
    {
        float opacity;
        NColor8 want;
    };
    // The expected values fit d + (s - d) * opacity, truncated per channel, with the destination's
    // alpha kept. At 0.5: red 11 + 4.5 = 15, green 200 - 49.5 = 150, blue 127.5 becomes 127. At
    // 0.25: 13.25, 175.25 and 63.75 become 13, 175 and 63. An opacity of 0.5004 must give the same
    // result as 0.5.
    const Case cases[] = {
        {0.5f, NColor8(15, 150, 127, 40)}, // halves round down; alpha stays
        {0.5004f, NColor8(15, 150, 127, 40)},
        {0.0f, d},
        {1.0f, NColor8(20, 101, 255, 40)},
        {0.25f, NColor8(13, 175, 63, 40)},
    };
    for (const Case& c : cases)
    {
        NImage dest = Filled(2, 2, 4, d);
        NImage source = Filled(2, 2, 4, s);
        // After Filled the source's ClearColor is opaque black. Setting (1, 1) to it makes that
        // pixel keyed out, so the destination must keep d there at every opacity.
        source.setPixel(1, 1, source.ClearColor);
        ASSERT_TRUE(NBlitter::TransparentBlit(dest, source, 0, 0, 0, 0, 2, 2, true, c.opacity));
        EXPECT_EQ(dest.getPixel(0, 0), c.want) << c.opacity;
        EXPECT_EQ(dest.getPixel(1, 1), d) << "keyed out at " << c.opacity;
    }

    // Clipped at the edge, into a 3-byte destination.
    NImage dest = Filled(2, 2, 3, d);
    // Only destination pixel (1, 1) overlaps. A 3-byte destination reads back with alpha 255, and
    // pixel (0, 1) beside it must stay untouched.
    ASSERT_TRUE(NBlitter::TransparentBlit(dest, Filled(2, 2, 4, s), 1, 1, 0, 0, 2, 2, true, 0.5f));
    EXPECT_EQ(dest.getPixel(1, 1), NColor8(15, 150, 127, 255));
    EXPECT_EQ(dest.getPixel(0, 1), Opaque(d));
}

TEST(BlitterTest, AlphaCopiesMixByTheSourcesAlpha)
{
    const NColor8 d(11, 200, 0, 40);
    struct Case
    {
        uint8_t alpha;
        NColor8 want;
    };
    // All three rows fit (a * s + (256 - a) * d) / 256, truncated, with the destination's alpha
    // kept. At alpha 128, red is (128 * 20 + 128 * 11) / 256 = 15.5, which becomes 15. At alpha
    // 255, blue is 255 * 255 / 256, which becomes 254.
    const Case cases[] = {
        {255, NColor8(19, 101, 254, 40)}, // (255 s + d) / 256, one below s for most values
        {0, d},
        {128, NColor8(15, 150, 127, 40)},
    };
    for (const Case& c : cases)
    {
        NImage dest = Filled(1, 1, 4, d);
        ASSERT_TRUE(NBlitter::AlphaBlit(dest, Filled(1, 1, 4, NColor8(20, 101, 255, c.alpha)), 0, 0, 0, 0, 1, 1, false));
        EXPECT_EQ(dest.getPixel(0, 0), c.want) << int(c.alpha);
    }
}

TEST(BlitterTest, ScalingUpRepeatsOrBlendsSourcePixels)
{
    const NImage source = PatternImage(2, 2, 4);
    NImage dest = Filled(4, 4, 4);
    // A nearest-pixel doubling: each source pixel fills a 2 × 2 block, so destination (x, y) shows
    // source (x / 2, y / 2).
    ASSERT_TRUE(NBlitter::ScaleUpBlit(dest, source, 0, 0, 0, 0, 4, 4, 2, 2, true, false));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.getPixel(x, y), PatternColour(x / 2, y / 2)) << x << "," << y;

    // Bilinear across one row: samples at -0.5 (raised to 0), 0, 0.5 and 1.
    NImage row = Filled(2, 1, 4, NColor8(10, 0, 100, 255));
    row.setPixel(1, 0, NColor8(21, 255, 0, 255));
    NImage wide = Filled(5, 1, 4);
    // The 2-pixel row stretches to 4 pixels inside a 5-pixel destination. Pixel 2 sits halfway, so
    // red is (10 + 21) / 2 = 15.5, which becomes 15, and green 127.5 becomes 127. Pixel 4 lies
    // outside the 4-wide target and must keep the background.
    ASSERT_TRUE(NBlitter::ScaleUpBlit(wide, row, 0, 0, 0, 0, 4, 1, 2, 1, true, true));
    EXPECT_EQ(wide.getPixel(0, 0), NColor8(10, 0, 100, 255));
    EXPECT_EQ(wide.getPixel(1, 0), NColor8(10, 0, 100, 255));
    EXPECT_EQ(wide.getPixel(2, 0), NColor8(15, 127, 50, 255));
    EXPECT_EQ(wide.getPixel(3, 0), NColor8(21, 255, 0, 255));
    EXPECT_EQ(wide.getPixel(4, 0), kBackground);

    // Partly outside the destination: only the part inside is written.
    NImage corner = Filled(2, 2, 4);
    // With the scaled image placed at (-1, -1), destination (0, 0) is scaled pixel (1, 1), from
    // source (0, 0), and destination (1, 1) is scaled pixel (2, 2), from source (1, 1).
    ASSERT_TRUE(NBlitter::ScaleUpBlit(corner, source, -1, -1, 0, 0, 4, 4, 2, 2, true, false));
    EXPECT_EQ(corner.getPixel(0, 0), PatternColour(0, 0));
    EXPECT_EQ(corner.getPixel(1, 1), PatternColour(1, 1));
}

TEST(BlitterTest, ScalingDownAveragesOrPicksTheFootprint)
{
    const NImage source = PatternImage(4, 4, 4);
    // Sums the 2 × 2 block at (x0, y0) and divides by count. Count is 4 for a full footprint and
    // 16 when the footprint is 4 × 4 but only this block lies inside the source.
    const auto average = [&](int x0, int y0, int count) {
        int sum[4] = {0, 0, 0, 0};
        for (int y = y0; y < y0 + 2; ++y)
            for (int x = x0; x < x0 + 2; ++x)
            {
                const NColor8 p = source.getPixel(x, y);
                sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
            }
        return NColor8(static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count),
                       static_cast<uint8_t>(sum[2] / count), static_cast<uint8_t>(sum[3] / count));
    };
    NImage area = Filled(2, 2, 4);
    // The last argument picks averaging (true) or taking one pixel (false). When picking, each
    // output takes the top-left pixel of its 2 × 2 footprint.
    ASSERT_TRUE(NBlitter::ScaleDownBlit(area, source, 0, 0, 0, 0, 2, 2, 4, 4, false, true));
    NImage picked = Filled(2, 2, 4);
    ASSERT_TRUE(NBlitter::ScaleDownBlit(picked, source, 0, 0, 0, 0, 2, 2, 4, 4, false, false));
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 2; ++x)
        {
            EXPECT_EQ(area.getPixel(x, y), average(2 * x, 2 * y, 4)) << x << "," << y;
            EXPECT_EQ(picked.getPixel(x, y), PatternColour(2 * x, 2 * y)) << x << "," << y;
        }
    }

    // Footprints reaching past the source count those pixels as zero.
    NImage edge = Filled(1, 1, 4);
    // Starting at source (2, 2) with a 4 × 4 footprint, only rows and columns 2 to 3 exist. The
    // other 12 pixels add zero, so the four real ones are divided by 16.
    ASSERT_TRUE(NBlitter::ScaleDownBlit(edge, source, 0, 0, 2, 2, 1, 1, 4, 4, false, true));
    const NColor8 inside = average(2, 2, 16);
    EXPECT_EQ(edge.getPixel(0, 0), inside);
}

// Sizes far beyond both images cost only the pixels that exist.
TEST(BlitterTest, HugeScaleSizesStayWithinTheImages)
{
    const NImage source = PatternImage(4, 4, 4);
    NImage dest = Filled(2, 2, 4);
    // A single output pixel takes an INT_MAX × INT_MAX footprint and must come out all zero. Pixel
    // (1, 1) lies outside the 1 × 1 target and keeps the background.
    EXPECT_TRUE(NBlitter::ScaleDownBlit(dest, source, 0, 0, 0, 0, 1, 1, INT_MAX, INT_MAX, false, true));
    EXPECT_EQ(dest.getPixel(0, 0), NColor8(0, 0, 0, 0));
    EXPECT_EQ(dest.getPixel(1, 1), kBackground);
    // These two calls only have to finish and return true despite extreme positions and sizes;
    // their pixels are not checked.
    EXPECT_TRUE(NBlitter::ScaleUpBlit(dest, source, -1000000, 0, 0, 0, INT_MAX, INT_MAX, 4, 4, false, true));
    EXPECT_TRUE(NBlitter::ScaleDownBlit(dest, source, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1, 1, false, false));
}
