/*
 * Tests NTimer against a FakeClock that the fixture installs before init, so the test sets both
 * the counter and the wall clock. Step advances the fake clock and then calls update. getDelta
 * gives the time between the last two updates, and getAbsoluteTime gives the time since init at
 * the last update, with paused spans removed once the pause ends. Tests cover pausing, a clock
 * that steps back, the global timer on the real counter and local time from the clock's wall time.
 */
#include "core/NTimer.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock must be set before init, which presumably takes its starting reading from it.
        Timer.SetClock(&Clock);
        ASSERT_TRUE(Timer.init());
    }

    void Step(double seconds)
    {
        Clock.AdvanceSeconds(seconds);
        Timer.update();
    }

    FakeClock Clock{1000000};
    NTimer Timer;
};
} // namespace

TEST_F(TimerTest, StartsAtZeroAndMeasuresEachStep)
{
    EXPECT_FLOAT_EQ(Timer.getAbsoluteTime(), 0.0f);
    Step(0.25);
    EXPECT_DOUBLE_EQ(Timer.getDelta(), 0.25);
    Step(0.5);
    EXPECT_DOUBLE_EQ(Timer.getDelta(), 0.5);
    EXPECT_FLOAT_EQ(Timer.getAbsoluteTime(), 0.75f);

    // An update without any clock movement gives a delta of 0.
    Timer.update();
    EXPECT_DOUBLE_EQ(Timer.getDelta(), 0.0);
}

TEST_F(TimerTest, AbsoluteTimeIsThatOfTheLastUpdate)
{
    Step(1.0);
    // Clock movement without an update leaves the absolute time at 1.0.
    Clock.AdvanceSeconds(3.0);
    EXPECT_FLOAT_EQ(Timer.getAbsoluteTime(), 1.0f);
}

TEST_F(TimerTest, NoClampingOfALongStall)
{
    Step(90.0);
    EXPECT_DOUBLE_EQ(Timer.getDelta(), 90.0);
}

TEST_F(TimerTest, PauseStopsTheDeltaAndRemovesThePausedSpan)
{
    Step(1.0);
    EXPECT_TRUE(Timer.pause());
    // While paused the delta is 0, but the absolute time still counts: 1 + 2 = 3.
    Step(2.0);
    EXPECT_DOUBLE_EQ(Timer.getDelta(), 0.0);
    EXPECT_FLOAT_EQ(Timer.getAbsoluteTime(), 3.0f) << "keeps growing while paused";

    Clock.AdvanceSeconds(1.0);
    EXPECT_FALSE(Timer.pause());
    Step(0.5);
    // The delta runs from the last update: 1 second before the unpause plus 0.5 after gives 1.5.
    // The absolute time is 1 + 0.5, with the 3 paused seconds removed.
    EXPECT_DOUBLE_EQ(Timer.getDelta(), 1.5) << "the first delta after a pause spans the last reading";
    EXPECT_FLOAT_EQ(Timer.getAbsoluteTime(), 1.5f) << "the paused three seconds are gone";
}

TEST_F(TimerTest, SettingTheCurrentPauseStateChangesNothing)
{
    Step(1.0);
    EXPECT_FALSE(Timer.pause(false));
    Step(1.0);
    EXPECT_FLOAT_EQ(Timer.getAbsoluteTime(), 2.0f);

    EXPECT_TRUE(Timer.pause(true));
    Clock.AdvanceSeconds(1.0);
    EXPECT_TRUE(Timer.pause(true)) << "a second pause must not restart the paused span";
    Clock.AdvanceSeconds(1.0);
    EXPECT_FALSE(Timer.pause(false));
    Step(1.0);
    EXPECT_FLOAT_EQ(Timer.getAbsoluteTime(), 3.0f);
}

// After the unpause the start sits past the last update's reading, so the difference must not wrap
// to a huge value.
TEST_F(TimerTest, EndingAPauseBeforeTheNextUpdateNeverGivesAHugeTime)
{
    // The start moves past the last reading here; the time must not wrap.
    EXPECT_TRUE(Timer.pause());
    Step(1.0);
    Clock.AdvanceSeconds(3.0);
    EXPECT_FALSE(Timer.pause());
    EXPECT_GE(Timer.getAbsoluteTime(), 0.0f);
    EXPECT_LE(Timer.getAbsoluteTime(), 1.0f);
    Step(0.5);
    EXPECT_FLOAT_EQ(Timer.getAbsoluteTime(), 0.5f);
}

TEST_F(TimerTest, AClockThatStepsBackGivesNoTime)
{
    Step(1.0);
    // The counter drops below the last reading, and the delta must come out as 0.
    Clock.SetCounter(10);
    Timer.update();
    EXPECT_DOUBLE_EQ(Timer.getDelta(), 0.0);
}

TEST(Timer, GlobalTimerRunsOnThePerformanceCounter)
{
    ASSERT_EQ(gTimer, &gTimerObj);
    ASSERT_TRUE(gTimer->init());
    gTimer->update();
    const float first = gTimer->getAbsoluteTime();
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 5.0f);
    gTimer->update();
    EXPECT_GE(gTimer->getAbsoluteTime(), first);
}

TEST_F(TimerTest, TheLocalTimeComesFromTheClocksWallClock)
{
    const char* const previous = std::getenv("TZ");
    const std::string saved = previous != nullptr ? previous : "";
    // Forces UTC so the expected strings do not depend on the machine's zone; the old value is
    // restored at the end.
    setenv("TZ", "UTC", 1);
    tzset();
    const struct
    {
        int64_t seconds;
        const char* local;
    } cases[] = {
        {0, "1970-01-01 00:00:00"},
        {1709294400, "2024-03-01 12:00:00"},
        {1709294400 + 43199, "2024-03-01 23:59:59"},
    };
    for (const auto& row : cases)
    {
        // Only the fake wall clock changes; getLocalTime must convert that value rather than the
        // real time.
        Clock.SetWallClock(row.seconds);
        std::tm local = {};
        ASSERT_TRUE(Timer.getLocalTime(local));
        char text[32];
        strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        EXPECT_STREQ(text, row.local);
    }
    // Restores TZ, or removes it if it was not set before.
    if (previous != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
