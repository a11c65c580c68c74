/*
 * Checks that one seed governs both Random::next and the C library's lrand48, and that clearing it
 * brings back varying values. The seed is state of the whole process, so the fixture clears it
 * after each test.
 */
#include "engine/base/Random.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using engine::Random;

namespace {
struct RandomTest : ::testing::Test {
    void TearDown() override { Random::clearSeed(); }
};

std::vector<std::uint32_t> draw(int n) {
    std::vector<std::uint32_t> words;
    for (int i = 0; i < n; ++i) words.push_back(Random::next());
    return words;
}
}  // namespace

TEST_F(RandomTest, ASeedRepeatsBothSources) {
    Random::setSeed(42);
    auto first = draw(16);
    long first48 = ::lrand48();
    Random::setSeed(42);
    EXPECT_EQ(draw(16), first);
    EXPECT_EQ(::lrand48(), first48);
    Random::setSeed(43);
    EXPECT_NE(draw(16), first);
    EXPECT_EQ(Random::fixedSeed(), 43u);
}

TEST_F(RandomTest, StartupSeedingUsesTheTimeUnlessASeedIsFixed) {
    Random::clearSeed();
    // With no fixed seed the argument is used as it is, so the first value must match srand48 with
    // the same number. After setSeed(7) the argument is ignored.
    Random::seedLibraryGenerator(1234567);
    long fromTime = ::lrand48();
    ::srand48(1234567);
    EXPECT_EQ(fromTime, ::lrand48());

    Random::setSeed(7);
    Random::seedLibraryGenerator(1234567);
    long fromSeed = ::lrand48();
    ::srand48(7);
    EXPECT_EQ(fromSeed, ::lrand48());
}

TEST_F(RandomTest, UnseededWordsVary) {
    Random::clearSeed();
    auto words = draw(32);
    // More than 30 of 32 allows one chance repeat, so the test hardly ever fails by luck.
    EXPECT_GT(std::set<std::uint32_t>(words.begin(), words.end()).size(), 30u);
}

TEST_F(RandomTest, UniformStaysBelowItsBoundAndCoversIt) {
    Random::setSeed(1);
    // A bound of zero has no value below it and gives 0.
    EXPECT_EQ(Random::uniform(0), 0u);
    EXPECT_EQ(Random::uniform(1), 0u);
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        auto v = Random::uniform(6);
        ASSERT_LT(v, 6u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    // A bound just over half of the 32-bit range, 2147483649, where arithmetic in signed 32 bits
    // would go wrong.
    for (int i = 0; i < 100; ++i) ASSERT_LT(Random::uniform(0x80000001u), 0x80000001u);
}
