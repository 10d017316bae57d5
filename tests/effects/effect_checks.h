// Helpers for the effect tests: the random numbers a frame draws, desktop
// pictures whose pixels name their own coordinates, and picture
// comparisons that say where they differ.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/check.h"
#include "common/effect_fixture.h"
#include "common/picture.h"
#include "effects/wave.h"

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
  const std::string where = SurfaceDifference(dc, width, height, expected);
  if (!where.empty()) std::printf("  %s: %s\n", what, where.c_str());
  return where.empty();
}

// A never-black pixel that encodes (x, y) for x < 2048 and y < 4096: red
// and green hold the low bytes, blue holds 0x80 and the high bits.
inline uint32_t CoordPixel(int x, int y) {
  return (uint32_t)((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x80 | ((x >> 8) & 7) << 4 |
                    ((y >> 8) & 15));
}

// The coordinates that a pixel of CoordPixel names; false for any pixel
// without the 0x80 mark (black).
inline bool DecodeCoord(uint32_t p, int* x, int* y) {
  if ((p & 0x80) == 0) return false;
  *x = (int)((p >> 16) & 0xFF) | (int)((p >> 4) & 7) << 8;
  *y = (int)((p >> 8) & 0xFF) | (int)(p & 15) << 8;
  return true;
}


// How many numbers `fn` drew from the random source after SeedRandom(seed);
// -1 when more than `limit`.
template <class Fn>
int RandomsDrawn(uint32_t seed, Fn fn, int limit = 4096) {
  SeedRandom(seed);
  fn();
  int32_t a = NextRandom(), b = NextRandom();
  SeedRandom(seed);
  int32_t prev = NextRandom();
  for (int i = 0; i <= limit; ++i) {
    int32_t next = NextRandom();
    if (prev == a && next == b) return i;
    prev = next;
  }
  return -1;
}

// Pixel comparisons that report the first few mismatches of a case with
// their coordinates and both values, then stay quiet.
struct PixelReport {
  const char* what;
  int budget = 6;
  int mismatches = 0;
  explicit PixelReport(const char* w) : what(w) {}
  bool Same(int x, int y, uint32_t got, uint32_t want) {
    if (got == want) return true;
    if (mismatches++ < budget)
      check::fail(__FILE__, __LINE__, "%s: pixel (%d, %d) is 0x%06x, expected 0x%06x", what, x,
                  y, got, want);
    return false;
  }
};

// A rows x columns grid of flags.
struct Mask {
  int width, height;
  std::vector<unsigned char> bits;
  Mask(int w, int h) : width(w), height(h), bits((size_t)(w > 0 ? w : 0) * (h > 0 ? h : 0)) {}
  void Clear() { bits.assign(bits.size(), 0); }
  // Marks the part of the rectangle that lies inside the grid.
  void Mark(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (i >= 0 && j >= 0 && i < width && j < height) bits[(size_t)j * width + i] = 1;
  }
  bool At(int x, int y) const { return bits[(size_t)y * width + x] != 0; }
};
