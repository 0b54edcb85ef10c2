/*
 * Tests the printf-style Text helper and its per-frame manager NStringMgr, the three hash
 * routines, and small text utilities: copying and joining, bool and integer parsing, Roman
 * numerals, hex digits and stripping. Each Text result stays readable until the manager's update
 * frees it, and update brings count back to 0. Once warm, a frame must allocate nothing. Worker
 * threads may call Text while the main thread updates; a worker's text outlives that upkeep. The
 * hashes are checked against routines written here in 64-bit arithmetic.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/NText.h"
#include "support/AllocationCounter.h"

namespace {

// Hashes worked out here on their own, in 64-bit arithmetic kept modulo 2^32.
int32_t IndependentDjb2(const std::string& text, bool fold)
{
    // Starts at 5381 and, for each byte, multiplies by 33 and adds the byte. Bytes of 128 and
    // above count as negative, and when fold is set, upper-case letters are lowered first.
    uint64_t h = 5381;
    for (unsigned char byte : text) {
        int64_t c = byte;
        if (fold && c >= 'A' && c <= 'Z')
            c += 32;
        if (c >= 128)
            c -= 256;
        h = (h * 33 + static_cast<uint64_t>(c)) % 4294967296ull;
    }
    // The value stays in [0, 2^32), so the casts reinterpret the low 32 bits as a signed result.
    return static_cast<int32_t>(static_cast<uint32_t>(h));
}

int32_t IndependentElf(const std::string& text)
{
    uint64_t h = 0;
    for (unsigned char byte : text) {
        const int64_t c = byte >= 128 ? byte - 256 : byte;
        h = ((h << 4) + static_cast<uint64_t>(c)) % 4294967296ull;
        // Shifts in four bits, folds the top nibble back into bits 4 to 7, then clears it, so the
        // result stays below 2^28.
        const uint64_t g = h & 0xF0000000ull;
        if (g)
            h ^= g >> 24;
        h &= ~g;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(h));
}

}  // namespace

TEST(NTextTest, FormatsEveryArgument)
{
    // Several arguments of mixed kinds: a second walk over a spent argument
    // list would print garbage or crash.
    const char* text = Text("%s=%d (%.2f) %c %s %lld", "speed", -42, 1.5, 'x', "end",
                            static_cast<long long>(1) << 40);
    EXPECT_STREQ(text, "speed=-42 (1.50) x end 1099511627776");
    EXPECT_STREQ(Text("%s", ""), "");
    EXPECT_STREQ(Text("plain"), "plain");
}

TEST(NTextTest, MultiKilobyteResultsComeBackWhole)
{
    const std::string big(9000, 'q');
    // Two 9000-byte arguments give an 18010-byte result, which shows that Text is not limited to a
    // fixed buffer.
    const char* text = Text("[%s|%d|%s]", big.c_str(), 123456, big.c_str());
    const std::string expected = "[" + big + "|123456|" + big + "]";
    ASSERT_EQ(strlen(text), expected.size());
    EXPECT_EQ(text, expected);
    // A width alone makes a 5000-byte text, right-aligned so the digit comes last.
    const char* padded = Text("%5000d", 7);
    EXPECT_EQ(strlen(padded), 5000u);
    EXPECT_EQ(padded[4999], '7');
}

TEST(NTextTest, DataTextIsAnArgumentNotAFormat)
{
    // Text from data goes in as a %s argument, so its own conversions and %% are copied literally.
    const char* fromData = "%s%n%d%%";
    EXPECT_STREQ(Text("%s", fromData), "%s%n%d%%");
}

TEST(NTextTest, TextsLiveUntilTheNextUpdate)
{
    // A fresh manager, so count reflects only this test's texts.
    NStringMgr::DestroyInstance();
    const char* first = Text("frame %d", 1);
    const char* second = Text("frame %d", 2);
    NStringMgr* mgr = NStringMgr::GetInstance();
    EXPECT_EQ(mgr->count(), 2u);
    // Still readable later in the same frame.
    EXPECT_STREQ(first, "frame 1");
    EXPECT_STREQ(second, "frame 2");
    // update frees every text made so far; first and second must not be read after it.
    mgr->update();
    EXPECT_EQ(mgr->count(), 0u);
    Text("next frame");
    EXPECT_EQ(mgr->count(), 1u);
    mgr->update();
    mgr->update();  // an empty upkeep frees nothing twice
    EXPECT_EQ(mgr->count(), 0u);
    EXPECT_EQ(NStringMgr::GetInstance(), mgr);
}

namespace {
// The i-th of a frame's twenty texts: one longer than any storage block, the
// others of lengths that fill blocks unevenly.
std::string FrameBody(int i)
{
    // For every i but 7, i * 450 % 7000 gives lengths below 7000; for example, i = 3 gives 1350
    // bytes of 'd'.
    return i == 7 ? std::string(40000, 'h') : std::string(static_cast<size_t>(i * 450 % 7000), static_cast<char>('a' + i));
}
}  // namespace

TEST(NTextTest, EveryTextOfAFrameStaysIntactUntilTheUpdate)
{
    NStringMgr::DestroyInstance();
    NStringMgr* const mgr = NStringMgr::GetInstance();
    for (int frame = 0; frame < 4; ++frame) {
        std::vector<const char*> made;
        std::vector<std::string> expected;
        for (int i = 0; i < 20; ++i) {
            const std::string body = FrameBody((i + frame) % 20);
            // (i + frame) % 20 rotates the bodies, so the 40000-byte text sits at a different
            // index in each frame.
            made.push_back(Text("%d:%d:%s", frame, i, body.c_str()));
            expected.push_back(std::to_string(frame) + ":" + std::to_string(i) + ":" + body);
        }
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i], expected[i]) << "frame " << frame << ", text " << i;
        EXPECT_EQ(mgr->count(), 20u);
        mgr->update();
        EXPECT_EQ(mgr->count(), 0u);
    }
}

TEST(NTextTest, TwentyTextsAFrameAllocateNothingOnceWarm)
{
    NStringMgr::DestroyInstance();
    NStringMgr* const mgr = NStringMgr::GetInstance();
    std::vector<std::string> bodies;
    for (int i = 0; i < 20; ++i)
        bodies.push_back(FrameBody(i));
    const auto frame = [&](int number) {
        for (int i = 0; i < 20; ++i)
            Text("%d:%d:%s", number, i, bodies[static_cast<size_t>(i)].c_str());
        mgr->update();
    };
    frame(0);
    frame(1);
    // Counting starts after two warm-up frames, and the ten frames that follow must allocate
    // nothing.
    const AllocationCounter counter;
    for (int number = 2; number < 12; ++number)
        frame(number);
    EXPECT_EQ(counter.Count(), 0u);
}

TEST(NTextTest, ManagerIsMadeOnceAndDestroyedWithItsTexts)
{
    NStringMgr::DestroyInstance();
    // InitCount rises once per manager creation: the first Text after DestroyInstance makes one
    // and later calls reuse it.
    const int before = NStringMgr::InitCount;
    Text("left %s", "over");
    Text("and more");
    EXPECT_EQ(NStringMgr::InitCount, before + 1);
    NStringMgr::DestroyInstance();  // the sanitizer reports any text not freed
    Text("fresh");
    EXPECT_EQ(NStringMgr::InitCount, before + 2);
    // The fresh manager holds only the text made after it.
    EXPECT_EQ(NStringMgr::GetInstance()->count(), 1u);
}

TEST(NTextTest, WorkersFormatWhileTheMainThreadUpdates)
{
    NStringMgr* mgr = NStringMgr::GetInstance();
    std::vector<std::thread> workers;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([t, &mismatches] {
            for (int i = 0; i < 2000; ++i) {
                // A worker copies its text at once: the main thread frees it
                // at its next upkeep.
                const std::string copy = Text("worker %d item %d", t, i);
                if (copy != "worker " + std::to_string(t) + " item " + std::to_string(i))
                    ++mismatches[static_cast<size_t>(t)];
            }
        });
    }
    // The main thread updates 200 times while the workers run, and each worker's copy must still
    // match.
    for (int frame = 0; frame < 200; ++frame)
        mgr->update();
    for (std::thread& worker : workers)
        worker.join();
    // A final update after the workers join leaves nothing held.
    mgr->update();
    EXPECT_EQ(mgr->count(), 0u);
    for (int m : mismatches)
        EXPECT_EQ(m, 0);
}

TEST(NTextTest, WorkerTextOutlivesAnUpkeepOnTheMainThread)
{
    NStringMgr* mgr = NStringMgr::GetInstance();
    mgr->update();  // this thread runs the upkeep
    std::mutex step;
    std::condition_variable changed;
    int stage = 0;
    std::string readBack;
    std::thread worker([&] {
        const char* text = Text("made on %s", "the worker");
        std::unique_lock<std::mutex> lock(step);
        stage = 1;
        changed.notify_all();
        // The worker keeps its text pointer and waits until the main thread has run update.
        changed.wait(lock, [&] { return stage == 2; });
        // The main thread's upkeep ran in between: the text is still ours.
        readBack = text;
        Text("a later text frees the earlier one on this thread");
    });
    {
        std::unique_lock<std::mutex> lock(step);
        changed.wait(lock, [&] { return stage == 1; });
        mgr->update();
        stage = 2;
        changed.notify_all();
    }
    worker.join();
    EXPECT_EQ(readBack, "made on the worker");
    EXPECT_EQ(mgr->count(), 0u);
}

TEST(NTextTest, HashesMatchAnIndependentRoutine)
{
    const std::string samples[] = {"", "a", "NULL", "Player", "PLAYER", "\xC3\xA9",
                                   "abcdefghijklmnopqrstuvwxyz0123456789", "Mixed Case_42!"};
    for (const std::string& s : samples) {
        EXPECT_EQ(GetCaseInsensitiveTextHashValue(s.c_str()), IndependentDjb2(s, true)) << s;
        EXPECT_EQ(GetTextHashValue(s.c_str()), IndependentDjb2(s, false)) << s;
        EXPECT_EQ(GetTextHashValue_ELF(s.c_str()), IndependentElf(s)) << s;
    }
    // A null text hashes to each routine's starting value.
    EXPECT_EQ(GetCaseInsensitiveTextHashValue(nullptr), 5381);
    EXPECT_EQ(GetTextHashValue(nullptr), 5381);
    EXPECT_EQ(GetTextHashValue_ELF(nullptr), 0);
    // Values worked by hand.
    EXPECT_EQ(GetCaseInsensitiveTextHashValue(""), 5381);
    EXPECT_EQ(GetCaseInsensitiveTextHashValue("a"), 5381 * 33 + 97);
    // 0xC3 counts as a negative byte: 195 - 256 = -61.
    EXPECT_EQ(GetCaseInsensitiveTextHashValue("\xC3"), 5381 * 33 - 61);
    EXPECT_EQ(GetTextHashValue_ELF("a"), 97);
    EXPECT_EQ(GetCaseInsensitiveTextHashValue("NULL") & 0x3FF, 320);
    EXPECT_EQ(GetCaseInsensitiveTextHashValue("Player"),
              GetCaseInsensitiveTextHashValue("player"));
    EXPECT_NE(GetTextHashValue("Player"), GetTextHashValue("player"));
}

TEST(NTextTest, StringCopyAndCat)
{
    // A length of -1 copies up to the terminator, a shorter length copies a prefix, and a longer
    // one stops at the terminator; the caller frees the result with delete[].
    char* copy = StringCopy("abcdef", -1);
    EXPECT_STREQ(copy, "abcdef");
    delete[] copy;
    copy = StringCopy("abcdef", 2);
    EXPECT_STREQ(copy, "ab");
    delete[] copy;
    copy = StringCopy("ab", 10);
    EXPECT_STREQ(copy, "ab");
    delete[] copy;
    EXPECT_EQ(StringCopy(nullptr, 3), nullptr);

    const char withZero[] = {'a', '\0', 'b'};
    // Lengths are byte counts, so the zero byte inside withZero is copied, and a terminator
    // follows the 5 bytes.
    char* joined = StringCat("xy", 2, withZero, 3);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(std::string(joined, 6), std::string("xya\0b\0", 6));
    delete[] joined;
    // With 0 for the first part and -1 for the second, the result is empty, so here -1 does not
    // mean the whole text as it does in StringCopy.
    joined = StringCat("xy", 0, "zw", -1);
    EXPECT_STREQ(joined, "");
    delete[] joined;
    // A null pointer for either part yields nullptr, whatever the lengths.
    EXPECT_EQ(StringCat(nullptr, 0, "not empty", 9), nullptr);
    EXPECT_EQ(StringCat("a", 1, nullptr, 0), nullptr);
    EXPECT_EQ(StringCat(nullptr, "not empty"), nullptr);
    joined = StringCat("left", "right");
    EXPECT_STREQ(joined, "leftright");
    delete[] joined;
}

TEST(NTextTest, StringToBoolWordsAndNumbers)
{
    struct Case {
        const char* text;
        bool expected;
    };
    // Words match whole and ignore case, so onion is false despite starting with on; any nonzero
    // number is true.
    const Case cases[] = {
        {"On", true},   {"Y", true},    {"2", true},      {"true", true}, {"T", true},
        {"yes", true},  {"-1", true},   {"OFF", false},   {"0", false},   {"abc", false},
        {"False", false}, {"f", false}, {"no", false},    {"N", false},   {"", false},
        {"4294967296", true},  // past 32 bits: clamped, not wrapped to 0
        {"onion", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToBool(c.text), c.expected) << c.text;
}

TEST(NTextTest, StringToInt32Clamps)
{
    // Out-of-range values clamp to the int32 limits, leading blanks are skipped, and parsing stops
    // at the first non-digit.
    EXPECT_EQ(StringToInt32("3000000000"), 2147483647);
    EXPECT_EQ(StringToInt32("-3000000000"), -2147483647 - 1);
    EXPECT_EQ(StringToInt32("  -12x"), -12);
    EXPECT_EQ(StringToInt32(nullptr), 0);
}

TEST(NTextTest, RomanNumerals)
{
    struct Case {
        int n;
        const char* expected;
    };
    // Only 1 to 3999 have a numeral; 0, negatives and 4000 give the empty text.
    const Case cases[] = {
        {1, "I"},       {4, "IV"},        {9, "IX"},           {14, "XIV"},
        {40, "XL"},     {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {3888, "MMMDCCCLXXXVIII"},
        {0, ""},        {4000, ""},       {-5, ""},            {2024, "MMXXIV"},
    };
    for (const Case& c : cases) {
        const NString numeral = RomanNumeral(c.n);
        EXPECT_STREQ(numeral.c_str(), c.expected) << c.n;
        if (c.expected[0]) {
            // TotalRomanNumeralChars must agree with the length of the built numeral.
            EXPECT_EQ(TotalRomanNumeralChars(c.n), static_cast<int>(strlen(c.expected)));
        }
    }
    EXPECT_EQ(RomanNumeral(3888).GetLength(), 15);
    EXPECT_EQ(TotalRomanNumeralChars(0), 0);
    EXPECT_EQ(TotalRomanNumeralChars(-12), 0);
    // RomanNumeralChars(8) is 4, the length of VIII, while 10 gives 0.
    EXPECT_EQ(RomanNumeralChars(8), 4);
    EXPECT_EQ(RomanNumeralChars(10), 0);
}

TEST(NTextTest, HexDigits)
{
    struct Case {
        char c;
        int expected;
    };
    // Upper- and lower-case hex letters are accepted; anything else, the terminator included,
    // gives -1.
    const Case cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'f', 15},
                          {'g', -1}, {'G', -1}, {' ', -1}, {'\0', -1}};
    for (const Case& c : cases)
        EXPECT_EQ(HexCharToInt(c.c), c.expected) << c.c;
}

TEST(NTextTest, StripNonAlphanumeric)
{
    // The Alloc form lowers case and keeps letters, digits and underscore in a new buffer.
    char* kept = StripNonAlphanumeric_Alloc("Hello, World_42!");
    EXPECT_STREQ(kept, "helloworld_42");
    delete[] kept;
    char text[] = "A-b C";
    // The Inline form rewrites the text in place, zero-fills the tail it frees and returns 0.
    EXPECT_EQ(StripNonAlphanumeric_Inline(text), 0);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(std::string(text, sizeof(text)), std::string("abc\0\0\0", 6));
    EXPECT_EQ(StripNonAlphanumeric_Alloc(nullptr), nullptr);
}
