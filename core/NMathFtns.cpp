#include "core/NMathFtns.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// α(k) of the orthonormal transforms: √(1/n) for k = 0, √(2/n) otherwise.
double Alpha(int k, int n)
{
    return std::sqrt((k == 0 ? 1.0 : 2.0) / n);
}

// cos((2j + 1)·k·π/(2n)), the shared kernel of both directions.
double Kernel(int j, int k, int n)
{
    return std::cos((2.0 * j + 1.0) * k * std::numbers::pi / (2.0 * n));
}

// n values transformed in place, summed in double from a scratch copy so the
// result can overwrite the input.
void Transform1D(float* data, int n, bool inverse)
{
    const std::vector<double> in(data, data + n);
    for (int out = 0; out < n; ++out)
    {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            // Forward: X[out] = α(out)·Σj x[j]·cos((2j+1)·out·π/2n).
            // Inverse: x[out] = Σk α(k)·X[k]·cos((2·out+1)·k·π/2n).
            sum += inverse ? Alpha(i, n) * in[static_cast<size_t>(i)] * Kernel(out, i, n)
                           : in[static_cast<size_t>(i)] * Kernel(i, out, n);
        }
        if (!inverse)
            sum *= Alpha(out, n);
        data[out] = static_cast<float>(sum);
    }
}

bool RowsUsable(float** rows, int count, int n)
{
    if (!rows || count <= 0 || n <= 0)
        return false;
    for (int r = 0; r < count; ++r)
    {
        if (!rows[r])
            return false;
    }
    return true;
}

// Rows first, then columns: the separable two-dimensional transform.
void Transform2D(float** rows, int count, int n, bool inverse)
{
    if (!RowsUsable(rows, count, n))
        return;
    for (int r = 0; r < count; ++r)
        Transform1D(rows[r], n, inverse);
    // Columns cross separate row buffers, so gather each one into a
    // contiguous scratch column first.
    std::vector<float> column(static_cast<size_t>(count));
    for (int c = 0; c < n; ++c)
    {
        for (int r = 0; r < count; ++r)
            column[static_cast<size_t>(r)] = rows[r][c];
        Transform1D(column.data(), count, inverse);
        for (int r = 0; r < count; ++r)
            rows[r][c] = column[static_cast<size_t>(r)];
    }
}
}  // namespace

void DCT(float* x, int n)
{
    if (x && n > 0)
        Transform1D(x, n, false);
}

void DCTi(float* X, int n)
{
    if (X && n > 0)
        Transform1D(X, n, true);
}

void DCT2(float** rows, int count, int n)
{
    Transform2D(rows, count, n, false);
}

void DCT2i(float** rows, int count, int n)
{
    Transform2D(rows, count, n, true);
}

float HorizontalFOV(float verticalDegrees, float aspect)
{
    return 2.0f * std::atan(std::tan(verticalDegrees * 0.017453292f / 2.0f) * aspect) * 57.295776f;
}

float VerticalFOV(float horizontalDegrees, float aspect)
{
    return 2.0f * std::atan(std::tan(horizontalDegrees * 0.017453292f / 2.0f) / aspect) * 57.295776f;
}
