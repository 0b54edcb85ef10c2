#pragma once
// Free math functions: orthonormal discrete cosine transforms in one and two
// dimensions and field-of-view conversion. Hexadecimal text (atox) is read
// beside the colour reader that shares its digit table, in NColor.h.

#include "core/NColor.h"

// In place, orthonormal DCT-II of n values (n ≤ 0 or null data: unchanged).
void DCT(float* x, int n);
// In place, its inverse (orthonormal DCT-III).
void DCTi(float* X, int n);
// In place, two-dimensional DCT-II of `count` rows of n values each.
void DCT2(float** rows, int count, int n);
// In place, its inverse.
void DCT2i(float** rows, int count, int n);

// Horizontal field of view in degrees for a vertical one and aspect = width/height.
float HorizontalFOV(float verticalDegrees, float aspect);
// Vertical field of view in degrees for a horizontal one and aspect = width/height.
float VerticalFOV(float horizontalDegrees, float aspect);
