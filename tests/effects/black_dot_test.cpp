/*
 * Checks two effects by comparing the window, pixel by pixel, with a picture worked out here. The
 * desktop is filled with pixels that encode their own coordinates and are never black, so a
 * blanked pixel cannot pass for a copied one. For Dot, the random source is seeded alike before
 * the effect runs and before its squares are drawn again into a mask.
 */
#include "effects/effects.h"
#include "effects/effect_checks.h"

TEST_CASE("Black: the drawing area goes black, the rest of the window and the scratch stay") {
  EffectFixture f(16, 12);
  f.Fill(CoordPixel);
  f.state->snapshot.screen_width = 10;
  f.state->snapshot.screen_height = 7;
  f.Frame(DrawBlack);
  PixelReport report("black");
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      report.Same(x, y, EffectFixture::Pixel(f.window_dc, x, y),
                  x < 10 && y < 7 ? 0 : CoordPixel(x, y));
  CHECK_EQ(f.state->scratch.started, 0);
}

// Marks the squares that one frame of Dot places after SeedRandom(seed).
static void MarkSquares(Mask& m, uint32_t seed, int dynamic) {
  SeedRandom(seed);
  // One square at dynamic 0, 71 at dynamic 7. Column, row and size must be drawn in this order to
  // match the effect's; sizes run from 1 to 8.
  for (int i = 0; i < 10 * dynamic + 1; ++i) {
    int x = NextRandom() % m.width;
    int y = NextRandom() % m.height;
    int size = (NextRandom() & 7) + 1;
    m.Mark(x, y, size, size);
  }
}

TEST_CASE("Dot: squares of the desktop stay until the blanking every 256 frames") {
  // Each frame's numbers come from a seed of its own, so that the squares
  // it places can be drawn again here; the 3 x 3 area clips every square
  // larger than the room left.
  struct Row { int w, h, dynamic; };
  const Row rows[] = {{24, 16, 0}, {24, 16, 7}, {3, 3, 0}};
  // Must ascend and end with the loop's last frame, 512, or the pointer walking it would pass the
  // end.
  const int checked[] = {0, 1, 2, 255, 256, 257, 512};
  for (const Row& row : rows) {
    EffectFixture f(row.w, row.h, row.dynamic);
    f.Fill(CoordPixel);
    Mask shown(row.w, row.h);
    const int* next = checked;
    for (int frame = 0; frame <= 512; ++frame) {
      SeedRandom(1000 + frame);
      f.Frame(DrawDot);
      // Cleared before marking: a blanking frame still shows its own squares.
      if ((frame & 255) == 0) shown.Clear();
      MarkSquares(shown, 1000 + frame, row.dynamic);
      if (frame != *next) continue;
      ++next;
      char what[64];
      std::snprintf(what, sizeof what, "%dx%d, dynamic %d, frame %d", row.w, row.h, row.dynamic,
                    frame);
      PixelReport report(what);
      for (int y = 0; y < row.h; ++y)
        for (int x = 0; x < row.w; ++x)
          report.Same(x, y, EffectFixture::Pixel(f.window_dc, x, y),
                      shown.At(x, y) ? CoordPixel(x, y) : 0);
    }
  }
}

// The remainder by a zero width or height is undefined, so no numbers may be drawn at all.
TEST_CASE("Dot: a drawing area with no columns or no rows places no squares") {
  struct Row { int w, h; };
  const Row rows[] = {{0, 5}, {5, 0}};
  for (const Row& row : rows) {
    EffectFixture f(row.w, row.h, 7);
    for (int frame = 0; frame < 3; ++frame)
      CHECK_EQ(RandomsDrawn(3, [&] { f.Frame(DrawDot); }), 0);
  }
}

CHECK_MAIN()
