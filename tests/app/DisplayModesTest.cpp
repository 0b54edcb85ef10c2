// The display sizes offered to the video options.

#include "app/NDisplayModes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
// Copies the list into a std::vector so that EXPECT_EQ can compare two whole lists at once and
// print both when they differ.
std::vector<ScreenResolution> AsVector(const NUtilVector<ScreenResolution>& sizes)
{
    return std::vector<ScreenResolution>(sizes.begin(), sizes.end());
}

// The common table, ascending by width, then height.
const std::vector<ScreenResolution> SortedCommonSizes = {
    {640, 480},   {800, 600},   {1024, 600},  {1024, 768},  {1152, 864},  {1280, 720},
    {1280, 768},  {1280, 800},  {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},
    {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200},
};

// The platform is asked with no video subsystem running: SDL then reports no
// display (or an error, a negative count, which counts as none).
class NoDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL counts video initialisations, so one SDL_QuitSubSystem may leave the subsystem
        // running; quitting until SDL_WasInit reports it off makes sure no display is reachable.
        while (SDL_WasInit(SDL_INIT_VIDEO) != 0)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The tests below expect the list built when there is no display, so the test stops here
        // if the platform still reports one.
        ASSERT_LE(SDL_GetNumVideoDisplays(), 0);
    }
};
} // namespace

TEST_F(NoDisplay, TheSortedListIsExactlyTheCommonSizes)
{
    NUtilVector<NDispMode> modes;
    // A seeded entry shows that the call replaces the list rather than appending to it: 18 entries
    // afterwards, the size of the common table, leaves no room for it.
    modes.push(NDispMode{1, 2, 3, 4});
    GetAvailableDisplaySettings(modes);
    ASSERT_EQ(modes.count, 18u);
    // The list starts at 1920x1080 and ends at 1152x864, so it is not in the table's ascending
    // order, and depth and rate are 0 in every entry.
    EXPECT_EQ(modes[0], (NDispMode{1920, 1080, 0, 0}));
    EXPECT_EQ(modes[17], (NDispMode{1152, 864, 0, 0}));

    NUtilVector<ScreenResolution> sizes;
    GetSortedDisplaySettings(sizes);
    EXPECT_EQ(AsVector(sizes), SortedCommonSizes);
}

TEST_F(NoDisplay, ASecondCallChangesNothingAndEarlierEntriesStay)
{
    NUtilVector<ScreenResolution> sizes;
    // An entry already present is kept: 18 common sizes plus this one give the 19 checked below,
    // and it ends last because it is wider than every table size.
    sizes.push(ScreenResolution{3000, 2000});
    GetSortedDisplaySettings(sizes);
    const std::vector<ScreenResolution> first = AsVector(sizes);
    // The second call adds nothing, so sizes already in the list are not added again.
    GetSortedDisplaySettings(sizes);
    EXPECT_EQ(AsVector(sizes), first);
    ASSERT_EQ(first.size(), 19u);
    EXPECT_EQ(first.back(), (ScreenResolution{3000, 2000}));
}

TEST_F(NoDisplay, NoModeMatchesAKeyOutsideTheTable)
{
    NDispMode found{9, 9, 9, 9};
    // A key of 0 matches anything, but a width of 1234 matches no table size, so the call fails.
    EXPECT_FALSE(GetBestDisplayMode(found, 1234, 0, 0, 0));
    // With only a height of 768, four table sizes match (1024, 1280, 1360 and 1366 wide), and the
    // widest of them, 1366x768, is returned.
    EXPECT_TRUE(GetBestDisplayMode(found, 0, 768, 0, 0));
    EXPECT_EQ(found, (NDispMode{1366, 768, 0, 0}));
}

TEST(DisplayModes, OneSizeAtTwoRefreshRatesGivesOneEntry)
{
    NUtilVector<NDispMode> modes;
    for (const NDispMode& mode : {NDispMode{1920, 1080, 32, 60}, NDispMode{1920, 1080, 32, 75},
                                  NDispMode{2560, 1440, 32, 60}, NDispMode{2560, 1440, 32, 60},
                                  NDispMode{1920, 1080, 0, 0}})
        modes.push(mode);
    NUtilVector<ScreenResolution> sizes;
    // The two 2560x1440 entries are identical, so one is dropped (5 modes become 4). The 1920x1080
    // entries differ in depth or rate and all stay, yet together they give a single size.
    AddSortedDisplaySizes(modes, sizes);
    // Exact duplicates are culled, the rest keep their order.
    ASSERT_EQ(modes.count, 4u);
    EXPECT_EQ(modes[3], (NDispMode{1920, 1080, 0, 0}));
    EXPECT_EQ(AsVector(sizes), (std::vector<ScreenResolution>{{1920, 1080}, {2560, 1440}}));
}

TEST(DisplayModes, SortingComparesUnsignedWidthsThenHeights)
{
    NUtilVector<ScreenResolution> sizes;
    // 0x80000000u is above INT_MAX, so a signed comparison would put it first. It ends last here,
    // and both 1280x720 entries survive, so sorting removes no duplicates.
    for (const ScreenResolution& size : {ScreenResolution{0x80000000u, 1}, ScreenResolution{1280, 1024},
                                         ScreenResolution{1280, 720}, ScreenResolution{640, 480},
                                         ScreenResolution{1280, 720}})
        sizes.push(size);
    SortAvailableDisplaySettings(sizes);
    const std::vector<ScreenResolution> expected = {
        {640, 480}, {1280, 720}, {1280, 720}, {1280, 1024}, {0x80000000u, 1}};
    EXPECT_EQ(AsVector(sizes), expected);
}

TEST(DisplayModes, AWindowSizeFitsBetweenTheShortestSideAndTheLargestDisplay)
{
    NUtilVector<ScreenResolution> sizes;
    for (const ScreenResolution& size : {ScreenResolution{1024, 1280}, ScreenResolution{2560, 1080}})
        sizes.push(size);
    // Width and height are each the largest on their own, the desktop's included.
    EXPECT_EQ(LargestDisplaySize(sizes, 1920, 1440), (ScreenResolution{2560, 1440}));
    EXPECT_EQ(LargestDisplaySize(sizes, -1, -1), (ScreenResolution{2560, 1280})) << "a desktop never read";
    EXPECT_EQ(LargestDisplaySize(NUtilVector<ScreenResolution>(), 1280, 720), (ScreenResolution{1280, 720}));

    const ScreenResolution largest{2560, 1440};
    const struct
    {
        int width;
        int height;
        bool fits;
    } cases[] = {
        {2560, 1440, true}, {200, 200, true},    {2561, 1440, false}, {2560, 1441, false}, {199, 720, false},
        {1280, 199, false}, {-1280, 720, false}, {1280, -720, false}, {INT_MAX, 720, false},
    };
    // From the cases: each side must be at least 200 and at most the largest size's side, so 199
    // fails, 200 passes, 2561 fails, and negative values or INT_MAX fail.
    for (const auto& c : cases)
        EXPECT_EQ(DisplaySizeFits(c.width, c.height, largest), c.fits) << c.width << "x" << c.height;
}

TEST(DisplayModes, KeysOfZeroMatchAnything)
{
    const std::vector<NDispMode> all = {{800, 600, 32, 60}, {800, 600, 16, 60}, {1024, 768, 32, 75}};
    struct Case
    {
        uint32_t width, height, bits, refresh;
        size_t kept;
    };
    // Each case lists the four keys and how many of the three modes stay. For example, width 800
    // keeps both 800x600 modes, depth 32 keeps one of each size, rate 75 keeps only 1024x768, and
    // width 640 empties the list.
    const Case cases[] = {{0, 0, 0, 0, 3}, {800, 0, 0, 0, 2}, {0, 0, 32, 0, 2}, {800, 600, 16, 60, 1},
                          {0, 0, 0, 75, 1}, {640, 0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        // The call removes non-matching entries in place, so each case starts from a fresh copy of
        // all three modes.
        NUtilVector<NDispMode> modes;
        for (const NDispMode& mode : all)
            modes.push(mode);
        GetPerfectlyMatchedDisplaySettings(modes, c.width, c.height, c.bits, c.refresh);
        EXPECT_EQ(modes.count, c.kept) << c.width << " " << c.height << " " << c.bits << " " << c.refresh;
    }
}

TEST(DisplayModes, ParsingCollectsDistinctSizesDepthsAndRates)
{
    NUtilVector<NDispMode> modes;
    for (const NDispMode& mode : {NDispMode{800, 600, 32, 60}, NDispMode{800, 600, 16, 75},
                                  NDispMode{1024, 768, 32, 60}})
        modes.push(mode);
    NUtilVector<ScreenResolution> sizes;
    NUtilVector<uint32_t> depths;
    NUtilVector<uint32_t> rates;
    // Each output list holds distinct values in the order they are first seen, not sorted: depth
    // 32 comes before 16 because the first mode is 32 bits.
    ParseAvailableDisplaySettings(modes, sizes, depths, rates);
    EXPECT_EQ(AsVector(sizes), (std::vector<ScreenResolution>{{800, 600}, {1024, 768}}));
    // 16 appears once even though only one mode has it, and the repeated 32 is not added twice.
    EXPECT_EQ(std::vector<uint32_t>(depths.begin(), depths.end()), (std::vector<uint32_t>{32, 16}));
    EXPECT_EQ(std::vector<uint32_t>(rates.begin(), rates.end()), (std::vector<uint32_t>{60, 75}));
}
