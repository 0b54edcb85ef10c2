// The typewriter: the key events a text gives with the random source fixed,
// their sounds and times, what is revealed after every update, long frames,
// the finished flag, the click variant at the random source's extremes and
// the ownership of the text buffers.

#include "game/TypedFont.h"

#include "audio/NAudioMgr.h"
#include "core/NRandom.h"

#include "support/AllocationCounter.h"
#include "support/RecordingAudioObserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The random source answers this while a test runs.
int FixedDraw = 0;
int Fixed() { return FixedDraw; }

// Each test starts with every random draw at 0 and ends by restoring the default source and
// destroying the audio manager, so that no draw value or audio state reaches the next test.
class TypedFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FixedDraw = 0;
        NRandom::SetSource(&Fixed);
    }
    void TearDown() override
    {
        NRandom::SetSource(nullptr);
        NAudioMgr::DestroyInstance();
    }

    // Records every sound played, with its name and loop flag, during the test; the tests read and
    // clear its Plays list.
    RecordingAudioObserver audio;
};

// One sound with the time it fell due; equality allows 1e-4 because the expected times are sums of
// float delays that need not add up exactly.
struct Event
{
    std::string sound;
    float time; // when it fell due
    bool operator==(const Event& other) const
    {
        return sound == other.sound && std::fabs(time - other.time) < 1e-4f;
    }
};

// Lets gtest print an Event in failure messages, since the struct has no stream operator of its
// own.
void PrintTo(const Event& event, std::ostream* out) { *out << event.sound << " @" << event.time; }

// Types the text in updates of dt, shorter than any delay, until it is
// finished (or a bound is met), recording each event with the time it fell
// due and the display text after every update that had one.
void TypeOut(TypedFont& typed, const RecordingAudioObserver& audio, float dt, std::vector<Event>& events,
             std::vector<std::string>& shown)
{
    // At dt 1/256 the 2000-update bound covers about 7.8 s, far more than any text here needs.
    for (int update = 0; update < 2000 && !typed.IsFinished(); ++update)
    {
        const size_t before = audio.Plays.size();
        // Read before the update, because the update moves the next key time past the event it
        // performs.
        const float due = typed.GetNextKeyTime();
        typed.Update(dt);
        ASSERT_LE(audio.Plays.size(), before + 1) << "one event at most in so short an update";
        if (audio.Plays.size() == before)
            continue;
        events.push_back(Event{audio.Plays.back().name, due});
        // The shown text is the display cut to the typed count, since the display can hold more
        // than what has been typed so far.
        shown.push_back(std::string(typed.GetDisplay(), static_cast<size_t>(typed.GetTypedCount())));
    }
}
} // namespace

// With every draw 0: the default delay is 0.04, a space 0.075 (0.25 after a
// full stop), and each sound is variant 1.
TEST_F(TypedFontTest, EachTextGivesItsEventsTimesAndRevealedText)
{
    // Shift events reveal nothing, so the shown text repeats after them. In "A. B" the space falls
    // due at 0.155 and B at 0.405, the 0.25 pause after a full stop; the shift held for A is kept,
    // so no release and hold come between.
    const struct
    {
        const char* name;
        const char* text;
        std::vector<Event> events;
        std::vector<std::string> shown; // after each update that had events
    } cases[] = {
        {"capital, small, full stop",
         "Ab.",
         {{"shift_hold_1.wav", 0.0f},
          {"key_1.wav", 0.075f},
          {"shift_release_1.wav", 0.115f},
          {"key_1.wav", 0.14f},
          {"period_1.wav", 0.18f}},
         {"", "A", "A", "Ab", "Ab."}},
        {"space after a full stop, shift kept",
         "A. B",
         {{"shift_hold_1.wav", 0.0f},
          {"key_1.wav", 0.075f},
          {"period_1.wav", 0.115f},
          {"space_1.wav", 0.155f},
          {"key_1.wav", 0.405f}},
         {"", "A", "A.", "A. ", "A. B"}},
        {"four spaces are one tab", "    ", {{"tab_1.wav", 0.0f}}, {"    "}},
        {"three spaces are three spaces",
         "   ",
         {{"space_1.wav", 0.0f}, {"space_1.wav", 0.075f}, {"space_1.wav", 0.15f}},
         {" ", "  ", "   "}},
        {"a double line break is one event",
         "a\n\nb",
         {{"key_1.wav", 0.0f}, {"double_tap_1.wav", 0.04f}, {"key_1.wav", 0.34f}},
         {"a", "a\n\n", "a\n\nb"}},
        {"a single line break is a shifted key",
         "a\nb",
         {{"key_1.wav", 0.0f},
          {"shift_hold_1.wav", 0.04f},
          {"key_1.wav", 0.115f},
          {"shift_release_1.wav", 0.155f},
          {"key_1.wav", 0.18f}},
         {"a", "a", "a\n", "a\n", "a\nb"}},
        {"empty", "", {}, {}},
    };
    // Each case gets a fresh TypedFont and an empty play list, so earlier cases leave no events
    // behind.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        audio.Plays.clear();
        TypedFont typed;
        typed.Init(row.text, 0.0f);
        std::vector<Event> events;
        std::vector<std::string> shown;
        TypeOut(typed, audio, 1.0f / 256.0f, events, shown);
        EXPECT_TRUE(typed.IsFinished());
        EXPECT_EQ(events, row.events);
        EXPECT_EQ(shown, row.shown);
        EXPECT_STREQ(typed.GetDisplay(), row.text) << "the display ends as the whole text";
        // No typewriter sound loops, whatever the text.
        for (const RecordingAudioObserver::Play& play : audio.Plays)
            EXPECT_FALSE(play.loop);
    }
}

TEST_F(TypedFontTest, OneLongFramePerformsEveryDueEventWithItsSound)
{
    TypedFont typed;
    // With a start delay of 0.25, the first update of 0.2 falls short of it and the second update
    // of 2.0 covers every remaining delay of the six characters.
    typed.Init("Ab. Cd", 0.25f);
    typed.Update(0.2f);
    EXPECT_TRUE(audio.Plays.empty()) << "nothing before the start delay";
    EXPECT_EQ(typed.GetTypedCount(), 0);

    typed.Update(2.0f);
    std::vector<std::string> sounds;
    for (const RecordingAudioObserver::Play& play : audio.Plays)
        sounds.push_back(play.name);
    const std::vector<std::string> expected = {"shift_hold_1.wav", "key_1.wav",   "shift_release_1.wav",
                                               "key_1.wav",        "period_1.wav", "space_1.wav",
                                               "shift_hold_1.wav", "key_1.wav",   "shift_release_1.wav",
                                               "key_1.wav"};
    EXPECT_EQ(sounds, expected);
    // All six characters are typed, but the finished flag still waits for one more update.
    EXPECT_EQ(typed.GetTypedCount(), 6);
    EXPECT_STREQ(typed.GetDisplay(), "Ab. Cd");
    EXPECT_FALSE(typed.IsFinished()) << "finished only at the next update";
    typed.Update(0.0f);
    EXPECT_TRUE(typed.IsFinished());
    EXPECT_EQ(audio.Plays.size(), expected.size());
}

TEST_F(TypedFontTest, FinishedIsSetOneUpdateAfterTheLastCharacter)
{
    TypedFont typed;
    typed.Init("ab", 0.0f);
    typed.Update(0.0f);
    EXPECT_EQ(typed.GetTypedCount(), 1);
    typed.Update(0.04f);
    EXPECT_EQ(typed.GetTypedCount(), 2);
    EXPECT_FALSE(typed.IsFinished());
    typed.Update(0.0f);
    EXPECT_TRUE(typed.IsFinished());
}

// 0.0625 is exact in binary, so four updates reach 0.25 exactly; the event fires when elapsed time
// equals the start delay, not only after it passes it.
TEST_F(TypedFontTest, TheStartDelayHoldsTheFirstEventUntilElapsedReachesIt)
{
    TypedFont typed;
    typed.Init("a", 0.25f);
    for (int i = 0; i < 4; ++i)
        typed.Update(0.0625f);
    // 4 x 0.0625 is exactly 0.25.
    EXPECT_EQ(typed.GetTypedCount(), 1);
    EXPECT_EQ(audio.Plays.size(), 1u);
}

TEST_F(TypedFontTest, TheVariantStaysWithinItsRangeAtTheRandomSourcesExtremes)
{
    // Draws from 0 up to the largest 31-bit value; every variant must fall within 1 to the count.
    // The middle draw gives 23 of 46 and 3 of 6.
    const struct
    {
        int draw;
        int keyVariant; // of 46
        int otherVariant; // of 6
    } cases[] = {
        {0, 1, 1},
        {1, 1, 1},
        {1073741823, 23, 3},
        {2147483583, 46, 6},
        {2147483646, 46, 6},
        {2147483647, 46, 6},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.draw);
        EXPECT_EQ(TypedFont::ChooseVariant(row.draw, 46), row.keyVariant);
        EXPECT_EQ(TypedFont::ChooseVariant(row.draw, 6), row.otherVariant);

        // The same through a typed text: the capital, the full stop, the
        // space and the tab all draw from the fixed source.
        FixedDraw = row.draw;
        audio.Plays.clear();
        TypedFont typed;
        // A capital, a full stop, five spaces (a tab and a space) and a double line break, so
        // every sound kind draws from the fixed source in one update of 100 s.
        typed.Init("Ab.     x\n\n", 0.0f);
        typed.Update(100.0f);
        ASSERT_FALSE(audio.Plays.empty());
        for (const RecordingAudioObserver::Play& play : audio.Plays)
        {
            // Key sounds pick from 46 variants and every other sound from 6; rfind at position 0
            // is a prefix test.
            const bool key = play.name.rfind("key_", 0) == 0;
            const std::string expected = key ? "key_" + std::to_string(row.keyVariant) + ".wav"
                                             : "_" + std::to_string(row.otherVariant) + ".wav";
            EXPECT_NE(play.name.find(expected), std::string::npos) << play.name;
        }
    }
}

TEST_F(TypedFontTest, ASecondInitAndDestructionWithoutDeinitFreeTheTexts)
{
    uint64_t frees = 0;
    {
        // Counts only the frees made inside its scope: the second Init frees the first text's two
        // buffers, and the destructor frees the second text's two.
        AllocationCounter counter;
        {
            TypedFont typed;
            typed.Init("first text", 0.0f);
            typed.Init("a second, longer text", 0.0f);
        }
        frees = counter.Frees();
    }
    EXPECT_EQ(frees, 4u) << "two buffers for each text";

    TypedFont restarted;
    restarted.Init("Xy", 0.0f);
    restarted.Update(1.0f);
    // An Init after partial typing resets the typed count and drops a held shift.
    restarted.Init("ab", 0.0f);
    EXPECT_EQ(restarted.GetTypedCount(), 0);
    EXPECT_FALSE(restarted.IsShiftHeld());
    restarted.Update(0.0f);
    EXPECT_EQ(restarted.GetTypedCount(), 1) << "a new text starts from its beginning";
    EXPECT_STREQ(restarted.GetDisplay(), "a");

    TypedFont deinitTwice;
    deinitTwice.Init("x", 0.0f);
    deinitTwice.Deinit();
    // A second Deinit is expected to leave the display as an empty string rather than fail.
    deinitTwice.Deinit();
    EXPECT_STREQ(deinitTwice.GetDisplay(), "");
}

TEST_F(TypedFontTest, ThePunctuationTypedWithoutShift)
{
    std::string unshifted;
    // Scans ASCII 1 to 127; only these seven characters are typed without shift outside the cases
    // handled elsewhere.
    for (int c = 1; c < 128; ++c)
    {
        if (TypedFont::IsSomeOtherNonShiftChar(static_cast<char>(c)))
            unshifted += static_cast<char>(c);
    }
    EXPECT_EQ(unshifted, "',-./;\\");
}
