/*
 * Checks that NRandom, once seeded, gives the same values as std::srand and std::rand, and that a
 * function passed to SetSource replaces the generator until nullptr restores it.
 */
#include "core/NRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
int Seven() { return 7; }
}

TEST(NRandom, DefaultsToTheCLibraryGeneratorAndTakesATestSource)
{
    NRandom::Seed(1234);
    const int first = NRandom::Rand();
    const int second = NRandom::Rand();
    std::srand(1234);
    EXPECT_EQ(first, std::rand());
    EXPECT_EQ(second, std::rand());

    NRandom::SetSource(&Seven);
    EXPECT_EQ(NRandom::Rand(), 7);
    NRandom::SetSource(nullptr);
    std::srand(99);
    const int expected = std::rand();
    NRandom::Seed(99);
    EXPECT_EQ(NRandom::Rand(), expected);
}
