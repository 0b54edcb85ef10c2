/*
 * Tests the shared name table that interns texts case-insensitively into 1024 buckets, with ids of
 * the form bucket + 1024 * chain position. Helpers here compute a text's bucket independently and
 * count chain lengths through the table, so expected ids are derived from whatever earlier tests
 * in the same process already interned. Tests that destroy the table run in a child process,
 * because names made earlier would lose their meaning. The last tests intern from several threads
 * and in bulk to check that ids stay stable and unique.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <thread>
#include <vector>

#include "core/NHashedString.h"

namespace {

// Bucket of a name worked out here on its own: djb2 over the text with
// 'A'-'Z' lowered and bytes taken as signed, kept modulo 2^32 in 64 bits.
int IndependentBucket(const std::string& text)
{
    uint64_t h = 5381;
    // Only the first 255 bytes count, matching the table's own cut-off tested below.
    for (unsigned char byte : text.substr(0, 255)) {
        // Lowering by +32 only for 'A' to 'Z' makes the hash case-insensitive for ASCII letters
        // alone; a byte of 128 or more then becomes negative, and the cast wraps it before the
        // modulo keeps 32 bits. For example, the empty text stays 5381, which gives bucket 261.
        int64_t c = byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
        if (c >= 128)
            c -= 256;
        h = (h * 33 + static_cast<uint64_t>(c)) % 4294967296ull;
    }
    return static_cast<int>(h % 1024);
}

// Entries of a bucket's chain in the table as it is now.
int ChainLength(int bucket)
{
    int length = 0;
    // Walks positions until the table answers null, which it does past a chain's end.
    while (NHashedStringTable::GetInstance()->getString(bucket, length) != nullptr)
        ++length;
    return length;
}

// Whether the table holds the text already (in any letter case).
bool IsInterned(const std::string& text)
{
    const int bucket = IndependentBucket(text);
    for (int p = 0; p < ChainLength(bucket); ++p) {
        if (strcasecmp(NHashedStringTable::GetInstance()->getString(bucket, p), text.c_str()) == 0)
            return true;
    }
    return false;
}

// Two different names, not interned yet, that fall into the same bucket, and
// that bucket's chain length before them. Tests that ran earlier in the same
// process may have filled any bucket: positions are counted from what is there.
struct BucketPair {
    std::string first;
    std::string second;
    int bucket;
    int length;
};
// Probes numbered names and remembers the first index seen in each bucket. Among the 1023 buckets
// allowed, the 1024th accepted probe at the latest repeats a bucket, so the loop ends.
BucketPair SameBucketPair()
{
    std::vector<int> seen(1024, -1);
    for (int i = 0;; ++i) {
        const std::string name = "pair_probe_" + std::to_string(i);
        const int bucket = IndependentBucket(name);
        // The null name's bucket is skipped because a fresh table puts "NULL" at its position 0,
        // and the destroy test expects position 0 for the second name of the pair.
        if (bucket == IndependentBucket("NULL") || IsInterned(name))
            continue;
        if (seen[bucket] >= 0)
            return {"pair_probe_" + std::to_string(seen[bucket]), name, bucket, ChainLength(bucket)};
        seen[bucket] = i;
    }
}

// Destroying the name table leaves every name this process made before
// meaning nothing (class names and statics included), so tests that destroy
// it run their body in a fresh child process; the child fails the test by
// its exit status.
template <class Body>
void InFreshProcess(Body body)
{
    // The "threadsafe" style re-runs the test binary for the child, so the child's statics are
    // built afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Made during static initialisation, in whatever order the files' statics
// happen to run.
const NHashedString gEarlyDefault;
// These must be usable even if this file's statics run before the table exists.
const NHashedString gEarlyNamed("made before main");

}  // namespace

TEST(NHashedStringTest, NamesMadeDuringStaticInitialisationAreSound)
{
    EXPECT_EQ(gEarlyDefault, gNullStr);
    // Id 320 is bucket 320 at position 0: the lowered text "null" hashes to 2090557760, and that
    // modulo 1024 is 320.
    EXPECT_EQ(gEarlyDefault.GetId(), 320);
    EXPECT_STREQ(gEarlyDefault.getString(), "NULL");
    EXPECT_STREQ(gEarlyNamed.getString(), "made before main");
    EXPECT_EQ(NHashedString("MADE BEFORE MAIN"), gEarlyNamed);
}

// Each case runs in its own process: only static initialisation came before.
TEST(NHashedStringTest, DefaultNameBeforeAnythingElseIsTheNullName)
{
    const NHashedString early;
    EXPECT_EQ(early.GetId(), 320);
    EXPECT_EQ(early, gNullStr);
    EXPECT_STREQ(early.getString(), "NULL");
    // A null pointer, a different case and a case-sensitive "NULL" all give the null name.
    EXPECT_EQ(NHashedString(nullptr), gNullStr);
    EXPECT_EQ(NHashedString("null"), gNullStr);
    EXPECT_EQ(NHashedString("NULL", true), gNullStr);
}

TEST(NHashedStringTest, IdIsChainPositionAboveTheCaseInsensitiveBucket)
{
    // The list covers the empty text, a single character and bytes with the high bit set, which
    // exercise the signed-byte step of the hash.
    const char* names[] = {"Player", "door_03", "NSpatialComponent", "", "x", "\xC3\xA9t\xC3\xA9",
                           "OnTouch"};
    for (const char* name : names) {
        const NHashedString hashed(name);
        EXPECT_EQ(hashed.GetBucket(), IndependentBucket(name)) << name;
        EXPECT_EQ(hashed.GetId() & 0x3FF, IndependentBucket(name)) << name;
        EXPECT_STREQ(hashed.getString(), name);
    }
    // 5381 modulo 1024 is 261; the empty text is a name of its own, not the null name.
    EXPECT_EQ(NHashedString("").GetBucket(), 261);
    EXPECT_NE(NHashedString(""), gNullStr);
}

TEST(NHashedStringTest, SecondNameOfABucketIsOneChainPlaceFurther)
{
    const auto [first, second, bucket, length] = SameBucketPair();
    const NHashedString a(first.c_str());
    const NHashedString b(second.c_str());
    // Positions continue after whatever the bucket's chain already held.
    EXPECT_EQ(a.GetId(), bucket + 1024 * length);
    EXPECT_EQ(b.GetId(), bucket + 1024 * (length + 1));
    EXPECT_LT(a, b);
    EXPECT_STREQ(a.getString(), first.c_str());
    EXPECT_STREQ(b.getString(), second.c_str());
}

TEST(NHashedStringTest, FirstSpellingIsKeptForCaseInsensitiveNames)
{
    const NHashedString player("Player");
    EXPECT_EQ(NHashedString("Player"), player);
    EXPECT_EQ(NHashedString("PLAYER"), player);
    EXPECT_EQ(NHashedString("pLaYeR", false), player);
    // A different-case request returns the first spelling interned, not its own.
    EXPECT_STREQ(NHashedString("PLAYER").getString(), "Player");
}

TEST(NHashedStringTest, CaseSensitiveRequestsGetTheirOwnSpelling)
{
    // A text no earlier test interned in any spelling.
    int n = 0;
    // The search looks for a number not interned in any case, so the first exact request below
    // starts a new entry.
    while (IsInterned("Spelling" + std::to_string(n)))
        ++n;
    const std::string mixed = "Spelling" + std::to_string(n);
    const std::string upperText = "SPELLING" + std::to_string(n);
    const std::string lowerText = "spelling" + std::to_string(n);
    const NHashedString first(mixed.c_str(), true);
    const NHashedString upper(upperText.c_str(), true);
    EXPECT_NE(first, upper);
    EXPECT_EQ(upper.GetBucket(), first.GetBucket());
    // A case-sensitive request in a new spelling appends to the same chain, one position further.
    EXPECT_EQ(upper.GetPosition(), first.GetPosition() + 1);
    EXPECT_EQ(upper.getString(), upperText);
    EXPECT_EQ(NHashedString(upperText.c_str(), true), upper);
    EXPECT_EQ(NHashedString(mixed.c_str(), true), first);
    // Ignoring case finds the earlier of the two.
    EXPECT_EQ(NHashedString(lowerText.c_str()), first);
    EXPECT_EQ(NHashedString(upperText.c_str()), first);
    // A later lower-case exact request adds a third spelling.
    const NHashedString lower(lowerText.c_str(), true);
    EXPECT_EQ(lower.GetPosition(), first.GetPosition() + 2);
}

TEST(NHashedStringTest, CaseSensitiveFirstThenInsensitiveReuses)
{
    const NHashedString exact("Door", true);
    EXPECT_EQ(NHashedString("DOOR"), exact);
    EXPECT_STREQ(NHashedString("door").getString(), "Door");
}

TEST(NHashedStringTest, TextsAgreeingInTheirFirst255BytesAreOneName)
{
    // Both long texts share their first 255 bytes, which is all that is hashed and stored.
    const std::string head(255, 'k');
    const std::string a = head + std::string(45, 'a');
    const std::string b = head + std::string(45, 'b');
    const NHashedString first(a.c_str());
    EXPECT_EQ(NHashedString(b.c_str()), first);
    EXPECT_EQ(NHashedString(head.c_str()), first);
    EXPECT_EQ(strlen(first.getString()), 255u);
    EXPECT_EQ(first.GetBucket(), IndependentBucket(head));
}

TEST(NHashedStringTest, UnknownIdsHaveNoText)
{
    const NHashedString name("lonely");
    const int pastTheChain = ChainLength(name.GetBucket());
    // The lookups probe a position one past the chain, id -1, bucket 5000 beyond 1024, and a
    // negative position.
    EXPECT_EQ(NHashedString::FromId(name.GetBucket() + (pastTheChain << 10)).getString(), nullptr);
    EXPECT_EQ(NHashedString::FromId(-1).getString(), nullptr);
    EXPECT_EQ(NHashedStringTable::GetInstance()->getString(5000, 0), nullptr);
    EXPECT_EQ(NHashedStringTable::GetInstance()->getString(name.GetBucket(), -3), nullptr);
    // The lock was let go: interning on another thread goes through.
    NHashedString other;
    // If a failed lookup kept the table's lock, this worker would block and the join would never
    // return.
    std::thread worker([&other] { other = NHashedString("from the worker"); });
    worker.join();
    EXPECT_STREQ(other.getString(), "from the worker");
}

TEST(NHashedStringTest, TableAddAnswersChainPositions)
{
    NHashedStringTable* table = NHashedStringTable::GetInstance();
    const int bucket = IndependentBucket("walker");
    // add returns the chain position; with the case flag false, the upper-case text finds the same
    // entry.
    const int position = table->add(bucket, "walker", false);
    EXPECT_EQ(NHashedString("walker").GetPosition(), position);
    EXPECT_EQ(table->add(bucket, "WALKER", false), position);
    EXPECT_STREQ(table->getString(bucket, position), "walker");
}

TEST(NHashedStringTest, StatsOfAFreshTable)
{
    InFreshProcess([] {
        // After destruction, the next GetInstance builds a table holding only the null name: one
        // entry in one of 1024 buckets, so the mean is 1/1024 and the population variance has one
        // bucket at 1 - m and 1023 buckets at m.
        NHashedStringTable::DestroyInstance();
        int buckets = 0, entries = 0, shortest = 0, longest = 0;
        float mean = 0, variance = 0, deviation = 0;
        NHashedStringTable::GetInstance()->ReportStats(buckets, entries, shortest, longest, mean,
                                                       variance, deviation);
        EXPECT_EQ(buckets, 1024);
        EXPECT_EQ(entries, 1);
        EXPECT_EQ(shortest, 0);
        EXPECT_EQ(longest, 1);
        EXPECT_FLOAT_EQ(mean, 1.0f / 1024);
        const double m = 1.0 / 1024;
        const double expectedVariance = ((1 - m) * (1 - m) + 1023 * m * m) / 1024;
        EXPECT_NEAR(variance, expectedVariance, 1e-9);
        EXPECT_NEAR(deviation, std::sqrt(expectedVariance), 1e-6);
    });
}

TEST(NHashedStringTest, DestroyedTableStartsAfreshWithTheNullNameFirst)
{
    InFreshProcess([] {
        const BucketPair pair = SameBucketPair();
        NHashedString(pair.first.c_str());
        const NHashedString before(pair.second.c_str());
        EXPECT_EQ(before.GetPosition(), pair.length + 1);
        NHashedStringTable::DestroyInstance();
        // The pair's bucket is not the null name's bucket, so in the fresh table its chain is
        // empty and the name returns at position 0.
        EXPECT_EQ(NHashedString(pair.second.c_str()).GetPosition(), 0);
        EXPECT_STREQ(gNullStr.getString(), "NULL");
        EXPECT_EQ(NHashedString("NULL"), gNullStr);
    });
}

TEST(NHashedStringTest, ConcurrentInterningAgreesOnEveryId)
{
    constexpr int kThreads = 8;
    // Strides 2t + 1 run from 1 to 15, all coprime to 3001, so i = k * stride mod 3001 visits
    // every index exactly once.
    constexpr int kShared = 3001;  // prime, so every stride below visits each name
    constexpr int kOwn = 500;
    int buckets = 0, entriesBefore = 0, entries = 0, shortest = 0, longest = 0;
    float mean = 0, variance = 0, deviation = 0;
    NHashedStringTable::GetInstance()->ReportStats(buckets, entriesBefore, shortest, longest, mean,
                                                   variance, deviation);
    std::vector<std::vector<int32_t>> sharedIds(kThreads, std::vector<int32_t>(kShared));
    std::vector<std::vector<int32_t>> ownIds(kThreads, std::vector<int32_t>(kOwn));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &sharedIds, &ownIds] {
            for (int k = 0; k < kShared; ++k) {
                // Each thread walks the shared names in its own order and case.
                const int i = (k * (2 * t + 1)) % kShared;
                std::string name = "shared_" + std::to_string(i);
                // Odd threads ask in upper case, so equal ids prove that concurrent
                // case-insensitive interning agrees.
                if (t % 2)
                    for (char& c : name)
                        c = static_cast<char>(toupper(c));
                sharedIds[t][i] = NHashedString(name.c_str()).GetId();
                // Names unique to each thread are interleaved with the shared ones during the
                // first 500 steps.
                if (k < kOwn) {
                    const std::string own = "own_" + std::to_string(t) + "_" + std::to_string(k);
                    ownIds[t][k] = NHashedString(own.c_str()).GetId();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int32_t> all;
    for (int i = 0; i < kShared; ++i) {
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(sharedIds[t][i], sharedIds[0][i]) << "shared_" << i;
        const std::string lower = "shared_" + std::to_string(i);
        const char* text = NHashedString::FromId(sharedIds[0][i]).getString();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(strcasecmp(text, lower.c_str()), 0);
        EXPECT_EQ(sharedIds[0][i] & 0x3FF, IndependentBucket(lower));
        all.push_back(sharedIds[0][i]);
    }
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kOwn; ++k) {
            const std::string own = "own_" + std::to_string(t) + "_" + std::to_string(k);
            EXPECT_STREQ(NHashedString::FromId(ownIds[t][k]).getString(), own.c_str());
            all.push_back(ownIds[t][k]);
        }
    }
    // After sorting, any duplicate id would sit next to its twin.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "two names share an id";

    NHashedStringTable::GetInstance()->ReportStats(buckets, entries, shortest, longest, mean,
                                                   variance, deviation);
    // Each shared name adds one entry whatever case its threads used, and each thread adds its own
    // 500 names.
    EXPECT_EQ(entries - entriesBefore, kShared + kThreads * kOwn);
}

TEST(NHashedStringTest, ManyNamesKeepTheirIdsAsTheTableGrows)
{
    std::vector<int32_t> ids;
    // With 20000 names, the average chain grows by about 20 entries, so positions run well past
    // the early ones while ids must stay fixed.
    for (int i = 0; i < 20000; ++i)
        ids.push_back(NHashedString(("grow" + std::to_string(i)).c_str()).GetId());
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "GROW" + std::to_string(i);
        ASSERT_EQ(NHashedString(name.c_str()).GetId(), ids[static_cast<size_t>(i)]);
    }
}
