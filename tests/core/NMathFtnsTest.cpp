// Discrete cosine transforms in one and two dimensions, and field-of-view
// conversion.

#include "core/NMathFtns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Builds n distinct values from a sine wave plus a ramp, so no symmetry can hide a wrong
// coefficient; for n = 2 and seed 0.7 they are 3·sin(0.7) ≈ 1.93 and 3·sin(1.4) + 0.5 ≈ 3.46.
std::vector<float> Sample(int n, float seed)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = std::sin(seed * (i + 1)) * 3.0f + 0.5f * i;
    return v;
}

// Sum of squares, the quantity an orthonormal transform must keep unchanged.
float Energy(const std::vector<float>& v)
{
    float e = 0;
    for (float x : v)
        e += x * x;
    return e;
}
}  // namespace

TEST(NMathFtns, DctOfTwoValuesIsSumAndDifference)
{
    float x[2] = {5.0f, 1.0f};
    DCT(x, 2);
    // Fixes the orthonormal scale: 5 and 1 must give (5 + 1)/√2 ≈ 4.243 and (5 − 1)/√2 ≈ 2.828,
    // not the plain sum and difference.
    EXPECT_NEAR(x[0], 6.0f / std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(x[1], 4.0f / std::sqrt(2.0f), 1e-5f);
}

TEST(NMathFtns, DctOfAConstantIsAllInTheFirstCoefficient)
{
    for (int n : {1, 4, 7})
    {
        std::vector<float> x(static_cast<size_t>(n), 3.0f);
        DCT(x.data(), n);
        // A constant c over n values puts √n·c in the first coefficient: n = 4 and c = 3 give 6,
        // and n = 1 leaves the single value as it was.
        EXPECT_NEAR(x[0], std::sqrt(float(n)) * 3.0f, 1e-5f) << "n " << n;
        for (int k = 1; k < n; ++k)
            EXPECT_NEAR(x[static_cast<size_t>(k)], 0.0f, 1e-5f) << "n " << n << " k " << k;
    }
}

TEST(NMathFtns, DctRoundTripsAndKeepsEnergy)
{
    for (int n : {1, 2, 5, 8, 16})
    {
        const std::vector<float> original = Sample(n, 0.7f);
        std::vector<float> x = original;
        DCT(x.data(), n);
        // Orthonormal: the sum of squares is unchanged.
        EXPECT_NEAR(Energy(x), Energy(original), 1e-3f * Energy(original)) << "n " << n;
        // DCTi must undo DCT to within 1e-4 per value for every size, including n = 1 and the
        // non-power-of-two 5.
        DCTi(x.data(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(x[static_cast<size_t>(i)], original[static_cast<size_t>(i)], 1e-4f) << "n " << n;
    }
}

TEST(NMathFtns, DctLeavesDataAloneForNoValues)
{
    float x[2] = {1.0f, 2.0f};
    // A zero count and a negative count must both leave the data untouched.
    DCT(x, 0);
    DCTi(x, -1);
    EXPECT_EQ(x[0], 1.0f);
    EXPECT_EQ(x[1], 2.0f);
    // A null pointer with a positive count must return without reading or writing; the test passes
    // only if these calls do not crash.
    DCT(nullptr, 4);
    DCTi(nullptr, 4);
}

TEST(NMathFtns, TwoDimensionalDctIsSeparable)
{
    // For an outer product u·vᵀ the 2-D transform is DCT(u)·DCT(v)ᵀ.
    const int count = 3, n = 5;
    const std::vector<float> u = Sample(count, 1.3f);
    const std::vector<float> v = Sample(n, 0.4f);
    // Each row is its own vector, and DCT2 sees only the array of row pointers, so rows need not
    // be contiguous.
    std::vector<std::vector<float>> grid(count, std::vector<float>(n));
    std::vector<float*> rows;
    for (int r = 0; r < count; ++r)
    {
        for (int c = 0; c < n; ++c)
            grid[r][c] = u[r] * v[c];
        // These pointers point into grid's vectors, which are never resized afterwards, so they
        // stay valid for both transforms.
        rows.push_back(grid[r].data());
    }
    std::vector<float> du = u, dv = v;
    DCT(du.data(), count);
    DCT(dv.data(), n);

    // DCT2 takes the row pointers, the row count and the row length, and transforms the whole grid
    // in place.
    DCT2(rows.data(), count, n);
    for (int r = 0; r < count; ++r)
    {
        for (int c = 0; c < n; ++c)
            EXPECT_NEAR(grid[r][c], du[r] * dv[c], 1e-4f) << r << "," << c;
    }

    // DCT2i must bring every cell back to u[r]·v[c].
    DCT2i(rows.data(), count, n);
    for (int r = 0; r < count; ++r)
    {
        for (int c = 0; c < n; ++c)
            EXPECT_NEAR(grid[r][c], u[r] * v[c], 1e-4f) << r << "," << c;
    }
}

TEST(NMathFtns, TwoDimensionalDctOfAConstant)
{
    const int count = 3, n = 4;
    std::vector<std::vector<float>> grid(count, std::vector<float>(n, 2.0f));
    std::vector<float*> rows;
    for (auto& row : grid)
        rows.push_back(row.data());
    DCT2(rows.data(), count, n);
    // A constant 2 over 3 × 4 cells gives √12·2 ≈ 6.93 in the corner and zero everywhere else.
    EXPECT_NEAR(grid[0][0], std::sqrt(float(count * n)) * 2.0f, 1e-5f);
    for (int r = 0; r < count; ++r)
    {
        for (int c = 0; c < n; ++c)
        {
            if (r || c)
            {
                EXPECT_NEAR(grid[r][c], 0.0f, 1e-5f) << r << "," << c;
            }
        }
    }
}

TEST(NMathFtns, TwoDimensionalDctLeavesDataAloneForNoRows)
{
    std::vector<float> row = {1, 2, 3};
    float* rows[2] = {row.data(), nullptr};
    DCT2(rows, 0, 3);
    DCT2i(rows, 1, 0);
    // A missing row makes the whole grid unusable rather than half done.
    DCT2(rows, 2, 3);
    DCT2(nullptr, 2, 3);
    // The one real row must be unchanged after all four calls, so DCT2 has to notice the null
    // second row before it transforms the first.
    EXPECT_EQ(row, (std::vector<float>{1, 2, 3}));
}

TEST(NMathFtns, FieldOfViewConversion)
{
    struct Case
    {
        float verticalDegrees, aspect, horizontalDegrees;
    };
    // For the 16:9 case, 2·atan(16/9 · tan 30°) ≈ 91.49° horizontal from 60° vertical; each case
    // is checked in both directions.
    const Case cases[] = {
        {90.0f, 1.0f, 90.0f},
        {60.0f, 16.0f / 9.0f, 91.492844f},
        {90.0f, 2.0f, 126.869898f},  // 2·atan(2)
        {45.0f, 0.5f, 23.401839f},   // 2·atan(tan(22.5°)/2)
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(HorizontalFOV(c.verticalDegrees, c.aspect), c.horizontalDegrees, 1e-3f)
            << c.verticalDegrees << " at " << c.aspect;
        EXPECT_NEAR(VerticalFOV(c.horizontalDegrees, c.aspect), c.verticalDegrees, 1e-3f)
            << c.horizontalDegrees << " at " << c.aspect;
        // Converting there and back must return the starting angle to within 1e-3 degrees.
        EXPECT_NEAR(VerticalFOV(HorizontalFOV(c.verticalDegrees, c.aspect), c.aspect), c.verticalDegrees, 1e-3f);
    }
}
