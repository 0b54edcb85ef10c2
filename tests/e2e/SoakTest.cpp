// The soak run: minutes of game time (two by default; GRISUM_SOAK_MINUTES
// sets it, the README gives the thirty-minute command) of seeded random
// control values with pauses, the pause menu opened and closed, console
// lines and room changes, all stepped by the fake clock. After a warm-up of
// 30 s the resident memory and the allocator's live bytes are sampled every
// 10 s of game time, each in the same state (the start room after a second
// of rest, the test's recorders emptied): they must stay within a small band
// above the first sample without rising from third to third, and the dynamic-entity
// count stays bounded throughout.

#include "e2e/PlayDriver.h"
#include "e2e/PlayScript.h"

#include "game/GameHarness.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The address sanitizer's count of the bytes its allocator has handed out
// and not taken back, and its call that empties its quarantine of freed
// blocks and gives free pages back; absent in a build without it.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace
{
constexpr int StepsPerSecond = GameHarness::StepsPerSecond;
constexpr int WarmUpSeconds = 30;
constexpr int SampleEverySeconds = 10;
// How far the samples after the warm-up may stand above the first of them,
// and the most each third of them may stand above the third before on
// average before they count as rising.
// The live bytes step by some 128 KB between samples, both ways, as a block
// of that size is held or not at the moment of the sample (seen in every run,
// flat over the whole run): a rise counts only above two such blocks.
constexpr long LiveBand = 1L << 20;
constexpr long LiveRise = 256L << 10;
constexpr long ResidentBand = 16L << 20;
constexpr long ResidentRise = 4L << 20;
// Rooms hold a handful of entities, the spawner's rocks and the effects.
constexpr int MostEntities = 40;

// The resident memory with the allocator's free pages given back first.
// Under the address sanitizer freed blocks wait in a quarantine of up to
// 256 MB before they are used again; until it has filled, and as it turns
// over, the pages it holds swing the resident figure by some 10 MB with no
// block live.
long ResidentBytes()
{
    if (__sanitizer_purge_allocator != nullptr)
        __sanitizer_purge_allocator();
    else
        malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

long LiveBytes()
{
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return long(__sanitizer_get_current_allocated_bytes());
    // Blocks the allocator maps on their own are live too. Once such a block
    // is given back, the allocator raises its threshold and serves the next
    // block of that size from its heap: counting the heap alone would show
    // that move as a rise of its whole size.
    const struct mallinfo2 info = mallinfo2();
    return long(info.uordblks + info.hblkhd);
}

int SoakMinutes()
{
    const char* const chosen = std::getenv("GRISUM_SOAK_MINUTES");
    const int minutes = chosen != nullptr ? std::atoi(chosen) : 2;
    return std::max(minutes, 1);
}

std::vector<long> Numbers(const std::string& text)
{
    std::vector<long> out;
    std::istringstream in(text);
    for (long value; in >> value;)
        out.push_back(value);
    return out;
}

// Checks a series of samples: how far any stands above the first (memory
// given back is no fault), and whether they keep rising: the median of each
// third of them above the median of the third before by more than rise, both
// times. A growth that goes on (a leak) lifts every third; a single step
// (a cache or a pool reaching a new high-water mark once) lifts one, and the
// band bounds it; one sample caught while a buffer was briefly held moves a
// median of three no more than its neighbours do.
void ExpectFlat(const std::vector<long>& samples, long band, long rise, const char* what)
{
    ASSERT_GE(samples.size(), 3u) << what;
    const long high = *std::max_element(samples.begin(), samples.end());
    EXPECT_LE(high - samples.front(), band) << what << " grows by " << (high - samples.front()) << " bytes";
    const size_t third = samples.size() / 3;
    const auto median = [&](size_t from) {
        std::vector<long> part(samples.begin() + long(from), samples.begin() + long(from + third));
        std::nth_element(part.begin(), part.begin() + long(third / 2), part.end());
        return double(part[third / 2]);
    };
    const double first = median(0);
    const double middle = median((samples.size() - third) / 2);
    const double last = median(samples.size() - third);
    EXPECT_FALSE(middle - first > double(rise) && last - middle > double(rise))
        << what << " keeps rising: " << first << ", " << middle << ", " << last;
}

// Commands of the script format, parsed and run (without the report line
// a whole script adds at its end, which would grow the report).
void Do(PlayDriver& driver, const std::string& text)
{
    std::vector<ScriptLine> lines;
    std::string error;
    if (!ParseScript(text, lines, error))
    {
        driver.Report("fail=" + error);
        return;
    }
    for (const ScriptLine& line : lines)
        driver.RunLine(line);
}
} // namespace

TEST(SoakRun, MemoryStaysFlatAndEntitiesBoundedUnderRandomPlay)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    TempUserFolder user{"grisum-soak"};
    ASSERT_TRUE(user.IsValid());
    const int minutes = SoakMinutes();
    HarnessOptions options;
    options.video = "WidthWindowed: 1280\r\nHeightWindowed: 720\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [&](GameHarness& harness, std::vector<std::string>& report) {
            PlayDriver driver(harness, report, "soak", user.Path("scratch"), user.Path("pictures"));
            Do(driver, "campaign demo.gam normal");
            GrisumGame& game = harness.Game();
            std::mt19937 random(20261215u);
            static const char* const Moves[] = {"left", "right", "jump", "down", "left+jump", "right+jump"};
            // The rooms a console-style jump takes the player to.
            static const char* const Rooms[] = {"0 0", "1 0", "2 0", "0 1", "1 1", "2 1", "2 2", "4 0", "-1 -2"};
            std::string resident;
            std::string live;
            int mostEntities = 0;
            const int total = minutes * 60 * StepsPerSecond;
            int nextSample = WarmUpSeconds * StepsPerSecond;
            while (driver.StepCount() < total)
            {
                // Half a second of something: mostly controls, now and then
                // a pause, the pause menu, a console line or another room.
                const int pick = int(random() % 100);
                if (pick < 70)
                {
                    Do(driver, std::string("hold ") + Moves[random() % 6] + " " + std::to_string(10 + random() % 40));
                }
                else if (pick < 80)
                    Do(driver, "wait " + std::to_string(10 + random() % 30));
                else if (pick < 85)
                {
                    Do(driver, "menu pause 20");
                    Do(driver, "menu cancel 20");
                }
                else if (pick < 90)
                {
                    static const char* const Lines[] = {"console kill", "console gimme", "console info",
                                                        "console switch red 1", "console open"};
                    Do(driver, Lines[random() % 5]);
                }
                else
                    Do(driver, std::string("room ") + Rooms[random() % 9]);
                mostEntities = std::max(mostEntities, int(game.dynamicEntities.count));
                if (driver.StepCount() >= nextSample)
                {
                    // Every sample in the same state: the start room, its
                    // effects over, the recorders emptied.
                    Do(driver, "room 0 0\nwait 60");
                    driver.ForgetRecordings();
                    resident += " " + std::to_string(ResidentBytes());
                    live += " " + std::to_string(LiveBytes());
                    nextSample += SampleEverySeconds * StepsPerSecond;
                }
            }
            report.push_back("resident=" + resident);
            report.push_back("live=" + live);
            report.push_back("most entities=" + std::to_string(mostEntities));
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    for (const std::string& failure : AllReported(lines, "fail"))
        ADD_FAILURE() << failure;
    std::cout << "resident bytes:" << Reported(lines, "resident") << "\nlive bytes:" << Reported(lines, "live")
              << "\nmost entities: " << Reported(lines, "most entities") << "\n";
    ExpectFlat(Numbers(Reported(lines, "resident")), ResidentBand, ResidentRise, "resident memory");
    ExpectFlat(Numbers(Reported(lines, "live")), LiveBand, LiveRise, "the allocator's live bytes");
    EXPECT_LE(std::stoi(Reported(lines, "most entities")), MostEntities);
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a clean exit without leaks";
}
