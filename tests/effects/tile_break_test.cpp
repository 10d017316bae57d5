// Tile Break on small surfaces.
#include "effects/effects.h"
#include "effects/effect_checks.h"

TEST_CASE("Tile Break: the cycle ends with the grid black, then starts over from the desktop") {
  // 35 x 19 divides by 16 with 3 columns and 3 rows over: those strips keep
  // the desktop, except with dynamic 7, whose doubled tiles cover them.
  struct Row { int dynamic; bool strips_break; };
  const Row rows[] = {{0, false}, {6, false}, {7, true}};
  const int width = 35, height = 19;
  for (const Row& row : rows) {
    EffectFixture f(width, height, row.dynamic);
    f.Fill(PatternPixel);
    const int grid_w = row.strips_break ? width : 32, grid_h = row.strips_break ? height : 16;
    SeedRandom(1);
    int frames = 0;
    do {
      f.Frame(DrawTileBreak);
    } while (f.state->scratch.started != 0 && ++frames < 5000);
    CHECK_MSG(f.state->scratch.started == 0, "dynamic %d: no end after %d frames", row.dynamic,
              frames);
    char what[64];
    std::snprintf(what, sizeof what, "dynamic %d, the frame that ends the cycle", row.dynamic);
    CHECK(PictureIs(f.window_dc, width, height,
                    [&](int x, int y) -> int64_t {
                      return x < grid_w && y < grid_h ? 0 : PatternPixel(x, y);
                    },
                    what));

    // The next frame: the desktop with at most 8 new holes and their tiles.
    f.Frame(DrawTileBreak);
    CHECK_EQ(f.state->scratch.started, 1);
    int desktop = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) desktop += f.Pixel(f.window_dc, x, y) == PatternPixel(x, y);
    CHECK_MSG(desktop * 4 >= width * height * 3,
              "dynamic %d: only %d of %d pixels show the desktop", row.dynamic, desktop, width * height);
  }
}

TEST_CASE("Tile Break: the last record's tile falls n(n+3)/2 rows and n drifts in n frames") {
  // 64 x 64 gives 4 x 4 tiles. The last record draws over all others, so its
  // tile, outline and shadow are always on top.
  const int width = 64, height = 64, tile = 4;
  int tried = 0;
  for (uint32_t seed = 1; tried < 3 && seed < 100; ++seed) {
    // The first frame's numbers: a column and a row per record, and a drift
    // for each record whose cell was still in place.
    const std::vector<int32_t> r = PeekRandom(seed, 24);
    bool taken[256] = {};
    int pos = 0, column = -1, row = -1, drift = 0;
    for (int record = 0; record < 8; ++record) {
      const int c = r[pos++] & 15, w = r[pos++] & 15;
      column = row = -1;
      if (taken[w * 16 + c]) continue;
      taken[w * 16 + c] = true;
      column = c, row = w, drift = r[pos++] % 9 - 4;
    }
    // Seeds where record 7 broke out a tile whose shadow starts inside.
    if (column < 0 || column * tile + drift + 11 >= width || row * tile + 2 + 11 >= height)
      continue;
    ++tried;

    EffectFixture f(width, height);
    f.Fill(PatternPixel);
    SeedRandom(seed);
    for (int n = 1; n <= 5; ++n) {
      f.Frame(DrawTileBreak);
      const int x = column * tile + n * drift, y = row * tile + n * (n + 3) / 2;
      char what[80];
      std::snprintf(what, sizeof what, "seed %u frame %d, tile at (%d, %d)", seed, n, x, y);
      CHECK(PictureIs(f.window_dc, width, height,
                      [&](int px, int py) -> int64_t {
                        const int tx = px - x, ty = py - y;
                        if (tx >= 0 && tx < tile && ty >= 0 && ty < tile)
                          return PatternPixel(column * tile + tx, row * tile + ty);
                        if (tx == -1 && ty >= -1 && ty <= tile) return 0;  // outline
                        if (tx >= 8 && tx < 8 + tile && ty >= 8 && ty < 8 + tile) return 0;
                        return -1;
                      },
                      what));
    }
  }
  CHECK_EQ(tried, 3);
}

CHECK_MAIN()
