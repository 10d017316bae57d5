#include "effects/effects.h"
#include "effects/effect_checks.h"

// The shift of the row band at row y, read from the work picture, which
// keeps the row pass's result: column 88 shows desktop column 88 - shift.
// Returns 999 when the band's pixels disagree or show no desktop.
static int RowBandShift(EffectFixture& f, int y) {
  int shift = 999;
  for (int r = y; r < y + 8 && r < f.height; ++r) {
    int sx, sy;
    if (!DecodeCoord(EffectFixture::Pixel(f.state->work_dc, 88, r), &sx, &sy) || sy != r)
      return 999;
    if (r == y) shift = 88 - sx;
    if (88 - sx != shift) return 999;
  }
  return shift;
}

TEST_CASE("Typoon: row bands shift by the wave's reference offsets") {
  // At dynamic 7 a band's wave step is phase + y; the phase is 15 in the
  // first frame and 8 * 15 = 120 in the eighth.
  struct Row { int frame, y, shift; };
  const Row rows[] = {
      {0, 0, 28},    {0, 240, -1},                                   // k = 15, 255
      {7, 8, 0},     {7, 16, -15},  {7, 72, -80},  {7, 136, 0},      // k = 128, 136, 192, 0
      {7, 144, 15},  {7, 152, 30},  {7, 160, 44},  {7, 168, 56},     // k = 8, 16, 24, 32
      {7, 184, 73},  {7, 192, 78},  {7, 200, 80},  {7, 232, 56},     // k = 48, 56, 64, 96
  };
  EffectFixture f(172, 248, 7);
  f.Fill(CoordPixel);
  for (const Row& row : rows) {
    while (f.state->frame_count <= row.frame) f.Frame(DrawTypoon);
    int got = RowBandShift(f, row.y);
    CHECK_MSG(got == row.shift, "frame %d, band at row %d: shift %d, expected %d", row.frame,
              row.y, got, row.shift);
  }
}

TEST_CASE("Typoon: band steps alternate where the divisor does not divide 8") {
  // y / wave_divisor for the bands at y = 0, 8, ..., 56.
  struct Row { int dynamic; int steps[8]; };
  const Row rows[] = {
      {7, {0, 8, 16, 24, 32, 40, 48, 56}},  // divisor 1
      {6, {0, 4, 8, 12, 16, 20, 24, 28}},   // 2
      {5, {0, 2, 5, 8, 10, 13, 16, 18}},    // 3
      {3, {0, 1, 3, 4, 6, 8, 9, 11}},       // 5
      {2, {0, 1, 2, 4, 5, 6, 8, 9}},        // 6
      {1, {0, 1, 2, 3, 4, 5, 6, 8}},        // 7
      {0, {0, 1, 2, 3, 4, 5, 6, 7}},        // 8
      {8, {0, 8, 16, 24, 32, 40, 48, 56}},  // hand-edited: runs as divisor 1
  };
  for (const Row& row : rows) {
    EffectFixture f(172, 60, row.dynamic);
    f.Fill(CoordPixel);
    f.Frame(DrawTypoon);
    for (int band = 0; band < 8; ++band) {
      int want = WaveShift(15 + row.steps[band], 80);
      int got = RowBandShift(f, 8 * band);
      CHECK_MSG(got == want, "dynamic %d, band at row %d: shift %d, expected %d (step %d)",
                row.dynamic, 8 * band, got, want, row.steps[band]);
    }
  }
}

TEST_CASE("Typoon: column bands leave strips that keep the window's earlier pixels") {
  // Frame 0 paints the window black before drawing; before frame 1 the
  // window is painted white, which the uncovered strips must keep.
  struct Row { int frame, phase; uint32_t kept; };
  const Row rows[] = {{0, 15, 0x000000}, {1, 30, 0xFFFFFF}};
  EffectFixture f(172, 96, 7);
  f.Fill(CoordPixel);
  for (const Row& row : rows) {
    if (row.kept == 0xFFFFFF) PatBlt(f.window_dc, 0, 0, f.width, f.height, WHITENESS);
    f.Frame(DrawTypoon);
    PixelReport report(row.frame == 0 ? "frame 0" : "frame 1");
    for (int x = 0; x < f.width; ++x) {
      int o = WaveShift(row.phase + x / 8 * 8, 80);
      for (int y = 0; y < f.height; ++y) {
        int r = y - o;
        uint32_t want = (r < 0 || r >= f.height) ? row.kept
                                                 : EffectFixture::Pixel(f.state->work_dc, x, r);
        report.Same(x, y, EffectFixture::Pixel(f.window_dc, x, y), want);
      }
    }
  }
}

// White's work picture over a desktop that is black but for one pixel at
// (p, p): every copy the effect ORs in leaves one mark.
static uint32_t kMark = 0x102030;

static Mask MarksOf(EffectFixture& f) {
  Mask m(f.width, f.height);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (EffectFixture::Pixel(f.window_dc, x, y) != 0) m.Mark(x, y, 1, 1);
  return m;
}

TEST_CASE("White: the level copy every 32 frames, and the set-up every 480 from frame 449") {
  // At dynamic 0 only the level copies land, at (2 L, 2 L) for level L;
  // `levels` lists the marks' levels (0 is the set-up's own copy).
  struct Row { int frame; uint32_t levels; };
  const uint32_t all = 0xFFFD;  // levels 0 and 2 to 15
  const Row rows[] = {{0, 0x5},     {31, 0x5},    {32, 0xD},  {416, all},
                      {448, all},   {449, 0x1},   {479, 0x1}, {480, 0x5}};
  EffectFixture f(34, 34, 0);
  f.Fill([](int x, int y) { return x == 0 && y == 0 ? kMark : 0u; });
  for (const Row& row : rows) {
    while (f.state->frame_count <= row.frame) f.Frame(DrawWhite);
    Mask want(f.width, f.height);
    for (int level = 0; level < 16; ++level)
      if (row.levels >> level & 1) want.Mark(2 * level, 2 * level, 1, 1);
    Mask got = MarksOf(f);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        CHECK_MSG(got.At(x, y) == want.At(x, y), "after frame %d: mark at (%d, %d) is %d, expected %d",
                  row.frame, x, y, got.At(x, y), want.At(x, y));
  }
}

TEST_CASE("White: random copies shift by the second number across, the first down, around 2 L") {
  // frame, the level that frame's random copy uses, whether the frame
  // starts from the plain desktop, and whether it adds a level copy.
  struct Row { int frame, level; bool setup; int level_copy; };
  const Row rows[] = {{0, 2, true, 4}, {448, 0, false, -1}, {449, 1, true, -1}};
  const int p = 32;
  const uint32_t seed = 1;  // r1 & 63 = 41, r2 & 63 = 35
  EffectFixture f(96, 96, 1);
  f.Fill([](int x, int y) { return x == p && y == p ? kMark : 0u; });
  for (const Row& row : rows) {
    while (f.state->frame_count < row.frame) f.Frame(DrawWhite);
    Mask want = row.setup ? Mask(f.width, f.height) : MarksOf(f);
    want.Mark(p, p, 1, 1);
    if (row.level_copy >= 0) want.Mark(p + row.level_copy, p + row.level_copy, 1, 1);
    want.Mark(p + 35 + 2 * row.level - 32, p + 41 + 2 * row.level - 32, 1, 1);
    SeedRandom(seed);
    f.Frame(DrawWhite);
    Mask got = MarksOf(f);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        CHECK_MSG(got.At(x, y) == want.At(x, y), "frame %d: mark at (%d, %d) is %d, expected %d",
                  row.frame, x, y, got.At(x, y), want.At(x, y));
  }
}

CHECK_MAIN()
