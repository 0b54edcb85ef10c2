/*
 * Collects every display mode SDL reports on each display and appends the CommonDisplaySizes table
 * as modes with bits and refresh 0. Duplicates are then culled, keeping the first of each group.
 * For the options menu, the modes are reduced to distinct sizes sorted ascending by width, then
 * height. For a mode search, they are filtered by keys where 0 means any. GetBestDisplayMode
 * chains enumerate, cull and filter, then takes the first survivor, so a platform mode is chosen
 * before a table entry of the same size.
 */
#include "app/NDisplayModes.h"

#include <SDL2/SDL.h>

#include <algorithm>

const ScreenResolution CommonDisplaySizes[CommonDisplaySizeCount] = {
    {1920, 1080}, {1366, 768}, {1680, 1050}, {1280, 1024}, {1440, 900}, {1024, 768},
    {1600, 900},  {1280, 800}, {1920, 1200}, {800, 600},   {1280, 720}, {1360, 768},
    {640, 480},   {1280, 768}, {1024, 600},  {1280, 960},  {1600, 1200}, {1152, 864},
};

namespace
{
// SDL answers a negative count on error.
int CountOrNone(int count)
{
    return count > 0 ? count : 0;
}

bool Matches(const NDispMode& mode, uint32_t width, uint32_t height, uint32_t bits, uint32_t refresh)
{
    // A zero key matches anything: keys (1280, 0, 32, 0) keep a 1280-wide mode of any height at 32
    // bits with any refresh rate, and drop every table entry, whose bits are 0.
    return (width == 0 || mode.width == width) && (height == 0 || mode.height == height) &&
           (bits == 0 || mode.bitsPerPixel == bits) && (refresh == 0 || mode.refreshRate == refresh);
}

void EnumerateCulled(NUtilVector<NDispMode>& modes)
{
    GetAvailableDisplaySettings(modes);
    CullAvailableDisplaySettings(modes);
}
} // namespace

void GetAvailableDisplaySettings(NUtilVector<NDispMode>& modes)
{
    modes.clear();
    const int displays = CountOrNone(SDL_GetNumVideoDisplays());
    for (int display = 0; display < displays; ++display)
    {
        const int count = CountOrNone(SDL_GetNumDisplayModes(display));
        for (int index = 0; index < count; ++index)
        {
            SDL_DisplayMode mode = {};
            // A mode that cannot be read, or that has a side not above 0, is skipped rather than
            // stored.
            if (SDL_GetDisplayMode(display, index, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
                continue;
            // A refresh rate not above 0 is stored as 0, the same value the table entries carry.
            modes.push(NDispMode{static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h),
                                 static_cast<uint32_t>(SDL_BITSPERPIXEL(mode.format)),
                                 static_cast<uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 0)});
        }
    }
    // The table goes after the platform's modes, so culling and matching find the platform's
    // entries first.
    for (const ScreenResolution& size : CommonDisplaySizes)
        modes.push(NDispMode{size.width, size.height, 0, 0});
}

void CullAvailableDisplaySettings(NUtilVector<NDispMode>& modes)
{
    // Each mode erases its later equals. The inner loop runs from the end down to i + 1, so an
    // erase never shifts an index still to be visited: [A, B, A, A] erases index 3, then 2, and
    // leaves [A, B].
    for (uint32_t i = 0; i < modes.count; ++i)
    {
        for (uint32_t j = modes.count; j-- > i + 1;)
        {
            if (modes[j] == modes[i])
                modes.erase(j, 1);
        }
    }
}

ScreenResolution LargestDisplaySize(const NUtilVector<ScreenResolution>& sizes, int desktopWidth, int desktopHeight)
{
    ScreenResolution largest;
    // The desktop counts as one more size, but only where its sides are above 0.
    largest.width = desktopWidth > 0 ? static_cast<uint32_t>(desktopWidth) : 0;
    largest.height = desktopHeight > 0 ? static_cast<uint32_t>(desktopHeight) : 0;
    for (const ScreenResolution& size : sizes)
    {
        largest.width = std::max(largest.width, size.width);
        largest.height = std::max(largest.height, size.height);
    }
    return largest;
}

bool DisplaySizeFits(int width, int height, const ScreenResolution& largest)
{
    // With largest 1920x1200, a 1920x1080 window fits, while 199x600 (below MinDisplaySide) and
    // 2560x1440 do not.
    return width >= MinDisplaySide && height >= MinDisplaySide && static_cast<uint32_t>(width) <= largest.width &&
           static_cast<uint32_t>(height) <= largest.height;
}

void GetSortedDisplaySettings(NUtilVector<ScreenResolution>& sizes)
{
    NUtilVector<NDispMode> modes;
    GetAvailableDisplaySettings(modes);
    AddSortedDisplaySizes(modes, sizes);
}

void AddSortedDisplaySizes(NUtilVector<NDispMode>& modes, NUtilVector<ScreenResolution>& sizes)
{
    // Culling first cuts the work of the pushUniqueElement scans; sizes keeps whatever it held
    // before.
    CullAvailableDisplaySettings(modes);
    for (const NDispMode& mode : modes)
        sizes.pushUniqueElement(ScreenResolution{mode.width, mode.height});
    SortAvailableDisplaySettings(sizes);
}

void SortAvailableDisplaySettings(NUtilVector<ScreenResolution>& sizes)
{
    // Each pass i swaps any smaller later entry into place i, so place i ends as the least of the
    // rest: (1280,720), (1024,768), (1280,600) becomes 1024x768, 1280x600, 1280x720.
    for (uint32_t i = 0; i < sizes.count; ++i)
    {
        for (uint32_t j = i + 1; j < sizes.count; ++j)
        {
            const bool smaller = sizes[j].width < sizes[i].width ||
                                 (sizes[j].width == sizes[i].width && sizes[j].height < sizes[i].height);
            if (smaller)
            {
                const ScreenResolution held = sizes[i];
                sizes[i] = sizes[j];
                sizes[j] = held;
            }
        }
    }
}

void ParseAvailableDisplaySettings(const NUtilVector<NDispMode>& modes, NUtilVector<ScreenResolution>& sizes,
                                   NUtilVector<uint32_t>& bitDepths, NUtilVector<uint32_t>& refreshRates)
{
    for (const NDispMode& mode : modes)
    {
        sizes.pushUniqueElement(ScreenResolution{mode.width, mode.height});
        bitDepths.pushUniqueElement(mode.bitsPerPixel);
        refreshRates.pushUniqueElement(mode.refreshRate);
    }
}

void GetPerfectlyMatchedDisplaySettings(NUtilVector<NDispMode>& modes, uint32_t width, uint32_t height,
                                        uint32_t bits, uint32_t refresh)
{
    // Runs backward so that erasing index i leaves the indices still to be checked unchanged.
    for (uint32_t i = modes.count; i-- > 0;)
    {
        if (!Matches(modes[i], width, height, bits, refresh))
            modes.erase(i, 1);
    }
}

bool GetBestDisplayMode(NDispMode& out, uint32_t width, uint32_t height, uint32_t bits, uint32_t refresh)
{
    NUtilVector<NDispMode> modes;
    EnumerateCulled(modes);
    GetPerfectlyMatchedDisplaySettings(modes, width, height, bits, refresh);
    if (modes.count == 0)
        return false;
    // The first survivor is taken: the platform's order, with table entries last.
    out = modes[0];
    return true;
}
