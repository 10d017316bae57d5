/*
 * Pins NextRandom by exact values for two seeds and by its range over 100000 draws; each sequence
 * starts with SeedRandom, because NextRandom carries its state from call to call.
 */
#include "common/check.h"
#include "saver/saver.h"

TEST_CASE("NextRandom's first five values after seeds 1 and 0") {
  struct Row { uint32_t seed; int32_t first[5]; };
  const Row rows[] = {{1, {41, 18467, 6334, 26500, 19169}},
                      {0, {38, 7719, 21238, 2437, 8855}}};
  for (const Row& row : rows) {
    SeedRandom(row.seed);
    for (int i = 0; i < 5; ++i) CHECK_EQ(NextRandom(), row.first[i]);
  }
}

TEST_CASE("NextRandom stays within 0..32767") {
  SeedRandom(12345);
  for (int i = 0; i < 100000; ++i) {
    int32_t r = NextRandom();
    CHECK(r >= 0 && r <= 32767);
  }
}

CHECK_MAIN()
