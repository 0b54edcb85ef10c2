#pragma once
// The display sizes the video options can offer: every mode the platform
// reports on any display joined with a fixed table of common sizes, so the
// usual sizes are offered even where the platform reports few.

#include "core/NUtilVector.h"

#include <cstdint>

// One enumerated mode; table entries have bits and refresh 0.
struct NDispMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t refreshRate = 0;

    bool operator==(const NDispMode& other) const = default;
};

// One offered size.
struct ScreenResolution
{
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const ScreenResolution& other) const = default;
};

// The common sizes appended after the platform's modes, in their order.
constexpr int CommonDisplaySizeCount = 18;
extern const ScreenResolution CommonDisplaySizes[CommonDisplaySizeCount];

// The shortest side a window size may have: below it a picture has no room
// for the game, whichever way it is turned.
constexpr int MinDisplaySide = 200;
// The longest side a stored window size may have; beyond it the system
// refuses the window.
constexpr int MaxDisplaySide = 16384;

// The widest width and, on its own, the tallest height among the sizes and
// the desktop's (a desktop side not above 0 counts as none).
ScreenResolution LargestDisplaySize(const NUtilVector<ScreenResolution>& sizes, int desktopWidth, int desktopHeight);
// Whether a window of width x height can be shown: each side at least
// MinDisplaySide and at most the largest's.
bool DisplaySizeFits(int width, int height, const ScreenResolution& largest);

// Clears modes, then appends every mode of every display (a negative count
// from the platform, an error, counts as none), then the common sizes.
void GetAvailableDisplaySettings(NUtilVector<NDispMode>& modes);
// Leaves one of each group of equal modes, the first, in order.
void CullAvailableDisplaySettings(NUtilVector<NDispMode>& modes);
// Appends the enumerated sizes sizes does not hold yet (it is not cleared),
// then sorts it.
void GetSortedDisplaySettings(NUtilVector<ScreenResolution>& sizes);
// The second half of GetSortedDisplaySettings on a given mode list: culls it,
// appends its new sizes and sorts.
void AddSortedDisplaySizes(NUtilVector<NDispMode>& modes, NUtilVector<ScreenResolution>& sizes);
// Ascending by width, then height, in place.
void SortAvailableDisplaySettings(NUtilVector<ScreenResolution>& sizes);
// Appends the modes' distinct sizes (as above), bit depths and refresh rates.
void ParseAvailableDisplaySettings(const NUtilVector<NDispMode>& modes, NUtilVector<ScreenResolution>& sizes,
                                   NUtilVector<uint32_t>& bitDepths, NUtilVector<uint32_t>& refreshRates);
// Keeps the modes equal to every non-zero key.
void GetPerfectlyMatchedDisplaySettings(NUtilVector<NDispMode>& modes, uint32_t width, uint32_t height,
                                        uint32_t bits, uint32_t refresh);
// The first enumerated mode matching every non-zero key; false when none.
bool GetBestDisplayMode(NDispMode& out, uint32_t width, uint32_t height, uint32_t bits, uint32_t refresh);
