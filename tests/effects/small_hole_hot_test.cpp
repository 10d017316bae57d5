// Small Hole and Hot on small surfaces.
#include "effects/effects.h"
#include "effects/effect_checks.h"

struct SmallHoleScratch {
  int32_t started, view_x, view_y, view_w, view_h, vel_x, vel_y, zoom_step;
};

// The source pixel that destination pixel j of an enlarging stretch from
// `from` to `to` pixels shows: the one under j's centre, ties going down.
static int StretchSource(int j, int from, int to) { return ((2 * j + 1) * from - 1) / (2 * to); }

TEST_CASE("Small Hole: the first frame is black but for the middle square, 60 or 68 wide, "
          "magnified into the hole") {
  // NextRandom's first number after seed 1 is odd (41) and after seed 0 even
  // (38): the first zoom step is +4 and -4.
  struct Row { uint32_t seed; int view; };
  const Row rows[] = {{1, 68}, {0, 60}};
  const int size = 260, hole = size / 2 - 128, view_at = size / 2;
  EffectFixture f(size, size);
  f.Fill(PatternPixel);
  for (const Row& row : rows) {
    f.Restart();
    PatBlt(f.window_dc, 0, 0, size, size, WHITENESS);
    PatBlt(f.state->work_dc, 0, 0, size, size, WHITENESS);
    SeedRandom(row.seed);
    f.Frame(DrawSmallHole);
    char what[48];
    std::snprintf(what, sizeof what, "seed %u, view %d", row.seed, row.view);
    CHECK(PictureIs(f.window_dc, size, size,
                    [&](int x, int y) -> int64_t {
                      const int j = x - hole, i = y - hole;
                      if (j < 0 || j >= 256 || i < 0 || i >= 256) return 0;
                      return PatternPixel(view_at + StretchSource(j, row.view, 256),
                                          view_at + StretchSource(i, row.view, 256));
                    },
                    what));
  }
}

TEST_CASE("Small Hole: zoom, moves and edge stops") {
  // On a 100 x 80 area, at a frame that draws no new zoom step. A zero
  // velocity makes the frame choose a new pair instead of moving: seed 1
  // draws 41 and 18467, giving (10, -2).
  struct Row {
    const char* name;
    SmallHoleScratch before, after;
  };
  const Row rows[] = {
      {"moves", {1, 10, 10, 40, 40, 3, -2, 0}, {1, 13, 8, 40, 40, 3, -2, 0}},
      {"zooms in steps of 4", {1, 10, 5, 64, 64, 3, 2, 4}, {1, 13, 7, 68, 68, 3, 2, 4}},
      {"zoom stops at 32", {1, 10, 10, 36, 36, 1, 1, -4}, {1, 11, 11, 32, 32, 1, 1, -4}},
      {"zoom held at 32", {1, 10, 10, 32, 32, 1, 1, -4}, {1, 11, 11, 32, 32, 1, 1, -4}},
      {"zoom stops at 400", {1, 0, 0, 396, 396, 0, 0, 4}, {1, 0, 0, 400, 400, 10, -2, 4}},
      {"zoom held at 400", {1, 0, 0, 400, 400, 0, 0, 4}, {1, 0, 0, 400, 400, 10, -2, 4}},
      {"choosing with one velocity 0", {1, 5, 6, 40, 40, 0, 3, 0}, {1, 5, 6, 40, 40, 10, -2, 0}},
      {"right edge reached exactly", {1, 57, 10, 36, 36, 3, 2, 4}, {1, 55, 10, 40, 40, 0, 0, 0}},
      {"right edge one short", {1, 56, 10, 40, 40, 3, 2, 0}, {1, 59, 12, 40, 40, 3, 2, 0}},
      {"bottom edge reached exactly", {1, 10, 35, 40, 40, 2, 5, 0}, {1, 12, 33, 40, 40, 0, 0, 0}},
      {"left edge keeps the zoom", {1, 2, 10, 40, 40, -5, 3, 4}, {1, 0, 10, 44, 44, 0, 0, 4}},
      {"top edge keeps the zoom", {1, 10, 3, 40, 40, 2, -4, 4}, {1, 12, 0, 44, 44, 0, 0, 4}},
      {"wider and higher than the area", {1, 0, 10, 120, 120, -1, 1, 0},
       {1, -2, 8, 120, 120, 0, 0, 0}},
  };
  EffectFixture f(100, 80);
  for (const Row& row : rows) {
    StoreScratch(f.state, row.before);
    f.state->frame_count = 5;
    SeedRandom(1);
    f.Frame(DrawSmallHole);
    const SmallHoleScratch got = LoadScratch<SmallHoleScratch>(f.state);
    const int32_t* g = &got.started;
    const int32_t* w = &row.after.started;
    const char* names[] = {"started", "view_x", "view_y", "view_w", "view_h", "vel_x", "vel_y",
                           "zoom_step"};
    for (int i = 0; i < 8; ++i)
      CHECK_MSG(g[i] == w[i], "%s: %s is %d, expected %d", row.name, names[i], g[i], w[i]);
  }
}

TEST_CASE("Hot never moves the desktop further than one pixel") {
  const int width = 90, height = 100;
  for (int dynamic : {0, 7}) {
    EffectFixture f(width, height, dynamic);
    f.Fill(PatternPixel);
    PatBlt(f.window_dc, 0, 0, width, height, WHITENESS);  // the first frame repaints it
    SeedRandom(3);
    for (int i = 0; i < 30; ++i) f.Frame(DrawHot);
    int strays = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t p = f.Pixel(f.window_dc, x, y);
        bool close_by = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int sx = x + dx, sy = y + dy;
            const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
            close_by |= inside && PatternPixel(sx, sy) == p;
          }
        if (close_by) continue;
        if (strays++ == 0)
          CHECK_MSG(false, "dynamic %d: pixel (%d, %d) is 0x%06x, the desktop there 0x%06x",
                    dynamic, x, y, p, PatternPixel(x, y));
      }
    CHECK_EQ(strays, 0);
  }
}

TEST_CASE("Hot: a block lands jx - 1 right and jy - 1 down, jy drawn before jx") {
  // A 1 x 1 drawing area on 3 x 3 surfaces: every block starts at (0, 0)
  // and covers (1, 1), so the frame's last block decides that pixel.
  int differing = 0;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    EffectFixture f(3, 3);
    f.Fill(PatternPixel);
    f.state->snapshot.screen_width = f.state->snapshot.screen_height = 1;
    const std::vector<int32_t> r = PeekRandom(seed, 64);
    const int jy = r[62] % 3, jx = r[63] % 3;
    differing += jx != jy;
    f.Frame(DrawHot);
    CHECK_MSG(f.Pixel(f.window_dc, 1, 1) == PatternPixel(2 - jx, 2 - jy),
              "seed %u: (1, 1) is 0x%06x, expected the desktop's (%d, %d)", seed,
              f.Pixel(f.window_dc, 1, 1), 2 - jx, 2 - jy);
  }
  CHECK(differing > 0);
}

CHECK_MAIN()
