#include "effects/effects.h"
#include "effects/effect_checks.h"

// The words of Cragy Vsync's EffectScratch after `started`.
enum { kRollY = 0, kRollSpeed = 1, kRollAccel = 2 };

// Checks that the window shows the desktop with its top row at `roll_y`,
// black wherever the picture is not.
static void CheckRoll(EffectFixture& f, int roll_y, const char* what) {
  PixelReport report(what);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      int r = y - roll_y;
      uint32_t want = (r >= 0 && r < f.height) ? CoordPixel(x, r) : 0;
      report.Same(x, y, EffectFixture::Pixel(f.window_dc, x, y), want);
    }
}

// A frame from a given position and speed, away from the frames that draw
// a new acceleration.
static void FrameFrom(EffectFixture& f, int roll_y, int speed, int accel) {
  f.state->scratch.started = 1;
  f.state->scratch.words[kRollY] = roll_y;
  f.state->scratch.words[kRollSpeed] = speed;
  f.state->scratch.words[kRollAccel] = accel;
  f.state->frame_count = 5;
  f.Frame(DrawCragyVsync);
}

TEST_CASE("Cragy Vsync: the first frame moves one row down; its acceleration acts from the next") {
  // seed, the first number mod 3 - 1, the position after the second frame.
  struct Row { uint32_t seed; int accel; int roll_y; };
  const Row rows[] = {{1, 1, 4}, {2, -1, 0}, {6, 0, 2}};
  for (const Row& row : rows) {
    EffectFixture f(2, 40);
    f.Fill(CoordPixel);
    int drawn = RandomsDrawn(row.seed, [&] { f.Frame(DrawCragyVsync); });
    CHECK_EQ(drawn, 1);
    CheckRoll(f, 1, "first frame");
    CHECK_EQ(f.state->scratch.words[kRollAccel], row.accel);
    f.Frame(DrawCragyVsync);
    CheckRoll(f, row.roll_y, "second frame");
  }
}

TEST_CASE("Cragy Vsync: the speed clamps at 128 either way and turns the acceleration round") {
  struct Row { int speed, accel, want_speed, want_accel; };
  const Row rows[] = {
      {127, 1, 128, -1}, {-127, -1, -128, 1}, {126, 1, 128, 1},
      {128, 0, 128, 0},  {-128, 1, -126, 1},
  };
  for (const Row& row : rows) {
    EffectFixture f(1, 300);
    f.Fill(CoordPixel);
    FrameFrom(f, 0, row.speed, row.accel);
    CHECK_MSG(f.state->scratch.words[kRollSpeed] == row.want_speed &&
                  f.state->scratch.words[kRollAccel] == row.want_accel,
              "speed %d, accel %d: got %d, %d, expected %d, %d", row.speed, row.accel,
              f.state->scratch.words[kRollSpeed], f.state->scratch.words[kRollAccel],
              row.want_speed, row.want_accel);
    CheckRoll(f, row.want_speed, "clamped roll");
  }
}

TEST_CASE("Cragy Vsync: leaving at the top re-enters at the last row, at the bottom parks above") {
  // On a drawing area 10 rows high.
  struct Row { int roll_y, speed, want; };
  const Row rows[] = {
      {-5, -5, -10},  // exactly -height: no jump, an all-black frame
      {-5, -6, 9},    // below -height: the top row shows on the last row
      {5, 4, 9},      // the last row, reached by moving down
      {5, 5, -10},    // height or more: wholly above, all black
      {0, 128, -10},  // a speed above the height...
      {-10, 128, -10},  // ...parks it above at every frame
      {-3, -128, 9},
  };
  for (const Row& row : rows) {
    EffectFixture f(2, 10);
    f.Fill(CoordPixel);
    FrameFrom(f, row.roll_y, row.speed, 0);
    CHECK_MSG(f.state->scratch.words[kRollY] == row.want, "from %d at speed %d: at %d, expected %d",
              row.roll_y, row.speed, f.state->scratch.words[kRollY], row.want);
    CheckRoll(f, row.want, "after the jump");
  }
}

TEST_CASE("Cragy Vsync: dynamic 0 and 7 roll the same") {
  EffectFixture slow(1, 300, 0), strong(1, 300, 7);
  slow.Fill(CoordPixel);
  strong.Fill(CoordPixel);
  for (int frame = 0; frame < 200; ++frame) {
    SeedRandom(100 + frame);
    slow.Frame(DrawCragyVsync);
    SeedRandom(100 + frame);
    strong.Frame(DrawCragyVsync);
    CHECK_MSG(std::memcmp(&slow.state->scratch, &strong.state->scratch, sizeof(EffectScratch)) == 0,
              "frame %d: the two rolls differ", frame);
  }
  CheckRoll(strong, slow.state->scratch.words[kRollY], "dynamic 7");
}

CHECK_MAIN()
