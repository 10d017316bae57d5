#include "effects/effects.h"
#include "effects/effect_checks.h"

// ---- Snow

// The three numbers a launch draws, in their order.
struct Launch { int drift, fall, x; };

static Launch LaunchFrom(uint32_t seed, int width) {
  SeedRandom(seed);
  Launch l;
  l.drift = NextRandom() % 3 - 1;
  l.fall = (NextRandom() & 15) + 2;
  l.x = NextRandom() % width;
  return l;
}

TEST_CASE("Snow: the first frame shows one flake, at row fall, fall / 2 + 1 pixels square") {
  // sway: the sine term at phase 1 (trunc of 0.0245 * 10 or * 122).
  struct Row { int fall, dynamic, sway, size; };
  const Row rows[] = {{2, 0, 0, 2},  {3, 0, 0, 2},  {16, 0, 0, 9},
                      {17, 0, 0, 9}, {2, 7, 2, 2},  {17, 7, 2, 9}};
  const int w = 40, h = 32;
  for (const Row& row : rows) {
    // A seed whose flake has this fall and lies wholly inside the area.
    uint32_t seed = 1;
    Launch l;
    for (;; ++seed) {
      l = LaunchFrom(seed, w);
      int left = l.x + l.drift + row.sway;
      if (l.fall == row.fall && left >= 0 && left + row.size <= w) break;
    }
    EffectFixture f(w, h, row.dynamic);
    f.Fill(CoordPixel);
    CHECK_EQ(RandomsDrawn(seed, [&] { f.Frame(DrawSnow); }), 3);
    Mask flake(w, h);
    flake.Mark(l.x + l.drift + row.sway, row.fall, row.size, row.size);
    PixelReport report(row.dynamic ? "dynamic 7" : "dynamic 0");
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        report.Same(x, y, EffectFixture::Pixel(f.window_dc, x, y),
                    flake.At(x, y) ? CoordPixel(x, y) : 0);
  }
}

TEST_CASE("Snow: a flake is freed once its top passes the last row; launches wait meanwhile") {
  // Every flake falls 17 rows a frame on an area 17 * 300 rows high, so the
  // 256 records fill up; the first flake's top is exactly at the last row
  // after frame 299 and past it in frame 300, after that frame's launch.
  uint32_t seed17 = 1;
  while (LaunchFrom(seed17, 1).fall != 17) ++seed17;
  EffectFixture f(1, 17 * 300);
  struct Row { int first, last, drawn; };
  const Row rows[] = {{0, 255, 3}, {256, 300, 0}, {301, 301, 3}};
  for (const Row& row : rows)
    for (int frame = row.first; frame <= row.last; ++frame) {
      int drawn = RandomsDrawn(seed17, [&] { f.Frame(DrawSnow); });
      CHECK_MSG(drawn == row.drawn, "frame %d drew %d numbers, expected %d", frame, drawn,
                row.drawn);
    }
}

TEST_CASE("Snow: a drawing area with no columns launches nothing") {
  EffectFixture f(0, 10);
  for (int frame = 0; frame < 3; ++frame)
    CHECK_EQ(RandomsDrawn(7, [&] { f.Frame(DrawSnow); }), 0);
}

// ---- X Zone

// A desktop whose 4 x 4 blocks each hold one CoordPixel value, so that the
// quarter-size copy on a drawing area of multiples of 4 holds CoordPixel
// of its own coordinates.
static uint32_t BlockPixel(int x, int y) { return CoordPixel(x / 4, y / 4); }

TEST_CASE("X Zone: a strip by c, kept, widened, narrowed, of width 0 and mirrored") {
  // On 64 x 16: quarter_w 16, zone_left 24, zone_top 6; the first strip has
  // amplitude 16 and shows rows 0 and 1 of the shrunk desktop on rows 6 and
  // 7. Covered columns lo..hi; where `repeat` is not 0, column X shows
  // shrunk column dir * (X - origin) / repeat.
  struct Row { int k, c, lo, hi, origin, dir, repeat; };
  const Row rows[] = {
      {0, 0, 24, 39, 24, 1, 1},     // its own width
      {192, -16, 8, 55, 8, 1, 3},   // widened to 48: each column three times
      {16, 6, 30, 33, 0, 0, 0},     // narrowed to 4
      {22, 8, 1, 0, 0, 0, 0},       // width 0: nothing
      {64, 16, 25, 40, 40, -1, 1},  // width -16: mirrored, ending at column 40
      {40, 13, 28, 37, 0, 0, 0},    // width -10: mirrored and narrowed
  };
  for (const Row& row : rows) {
    EffectFixture f(64, 16);
    f.Fill(BlockPixel);
    f.Frame(DrawXZone);
    f.state->scratch.words[0] = (row.k - 4) & 255;  // phase; phase_step is 4
    f.Frame(DrawXZone);
    char what[48];
    std::snprintf(what, sizeof what, "strip at c = %d", row.c);
    PixelReport report(what);
    for (int band_row = 0; band_row < 2; ++band_row)
      for (int x = 0; x < f.width; ++x) {
        uint32_t got = EffectFixture::Pixel(f.window_dc, x, 6 + band_row);
        bool covered = x >= row.lo && x <= row.hi;
        if (covered && row.repeat)
          report.Same(x, 6 + band_row, got, CoordPixel(row.dir * (x - row.origin) / row.repeat, band_row));
        else if (covered)
          CHECK_MSG(got != 0, "%s: column %d of row %d is black", what, x, 6 + band_row);
        else
          report.Same(x, 6 + band_row, got, 0);
      }
  }
}

TEST_CASE("X Zone: the window is black but for the band, from the first frame on") {
  // 64 x 20: quarter_w 16, quarter_h 5 (odd), zone_left 24, band rows 8..12;
  // the last strip's second row falls on row 13, which is never shown.
  for (int dynamic : {0, 7}) {
    EffectFixture f(64, 20, dynamic);
    f.Fill(BlockPixel);
    const int phase_step = dynamic + 4, row_divisor = dynamic / 4 + 1;
    for (int frame = 0; frame < 3; ++frame) {
      f.Frame(DrawXZone);
      Mask covered(f.width, f.height);
      for (int b = 0; b < 5; b += 2) {
        int c = WaveShift(phase_step * (frame + 1) + b / row_divisor, 16 + b / 4);
        int w = 16 - 2 * c;
        int left = w > 0 ? 24 + c : 24 + c + w + 1;
        covered.Mark(left, 8 + b, w > 0 ? w : -w, b + 1 < 5 ? 2 : 1);
      }
      char what[48];
      std::snprintf(what, sizeof what, "dynamic %d, frame %d", dynamic, frame);
      PixelReport report(what);
      for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
          uint32_t got = EffectFixture::Pixel(f.window_dc, x, y);
          if (covered.At(x, y))
            CHECK_MSG(got != 0, "%s: (%d, %d) is black inside a strip", what, x, y);
          else
            report.Same(x, y, got, 0);
        }
    }
  }
}

TEST_CASE("X Zone: a drawing area under 4 pixels either way shows only black") {
  struct Row { int w, h; };
  const Row rows[] = {{3, 20}, {20, 3}, {2, 2}};
  for (const Row& row : rows) {
    EffectFixture f(row.w, row.h);
    f.Fill(BlockPixel);
    PixelReport report("small area");
    for (int frame = 0; frame < 3; ++frame) f.Frame(DrawXZone);
    for (int y = 0; y < row.h; ++y)
      for (int x = 0; x < row.w; ++x)
        report.Same(x, y, EffectFixture::Pixel(f.window_dc, x, y), 0);
  }
}

CHECK_MAIN()
