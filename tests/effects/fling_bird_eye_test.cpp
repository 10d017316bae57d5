// Fling Desktop and Bird Eye on small surfaces.
#include "effects/effects.h"
#include "effects/effect_checks.h"

struct Fling {
  int dx, dy;
};

// The flights that launching `count` squares draws from r[*pos] on: a pair
// of steps per square, drawn again while both are 0.
static std::vector<Fling> PlanLaunches(const std::vector<int32_t>& r, int* pos, int count) {
  std::vector<Fling> out;
  while ((int)out.size() < count) {
    const int dx = (r[*pos] % 51 - 25) & ~3, dy = (r[*pos + 1] % 51 - 25) & ~3;
    *pos += 2;
    if (dx != 0 || dy != 0) out.push_back({dx, dy});
  }
  return out;
}

TEST_CASE("Fling Desktop: the first frame is black but for one-pixel squares framed 3 x 3, "
          "one move from the middle") {
  const int width = 64, height = 48;
  for (int dynamic : {0, 7}) {
    EffectFixture f(width, height, dynamic);
    f.Fill(PatternPixel);
    PatBlt(f.window_dc, 0, 0, width, height, WHITENESS);
    const std::vector<int32_t> r = PeekRandom(1, 200);
    int pos = 0;
    const std::vector<Fling> flights = PlanLaunches(r, &pos, 16 + 4 * dynamic);
    f.Frame(DrawFlingDesktop);

    // Later squares' frames cover earlier squares.
    std::vector<int64_t> want(width * height, 0);
    for (const Fling& fl : flights) {
      const int cx = width / 2 + fl.dx, cy = height / 2 + fl.dy;
      for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
          if (x >= 0 && x < width && y >= 0 && y < height)
            want[y * width + x] = x == cx && y == cy ? PatternPixel(x, y) : 0;
    }
    char what[32];
    std::snprintf(what, sizeof what, "dynamic %d", dynamic);
    CHECK(PictureIs(f.window_dc, width, height,
                    [&](int x, int y) { return want[y * width + x]; }, what));
  }
}

TEST_CASE("Fling Desktop blanks at frames 0, 16, 32 and 48 of every 128") {
  struct Row { int frame; bool blanks; };
  const Row rows[] = {{0, true},    {16, true},   {32, true},   {48, true},  {128, true},
                      {144, true},  {176, true},  {256, true},  {1, false},  {15, false},
                      {64, false},  {80, false},  {112, false}, {127, false}, {129, false}};
  // 128 x 128: two moves from the middle never reach the corner pixel.
  EffectFixture f(128, 128);
  for (const Row& row : rows) {
    f.Restart();
    f.Frame(DrawFlingDesktop);
    SetPixel(f.state->work_dc, 0, 0, RGB(255, 255, 255));
    f.state->frame_count = row.frame;
    f.Frame(DrawFlingDesktop);
    const bool blank = f.Pixel(f.window_dc, 0, 0) == 0;
    CHECK_MSG(blank == row.blanks, "frame_count %d: %s", row.frame,
              row.blanks ? "not blanked" : "blanked");
  }
}

TEST_CASE("Fling Desktop frees a square only once it is wholly past an edge") {
  // After one move a square of size 1 sits at (width / 2 + dx, height / 2 +
  // dy), dx and dy multiples of 4. With a middle of 3, x = -1 equals -size;
  // with 4, x = 8 equals the width; neither is freed, and likewise for y.
  // The next frame relaunches exactly the squares freed, and each relaunch
  // draws its pair of numbers.
  struct Row { int width, height; };
  const Row rows[] = {{6, 8}, {8, 6}};
  for (const Row& row : rows) {
    const int width = row.width, height = row.height;
    int tried = 0;
    for (uint32_t seed = 1; tried < 3 && seed < 100; ++seed) {
      const std::vector<int32_t> r = PeekRandom(seed, 400);
      int pos = 0;
      const std::vector<Fling> flights = PlanLaunches(r, &pos, 16);
      int freed = 0, on_an_edge = 0;
      for (const Fling& fl : flights) {
        const int x = width / 2 + fl.dx, y = height / 2 + fl.dy;
        const bool gone = x < -1 || x > width || y < -1 || y > height;
        freed += gone;
        on_an_edge += !gone && (x == -1 || x == width || y == -1 || y == height);
      }
      if (on_an_edge == 0) continue;  // a seed that puts a square on an edge
      ++tried;
      PlanLaunches(r, &pos, freed);

      EffectFixture f(width, height);
      SeedRandom(seed);
      f.Frame(DrawFlingDesktop);
      f.Frame(DrawFlingDesktop);
      const int drawn = DrawnSince(seed);
      CHECK_MSG(drawn == pos, "%d x %d, seed %u: %d numbers drawn, expected %d (%d freed)",
                width, height, seed, drawn, pos, freed);
    }
    CHECK_EQ(tried, 3);
  }
}

struct BirdEyeScratch {
  int32_t started, scroll_x, scroll_y, vel_x, vel_y;
};

// The desktop moved right by sx and down by sy around the torus.
static auto Shifted(int width, int height, int sx, int sy) {
  return [=](int x, int y) -> int64_t {
    return PatternPixel(((x - sx) % width + width) % width, ((y - sy) % height + height) % height);
  };
}

TEST_CASE("Bird Eye wraps to the far edge, whatever the overshoot") {
  // On 40 x 30, at a frame that draws no new velocity.
  struct Row { int scroll_x, vel_x, scroll_y, vel_y, want_x, want_y; };
  const Row rows[] = {
      {5, -15, 0, 0, 39, 0},   {37, 13, 0, 0, 0, 0},  {0, -1, 0, 0, 39, 0},
      {39, 1, 0, 0, 0, 0},     {3, 4, 0, 0, 7, 0},    {0, 0, 2, -3, 0, 29},
      {0, 0, 27, 13, 0, 0},    {0, 0, 10, 5, 0, 15},  {20, 19, 29, 0, 39, 29},
  };
  const int width = 40, height = 30;
  EffectFixture f(width, height);
  f.Fill(PatternPixel);
  for (const Row& row : rows) {
    StoreScratch(f.state, BirdEyeScratch{1, row.scroll_x, row.scroll_y, row.vel_x, row.vel_y});
    f.state->frame_count = 7;
    PatBlt(f.window_dc, 0, 0, width, height, WHITENESS);
    f.Frame(DrawBirdEye);
    const BirdEyeScratch got = LoadScratch<BirdEyeScratch>(f.state);
    CHECK_MSG(got.scroll_x == row.want_x && got.scroll_y == row.want_y,
              "(%d + %d, %d + %d) gave (%d, %d), expected (%d, %d)", row.scroll_x, row.vel_x,
              row.scroll_y, row.vel_y, got.scroll_x, got.scroll_y, row.want_x, row.want_y);
    char what[48];
    std::snprintf(what, sizeof what, "shifted by (%d, %d)", row.want_x, row.want_y);
    CHECK(PictureIs(f.window_dc, width, height, Shifted(width, height, row.want_x, row.want_y),
                    what));
  }
}

TEST_CASE("Bird Eye shows the first frame unshifted and moves by the drawn velocities next") {
  const int width = 40, height = 30;
  for (int dynamic : {0, 7}) {
    EffectFixture f(width, height, dynamic);
    f.Fill(PatternPixel);
    PatBlt(f.window_dc, 0, 0, width, height, WHITENESS);
    const std::vector<int32_t> r = PeekRandom(1, 2);
    const int vel_x = (r[0] % 31 - 15) * (dynamic + 1), vel_y = (r[1] % 31 - 15) * (dynamic + 1);
    f.Frame(DrawBirdEye);
    CHECK(PictureIs(f.window_dc, width, height, Shifted(width, height, 0, 0), "first frame"));
    const BirdEyeScratch got = LoadScratch<BirdEyeScratch>(f.state);
    CHECK_EQ(got.vel_x, vel_x);
    CHECK_EQ(got.vel_y, vel_y);

    f.Frame(DrawBirdEye);
    const int sx = vel_x < 0 ? width - 1 : vel_x >= width ? 0 : vel_x;
    const int sy = vel_y < 0 ? height - 1 : vel_y >= height ? 0 : vel_y;
    CHECK(PictureIs(f.window_dc, width, height, Shifted(width, height, sx, sy), "second frame"));
  }
}

CHECK_MAIN()
