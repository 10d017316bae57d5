// Virus and DoroDoro on small window surfaces.
#include "effects/effects.h"
#include "effects/effect_checks.h"

static const uint32_t kWhitePixel = 0xFFFFFF;

// The numbers of one Virus step, in the order the frame draws them.
struct VirusStep {
  int32_t speck_x, speck_y, x, y, a, b;
};

static VirusStep VirusStepAt(const std::vector<int32_t>& r, int i, int width, int height) {
  const int32_t* n = &r[6 * i];
  return {n[1] % width, n[0] % height, n[2] % width, n[3] % height, n[4] & 63, n[5] & 63};
}

TEST_CASE("Virus: every speck is black and the first block's corners land dynamic + 2 "
          "columns and dynamic + 3 rows apart") {
  const int width = 150, height = 140;
  for (int dynamic : {0, 7}) {
    // The first seeds whose first block lies wholly inside, corners and all.
    int tried = 0;
    for (uint32_t seed = 1; tried < 3 && seed < 200; ++seed) {
      const std::vector<int32_t> r = PeekRandom(seed, 48);
      const VirusStep s = VirusStepAt(r, 0, width, height);
      const int far_x = s.x + 32 + s.a + dynamic, far_y = s.y + 33 + s.b + dynamic;
      if (s.x < 1 || s.y < 1 || far_x >= width || far_y >= height) continue;
      ++tried;

      EffectFixture f(width, height, dynamic);
      f.Fill([](int, int) { return kWhitePixel; });
      // Black at the source block's two corners; the frame's first copy
      // brings them onto the window.
      SetPixel(f.state->snapshot_dc, s.x, s.y, RGB(0, 0, 0));
      SetPixel(f.state->snapshot_dc, s.x + 31 + s.a, s.y + 31 + s.b, RGB(0, 0, 0));
      SeedRandom(seed);
      f.Frame(DrawVirus);

      // AND never lightens, so these stay black whatever later steps do.
      CHECK_MSG(f.Pixel(f.window_dc, s.x - 1, s.y - 1) == 0,
                "seed %u dynamic %d: top-left corner (%d, %d) not black", seed, dynamic,
                s.x - 1, s.y - 1);
      CHECK_MSG(f.Pixel(f.window_dc, far_x, far_y) == 0,
                "seed %u dynamic %d: far corner (%d, %d) is 0x%06x, not black", seed, dynamic,
                far_x, far_y, f.Pixel(f.window_dc, far_x, far_y));
      for (int i = 0; i < 8; ++i) {
        const VirusStep k = VirusStepAt(r, i, width, height);
        CHECK_MSG(f.Pixel(f.window_dc, k.speck_x, k.speck_y) == 0,
                  "seed %u: speck %d at (%d, %d) not black", seed, i, k.speck_x, k.speck_y);
      }
    }
    CHECK_EQ(tried, 3);
  }
}

TEST_CASE("Virus only ever clears bits of the desktop's pixels") {
  EffectFixture f(100, 90, 7);
  f.Fill(PatternPixel);
  SeedRandom(1);
  for (int i = 0; i < 20; ++i) f.Frame(DrawVirus);
  int gained = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const uint32_t p = f.Pixel(f.window_dc, x, y), desktop = PatternPixel(x, y);
      if ((p & ~desktop) == 0) continue;
      if (gained++ == 0)
        CHECK_MSG(false, "pixel (%d, %d) is 0x%06x, with bits the desktop's 0x%06x lacks", x, y,
                  p, desktop);
    }
  CHECK_EQ(gained, 0);
}

// How far DoroDoro moves column c of its strip in one pass.
static int DripRows(int c, int dynamic) {
  if (c >= 24 && c < 32) return dynamic + 3;
  if (c >= 16 && c < 48) return dynamic + 2;
  return dynamic + 1;
}

TEST_CASE("DoroDoro: the strip drips by the table's rows, for divisors 1 and -1") {
  // At width 65 the divisor is 1 and at width 63 it is -1: either way every
  // strip starts at column 0, and the frame's three passes move each column
  // three times its drip.
  const int height = 48;
  for (int width : {65, 63})
    for (int dynamic : {0, 7}) {
      EffectFixture f(width, height, dynamic);
      f.Fill(PatternPixel);
      PatBlt(f.window_dc, 0, 0, width, height, WHITENESS);  // the first frame repaints it
      SeedRandom(1);
      f.Frame(DrawDoroDoro);
      char what[64];
      std::snprintf(what, sizeof what, "width %d dynamic %d", width, dynamic);
      CHECK(PictureIs(f.window_dc, width, height,
                      [&](int x, int y) -> int64_t {
                        if (y == 0) return 0;
                        if (x >= 64) return PatternPixel(x, y);
                        const int moved = 3 * DripRows(x, dynamic);
                        if (y < moved) return -1;  // mixed with the dragged black row
                        return y == moved ? 0 : PatternPixel(x, y - moved);
                      },
                      what));
    }
}

TEST_CASE("Drawing areas that leave no room draw no random numbers") {
  struct Row { const char* name; EffectDrawFn draw; int width, height; };
  const Row rows[] = {
      {"Virus 0 wide", DrawVirus, 0, 10},   {"Virus 0 high", DrawVirus, 10, 0},
      {"DoroDoro 64 wide", DrawDoroDoro, 64, 10}, {"Hot 0 wide", DrawHot, 0, 10},
      {"Hot 0 high", DrawHot, 10, 0},
  };
  for (const Row& row : rows) {
    EffectFixture f(row.width, row.height);
    SeedRandom(5);
    f.Frame(row.draw);
    f.Frame(row.draw);
    CHECK_MSG(DrawnSince(5) == 0, "%s drew random numbers", row.name);
  }
}

TEST_CASE("DoroDoro 64 wide still blacks the top row") {
  EffectFixture f(64, 4);
  f.Fill(PatternPixel);
  f.Frame(DrawDoroDoro);
  CHECK(PictureIs(f.window_dc, 64, 4,
                  [](int x, int y) -> int64_t { return y == 0 ? 0 : PatternPixel(x, y); },
                  "64 wide"));
}

CHECK_MAIN()
