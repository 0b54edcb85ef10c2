/*
 * Checks QuickSort<T>(items, count, compare, context), which sorts in place with pivots drawn
 * through NRandom. Before each test the fixture resets gDraws and gState and installs Lcg, so
 * every run draws the same sequence. Tests can swap in FixedZero or FixedOne to force the pivot
 * index. An Audit passed as the context counts comparisons and self-comparisons, and Pattern
 * supplies repeatable inputs. Together these pin down the results and also the number of
 * comparisons and draws.
 */
#include "core/NQuickSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/CountedItem.h"
#include "core/NRandom.h"

namespace {

// Deterministic random sources; every draw is counted.
int gDraws = 0;
// State of Lcg. It is reset in SetUp and in the tie test so that a run repeats exactly.
uint32_t gState = 1;
// Always draws 0, which puts the pivot at the first index.
int FixedZero()
{
    ++gDraws;
    return 0;
}
int FixedOne()
{
    ++gDraws;
    return 1;
}
// One linear congruential step. The result keeps 31 bits shifted down by one, so it is never
// negative; from state 1 the first result is 1103527590 >> 1 = 551763795.
int Lcg()
{
    ++gDraws;
    gState = gState * 1103515245u + 12345u;
    return static_cast<int>((gState >> 1) & 0x7FFFFFFF);
}

class QuickSortTest : public testing::Test {
protected:
    void SetUp() override
    {
        gDraws = 0;
        gState = 1;
        NRandom::SetSource(&Lcg);
    }
    // Hands nullptr to SetSource after each test, undoing the installation done in SetUp.
    void TearDown() override { NRandom::SetSource(nullptr); }
};

// What every comparison saw.
struct Audit {
    // Number of comparisons made.
    long calls = 0;
    // Comparisons of an item with itself, detected by equal pointers.
    long sameItem = 0;
    // No comparison in this file increments this field, so it stays 0.
    long wrongContext = 0;
};

int CompareInts(const int* a, const int* b, void* context)
{
    Audit* const audit = static_cast<Audit*>(context);
    ++audit->calls;
    if (a == b)
        ++audit->sameItem;
    // Three-way result as −1, 0 or 1; the difference of two booleans avoids the overflow that *a −
    // *b could hit.
    return (*a > *b) - (*a < *b);
}

// Only the sign of a comparison may matter.
int CompareIntsExtreme(const int* a, const int* b, void*)
{
    // Returns the extremes INT_MIN and INT_MAX, so a sort that negated or added comparison results
    // would overflow, and one that used anything beyond the sign would misorder.
    return *a < *b ? INT_MIN : *a > *b ? INT_MAX : 0;
}

// key drives the order; tag records the original index, so the final order of equal keys can be
// observed.
struct Tagged {
    int key;
    int tag;
};
int CompareTaggedKeys(const Tagged* a, const Tagged* b, void*)
{
    return (a->key > b->key) - (a->key < b->key);
}

int CompareCounted(const CountedItem* a, const CountedItem* b, void*)
{
    return (a->value() > b->value()) - (a->value() < b->value());
}

// Sorts through CompareInts with a fresh Audit as context and returns what it counted.
Audit SortAudited(std::vector<int>& items)
{
    Audit audit;
    QuickSort<int>(items.data(), static_cast<unsigned>(items.size()), &CompareInts, &audit);
    return audit;
}

std::vector<int> Pattern(const char* kind, int n)
{
    // Seeded with n, so each size gets the same data on every run.
    std::mt19937 random(static_cast<unsigned>(n));
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::string k = kind;
        if (k == "random")
            v[i] = static_cast<int>(random());
        else if (k == "sorted")
            v[i] = i;
        else if (k == "reversed")
            v[i] = n - i;
        else if (k == "equal")
            v[i] = 42;
        else if (k == "few")
            v[i] = static_cast<int>(random() % 3);
        else  // "organ pipe"
            v[i] = i < n / 2 ? i : n - i;
    }
    return v;
}

} // namespace

TEST_F(QuickSortTest, NoItemOrOneItemIsLeftAloneWithoutADraw)
{
    int one = 5;
    Audit audit;
    QuickSort<int>(nullptr, 0, &CompareInts, &audit);
    QuickSort<int>(&one, 1, &CompareInts, &audit);
    EXPECT_EQ(one, 5);
    // Zero or one item must return before drawing a pivot or calling compare, and a null pointer
    // with count 0 must be accepted.
    EXPECT_EQ(gDraws, 0);
    EXPECT_EQ(audit.calls, 0);
}

TEST_F(QuickSortTest, TwoItemsEndInOrderWhicheverPivotIsDrawn)
{
    for (NRandom::Source source : {&FixedZero, &FixedOne}) {
        NRandom::SetSource(source);
        gDraws = 0;
        int pair[] = {9, 3};
        Audit audit;
        QuickSort<int>(pair, 2, &CompareInts, &audit);
        EXPECT_EQ(pair[0], 3);
        EXPECT_EQ(pair[1], 9);
        // Two items take exactly one draw whichever index comes up, and never compare the pivot
        // with itself.
        EXPECT_EQ(gDraws, 1);
        EXPECT_EQ(audit.sameItem, 0);

        int same[] = {4, 4};
        QuickSort<int>(same, 2, &CompareInts, &audit);
        EXPECT_EQ(same[0], 4);
        EXPECT_EQ(same[1], 4);
    }
}

TEST_F(QuickSortTest, SortsEveryPatternWithoutSelfComparisonAndWithTheContext)
{
    // "pipe" matches no named kind, so it takes the organ-pipe branch.
    for (const char* kind : {"random", "sorted", "reversed", "equal", "few", "pipe"}) {
        for (int n : {2, 3, 7, 64, 1000, 5000}) {
            std::vector<int> items = Pattern(kind, n);
            std::vector<int> expected = items;
            std::sort(expected.begin(), expected.end());
            const Audit audit = SortAudited(items);
            EXPECT_EQ(items, expected) << kind << " " << n;
            EXPECT_EQ(audit.sameItem, 0) << kind << " " << n;
        }
    }

    // Pivots always at the first index do not upset the result.
    NRandom::SetSource(&FixedZero);
    std::vector<int> items = Pattern("random", 500);
    std::vector<int> expected = items;
    std::sort(expected.begin(), expected.end());
    SortAudited(items);
    EXPECT_EQ(items, expected);
}

TEST_F(QuickSortTest, OnlyTheSignOfAComparisonCounts)
{
    std::vector<int> items = Pattern("random", 300);
    std::vector<int> expected = items;
    std::sort(expected.begin(), expected.end());
    // CompareIntsExtreme ignores its context, so nullptr is allowed here.
    QuickSort<int>(items.data(), static_cast<unsigned>(items.size()), &CompareIntsExtreme, nullptr);
    EXPECT_EQ(items, expected);
}

TEST_F(QuickSortTest, ContextReachesEveryComparisonUnchanged)
{
    struct Check {
        static int Compare(const int* a, const int* b, void* context)
        {
            int* const seen = static_cast<int*>(context);
            if (seen[0] != 0x5EED)
                ++seen[1];
            ++seen[2];
            return (*a > *b) - (*a < *b);
        }
    };
    // seen[0] is a marker each call checks, seen[1] counts calls that found it changed, and
    // seen[2] counts all calls.
    int seen[3] = {0x5EED, 0, 0};
    std::vector<int> items = Pattern("few", 200);
    QuickSort<int>(items.data(), static_cast<unsigned>(items.size()), &Check::Compare, seen);
    EXPECT_GT(seen[2], 0);
    EXPECT_EQ(seen[1], 0);
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
}

TEST_F(QuickSortTest, ItemsMoveAsBytesWithoutConstructionOrAssignment)
{
    std::vector<CountedItem> items;
    items.reserve(200);
    std::mt19937 random(3);
    for (int i = 0; i < 200; ++i)
        items.emplace_back(static_cast<int>(random() % 50));
    // Counts are reset only after the items are built, so they measure the sort alone.
    CountedItem::counts = {};
    QuickSort<CountedItem>(items.data(), static_cast<unsigned>(items.size()), &CompareCounted, nullptr);
    // No construction, assignment or destruction happens during the sort, so items move as raw
    // bytes; the order check below then relies on each moved item still being whole.
    EXPECT_EQ(CountedItem::counts.constructed(), 0);
    EXPECT_EQ(CountedItem::counts.assigns, 0);
    EXPECT_EQ(CountedItem::counts.destroys, 0);
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_LE(items[i - 1].value(), items[i].value());  // each still owns a live buffer
}

// 40 items with keys 0 to 3, ten of each. The order of equal keys follows the pivot draws, so the
// sort is not stable.
TEST_F(QuickSortTest, EqualItemsEndInAnOrderThatDependsOnTheGenerator)
{
    auto tagsAfterSort = [](NRandom::Source source) {
        NRandom::SetSource(source);
        // The lambda resets gState so that the Lcg run starts from the same state every time.
        gState = 1;
        std::vector<Tagged> items;
        for (int i = 0; i < 40; ++i)
            items.push_back({i % 4, i});
        QuickSort<Tagged>(items.data(), static_cast<unsigned>(items.size()), &CompareTaggedKeys, nullptr);
        std::vector<int> tags;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(i == 0 || items[i - 1].key <= items[i].key);
            tags.push_back(items[i].tag);
        }
        return tags;
    };
    EXPECT_NE(tagsAfterSort(&Lcg), tagsAfterSort(&FixedZero));
}

TEST_F(QuickSortTest, ComparisonsGrowAsNLogNEvenWhenAllItemsAreEqual)
{
    for (const char* kind : {"equal", "few", "random", "sorted"}) {
        for (int n : {1000, 16000, 128000}) {
            std::vector<int> items = Pattern(kind, n);
            const Audit audit = SortAudited(items);
            // For n = 1000, log2 n ≈ 9.97, so the bound is about 29,900 comparisons.
            const double bound = 3.0 * n * std::log2(static_cast<double>(n));
            EXPECT_LT(static_cast<double>(audit.calls), bound) << kind << " " << n;
        }
    }
    // A run of equal items settles in one partition: linear, not quadratic.
    std::vector<int> equal = Pattern("equal", 100000);
    gDraws = 0;
    // 100000 equal items take one draw and at most 100000 comparisons: a single partition groups
    // them all with the pivot and leaves nothing to recurse into.
    EXPECT_LE(SortAudited(equal).calls, 100000);
    EXPECT_EQ(gDraws, 1);
}
