/*
 * Exercises NUtilMap keyed by NString and by NHashedString through insert, exists, remove,
 * operator[] and in-order walking. Text keys must walk in strcmp byte order, be stored as copies
 * that do not follow the caller's string, and compare case-sensitively. Hashed-name keys must walk
 * in signed id order and treat spellings that differ only in case as one key. KeysInOrder collects
 * the keys an NUtilMapIter visits, so each test compares that list with the order it expects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"

namespace {

// Walks from the first entry while onEntry holds and pushes each entry's key, so the vector
// records exactly the order the iterator visits.
template <class V, class K>
std::vector<K> KeysInOrder(NUtilMap<V, K>& map)
{
    std::vector<K> keys;
    for (NUtilMapIter<V, K> it(map); it.onEntry(); it.next())
        keys.push_back(it.current->key);
    return keys;
}

}  // namespace

TEST(NStringMapKeyTest, TextKeysWalkInByteOrder)
{
    NUtilMap<int, NString> map;
    // Nine distinct keys, including the empty text and a two-byte UTF-8 sequence, so count must be
    // 9 and the high bytes sort after every ASCII key.
    const char* keys[] = {"beta", "Alpha", "alpha", "", "\xC3\xA9t\xC3\xA9", "b", "zeta", "Zeta", "a b"};
    int value = 0;
    for (const char* key : keys)
        map.insert(value++, NString(key));
    ASSERT_EQ(map.count, 9);

    std::vector<std::string> walked;
    for (const NString& key : KeysInOrder(map))
        walked.emplace_back(key.c_str());
    // strcmp order: upper case before lower case, high bytes last.
    const std::vector<std::string> expected = {"",  "Alpha", "Zeta", "a b", "alpha",
                                               "b", "beta",  "zeta", "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(walked, expected);
}

TEST(NStringMapKeyTest, KeysAreDeepCopiesAndCaseMatters)
{
    NUtilMap<NString, NString> map;
    NString key("Section");
    NString value("first");
    map.insert(value, key);
    // Reassigning the caller's key and value after insert must not reach the stored entry.
    key = "changed";
    value = "changed";
    EXPECT_TRUE(map.exists(NString("Section")));
    EXPECT_FALSE(map.exists(NString("section")));
    EXPECT_FALSE(map.exists(NString("changed")));
    EXPECT_STREQ(map[NString("Section")].c_str(), "first");

    // Inserting under an existing key replaces the value instead of adding a second entry.
    map.insert(NString("second"), NString("Section"));
    EXPECT_EQ(map.count, 1);
    EXPECT_STREQ(map[NString("Section")].c_str(), "second");

    // A missing key reads as the empty text through the const lookup.
    const NUtilMap<NString, NString>& constMap = map;
    EXPECT_EQ(constMap[NString("absent")].c_str(), NString::text_null);
    EXPECT_EQ(map.count, 1);

    // The copy must own its entries: removing from the original leaves the copy's value readable.
    NUtilMap<NString, NString> copy(map);
    map.remove(NString("Section"));
    EXPECT_EQ(map.count, 0);
    EXPECT_STREQ(copy[NString("Section")].c_str(), "second");
}

TEST(NStringMapKeyTest, ManyTextKeysStayFindable)
{
    NUtilMap<int, NString> map;
    for (int i = 0; i < 2000; ++i)
        map[NString(("key" + std::to_string(i)).c_str())] = i;
    // Every even key is removed, leaving 1000 of the 2000; the sorted walk afterwards shows that
    // removals kept the order.
    for (int i = 0; i < 2000; i += 2)
        map.remove(NString(("key" + std::to_string(i)).c_str()));
    EXPECT_EQ(map.count, 1000);
    for (int i = 0; i < 2000; ++i) {
        const NString key(("key" + std::to_string(i)).c_str());
        ASSERT_EQ(map.exists(key), i % 2 == 1) << i;
    }
    const std::vector<NString> keys = KeysInOrder(map);
    for (size_t i = 1; i < keys.size(); ++i)
        ASSERT_LT(strcmp(keys[i - 1].c_str(), keys[i].c_str()), 0);
}

TEST(NStringMapKeyTest, NameKeysWalkInSignedIdOrder)
{
    NUtilMap<int, NHashedString> map;
    const char* names[] = {"zebra", "apple", "Mango", "kiwi", "banana"};
    for (const char* name : names)
        map.insert(1, NHashedString(name));
    map.insert(2, gNullStr);
    // An id with the sign bit set sorts before every ordinary id.
    const NHashedString negative = NHashedString::FromId(static_cast<int32_t>(0x80000005u));
    map.insert(3, negative);
    ASSERT_EQ(map.count, 7);

    const std::vector<NHashedString> keys = KeysInOrder(map);
    EXPECT_EQ(keys.front(), negative);
    // Strictly increasing ids also show that no two of the seven names share an id.
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_LT(keys[i - 1].GetId(), keys[i].GetId());
    // Spellings that differ only in case are one key.
    map.insert(9, NHashedString("APPLE"));
    EXPECT_EQ(map.count, 7);
    EXPECT_EQ(map[NHashedString("apple")], 9);
}
