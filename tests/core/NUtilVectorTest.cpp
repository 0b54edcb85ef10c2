/*
 * Checks NUtilVector's growth, shrinking, erasing, inserting and copying rules by reading its
 * public fields (items, count, capacity, minCapacity, fixed) right after each call. The helpers
 * build vectors in two ways: Filled pushes one value at a time, so its capacity follows the push
 * doubling, and Shape forces an exact capacity and count through two setSize calls. Several
 * expectations depend on the order of steps inside a call, such as whether a shrink is tested
 * before or after removal. Changing that order inside the container shows up here as capacity
 * mismatches. The lifetime test resets CountedItem's shared static counters before it counts
 * anything.
 */
#include "core/NUtilVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CountedItem.h"

namespace {

// Copies the count live items that start at items into a std::vector, so a whole contents
// comparison fits in one EXPECT_EQ. With zero items the range is empty.
template <class T>
std::vector<T> Contents(const NUtilVector<T>& v)
{
    return std::vector<T>(v.items, v.items + v.count);
}

// Builds by repeated push, so capacity follows the doubling rule: four values give capacity 4 and
// five give 8.
NUtilVector<int> Filled(std::initializer_list<int> values)
{
    NUtilVector<int> v;
    for (int x : values)
        v.push(x);
    return v;
}

// A vector of `count` items whose storage has exactly `capacity` slots.
void Shape(NUtilVector<int>& v, uint32_t capacity, uint32_t count)
{
    // Growing to capacity first and then cutting back to count relies on setSize testing the
    // shrink before it removes anything. For example, Shape(v, 8, 3) keeps all 8 slots while
    // showing 3 items.
    v.setSize(capacity);
    v.setSize(count);
    ASSERT_EQ(v.capacity, capacity);
    ASSERT_EQ(v.count, count);
}

} // namespace

TEST(NUtilVector, NewVectorHoldsNothing)
{
    // A default-constructed vector allocates nothing: every counter is zero and items is null.
    const NUtilVector<int> v;
    EXPECT_EQ(v.count, 0u);
    EXPECT_EQ(v.capacity, 0u);
    EXPECT_EQ(v.minCapacity, 0u);
    EXPECT_FALSE(v.fixed);
    EXPECT_EQ(v.items, nullptr);
}

TEST(NUtilVector, PushDoublesCapacityAndReallocatesOnlyWhenFull)
{
    NUtilVector<int> v;
    // Capacity after each of the ten pushes: it doubles, starting from 1, only when a push finds
    // count equal to capacity.
    const uint32_t expectedCapacity[] = {1, 2, 4, 4, 8, 8, 8, 8, 16, 16};
    std::vector<int> reallocatedAt;
    for (int i = 0; i < 10; ++i) {
        const int* before = v.items;
        v.push(i * 10);
        // A changed items pointer marks a reallocation. Pushes 1, 2, 3, 5 and 9 find full storage
        // holding 0, 1, 2, 4 and 8 items.
        if (v.items != before)
            reallocatedAt.push_back(i + 1);
        EXPECT_EQ(v.count, uint32_t(i + 1));
        EXPECT_EQ(v.capacity, expectedCapacity[i]) << "after push " << i + 1;
    }
    EXPECT_EQ(reallocatedAt, (std::vector<int>{1, 2, 3, 5, 9}));
    EXPECT_EQ(Contents(v), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(NUtilVector, ErasingTheOnlyItemReleasesStorageAndPushMakesItAgain)
{
    NUtilVector<int> v = Filled({7});
    ASSERT_EQ(v.capacity, 1u);
    // Erasing the last item of a non-fixed vector frees the storage, so capacity drops to 0 and
    // items to null.
    v.erase(0, 1);
    EXPECT_EQ(v.count, 0u);
    EXPECT_EQ(v.capacity, 0u);
    EXPECT_EQ(v.items, nullptr);
    // Push must cope with null storage again and allocate a single slot.
    v.push(8);
    EXPECT_EQ(v.capacity, 1u);
    ASSERT_NE(v.items, nullptr);
    EXPECT_EQ(v[0], 8);
}

TEST(NUtilVector, FixedVectorKeepsItsStorageWhenEmptied)
{
    // Five pushes leave capacity 8. With fixed set, no erase gives storage back, so emptying the
    // vector one item at a time still leaves 8.
    NUtilVector<int> byErase = Filled({1, 2, 3, 4, 5});
    byErase.setFixed(true);
    while (byErase.count > 0)
        byErase.erase(0, 1);
    EXPECT_EQ(byErase.capacity, 8u);

    NUtilVector<int> byClear = Filled({1, 2, 3, 4, 5});
    byClear.setFixed(true);
    const int* storage = byClear.items;
    // On a fixed vector, clear keeps the very same storage block, not merely the same capacity.
    byClear.clear();
    EXPECT_EQ(byClear.count, 0u);
    EXPECT_EQ(byClear.capacity, 8u);
    EXPECT_EQ(byClear.items, storage);

    // A fixed vector still grows.
    for (int i = 0; i < 9; ++i)
        byClear.push(i);
    // Nine items overflow the 8 kept slots, so capacity doubles to 16.
    EXPECT_EQ(byClear.capacity, 16u);
}

TEST(NUtilVector, EraseShrinksAfterRemovingButSetSizeTestsBefore)
{
    NUtilVector<int> erased;
    Shape(erased, 8, 3);
    // Removal comes first, so the shrink test sees 2 items in 8 slots and halves the storage to 4.
    erased.erase(0, 1);
    EXPECT_EQ(erased.count, 2u);
    EXPECT_EQ(erased.capacity, 4u);

    NUtilVector<int> resized;
    Shape(resized, 8, 3);
    // setSize tests the shrink while the 3 items are still there, finds no reason to shrink, and
    // only then drops to 2, so capacity stays 8.
    resized.setSize(2);
    EXPECT_EQ(resized.count, 2u);
    EXPECT_EQ(resized.capacity, 8u);
}

TEST(NUtilVector, ShrinkStepHalvesOnceAndNeverFromAtOrBelowTheMinimum)
{
    NUtilVector<int> v;
    v.setMinCapacity(8);
    ASSERT_EQ(v.capacity, 8u);
    // Writing the field directly skips whatever setMinCapacity does, leaving capacity 8 above the
    // new minimum of 5.
    v.minCapacity = 5;
    v.clear();  // one shrink step: 8 > 5, so it halves below the minimum
    EXPECT_EQ(v.capacity, 4u);
    v.clear();  // 4 <= 5: no further halving
    EXPECT_EQ(v.capacity, 4u);
    // Clearing the fixed flag takes no halving either, since capacity 4 is not above the minimum
    // 5.
    v.setFixed(false);
    EXPECT_EQ(v.capacity, 4u);
}

TEST(NUtilVector, ClearHalvesOnlyOnce)
{
    NUtilVector<int> v;
    // 40 items in 64 slots: clear drops count to 0 but takes only one halving step, to 32.
    Shape(v, 64, 40);
    v.clear();
    EXPECT_EQ(v.count, 0u);
    EXPECT_EQ(v.capacity, 32u);
}

TEST(NUtilVector, SetMinCapacityGrowsByDoublingThenTakesOneShrinkStep)
{
    // Each case pairs a requested minimum with the capacity that results. Capacity doubles from 1
    // to the first power of two at or above the minimum, then halves once if that is above the
    // minimum: 5 gives 8 then 4, and 9 gives 16 then 8. The minimums 4, 1 and 16 land exactly and
    // stay.
    const struct {
        uint32_t minimum;
        uint32_t capacity;
    } cases[] = {{5, 4}, {4, 4}, {1, 1}, {9, 8}, {16, 16}};
    for (const auto& c : cases) {
        NUtilVector<int> v;
        v.setMinCapacity(c.minimum);
        EXPECT_EQ(v.capacity, c.capacity) << "minimum " << c.minimum;
        EXPECT_EQ(v.minCapacity, c.minimum);
    }

    // Once raised, the minimum keeps a large capacity through clearing.
    NUtilVector<int> v;
    // A minimum of 16 gives exactly 16 slots. Sixteen pushes fill them without growth, and
    // clearing then cannot go below the minimum.
    v.setMinCapacity(16);
    for (int i = 0; i < 16; ++i)
        v.push(i);
    v.clear();
    EXPECT_EQ(v.capacity, 16u);
    v.setMinCapacity(0);  // lowered again: one shrink step
    EXPECT_EQ(v.capacity, 8u);
}

TEST(NUtilVector, EraseOutsideTheLiveItemsChangesNothing)
{
    // Every case lies outside the four live items or removes nothing, so erase must leave both
    // items and capacity untouched. In the first wrapping case, 2 + 0xFFFFFFFF wraps to 1 in 32
    // bits. find's -1 converts to 0xFFFFFFFF as an unsigned index.
    const struct {
        const char* what;
        uint32_t index;
        uint32_t n;
    } cases[] = {
        {"index at count", 4, 1},
        {"index beyond count", 9, 1},
        {"range past the end", 3, 2},
        {"range far past the end", 1, 100},
        {"length that wraps index + n", 2, 0xFFFFFFFFu},
        {"length that wraps to exactly count", 1, 0xFFFFFFFFu - 2},
        {"removeElement's missing index", 0xFFFFFFFFu, 1},
        {"nothing removed", 1, 0},
    };
    for (const auto& c : cases) {
        NUtilVector<int> v = Filled({1, 2, 3, 4});
        v.erase(c.index, c.n);
        EXPECT_EQ(Contents(v), (std::vector<int>{1, 2, 3, 4})) << c.what;
        EXPECT_EQ(v.capacity, 4u) << c.what;
    }

    // Erasing from a vector that never allocated must leave its null storage alone.
    NUtilVector<int> empty;
    empty.erase(0, 1);
    EXPECT_EQ(empty.count, 0u);
    EXPECT_EQ(empty.items, nullptr);
}

TEST(NUtilVector, EraseClosesTheGapInOrder)
{
    // Erase shifts later items down in order: removing indices 1 and 2 from 1..6 leaves 1,4,5,6.
    // Erasing the last index then removes only the tail.
    NUtilVector<int> v = Filled({1, 2, 3, 4, 5, 6});
    v.erase(1, 2);
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 4, 5, 6}));
    v.erase(3, 1);
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 4, 5}));
    v.erase(0, 3);
    EXPECT_EQ(v.count, 0u);
}

TEST(NUtilVector, InsertClampsToTheEndAndShiftsLaterItemsUp)
{
    // insert takes the value first and the index second. Index 100 is beyond count 3, so it is
    // clamped to an append.
    NUtilVector<int> v = Filled({1, 2, 3});
    v.insert(9, 100);
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 2, 3, 9}));
    v.insert(0, 0);
    EXPECT_EQ(Contents(v), (std::vector<int>{0, 1, 2, 3, 9}));
    // Five items overflowed four slots, so capacity doubled to 8.
    EXPECT_EQ(v.capacity, 8u);
    // Value 5 goes in at index 2, and 2, 3 and 9 each move up one slot.
    v.insert(5, 2);
    EXPECT_EQ(Contents(v), (std::vector<int>{0, 1, 5, 2, 3, 9}));

    NUtilVector<int> empty;
    // On an empty vector, index 3 is clamped to 0 and the storage is allocated.
    empty.insert(4, 3);
    EXPECT_EQ(Contents(empty), (std::vector<int>{4}));
}

TEST(NUtilVector, PushUniqueFindAndRemoveElement)
{
    NUtilVector<int> v = Filled({3, 5, 3, 7});
    // 5 is already present, so nothing is added and capacity stays 4. 8 is new and is appended.
    v.pushUniqueElement(5);
    EXPECT_EQ(v.count, 4u);
    EXPECT_EQ(v.capacity, 4u);
    v.pushUniqueElement(8);
    EXPECT_EQ(Contents(v), (std::vector<int>{3, 5, 3, 7, 8}));

    // find returns the first matching index, so the duplicated 3 reports 0. A missing value gives
    // -1.
    EXPECT_EQ(v.find(3), 0);
    EXPECT_EQ(v.find(7), 3);
    EXPECT_EQ(v.find(42), -1);

    v.removeElement(42);
    EXPECT_EQ(Contents(v), (std::vector<int>{3, 5, 3, 7, 8}));
    // removeElement removes only the first match, so the 3 that was at index 2 survives.
    v.removeElement(3);
    EXPECT_EQ(Contents(v), (std::vector<int>{5, 3, 7, 8}));
}

TEST(NUtilVector, PushOfItsOwnItemWhileFullStoresTheRightValue)
{
    // Forty characters is longer than common short-string buffers, so each string's text lives in
    // memory allocated separately from the vector's slots.
    NUtilVector<std::string> v;
    v.push(std::string(40, 'a'));
    v.push(std::string(40, 'b'));
    // Count 2 equals capacity 2, so the next push must reallocate while its argument still refers
    // into the old storage.
    ASSERT_EQ(v.count, v.capacity);
    v.push(v[0]);  // the storage holding the argument is freed by the growth
    ASSERT_EQ(v.count, 3u);
    EXPECT_EQ(v[2], std::string(40, 'a'));

    v.push(v[1]);  // now full again at 4
    ASSERT_EQ(v.count, v.capacity);
    // The value is a reference into full storage (4 of 4) and is inserted at index 0. The result
    // must be b,a,b,a,b, with the former index 3 now at 4.
    v.insert(v[3], 0);
    EXPECT_EQ(v[0], std::string(40, 'b'));
    EXPECT_EQ(v[4], std::string(40, 'b'));
}

TEST(NUtilVector, CopyFromAndAssignmentTakeItemsMinimumAndFixedButNotCapacity)
{
    // The source holds three items, is fixed, and has 16 slots, so the copies can show which of
    // these settings carry over.
    NUtilVector<CountedItem> source;
    for (int i = 1; i <= 3; ++i)
        source.push(CountedItem(i));
    source.setFixed(true);
    source.setSize(16);  // a large source capacity is not copied
    source.setSize(3);
    ASSERT_EQ(source.capacity, 16u);

    NUtilVector<CountedItem> copied;
    copied.copyFrom(source);
    NUtilVector<CountedItem> assigned;
    assigned = source;
    // The copy constructor is checked alongside copyFrom and assignment, and must follow the same
    // rules.
    const NUtilVector<CountedItem> constructed(source);

    const NUtilVector<CountedItem>* const all[] = {&copied, &assigned, &constructed};
    for (const NUtilVector<CountedItem>* v : all) {
        ASSERT_EQ(v->count, 3u);
        // Each copy sizes its storage for its three items (4 slots) rather than taking the
        // source's 16. fixed and minCapacity still carry over.
        EXPECT_EQ(v->capacity, 4u);
        EXPECT_TRUE(v->fixed);
        EXPECT_EQ(v->minCapacity, 0u);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ((*v)[i].value(), int(i + 1));
    }

    // Deep copies: changing the source leaves the copies alone.
    source[0] = CountedItem(100);
    EXPECT_EQ(copied[0].value(), 1);
    EXPECT_EQ(assigned[0].value(), 1);
}

TEST(NUtilVector, CopyIntoALongerVectorShrinksByTheStepRules)
{
    NUtilVector<int> target;
    for (int i = 0; i < 20; ++i)
        target.push(i);
    NUtilVector<int> source = Filled({7, 8});
    source.setMinCapacity(3);
    // copyFrom replaces the 20 items with 7 and 8 and adopts the source's minimum of 3, not its
    // capacity.
    target.copyFrom(source);
    EXPECT_EQ(Contents(target), (std::vector<int>{7, 8}));
    EXPECT_EQ(target.minCapacity, 3u);
    // setSize steps 20 -> 2 testing before each removal: 32 -> 16 -> 8, then
    // the minimum's shrink step halves once more.
    EXPECT_EQ(target.capacity, 4u);
}

TEST(NUtilVector, CopyFromItselfKeepsTheItems)
{
    NUtilVector<CountedItem> v;
    v.push(CountedItem(5));
    v.push(CountedItem(6));
    // Copying from itself, and self-assignment through a reference, must not release the storage
    // being read before it has been read.
    v.copyFrom(v);
    NUtilVector<CountedItem>& alias = v;
    v = alias;
    ASSERT_EQ(v.count, 2u);
    EXPECT_EQ(v[0].value(), 5);
    EXPECT_EQ(v[1].value(), 6);
}

TEST(NUtilVector, SetSizeExposesDefaultOrLeftOverSlots)
{
    NUtilVector<int> v;
    // Growing an empty vector with setSize exposes value-initialised ints, all zero.
    v.setSize(3);
    EXPECT_EQ(Contents(v), (std::vector<int>{0, 0, 0}));
    v[2] = 42;
    v.setSize(2);
    v.setSize(3);  // the slot kept what the removal left there
    EXPECT_EQ(v[2], 42);
    // Setting the size the vector already has changes nothing.
    v.setSize(3);
    EXPECT_EQ(v.count, 3u);
}

// A trivial default constructor, but copies, assignment and destruction
// that release what the object holds: storage slots must never be assigned
// to or destroyed while indeterminate.
struct Holder {
    // The defaulted constructor leaves this pointer unset, so only the vector's zero-filling makes
    // it null in new slots.
    int* owned;
    Holder() = default;
    explicit Holder(int v) : owned(new int(v)) {}
    Holder(const Holder& other) : owned(other.owned ? new int(*other.owned) : nullptr) {}
    ~Holder() { delete owned; }
    Holder& operator=(const Holder& other)
    {
        if (this != &other) {
            delete owned;
            owned = other.owned ? new int(*other.owned) : nullptr;
        }
        return *this;
    }
};

TEST(NUtilVector, SlotsOfRecordsWithoutConstructorsStartZeroed)
{
    NUtilVector<Holder> v;
    // The five slots exposed by setSize must read a null owned, so destroying or assigning over
    // them later deletes nothing.
    v.setSize(5);
    for (uint32_t i = 0; i < v.count; ++i)
        EXPECT_EQ(v[i].owned, nullptr);
    const Holder one(1);
    // Twenty pushes after five slots reach count 25, forcing reallocations that assign over old
    // slots and destroy them.
    for (int i = 0; i < 20; ++i)
        v.push(one);
    EXPECT_EQ(*v[24].owned, 1);

    struct Point {
        int x, y;
    };
    NUtilVector<Point> points;
    points.push({3, 4});
    // Growing with setSize after a push keeps the pushed record and zero-fills the two new ones.
    points.setSize(3);
    EXPECT_EQ(points[0].x, 3);
    EXPECT_EQ(points[2].x, 0);
    EXPECT_EQ(points[2].y, 0);
}

TEST(NUtilVector, FreeKeepsMinimumAndFixed)
{
    NUtilVector<int> v = Filled({1, 2, 3});
    v.setMinCapacity(2);
    v.setFixed(true);
    // free releases the items and storage but keeps the minimum and the fixed flag for later
    // growth.
    v.free();
    EXPECT_EQ(v.count, 0u);
    EXPECT_EQ(v.capacity, 0u);
    EXPECT_EQ(v.items, nullptr);
    EXPECT_EQ(v.minCapacity, 2u);
    EXPECT_TRUE(v.fixed);
}

TEST(NUtilVector, EveryItemMadeIsDestroyedAndReallocationCopiesByAssignment)
{
    // The counters are static and shared by every test, so they are reset before this one counts.
    CountedItem::counts = {};
    {
        NUtilVector<CountedItem> v;
        for (int i = 0; i < 5; ++i)
            v.push(CountedItem(i));
        // Storage of 1, 2, 4 and 8 slots, all default-constructed, and the
        // argument of each push plus its local copy.
        EXPECT_EQ(CountedItem::counts.defaults, 15 + 5);
        EXPECT_EQ(CountedItem::counts.copies, 5);
        // Each push stores by assignment; reallocations move 1 + 2 + 4 items.
        EXPECT_EQ(CountedItem::counts.assigns, 5 + 7);
        // Erasing, emptying with setSize, and inserting again exercise the remaining paths that
        // make and destroy items before the scope ends.
        v.erase(0, 4);
        v.setSize(0);
        v.insert(CountedItem(9), 0);
        EXPECT_EQ(v[0].value(), 9);
    }
    // Once the vector is destroyed, no counted item may remain alive.
    EXPECT_EQ(CountedItem::counts.live(), 0);
}

TEST(NUtilVector, PointerItemsAreNotDeleted)
{
    int target = 5;
    {
        // Raw pointer items are stored and cleared. The pointee is a stack variable, so the vector
        // must never delete through them.
        NUtilVector<int*> v;
        v.push(&target);
        v.push(&target);
        v.clear();
    }
    EXPECT_EQ(target, 5);  // a delete of a stack object would have been caught
}
