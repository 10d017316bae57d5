// A SaverState made directly, the way creation makes it, for drawing an
// effect's frames on small surfaces: snapshot_dc and work_dc hold a known
// picture, and `window_dc` is a memory surface that stands for the window.
//
//   EffectFixture f(16, 12);            // the drawing area
//   f.Fill(PatternPixel);                // desktop picture on all three
//   f.Frame(DrawVirus);                  // one frame, frame_count + 1
//   f.Pixel(f.window_dc, x, y)           // the stored 32-bit value
#pragma once
#include <windows.h>

#include <cstring>

#include "common/picture.h"
#include "saver/saver.h"

// A picture where every pixel differs from its neighbours.
inline uint32_t PatternPixel(int x, int y) {
  return (uint32_t)(((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 53) & 0xFF) << 8 |
                    ((x * 71 + y * 3) & 0xFF));
}

struct EffectFixture {
  SaverState* state = nullptr;
  HDC window_dc = nullptr;
  HBITMAP bitmaps[3] = {};
  HGDIOBJ old_bitmaps[3] = {};
  int width = 0, height = 0;

  EffectFixture(int w, int h, int dynamic = 0) : width(w), height(h) {
    state = new SaverState();
    std::memset(state, 0, sizeof *state);
    state->snapshot.screen_width = w;
    state->snapshot.screen_height = h;
    // As every run of the effects takes its settings.
    state->settings.dynamic = dynamic;
    BringSettingsIntoRange(&state->settings);
    HDC screen = GetDC(nullptr);
    HDC* dcs[3] = {&state->snapshot_dc, &state->work_dc, &window_dc};
    for (int i = 0; i < 3; ++i) {
      *dcs[i] = CreateCompatibleDC(screen);
      bitmaps[i] = CreateCompatibleBitmap(screen, w > 0 ? w : 1, h > 0 ? h : 1);
      old_bitmaps[i] = SelectObject(*dcs[i], bitmaps[i]);
    }
    ReleaseDC(nullptr, screen);
  }

  ~EffectFixture() {
    HDC dcs[3] = {state->snapshot_dc, state->work_dc, window_dc};
    for (int i = 0; i < 3; ++i) {
      SelectObject(dcs[i], old_bitmaps[i]);
      DeleteObject(bitmaps[i]);
      DeleteDC(dcs[i]);
    }
    delete state;
  }

  EffectFixture(const EffectFixture&) = delete;
  EffectFixture& operator=(const EffectFixture&) = delete;

  // Fills the snapshot, the work surface and the window with fn(x, y)
  // (a 0x00RRGGBB value), as creation's capture does.
  template <class Fn>
  void Fill(Fn fn) {
    HDC dcs[3] = {state->snapshot_dc, state->work_dc, window_dc};
    for (HDC dc : dcs)
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          uint32_t p = fn(x, y);
          SetPixel(dc, x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
  }

  // One frame as DrawFrame runs it, without the playlist: the effect's
  // draw operation on the window surface, then frame_count + 1.
  void Frame(EffectDrawFn draw) {
    draw(nullptr, window_dc, state);
    state->frame_count++;
  }

  // The switch's reset: a new turn of an effect starts.
  void Restart() {
    state->frame_count = 0;
    std::memset(&state->scratch, 0, sizeof state->scratch);
  }

  // A pixel as 0x00RRGGBB.
  static uint32_t Pixel(HDC dc, int x, int y) { return DcPixel(dc, x, y); }
};
