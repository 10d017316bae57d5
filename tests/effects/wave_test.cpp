// The effects' wave: sin(k * 3.1415926535 / 128) * amplitude truncated
// toward zero, the same whole pixels in every build. Natively and under
// Wine, so that the Windows build's sine and x87 arithmetic are held to the
// same table.
#include <cmath>
#include <initializer_list>

#include "common/check.h"
#include "effects/wave.h"

TEST_CASE("WaveShift is the truncated product at known steps") {
  struct Row { int k, amplitude, shift; };
  const Row rows[] = {
      {0, 8192, 0},    {64, 80, 80},    {192, 80, -80},   {128, 8192, 0},  // exact or below 1
      {1, 80, 1},      {32, 100, 70},   {96, 100, 70},    {160, 100, -70},
      {8, 248, 48},    {200, 248, -243}, {255, 122, -2},  {233, 200, -106},
  };
  for (const Row& row : rows)
    CHECK_MSG(WaveShift(row.k, row.amplitude) == row.shift, "step %d, amplitude %d: %d, expected %d",
              row.k, row.amplitude, WaveShift(row.k, row.amplitude), row.shift);
}

TEST_CASE("WaveShift takes the step modulo 256") {
  for (int k : {-256, -1, 255, 256, 257, 511, 1000})
    CHECK_MSG(WaveShift(k, 200) == WaveShift(k & 255, 200), "step %d", k);
}

TEST_CASE("WaveShift agrees with the sine rounded to a double, for every step and amplitude") {
  int mismatches = 0;
  for (int k = 0; k < 256; ++k) {
    volatile double s = std::sin(k * (3.1415926535 / 128));
    for (int amplitude = 1; amplitude <= 2048; ++amplitude) {
      const int want = (int)(s * amplitude);
      if (WaveShift(k, amplitude) != want && mismatches++ < 6)
        CHECK_MSG(false, "step %d, amplitude %d: %d, expected %d", k, amplitude,
                  WaveShift(k, amplitude), want);
    }
  }
  CHECK_EQ(mismatches, 0);
}

CHECK_MAIN()
