// DrawFrame on small memory surfaces that stand for the window: what the
// playlist entry makes it draw, the preview's name text and the drawing
// area, under the real GDI and ours.
#include <cstring>
#include <string>
#include <vector>

#include "common/check.h"
#include "common/effect_fixture.h"
#include "common/picture.h"
#include "saver/saver.h"

namespace {

const int kWidth = 40, kHeight = 24;

void SetPlaylist(const std::vector<int>& ids) {
  g_playlist.count = 0;
  for (int id : ids) g_playlist.entries[g_playlist.count++] = id;
  g_playlist.entries[g_playlist.count] = -1;
}

// Both report the first pixel that differs, with both values.
bool SameWindow(const char* what, HDC got, HDC want) {
  const std::string where =
      SurfaceDifference(got, kWidth, kHeight, [want](int x, int y) { return DcPixel(want, x, y); });
  CHECK_MSG(where.empty(), "%s: %s", what, where.c_str());
  return where.empty();
}

bool UnchangedDesktop(const char* what, HDC dc) {
  const std::string where = SurfaceDifference(dc, kWidth, kHeight, PatternPixel);
  CHECK_MSG(where.empty(), "%s: %s, not the desktop", what, where.c_str());
  return where.empty();
}

}  // namespace

TEST_CASE("entries that name no effect draw nothing; only an empty playlist stops the count") {
  struct Row {
    const char* name;
    std::vector<int> playlist;
    int result;
    int frames_counted;
  };
  const Row rows[] = {
      {"empty playlist", {}, 0, 0},
      {"entry -1", {-1}, 1, 3},
      {"entry 16", {16}, 1, 3},
      {"entry far out of range", {-2147483647 - 1}, 1, 3},
  };
  for (int preview = 0; preview <= 1; ++preview)
    for (const Row& row : rows) {
      EffectFixture f(kWidth, kHeight);
      f.Fill(PatternPixel);
      f.state->preview = preview;
      f.state->paint_width = kWidth;
      f.state->paint_height = kHeight;
      SetPlaylist(row.playlist);
      for (int i = 0; i < 3; ++i) {
        int result = DrawFrame(nullptr, f.window_dc, f.state);
        CHECK_MSG(result == row.result, "%s, preview %d: DrawFrame returned %d, want %d", row.name,
                  preview, result, row.result);
      }
      CHECK_MSG(f.state->frame_count == row.frames_counted, "%s, preview %d: frame_count %d, want %d",
                row.name, preview, f.state->frame_count, row.frames_counted);
      UnchangedDesktop(row.name, f.window_dc);
    }
}

TEST_CASE("the effect's name is written at (0, 0) over its frame in preview, never in full screen") {
  // The same first frame from the same seed three times: through DrawFrame
  // as the preview and in full screen, and by the effect's own draw
  // operation alone, with the name then written by hand for the preview.
  for (int id = 0; id < kEffectCount; ++id) {
    EffectFixture preview(kWidth, kHeight), full(kWidth, kHeight), bare(kWidth, kHeight);
    EffectFixture* fixtures[3] = {&preview, &full, &bare};
    for (EffectFixture* f : fixtures) {
      f->Fill(PatternPixel);
      f->state->paint_width = kWidth;
      f->state->paint_height = kHeight;
    }
    preview.state->preview = 1;
    SetPlaylist({id});
    SeedRandom(7);
    DrawFrame(nullptr, preview.window_dc, preview.state);
    SeedRandom(7);
    DrawFrame(nullptr, full.window_dc, full.state);
    SeedRandom(7);
    EffectDrawFns[id](nullptr, bare.window_dc, bare.state);
    std::string what = std::string(EffectNames[id]) + " in full screen";
    SameWindow(what.c_str(), full.window_dc, bare.window_dc);
    TextOutA(bare.window_dc, 0, 0, EffectNames[id], (int)std::strlen(EffectNames[id]));
    what = std::string(EffectNames[id]) + " in preview";
    SameWindow(what.c_str(), preview.window_dc, bare.window_dc);
    CHECK_EQ(preview.state->frame_count, 1);
  }
}

TEST_CASE("in preview the drawing area follows each paint's right and bottom edges") {
  struct Row {
    int preview;
    int paint_width, paint_height;
    int want_width, want_height;
  };
  const Row rows[] = {
      {1, 10, 7, 10, 7},
      {1, kWidth, kHeight, kWidth, kHeight},
      {0, 10, 7, kWidth, kHeight},
  };
  for (const Row& row : rows) {
    EffectFixture f(kWidth, kHeight);
    f.state->preview = row.preview;
    f.state->paint_width = row.paint_width;
    f.state->paint_height = row.paint_height;
    for (int empty = 0; empty <= 1; ++empty) {
      // Also with an empty playlist, which draws nothing at all.
      if (empty) SetPlaylist({});
      else SetPlaylist({-1});
      f.state->snapshot.screen_width = kWidth;
      f.state->snapshot.screen_height = kHeight;
      DrawFrame(nullptr, f.window_dc, f.state);
      CHECK_MSG(f.state->snapshot.screen_width == row.want_width &&
                    f.state->snapshot.screen_height == row.want_height,
                "preview %d, paint %dx%d, empty %d: drawing area %dx%d, want %dx%d", row.preview,
                row.paint_width, row.paint_height, empty, f.state->snapshot.screen_width,
                f.state->snapshot.screen_height, row.want_width, row.want_height);
    }
  }
}

CHECK_MAIN()
