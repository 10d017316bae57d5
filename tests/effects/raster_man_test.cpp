// Raster Man on small surfaces.
#include "effects/effects.h"
#include "effects/effect_checks.h"

struct RasterManScratch {
  int32_t started, phase, phase_step, row_divisor;
};

// Every pixel names its own column and row, and none is black.
static uint32_t ColumnRowPixel(int x, int y) { return (uint32_t)(x + 1) | (uint32_t)y << 12; }

// How far row y of the window is shifted from the desktop's row y; 9999
// when the row shows no desktop pixel at all.
static int RowOffsetOf(HDC dc, int width, int y) {
  for (int x = 0; x < width; ++x) {
    const uint32_t p = EffectFixture::Pixel(dc, x, y);
    if (p != 0) return x - (int)((p & 0xFFF) - 1);
  }
  return 9999;
}

TEST_CASE("Raster Man shifts a row by the sine of its angle, truncated") {
  struct Row { int dynamic, k, offset; };
  const Row rows[] = {
      {0, 0, 0},     {0, 1, 1},     {0, 8, 15},     {0, 16, 30},    {0, 24, 44},
      {0, 32, 56},   {0, 40, 66},   {0, 48, 73},    {0, 56, 78},    {0, 64, 80},
      {0, 100, 50},  {0, 128, 0},   {0, 136, -15},  {0, 192, -80},  {0, 200, -78},
      {0, 255, -1},  {7, 1, 6},     {7, 8, 48},     {7, 16, 94},    {7, 32, 175},
      {7, 64, 248},  {7, 100, 157}, {7, 128, 0},    {7, 136, -48},  {7, 200, -243},
      {7, 255, -6},
  };
  // One row, wide enough that no shift hides it; the frame advances the
  // phase by one step, to k.
  const int width = 520;
  for (int dynamic : {0, 7}) {
    EffectFixture f(width, 1, dynamic);
    f.Fill(ColumnRowPixel);
    for (const Row& row : rows) {
      if (row.dynamic != dynamic) continue;
      StoreScratch(f.state, RasterManScratch{1, (row.k - 1) & 255, 1, 1});
      f.state->frame_count = 1;
      f.Frame(DrawRasterMan);
      char what[48];
      std::snprintf(what, sizeof what, "dynamic %d, k %d, offset %d", dynamic, row.k, row.offset);
      CHECK(PictureIs(f.window_dc, width, 1,
                      [&](int x, int) -> int64_t {
                        const int from = x - row.offset;
                        return from >= 0 && from < width ? ColumnRowPixel(from, 0) : 0;
                      },
                      what));
    }
  }
}

TEST_CASE("Raster Man: row_divisor rows in turn share one step of the wave") {
  // The offsets of rows 0.. at divisor 1 are those of rows 0, d, 2d.. at d.
  const int width = 520, height = 32;
  EffectFixture f(width, height, 3);
  f.Fill(ColumnRowPixel);
  int one[height];
  for (int divisor = 1; divisor <= 4; ++divisor) {
    StoreScratch(f.state, RasterManScratch{1, 40, 1, divisor});
    f.state->frame_count = 1;
    f.Frame(DrawRasterMan);
    for (int y = 0; y < height; ++y) {
      const int offset = RowOffsetOf(f.window_dc, width, y);
      if (divisor == 1) one[y] = offset;
      CHECK_MSG(offset == one[y / divisor], "divisor %d: row %d is shifted by %d, row %d by %d",
                divisor, y, offset, y / divisor, one[y / divisor]);
    }
  }
}

TEST_CASE("Raster Man: the first frame's wave starts at phase_step; the next takes the offsets "
          "of the rows phase_step x row_divisor further down") {
  const int width = 520, height = 40;
  for (uint32_t seed : {1u, 2u, 3u}) {
    EffectFixture f(width, height);
    f.Fill(ColumnRowPixel);
    const std::vector<int32_t> r = PeekRandom(seed, 2);
    const int step = (r[0] & 15) + 1, divisor = (r[1] & 3) + 1;
    f.Frame(DrawRasterMan);
    const RasterManScratch s = LoadScratch<RasterManScratch>(f.state);
    CHECK_EQ(s.phase_step, step);
    CHECK_EQ(s.row_divisor, divisor);
    CHECK_EQ(s.phase, step);

    int first[height];
    for (int y = 0; y < height; ++y) first[y] = RowOffsetOf(f.window_dc, width, y);
    f.Frame(DrawRasterMan);
    const int rows_up = step * divisor;
    for (int y = 0; y + rows_up < height; ++y) {
      const int now = RowOffsetOf(f.window_dc, width, y);
      CHECK_MSG(now == first[y + rows_up], "seed %u: row %d is shifted by %d, row %d was by %d",
                seed, y, now, y + rows_up, first[y + rows_up]);
    }
  }
}

CHECK_MAIN()
