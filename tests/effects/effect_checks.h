// Helpers for the effect tests: the random numbers a frame is about to draw,
// and a picture comparison that names the first pixel that differs.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/check.h"
#include "common/effect_fixture.h"

// The next `count` numbers NextRandom will give after SeedRandom(seed); the
// source is left seeded with `seed` again.
inline std::vector<int32_t> PeekRandom(uint32_t seed, int count) {
  SeedRandom(seed);
  std::vector<int32_t> out(count);
  for (int32_t& r : out) r = NextRandom();
  SeedRandom(seed);
  return out;
}

// How many numbers were drawn since SeedRandom(seed): the next three match
// the sequence at that place. -1 when none of the first `limit` places fits.
inline int DrawnSince(uint32_t seed, int limit = 4000) {
  const int32_t next[3] = {NextRandom(), NextRandom(), NextRandom()};
  const std::vector<int32_t> seq = PeekRandom(seed, limit + 3);
  for (int i = 0; i < limit; ++i)
    if (seq[i] == next[0] && seq[i + 1] == next[1] && seq[i + 2] == next[2]) return i;
  return -1;
}

// Compares the surface with expected(x, y), a 0x00RRGGBB value or -1 for a
// pixel left unchecked, over the drawing area; reports the first difference
// and returns whether all matched.
template <class Fn>
bool PictureIs(HDC dc, int width, int height, Fn expected, const char* what) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int64_t want = expected(x, y);
      if (want < 0) continue;
      const uint32_t got = EffectFixture::Pixel(dc, x, y);
      if (got != (uint32_t)want) {
        std::printf("  %s: pixel (%d, %d) is 0x%06x, expected 0x%06x\n", what, x, y,
                    (unsigned)got, (unsigned)want);
        return false;
      }
    }
  return true;
}
