/*
 * Pins NextRandom's first outputs for seeds 1 and 0, and checks that a fresh RandomState behaves
 * as if seeded with 1.
 */
#include "common/random.h"

#include <gtest/gtest.h>

TEST(Random, MatchesTheRuntimeSequence) {
    RandomState r;
    SeedRandom(r, 1);
    EXPECT_EQ(NextRandom(r), 41);
    EXPECT_EQ(NextRandom(r), 18467);
    EXPECT_EQ(NextRandom(r), 6334);
    SeedRandom(r, 0);
    EXPECT_EQ(NextRandom(r), 38);
    EXPECT_EQ(NextRandom(r), 7719);
}

TEST(Random, StartsAsIfSeededWithOne) {
    RandomState r;
    EXPECT_EQ(NextRandom(r), 41);
}
