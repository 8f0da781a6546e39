/*
 * Pins the generator's exact outputs for fixed seeds, its wraparound at 2^32, its repeatability,
 * its range bounds and the clock seed. A change to the constants, to the output bits or to how
 * draws map onto a range shows up here as a failure.
 */
#include "dice/generator.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace trackdice {
namespace {

TEST(Generator, SeedOneGivesTheKnownSequence) {
  generator random = seeded_generator(1);
  EXPECT_EQ(next_output(random), 41);
  EXPECT_EQ(next_output(random), 18467);
  EXPECT_EQ(next_output(random), 6334);
}

TEST(Generator, WrapsItsStateModuloTwoToThe32) {
  generator random = seeded_generator(0xFFFFFFFFu);
  // (2^32 - 1) * 214013 + 2531011 mod 2^32 = 2316998, whose bits 16..30 are 35.
  EXPECT_EQ(next_output(random), 35);
  EXPECT_EQ(random.state, 2316998u);
}

TEST(Generator, SameSeedSameDraws) {
  generator a = seeded_generator(1765400000u);
  generator b = seeded_generator(1765400000u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(next_output(a), next_output(b));
}

// Seed 1 gives a Passenger train at 68 km/h, 1.1 and a lead of 272 s, as the dialogue's
// own tests and every user's "--seed 1" rely on.
TEST(DrawInRange, SeedOneDrawsTheKnownValues) {
  generator random = seeded_generator(1);
  // Each draw uses one output of the seed-1 sequence: 41 % 11 = 8 gives 68, 18467 % 3 = 2 gives
  // 11, and 6334 % 101 = 72 gives 272.
  EXPECT_EQ(draw_in_range(random, 60, 70), 68);
  EXPECT_EQ(draw_in_range(random, 9, 11), 11);
  EXPECT_EQ(draw_in_range(random, 200, 300), 272);
}

TEST(DrawInRange, DrawsEveryValueOfTheRangeAndNoneOutside) {
  generator random = seeded_generator(12345);
  std::vector<int> seen(11, 0);
  for (int i = 0; i < 2000; ++i) {
    int value = draw_in_range(random, 60, 70);
    ASSERT_GE(value, 60);
    ASSERT_LE(value, 70);
    ++seen[static_cast<std::size_t>(value - 60)];
  }
  // 2000 draws over 11 values make it very unlikely that a reachable value goes unseen.
  for (int count : seen) EXPECT_GT(count, 0);
}

TEST(DrawInRange, ASingleValueRangeGivesThatValue) {
  generator random = seeded_generator(7);
  // A range of size 1 makes every output mod 1 zero.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(draw_in_range(random, 5, 5), 5);
}

TEST(ClockSeed, IsTheCurrentSecond) {
  auto before = static_cast<std::uint32_t>(std::time(nullptr));
  std::uint32_t seed = clock_seed();
  auto after = static_cast<std::uint32_t>(std::time(nullptr));
  // The seed is read between two clock readings, so it must lie between them.
  EXPECT_LE(before, seed);
  EXPECT_LE(seed, after);
}

}  // namespace
}  // namespace trackdice
