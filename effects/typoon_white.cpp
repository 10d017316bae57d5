// "Typoon" bends the desktop with one travelling sine wave, first across
// bands of 8 rows and then across bands of 8 columns; "White" ORs shifted
// copies of the desktop into the work picture until it is nearly white.
#include "effects/effects.h"
#include "effects/wave.h"

// ---- Typoon

struct TypoonScratch {
  int32_t started;
  int32_t phase;         // wave position at band offset 0, in 256ths of a turn
  int32_t phase_step;    // advance of phase per frame
  int32_t wave_divisor;  // pixels of band offset per step of the wave
};

int32_t DrawTypoon(HWND, HDC dc, SaverState* state) {
  TypoonScratch t = LoadScratch<TypoonScratch>(state);
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;

  if (t.started == 0) {
    t.started = 1;
    t.phase = 0;
    t.phase_step = 1;
    t.wave_divisor = 1;
    PatBlt(dc, 0, 0, width, height, BLACKNESS);
  }
  if ((state->frame_count & 31) == 0) {
    t.phase_step = 15;
    t.wave_divisor = 8 - state->settings.dynamic;
  }
  t.phase = (t.phase + t.phase_step) & 255;

  PatBlt(state->work_dc, 0, 0, width, height, BLACKNESS);
  for (int32_t y = 0; y < height; y += 8) {
    int32_t k = (t.phase + y / t.wave_divisor) & 255;
    BitBlt(state->work_dc, WaveShift(k, 80), y, width, 8, state->snapshot_dc, 0, y, SRCCOPY);
  }
  // Straight onto the window: where a column band is shifted, the rows it
  // no longer covers keep whatever earlier frames left there.
  for (int32_t x = 0; x < width; x += 8) {
    int32_t k = (t.phase + x / t.wave_divisor) & 255;
    BitBlt(dc, x, WaveShift(k, 80), 8, height, state->work_dc, x, 0, SRCCOPY);
  }
  StoreScratch(state, t);
  return 1;
}

// ---- White

// White keeps only `started`, read as the brightening level: 0 asks for the
// set-up, 1 to 15 is the level, which rises every 32 frames and wraps from
// 15 to 0, so the frame after the wrap sets up again (frames 449, 929, ...).
int32_t DrawWhite(HWND, HDC dc, SaverState* state) {
  int32_t& level = state->scratch.started;
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;

  if (level == 0) {
    BitBlt(state->work_dc, 0, 0, width, height, state->snapshot_dc, 0, 0, SRCCOPY);
    level = 1;
  }
  if ((state->frame_count & 31) == 0) {
    level = (level + 1) & 15;
    BitBlt(state->work_dc, 2 * level, 2 * level, width, height, state->snapshot_dc, 0, 0, SRCPAINT);
  }
  for (int32_t i = 0; i < state->settings.dynamic; ++i) {
    int32_t r1 = NextRandom();
    int32_t r2 = NextRandom();
    BitBlt(state->work_dc, (r2 & 63) + 2 * level - 32, (r1 & 63) + 2 * level - 32, width, height,
           state->snapshot_dc, 0, 0, SRCPAINT);
  }
  BitBlt(dc, 0, 0, width, height, state->work_dc, 0, 0, SRCCOPY);
  return 1;
}
